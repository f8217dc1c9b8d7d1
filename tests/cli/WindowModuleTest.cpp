#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::ReadBytes;
using testing::TempDir;

const std::string kSnaplark = SNAPLARK_PROGRAM;

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

// `snaplark` itself does not load Qt; the window module does, only when needed.
TEST(WindowModule, SnaplarkStartsWithoutQtAndReadsOtherFormatsThroughTheModule) {
  EXPECT_EQ(Output("ldd " + kSnaplark).find("libQt6"), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(SNAPLARK_BINARY_DIR "/lib/snaplark/libsnaplark_window.so"));

  // A BMP is Qt's to read, a binary PPM our own reader's: the same pixels
  // give the same GIF.
  TempDir dir;
  QImage image(29, 17, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 8, y * 15, (x * y) & 0xFF));
  ASSERT_TRUE(image.save(QString::fromStdString(dir.File("in.bmp")), "BMP"));
  ASSERT_TRUE(image.save(QString::fromStdString(dir.File("in.ppm")), "PPM"));
  EXPECT_EQ(::system((kSnaplark + " convert " + dir.File("in.bmp") + " " + dir.File("a.gif")).c_str()), 0);
  EXPECT_EQ(::system((kSnaplark + " convert " + dir.File("in.ppm") + " " + dir.File("b.gif")).c_str()), 0);
  EXPECT_FALSE(ReadBytes(dir.File("a.gif")).empty());
  EXPECT_EQ(ReadBytes(dir.File("a.gif")), ReadBytes(dir.File("b.gif")));
}

// The program and its window module share one core: the module carries no
// copy of it, and the program carries no fake backend.
TEST(WindowModule, OneCoreAndNoFakeBackendInTheProduct) {
  const std::string module = SNAPLARK_BINARY_DIR "/lib/snaplark/libsnaplark_window.so";
  const std::string core = SNAPLARK_BINARY_DIR "/lib/snaplark/libsnaplark_core.so";
  const auto definedCount = [](const std::string& file, const std::string& pattern) {
    const std::string count =
        Output("nm -C --defined-only " + file + " | grep -c '" + pattern + "' || true");
    return std::stoi(count.empty() ? "0" : count);
  };
  EXPECT_GT(definedCount(core, "snaplark::TGIFWriter::"), 0);
  EXPECT_EQ(definedCount(module, "snaplark::TGIFWriter::"), 0);
  EXPECT_EQ(definedCount(kSnaplark, "snaplark::TGIFWriter::"), 0);
  for (const std::string& file : {kSnaplark, core, module})
    EXPECT_EQ(definedCount(file, "FakePlatform"), 0) << file;
}

// The X11 backend is a module of its own: the program and the core load no
// X library (convert starts without them), the module holds the backend and
// loads xcb itself.
TEST(WindowModule, XLibrariesAreLoadedOnlyWithTheX11Module) {
  const std::string core = SNAPLARK_BINARY_DIR "/lib/snaplark/libsnaplark_core.so";
  const std::string x11 = SNAPLARK_BINARY_DIR "/lib/snaplark/libsnaplark_x11.so";
  ASSERT_TRUE(std::filesystem::exists(x11));
  for (const std::string& file : {kSnaplark, core}) {
    const std::string libraries = Output("ldd " + file);
    ASSERT_NE(libraries.find("libc.so"), std::string::npos) << file;
    EXPECT_EQ(libraries.find("libxcb"), std::string::npos) << file << ":\n" << libraries;
    EXPECT_EQ(libraries.find("libX"), std::string::npos) << file << ":\n" << libraries;
  }
  EXPECT_NE(Output("ldd " + x11).find("libxcb-shm.so"), std::string::npos);
  EXPECT_NE(Output("nm -D --defined-only " + x11).find("snaplark_create_x11_platform"), std::string::npos);
  EXPECT_EQ(Output("nm -C --defined-only " + core + " | grep -c 'snaplark::x11::' || true"), "0\n");
}

}  // namespace
}  // namespace snaplark
