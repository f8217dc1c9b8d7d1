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
    file_.ReadPixelBytes(rgb, RowBytes() * static_cast<std::size_t>(count));
  }
  std::unique_ptr<JpegRowSource> RowsFrom(std::int32_t row) const override {
    return std::make_unique<PpmRowsAt>(file_, static_cast<std::uint64_t>(row) * RowBytes());
  }

 private:
  // The same rows from a row on, read by offset, for another thread.
  class PpmRowsAt final : public JpegRowSource {
   public:
    PpmRowsAt(const PpmFile& file, std::uint64_t offset) : file_(file), offset_(offset) {}
    void ReadRgbRows(std::int32_t count, std::uint8_t* rgb) override {
      const std::size_t bytes = static_cast<std::size_t>(file_.Width()) * 3 * static_cast<std::size_t>(count);
      file_.ReadPixelBytesAt(offset_, rgb, bytes);
      offset_ += bytes;
    }

   private:
    const PpmFile& file_;
    std::uint64_t offset_;
  };

  std::size_t RowBytes() const { return static_cast<std::size_t>(file_.Width()) * 3; }

  PpmFile& file_;
};

}  // namespace

bool ConvertPpmToJpeg(const InputFile& input, const std::string& output) {
  std::unique_ptr<PpmFile> file;
  if (PpmFile::Open(input, file) != PpmResult::kRead) return false;
  AtomicFileStream target(output);
  PpmRows rows(*file);
  WriteJpegFile(file->Width(), file->Height(), rows, target);
  target.Commit();
  return true;
}

bool ConvertPpmToJpeg(const std::string& input, const std::string& output) {
  const InputFile file(input);
  return ConvertPpmToJpeg(file, output);
}

}  // namespace snaplark
