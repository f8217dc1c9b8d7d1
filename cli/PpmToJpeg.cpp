#include "cli/PpmToJpeg.h"

#include <cstddef>
#include <memory>

#include "cli/PpmReader.h"
#include "saving/FileStreams.h"
#include "saving/JpegWriter.h"

namespace snaplark {

namespace {

// A PPM's pixel data is already R, G, B rows: read from the file by offset,
// from any row on, so that two threads may read their halves at once.
class PpmRows final : public JpegRowSource {
 public:
  PpmRows(const PpmFile& file, std::int32_t first)
      : file_(file), offset_(static_cast<std::uint64_t>(first) * RowBytes()) {}
  void ReadRgbRows(std::int32_t count, std::uint8_t* rgb) override {
    const std::size_t bytes = RowBytes() * static_cast<std::size_t>(count);
    file_.ReadPixelBytesAt(offset_, rgb, bytes);
    offset_ += bytes;
  }
  std::unique_ptr<JpegRowSource> RowsFrom(std::int32_t row) const override {
    return std::make_unique<PpmRows>(file_, row);
  }

 private:
  std::size_t RowBytes() const { return static_cast<std::size_t>(file_.Width()) * 3; }

  const PpmFile& file_;
  std::uint64_t offset_;
};

}  // namespace

bool ConvertPpmToJpeg(const InputFile& input, const std::string& output) {
  std::unique_ptr<PpmFile> file;
  if (PpmFile::Open(input, file) != PpmResult::kRead) return false;
  AtomicFileStream target(output);
  PpmRows rows(*file, 0);
  WriteJpegFile(file->Width(), file->Height(), rows, target);
  target.Commit();
  return true;
}

bool ConvertPpmToJpeg(const std::string& input, const std::string& output) {
  const InputFile file(input);
  return ConvertPpmToJpeg(file, output);
}

}  // namespace snaplark
