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

const std::string kSnaplark = SNAPLARK_BINARY_DIR "/app/snaplark";
const std::string kSnaplarkCli = SNAPLARK_BINARY_DIR "/cli/snaplark-cli";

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
  if (!std::filesystem::exists(kSnaplark)) GTEST_SKIP() << "built without the window";
  EXPECT_EQ(Output("ldd " + kSnaplark).find("libQt6"), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(SNAPLARK_BINARY_DIR "/app/libsnaplark_window.so"));

  // A BMP is Qt's to read: the module's reader gives what snaplark-cli's gives.
  TempDir dir;
  QImage image(29, 17, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 8, y * 15, (x * y) & 0xFF));
  ASSERT_TRUE(image.save(QString::fromStdString(dir.File("in.bmp")), "BMP"));
  EXPECT_EQ(::system((kSnaplark + " convert " + dir.File("in.bmp") + " " + dir.File("a.gif")).c_str()), 0);
  EXPECT_EQ(::system((kSnaplarkCli + " convert " + dir.File("in.bmp") + " " + dir.File("b.gif")).c_str()), 0);
  EXPECT_FALSE(ReadBytes(dir.File("a.gif")).empty());
  EXPECT_EQ(ReadBytes(dir.File("a.gif")), ReadBytes(dir.File("b.gif")));
}

}  // namespace
}  // namespace snaplark
