#include "cli/DesktopBitmapFile.h"

#include <optional>

#include "imaging/Exceptions.h"
#include "saving/BackgroundWriter.h"
#include "saving/BmpWriter.h"
#include "saving/FileStreams.h"

namespace snaplark {

namespace {

// Writes the bands to the file, opened with the first of them, through a
// writing thread: the next bands come in while the file takes the last.
class BitmapFileSink final : public ICaptureBandSink {
 public:
  BitmapFileSink(const std::string& fileName, std::int32_t width, std::int32_t height)
      : fileName_(fileName), width_(width), height_(height) {}

  void TakeBand(std::int32_t, std::int32_t rows, const TColor32* pixels) override {
    if (!writer_) {
      file_.emplace(fileName_);
      background_.emplace(*file_);
      writer_.emplace(width_, height_, *background_);
    }
    writer_->WriteBand(rows, pixels);
  }

  // True when every row came and the file is in place.
  bool Commit() {
    if (!writer_ || !writer_->Complete()) return false;
    background_->Finish();
    file_->Commit();
    return true;
  }

 private:
  const std::string& fileName_;
  std::int32_t width_;
  std::int32_t height_;
  std::optional<AtomicFileStream> file_;
  std::optional<BackgroundWriter> background_;
  std::optional<BitmapBandWriter> writer_;
};

}  // namespace

bool CaptureDesktopToBitmapFile(IWindows& windows, IScreenCapture& screen, const std::string& fileName) {
  const WindowId desktop = windows.GetDesktopWindow();
  const std::optional<TRect> rect = windows.GetWindowRect(desktop);
  if (!rect || rect->Width() <= 0 || rect->Height() <= 0) return false;
  BitmapFileSink sink(fileName, rect->Width(), rect->Height());
  if (!screen.CopyWindowAreaInBands(desktop, TRect{0, 0, rect->Width(), rect->Height()}, sink) ||
      !sink.Commit())
    throw Exception("Cannot capture the window: it is no longer on the screen");
  return true;
}

}  // namespace snaplark
