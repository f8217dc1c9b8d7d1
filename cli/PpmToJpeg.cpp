/*
 * Streams the pixels of an open PPM into a JPEG writer. The writer asks the row source for strips,
 * and each request becomes one sequential read of the PpmFile, so rows must be asked for in order,
 * top to bottom. The PPM header is checked before the output stream exists.
 */
#include "cli/PpmToJpeg.h"

#include <cstddef>
#include <memory>

#include "cli/PpmReader.h"
#include "saving/FileStreams.h"
#include "saving/JpegWriter.h"

namespace snaplark {

namespace {

// A PPM's pixel data is already R, G, B rows.
class PpmRows final : public JpegRowSource {
 public:
  explicit PpmRows(PpmFile& file) : file_(file) {}
  void ReadRgbRows(std::int32_t count, std::uint8_t* rgb) override {
    file_.ReadPixelBytes(rgb, static_cast<std::size_t>(file_.Width()) * 3 *
                                  static_cast<std::size_t>(count));
  }

 private:
  PpmFile& file_;
};

}  // namespace

bool ConvertPpmToJpeg(const InputFile& input, const std::string& output) {
  std::unique_ptr<PpmFile> file;
  if (PpmFile::Open(input, file) != PpmResult::kRead) return false;
  AtomicFileStream target(output);
  PpmRows rows(*file);
  WriteJpegFile(file->Width(), file->Height(), rows, target);
  // Reached only after WriteJpegFile returned; an exception from a read or write skips the commit.
  target.Commit();
  return true;
}

bool ConvertPpmToJpeg(const std::string& input, const std::string& output) {
  const InputFile file(input);
  return ConvertPpmToJpeg(file, output);
}

}  // namespace snaplark
