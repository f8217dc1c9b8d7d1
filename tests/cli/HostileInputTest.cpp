// Inputs that are not regular files, pictures that end early or claim to be
// huge, run through the real `snaplark convert` with a time limit (a
// reader that waits for ever fails the test instead of hanging it).
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::string kBinary = SNAPLARK_PROGRAM;

struct Outcome {
  int code = -1;  // 124: timed out
  std::string err;
};

// Runs a shell script in which $SNAPLARK names the program.
Outcome Shell(const TempDir& dir, const std::string& script) {
  WriteBytes(dir.File("run.sh"), "SNAPLARK='" + kBinary + "'\n" + script + "\n");
  const int status = ::system(("timeout 20 sh " + dir.File("run.sh") + " 2>" + dir.File("stderr")).c_str());
  Outcome outcome;
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::vector<std::uint8_t> err = ReadBytes(dir.File("stderr"));
  outcome.err.assign(err.begin(), err.end());
  return outcome;
}

QImage Pattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 11) & 0xFF, (x * y) & 0xFF));
  return image;
}

std::string Encode(const QImage& image, const char* format, bool progressive = false) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(image)) << format;
  return bytes.toStdString();
}

std::string Ppm(const QImage& image) {
  std::string ppm = "P6\n" + std::to_string(image.width()) + " " + std::to_string(image.height()) + "\n255\n";
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      ppm += {static_cast<char>(qRed(p)), static_cast<char>(qGreen(p)), static_cast<char>(qBlue(p))};
    }
  return ppm;
}

struct Sample {
  const char* name;
  std::string bytes;
};

std::vector<Sample> Samples() {
  const QImage image = Pattern(37, 23);
  return {{"in.png", Encode(image, "png")}, {"in.bmp", Encode(image, "bmp")}, {"in.jpg", Encode(image, "jpeg")},
          {"in.ppm", Ppm(image)}};
}

// Through a pipe ("-") and through a FIFO, every format converts to exactly
// what the same picture in a regular file gives.
TEST(HostileInput, PipesAndFifosGiveWhatRegularFilesGive) {
  // A program that stops reading early must fail its check, not end this test.
  std::signal(SIGPIPE, SIG_IGN);
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::vector<Sample> samples = Samples();
  for (const Sample& sample : samples) WriteBytes(dir.File(sample.name), sample.bytes);
  // Qt writes no GIF: ours does.
  ASSERT_EQ(Shell(dir, "\"$SNAPLARK\" convert " + dir.File("in.bmp") + " " + dir.File("in.gif")).code, 0);
  const std::vector<std::uint8_t> gif = ReadBytes(dir.File("in.gif"));
  samples.push_back({"in.gif", std::string(gif.begin(), gif.end())});
  for (const Sample& sample : samples) {
    for (const char* format : {"bmp", "jpg"}) {
      const std::string expected = dir.File(std::string("expected.") + format);
      const std::string fromPipe = dir.File(std::string("pipe.") + format);
      const std::string fromFifo = dir.File(std::string("fifo.") + format);
      const std::string in = dir.File(sample.name);
      ASSERT_EQ(Shell(dir, "\"$SNAPLARK\" convert " + in + " " + expected).code, 0) << sample.name;
      const Outcome pipe = Shell(dir, "cat " + in + " | \"$SNAPLARK\" convert - " + fromPipe);
      EXPECT_EQ(pipe.code, 0) << sample.name << " to " << format << " through a pipe: " << pipe.err;
      EXPECT_EQ(ReadBytes(fromPipe), ReadBytes(expected)) << sample.name << " to " << format;
      const Outcome fifo =
          Shell(dir, "cat " + in + " >" + dir.File("fifo") + " & \"$SNAPLARK\" convert " + dir.File("fifo") + " " +
                         fromFifo + "; code=$?; wait; exit $code");
      EXPECT_EQ(fifo.code, 0) << sample.name << " to " << format << " through a FIFO: " << fifo.err;
      EXPECT_EQ(ReadBytes(fromFifo), ReadBytes(expected)) << sample.name << " to " << format;
      for (const std::string& name : {expected, fromPipe, fromFifo}) ::unlink(name.c_str());
    }
  }
}

// A picture that ends early is an error, whatever reads it, from a file or a pipe.
TEST(HostileInput, PicturesThatEndEarlyAreRefused) {
  TempDir dir;
  const QImage image = Pattern(37, 37);
  const std::vector<Sample> cut = {
      {"half.bmp", Encode(image, "bmp")},         {"half.jpg", Encode(image, "jpeg")},
      {"half-progressive.jpg", Encode(image, "jpeg", true)}, {"half.png", Encode(image, "png")},
      {"half.ppm", Ppm(image)}};
  for (const Sample& sample : cut) {
    WriteBytes(dir.File(sample.name), sample.bytes.substr(0, sample.bytes.size() / 2));
    const Outcome file = Shell(dir, "\"$SNAPLARK\" convert " + dir.File(sample.name) + " " + dir.File("out.bmp"));
    EXPECT_EQ(file.code, 1) << sample.name << ": " << file.err;
    EXPECT_NE(file.err.find("Cannot read image " + dir.File(sample.name) + ": "), std::string::npos) << file.err;
    const Outcome pipe = Shell(dir, "\"$SNAPLARK\" convert - " + dir.File("out.bmp") + " <" + dir.File(sample.name));
    EXPECT_EQ(pipe.code, 1) << sample.name << " through a pipe: " << pipe.err;
    EXPECT_FALSE(testing::FileExists(dir.File("out.bmp"))) << sample.name;
  }
  EXPECT_NE(Shell(dir, "\"$SNAPLARK\" convert " + dir.File("half.bmp") + " " + dir.File("out.bmp")).err.find(
                "the file is truncated"),
            std::string::npos);
  EXPECT_NE(Shell(dir, "\"$SNAPLARK\" convert " + dir.File("half.jpg") + " " + dir.File("out.bmp")).err.find(
                "the file is truncated"),
            std::string::npos);
  // Complete ones still pass, bytes after a JPEG's end included.
  for (const bool progressive : {false, true}) {
    WriteBytes(dir.File("whole.jpg"), Encode(image, "jpeg", progressive) + "trailing bytes");
    EXPECT_EQ(Shell(dir, "\"$SNAPLARK\" convert " + dir.File("whole.jpg") + " " + dir.File("whole.bmp")).code, 0);
  }
}

std::string BigEndian(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string LittleEndian(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
  return s;
}

// A PNG header with the given size and colour type, and a little image data.
std::string PngHeader(std::uint32_t width, std::uint32_t height, char colourType) {
  const std::string ihdr = BigEndian(width) + BigEndian(height) + std::string{8, colourType, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + "IHDR" + ihdr + BigEndian(0) +
         BigEndian(2) + "IDAT" + std::string("\x78\x9c", 2) + BigEndian(0);
}

// One limit for every reader, from the header, with one message; nothing is
// allocated for the picture (the command runs with 1.5 GB of address space).
// A cap on the address space, so that a reader that allocates before it checks
// fails here. AddressSanitizer reserves terabytes of shadow memory and cannot
// start under one; there a too-large allocation fails the run anyway.
#if defined(__SANITIZE_ADDRESS__)
const std::string kMemoryCap;
#else
const std::string kMemoryCap = "ulimit -v 1500000; ";
#endif

TEST(HostileInput, PicturesOverTheSizeLimitAreRefusedFromTheirHeader) {
  TempDir dir;
  const std::vector<Sample> huge = {
      {"rgb.png", PngHeader(30000, 30000, 2)},
      {"rgba.png", PngHeader(30000, 30000, 6)},
      {"grey.png", PngHeader(100000, 100000, 0)},
      {"wide.png", PngHeader(2000000, 1, 2)},
      {"huge.bmp", "BM" + LittleEndian(0, 4) + LittleEndian(0, 4) + LittleEndian(54, 4) + LittleEndian(40, 4) +
                       LittleEndian(30000, 4) + LittleEndian(30000, 4) + LittleEndian(1, 2) +
                       LittleEndian(24, 2) + std::string(24, '\0')},
      {"huge.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xF0\xFF\xF0\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01"
                               "\xFF\xD9", 23)},
      {"huge.ppm", "P6\n30000 30000\n255\n"},
  };
  for (const Sample& sample : huge) {
    WriteBytes(dir.File(sample.name), sample.bytes);
    for (const std::string& how : {"\"$SNAPLARK\" convert " + dir.File(sample.name),
                                   "cat " + dir.File(sample.name) + " | \"$SNAPLARK\" convert -"}) {
      const Outcome outcome = Shell(dir, kMemoryCap + how + " " + dir.File("out.bmp"));
      EXPECT_EQ(outcome.code, 1) << how << ": " << outcome.err;
      EXPECT_NE(outcome.err.find(": the picture is too large ("), std::string::npos) << how << ": " << outcome.err;
    }
  }
  EXPECT_FALSE(testing::FileExists(dir.File("out.bmp")));
}

}  // namespace
}  // namespace snaplark
