#include <string>
#include <vector>

#include "cli/ImageFileReader.h"
#include "cli/OutputFormat.h"
#include "cli/PpmToJpeg.h"
#include "cli/Subcommand.h"
#include "imaging/TBitmap.h"
#include "saving/SaveGraphic.h"

namespace snaplark {

// snaplark convert INPUT OUTPUT [-f bmp|jpg|gif]
int RunConvertCommand(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string formatOption;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-f") {
      if (i + 1 >= argc) throw UsageError("-f needs a format (bmp, jpg or gif)");
      formatOption = argv[++i];
      if (formatOption.empty()) throw UsageError("-f needs a format (bmp, jpg or gif)");
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option '" + argument + "'");
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2) throw UsageError("give one INPUT and one OUTPUT");
  const std::string& input = positional[0];
  const std::string& output = positional[1];
  const std::uint8_t format = ChooseSaveFormat(formatOption, output);

  // The input is opened once ("-": standard input); every reader below gets
  // it from here.
  InputFile in(input);
  // The common PPM to JPEG case needs no whole picture in memory.
  if (format == kSaveFormatJpeg && output != "-" && ConvertPpmToJpeg(in, output)) return 0;

  TBitmap picture;
  ReadImageInput(in, picture);
  SaveToOutput(picture, output, format);
  return 0;
}

}  // namespace snaplark
