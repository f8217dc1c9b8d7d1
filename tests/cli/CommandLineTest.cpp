/*
 * Tests the command line from two sides: some tests call the parsing and text helpers directly,
 * while others start the built program through a shell and judge its exit code, its two output
 * streams and the files it leaves. Input pictures are generated into a temporary folder, and
 * results are compared byte for byte with a second conversion or with what an independent encoder
 * or decoder gives. Throughout, exit code 0 means success, 1 a failure while working and 2 a usage
 * error.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/EscapedTitle.h"
#include "pages/ErrorText.h"
#include "cli/OutputFormat.h"
#include "cli/Subcommand.h"
#include "saving/SaveGraphic.h"
#include "tests/saving/JpegDecode.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::FileExists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Runs the real program with stdout and stderr captured.
struct RunResult {
  int code = 0;
  std::string out, err;
};

// Goes by byte range, not by C string, so picture data with NUL bytes arrives whole.
std::string Slurp(const std::string& fileName) {
  const std::vector<std::uint8_t> bytes = ReadBytes(fileName);
  return {bytes.begin(), bytes.end()};
}

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// is written as close, escaped quote, reopen: it's becomes 'it'\''s'.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

RunResult RunSnaplark(const std::vector<std::string>& args) {
  TempDir capture;
  std::string command = SNAPLARK_PROGRAM;
  for (const std::string& a : args) command += " " + Quoted(a);
  // Standard input is empty, so a program that reads it meets the end of file instead of waiting
  // on a terminal.
  command += " >" + capture.File("out") + " 2>" + capture.File("err") + " </dev/null";
  const int status = std::system(command.c_str());
  RunResult run;
  // system() returns a wait status, not an exit code. -1 matches no code that a test expects, so a
  // run that did not end normally fails its check.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(capture.File("out"));
  run.err = Slurp(capture.File("err"));
  return run;
}

// A small picture file in a format Qt writes, or a binary PPM of our own.
std::string MakeInput(const TempDir& dir, const std::string& name, int width, int height) {
  // This format is not premultiplied, so the odd columns keep their colour although their alpha is
  // 0. A reader that blends or clears transparent pixels would therefore give a different picture.
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgba(x * 255 / width, y * 255 / height, (x * y) % 256, (x % 2) ? 0 : 255));
  const std::string path = dir.File(name);
  if (name.ends_with(".ppm")) {
    // The header holds a comment line, which a PPM reader has to skip to find the size.
    std::string ppm = "P6\n# made by the test\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const QRgb p = image.pixel(x, y);
        ppm += {static_cast<char>(qRed(p)), static_cast<char>(qGreen(p)), static_cast<char>(qBlue(p))};
      }
    WriteBytes(path, ppm);
  } else {
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function
    // returns a string.
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
  }
  return path;
}

TEST(CommandLine, NoArgumentsOpensTheWindow) {
  // An array rather than a literal, since argv takes pointers to writable characters; the list
  // ends in a null pointer as it does for main.
  char name[] = "snaplark";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunCommandLine(1, argv), -1);
}

// Without a display the window cannot open: said in Snaplark's own words,
// exit 1, not Qt's abort.
TEST(CommandLine, TheWindowWithoutADisplayIsAClearError) {
  TempDir dir;
  // The variables are removed for the child alone. QT_QPA_PLATFORM goes too, because it could
  // select a Qt platform that needs no display, and the window would then open.
  const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") +
                              SNAPLARK_PROGRAM + " 2>" + dir.File("err") + " </dev/null";
  const int status = std::system(command.c_str());
  // The exit status below has a meaning only when the process ended normally, so this has to stop
  // the test.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The whole stream is compared, so an extra message from Qt would fail the test too.
  EXPECT_EQ(Slurp(dir.File("err")), "snaplark: Cannot open display (DISPLAY is not set)\n");
}

TEST(CommandLine, VersionAndHelp) {
  for (const char* option : {"--version", "-v"}) {
    const RunResult version = RunSnaplark({option});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "Snaplark version 20030512a\n") << option;
  }

  const RunResult help = RunSnaplark({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* usage : {"snaplark convert INPUT OUTPUT [-f|--format bmp|jpg|gif|png]", "snaplark capture",
                            "snaplark list", "snaplark place <id> <left> <top> <width> <height>",
                            "snaplark monitors", "snaplark -v|--version"})
    EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
}

TEST(CommandLine, HelpOfOneSubcommand) {
  for (const char* option : {"--help", "-h"}) {
    const RunResult run = RunSnaplark({"convert", option});
    EXPECT_EQ(run.code, 0);
    // Position 0 is required: the usage line must open the help, with nothing printed before it.
    EXPECT_EQ(run.out.rfind("Usage: snaplark convert INPUT OUTPUT [-f|--format bmp|jpg|gif|png]\n", 0), 0u) << run.out;
  }
}

TEST(CommandLine, UnknownCommandIsAUsageError) {
  const RunResult run = RunSnaplark({"frobnicate"});
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("unknown command 'frobnicate'"), std::string::npos);
}

TEST(ErrorText, AppendsAFullStopAfterCharactersSortingAfterIt) {
  // The last character is compared with the full stop, 0x2E. '!' (0x21) and ')' (0x29) sort before
  // it and stay as they are, 'c' and '7' sort after it and get one, and an empty message stays
  // empty.
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "abc."}, {"abc.", "abc."}, {"abc!", "abc!"}, {"", ""},
      {"size 7", "size 7."}, {"x)", "x)"}, {"Stream write error", "Stream write error."}};
  for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

TEST(EscapedTitle, ControlCharactersAndBackslashesAreEscapedTheRestKept) {
  // The titles are std::string because one contains a NUL; its explicit length of 15 counts that
  // NUL and the final 0x7F. Newline, return and tab get their short escapes, other control
  // characters two upper-case hex digits. The backslash is doubled so that a real one cannot be
  // taken for the start of an escape.
  const std::pair<std::string, std::string> cases[] = {
      {"plain title", "plain title"},
      {"Two\nLines", "Two\\nLines"},
      {"a\r\tb", "a\\r\\tb"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0bell\a\x1b[31m\x7f", 15), "nul\\x00bell\\x07\\x1B[31m\\x7F"},
      {"caf\xC3\xA9 \xE2\x80\xA8", "caf\xC3\xA9 \xE2\x80\xA8"},  // UTF-8 is kept
  };
  for (const auto& [title, listed] : cases) EXPECT_EQ(EscapeControlCharacters(title), listed) << listed;
}

TEST(OutputFormat, FromOptionElseExtension) {
  struct Case {
    const char* option;
    const char* output;
    int format;  // -1: usage error
  };
  // The option wins over the extension, and both ignore case. Standard output has no extension and
  // falls back to PNG, whereas a file name without one is an error. In dir.gif/a the dot belongs
  // to the folder, so it does not count.
  const Case cases[] = {
      {"", "a.bmp", kSaveFormatBmp},  {"", "a.JPG", kSaveFormatJpeg}, {"", "dir.x/a.Jpeg", kSaveFormatJpeg},
      {"", "a.GiF", kSaveFormatGif},  {"gif", "a.bmp", kSaveFormatGif}, {"JPG", "-", kSaveFormatJpeg},
      {"jpeg", "out", kSaveFormatJpeg}, {"", "a.PNG", kSaveFormatPng},  {"png", "a.bmp", kSaveFormatPng},
      {"", "-", kSaveFormatPng},        {"", "a", -1},                    {"", "dir.gif/a", -1},
      {"tiff", "a.bmp", -1},            {"", "a.tif", -1},
  };
  for (const Case& c : cases) {
    if (c.format < 0) {
      EXPECT_THROW(ChooseSaveFormat(c.option, c.output), UsageError) << c.option << " " << c.output;
    } else {
      EXPECT_EQ(ChooseSaveFormat(c.option, c.output), c.format) << c.option << " " << c.output;
    }
  }
}

TEST(Convert, PngToEachFormatByExtensionOrOption) {
  TempDir dir;
  const std::string input = MakeInput(dir, "in.png", 40, 30);
  EXPECT_EQ(RunSnaplark({"convert", input, dir.File("a.bmp")}).code, 0);
  EXPECT_EQ(RunSnaplark({"convert", input, dir.File("b.JPEG")}).code, 0);
  // The name says JPEG but the option says BMP, so c.jpg must hold the same bytes as a.bmp.
  EXPECT_EQ(RunSnaplark({"convert", "-f", "bmp", input, dir.File("c.jpg")}).code, 0);

  EXPECT_EQ(ReadBytes(dir.File("a.bmp")), ReadBytes(dir.File("c.jpg"))) << "-f wins over the name";
  // 14 bytes of file header and 40 of info header, then 4 bytes per pixel: 54 + 4800 = 4854. Rows
  // of 4-byte pixels need no padding.
  EXPECT_EQ(ReadBytes(dir.File("a.bmp")).size(), 54u + 40 * 30 * 4);
  const testing::DecodedJpeg jpeg = testing::DecodeJpeg(ReadBytes(dir.File("b.JPEG")));
  EXPECT_EQ(jpeg.width, 40);
  EXPECT_FALSE(jpeg.progressive);
}

TEST(Convert, ReadsPixelsAsAFreshCaptureWithAlphaDropped) {
  // The same picture from PNG (with alpha), BMP and our own PPM reader gives the same file.
  TempDir dir;
  const std::string png = MakeInput(dir, "in.png", 21, 13);
  // This file never held alpha, so equal output proves that the PNG's alpha is dropped and not
  // blended in.
  const std::string ppm = MakeInput(dir, "in.ppm", 21, 13);
  ASSERT_EQ(RunSnaplark({"convert", png, dir.File("from-png.bmp")}).code, 0);
  ASSERT_EQ(RunSnaplark({"convert", ppm, dir.File("from-ppm.bmp")}).code, 0);
  // Feeds the program its own output; a second pass must change nothing.
  ASSERT_EQ(RunSnaplark({"convert", dir.File("from-png.bmp"), dir.File("from-bmp.bmp")}).code, 0);
  const std::vector<std::uint8_t> fromPng = ReadBytes(dir.File("from-png.bmp"));
  EXPECT_EQ(ReadBytes(dir.File("from-ppm.bmp")), fromPng);
  EXPECT_EQ(ReadBytes(dir.File("from-bmp.bmp")), fromPng);

  const QImage source(QString::fromStdString(png));
  const QImage written(QString::fromStdString(dir.File("from-png.bmp")));
  // Sizes must agree before the loop, which reads both pictures at the same coordinates.
  ASSERT_EQ(written.size(), source.size());
  // The mask keeps the low 24 bits, red, green and blue; alpha sits in the top byte and may
  // differ.
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      ASSERT_EQ(written.pixel(x, y) & 0xFFFFFFu, source.pixel(x, y) & 0xFFFFFFu) << x << "," << y;
}

// Pillow (libpng and zlib underneath, nothing of ours) reads back exactly the
// pixels of the PPM, from a .png file and from standard output without -f.
TEST(Convert, PngIsReadBackByAnIndependentDecoderPixelForPixel) {
  TempDir dir;
  const std::string ppm = MakeInput(dir, "in.ppm", 57, 31);
  ASSERT_EQ(RunSnaplark({"convert", ppm, dir.File("out.png")}).code, 0);
  const RunResult piped = RunSnaplark({"convert", ppm, "-"});
  ASSERT_EQ(piped.code, 0);
  WriteBytes(dir.File("piped.png"), piped.out);
  // The pixels are the last 57 * 31 * 3 = 5301 bytes, so the text header need not be parsed.
  const std::string rawPixels = Slurp(ppm).substr(Slurp(ppm).size() - 57 * 31 * 3);
  for (const char* name : {"out.png", "piped.png"}) {
    // Mode RGB means that the PNG carries no alpha channel, and tobytes() then gives packed red,
    // green and blue rows from the top, the same layout as the PPM's pixels.
    const std::string script = "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                               "assert im.format == 'PNG' and im.mode == 'RGB', im.mode; "
                               "sys.stdout.buffer.write(im.tobytes())";
    const std::string command = "/usr/bin/python3 -c " + Quoted(script) + " " + dir.File(name) + " >" +
                                dir.File("decoded") + " 2>" + dir.File("decode-err");
    ASSERT_EQ(std::system(command.c_str()), 0) << name << ": " << Slurp(dir.File("decode-err"));
    EXPECT_TRUE(Slurp(dir.File("decoded")) == rawPixels) << name;
  }
}

// libjpeg's own cjpeg with the same settings writes the same bytes from a PPM.
TEST(Convert, JpegMatchesCjpegWithTheSameSettings) {
  if (::system("command -v cjpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "cjpeg is not installed";
  TempDir dir;
  const std::string ppm = MakeInput(dir, "in.ppm", 83, 47);
  ASSERT_EQ(RunSnaplark({"convert", ppm, dir.File("ours.jpg")}).code, 0);
  // The comparison is exact, so a change to the program's quality, DCT method or baseline setting
  // needs the same change here.
  const std::string command = "cjpeg -quality 90 -dct float -baseline -outfile " +
                              dir.File("cjpeg.jpg") + " " + ppm;
  ASSERT_EQ(::system(command.c_str()), 0);
  EXPECT_EQ(ReadBytes(dir.File("ours.jpg")), ReadBytes(dir.File("cjpeg.jpg")));
}

TEST(Convert, WritesToStandardOutputWithDash) {
  TempDir dir;
  const std::string input = MakeInput(dir, "in.ppm", 5, 3);
  // The option stands after both operands here, while another test puts it before them; either
  // order has to work.
  const RunResult run = RunSnaplark({"convert", input, "-", "-f", "bmp"});
  EXPECT_EQ(run.code, 0);
  ASSERT_EQ(RunSnaplark({"convert", input, dir.File("x.bmp")}).code, 0);
  const std::vector<std::uint8_t> file = ReadBytes(dir.File("x.bmp"));
  // Equality also shows that no message is mixed into the picture on standard output.
  EXPECT_EQ(run.out, std::string(file.begin(), file.end()));
}

TEST(Convert, UsageErrorsExitWith2AndWriteNothing) {
  TempDir dir;
  const std::string input = MakeInput(dir, "in.png", 4, 4);
  // Covers missing and surplus operands, an unknown extension, an option with its value absent,
  // empty or unknown, and an option that does not exist. The input is a good picture, so reading
  // it cannot be the cause of the failure.
  const std::vector<std::vector<std::string>> calls = {
      {"convert"},
      {"convert", input},
      {"convert", input, dir.File("a.bmp"), dir.File("b.bmp")},
      {"convert", input, dir.File("out.tif")},
      {"convert", input, dir.File("out.bmp"), "-f"},
      {"convert", input, dir.File("out.bmp"), "-f", "tiff"},
      {"convert", input, dir.File("out.bmp"), "--format"},
      {"convert", input, dir.File("out.bmp"), "--format="},
      {"convert", input, dir.File("out.bmp"), "--format=tiff"},
      {"convert", "--quality", "5", input, dir.File("out.bmp")},
  };
  for (const auto& call : calls) {
    const RunResult run = RunSnaplark(call);
    EXPECT_EQ(run.code, 2) << call.size();
    EXPECT_NE(run.err.find("Usage: snaplark convert INPUT OUTPUT"), std::string::npos) << run.err;
  }
  // The folder still holds just the input, so neither an output file nor a temporary one was left
  // behind.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.png"});
}

TEST(Convert, FailuresExitWith1AndAClearMessage) {
  TempDir dir;
  const std::string input = MakeInput(dir, "in.png", 4, 4);
  WriteBytes(dir.File("junk.png"), "this is no picture");
  // The header promises 10 * 10 * 3 = 300 bytes and three follow.
  WriteBytes(dir.File("short.ppm"), "P6 10 10 255\nabc");

  const RunResult missing = RunSnaplark({"convert", dir.File("none.png"), dir.File("o.bmp")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "Cannot read image " + dir.File("none.png") + ": No such file or directory.\n");

  const RunResult junk = RunSnaplark({"convert", dir.File("junk.png"), dir.File("o.bmp")});
  EXPECT_EQ(junk.code, 1);
  // Only the text before the reason is fixed here; the reason itself may vary.
  EXPECT_EQ(junk.err.rfind("Cannot read image " + dir.File("junk.png") + ": ", 0), 0u) << junk.err;

  const RunResult truncated = RunSnaplark({"convert", dir.File("short.ppm"), dir.File("o.bmp")});
  EXPECT_EQ(truncated.code, 1);
  EXPECT_EQ(truncated.err, "Cannot read image " + dir.File("short.ppm") + ": the file is truncated.\n");

  // The input is readable this time, so the failure comes from the missing parent folders.
  const std::string unwritable = dir.File("no/such/folder/o.bmp");
  const RunResult cannotCreate = RunSnaplark({"convert", input, unwritable});
  EXPECT_EQ(cannotCreate.code, 1);
  EXPECT_EQ(cannotCreate.err, "Cannot create file " + unwritable + ": No such file or directory.\n");
  // The three failed reads all named this output, and none of them may leave it behind.
  EXPECT_FALSE(FileExists(dir.File("o.bmp")));
}

// The real executable hands the exit codes to the shell.
TEST(Convert, TheExecutableExitsWith0And1And2) {
  const std::string binary = SNAPLARK_PROGRAM;
  TempDir dir;
  const std::string input = MakeInput(dir, "in.ppm", 6, 4);
  // The arguments reach the shell unquoted, which lets the version call below add its own
  // redirection. Paths passed here must therefore contain no spaces or other characters special to
  // the shell.
  const auto exitCode = [&](const std::string& args) {
    const int status = ::system((binary + " " + args + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(exitCode("convert " + input + " " + dir.File("out.gif")), 0);
  EXPECT_EQ(exitCode("convert " + dir.File("missing.ppm") + " " + dir.File("out.bmp")), 1);
  // The input exists, so the 2 can come only from the unknown extension.
  EXPECT_EQ(exitCode("convert " + input + " " + dir.File("out.tiff")), 2);
  EXPECT_EQ(exitCode("--version >/dev/null"), 0);
  EXPECT_TRUE(FileExists(dir.File("out.gif")));
  EXPECT_FALSE(FileExists(dir.File("out.bmp")));
}

}  // namespace
}  // namespace snaplark
