#include <string>
#include <vector>

#include "cli/ImageFileReader.h"
#include "cli/OptionParser.h"
#include "cli/OutputFormat.h"
#include "cli/PpmToJpeg.h"
#include "cli/Subcommand.h"
#include "imaging/TBitmap.h"
#include "quantize/ColourMarking.h"
#include "saving/SaveGraphic.h"

namespace snaplark {

namespace {
constexpr OptionSpec kConvertOptions[] = {{'f', "format", "a format (bmp, jpg, gif or png)"}};
}  // namespace

// snaplark convert INPUT OUTPUT [-f|--format bmp|jpg|gif|png]
int RunConvertCommand(int argc, char** argv) {
  const ParsedOptions options = ParseOptions(argc, argv, kConvertOptions);
  const std::vector<std::string>& positional = options.positional;
  const std::string formatOption = options.Value("format");
  if (positional.size() != 2) throw UsageError("give one INPUT and one OUTPUT");
  const std::string& input = positional[0];
  const std::string& output = positional[1];
  const std::uint8_t format = ChooseSaveFormat(formatOption, output);

  // The input is opened once ("-": standard input); every reader below gets
  // it from here.
  InputFile in(input);
  // The common PPM to JPEG case needs no whole picture in memory.
  if (format == kSaveFormatJpeg && output != "-" && ConvertPpmToJpeg(in, output)) return 0;

  // A GIF's colour count starts on the rows while the rest are still decoded.
  // The marking goes first, before the picture it reads.
  TBitmap picture;
  ColourMarking colourMarking;
  ColourMarking* marking = format == kSaveFormatGif ? &colourMarking : nullptr;
  ReadImageInput(in, picture, nullptr, marking);
  SaveToOutput(picture, output, format, marking);
  return 0;
}

}  // namespace snaplark
