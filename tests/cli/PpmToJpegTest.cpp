#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>

#include "cli/ImageFileReader.h"
#include "cli/PpmToJpeg.h"
#include "imaging/Exceptions.h"
#include "saving/SaveGraphic.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::string Ppm(int width, int height) {
  std::string ppm = "P6\n# made by a test\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int i = 0; i < width * height; ++i) {
    ppm += static_cast<char>((i * 7) & 0xFF);
    ppm += static_cast<char>((i / 5 + i % 13) & 0xFF);
    ppm += static_cast<char>((i / 3 + 2) & 0xFF);
  }
  return ppm;
}

// Streaming the PPM gives the bytes of reading it whole and saving it; sizes
// cover a single row, a height below one strip and several strips with a
// partial last one, and a header longer than the first read.
TEST(PpmToJpeg, SameBytesAsReadingTheWholePictureAndSaving) {
  TempDir dir;
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {33, 7}, {301, 50}, {60000, 2}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const std::string input = dir.File("in.ppm");
    WriteBytes(input, Ppm(size.width, size.height));
    ASSERT_TRUE(ConvertPpmToJpeg(input, dir.File("streamed.jpg")));
    TBitmap picture;
    ReadImageFile(input, picture);
    SaveGraphic(picture, dir.File("whole.jpg"), kSaveFormatJpeg);
    EXPECT_EQ(ReadBytes(dir.File("streamed.jpg")), ReadBytes(dir.File("whole.jpg")));
  }
}

// libjpeg's refusal reaches the caller as the whole-picture save gives it,
// and leaves no file.
TEST(PpmToJpeg, CompressionErrorAsTheSaveGivesItAndNoFile) {
  TempDir dir;
  const std::string input = dir.File("wide.ppm");
  WriteBytes(input, Ppm(65501, 1));
  std::string streamed, whole;
  try {
    ConvertPpmToJpeg(input, dir.File("streamed.jpg"));
  } catch (const Exception& error) {
    streamed = error.what();
  }
  try {
    TBitmap picture;
    ReadImageFile(input, picture);
    SaveGraphic(picture, dir.File("whole.jpg"), kSaveFormatJpeg);
  } catch (const Exception& error) {
    whole = error.what();
  }
  EXPECT_FALSE(streamed.empty());
  EXPECT_EQ(streamed, whole);
  EXPECT_FALSE(std::filesystem::exists(dir.File("streamed.jpg")));
}

// A truncated PPM is refused before the output is created; other inputs
// (not a binary PPM, or not a regular file) are left to the general way.
TEST(PpmToJpeg, RefusesTruncatedInputAndPassesOnOthers) {
  TempDir dir;
  const std::string full = Ppm(40, 30);
  WriteBytes(dir.File("cut.ppm"), full.substr(0, full.size() - 10));
  try {
    ConvertPpmToJpeg(dir.File("cut.ppm"), dir.File("out.jpg"));
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot read image " + dir.File("cut.ppm") + ": the file is truncated");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.jpg")));

  WriteBytes(dir.File("text.ppm"), "P3\n1 1\n255\n1 2 3\n");
  EXPECT_FALSE(ConvertPpmToJpeg(dir.File("text.ppm"), dir.File("out.jpg")));
  ASSERT_EQ(::mkfifo(dir.File("pipe.ppm").c_str(), 0600), 0);
  // Opening a FIFO blocks until a writer comes: give it one with the whole
  // picture. The reader may close the FIFO before taking it all; that must not
  // end this test with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] { WriteBytes(dir.File("pipe.ppm"), full); });
  EXPECT_FALSE(ConvertPpmToJpeg(dir.File("pipe.ppm"), dir.File("out.jpg")));
  writer.join();
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.jpg")));
}

}  // namespace
}  // namespace snaplark
