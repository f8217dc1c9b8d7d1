#pragma once
#include <xcb/shm.h>

#include <vector>

#include "platform/Platform.h"
#include "platform/x11/XcbConnection.h"

namespace snaplark::x11 {

// Copies what the screen shows from the root window: through a reused MIT-SHM
// segment when the server shares memory with us, else with a plain GetImage.
class X11Capture : public IScreenCapture {
 public:
  explicit X11Capture(const XcbConnection& x);
  ~X11Capture() override;
  X11Capture(const X11Capture&) = delete;
  X11Capture& operator=(const X11Capture&) = delete;

  // Raises EDisplayLost rather than return false when the connection broke.
  bool CopyWindowArea(WindowId window, const TRect& source, TBitmap& into) override;
  // An area wholly on the screen comes in bands of plain replies as they
  // arrive, the picture never whole; one partly off it is captured whole.
  // Raises EDisplayLost as CopyWindowArea does.
  bool CopyWindowAreaInBands(WindowId window, const TRect& source, ICaptureBandSink& sink) override;

  // Copies a rectangle of the root (which must lie on the screen) into the
  // rows of `into` starting at (intoX, intoY). False on an X error.
  bool CopyRootArea(const TRect& area, TBitmap& into, std::int32_t intoX, std::int32_t intoY);

  bool UsesSharedMemory() const { return shmAvailable_; }
  // Grabs so far that the server wrote straight into the picture's own memory.
  std::uint64_t DirectGrabs() const { return directGrabs_; }
  // Turns the shared-memory path off (it cannot be turned on where the server lacks it).
  void DisableSharedMemory() {
    ReleaseSegment();
    ReleaseDirectSegments();
    shmAvailable_ = false;
  }

 private:
  bool CopyWindowAreaOnce(WindowId window, const TRect& source, TBitmap& into);
  // A segment of at least `bytes`; where the server refuses one, shared
  // memory is turned off for good.
  bool EnsureSegment(std::size_t bytes);
  bool MakeSegment(std::size_t bytes);
  void ReleaseSegment();
  bool GrabShared(const TRect& area, TBitmap& into, std::int32_t intoX, std::int32_t intoY);
  // True when the root's pixels are B, G, R, X bytes, as a TColor32 holds them.
  bool PixelsAsTheyAre() const {
    return bitsPerPixel_ == 32 && redMask_ == 0xFF0000 && greenMask_ == 0xFF00 && blueMask_ == 0xFF;
  }
  // Bytes of one row of a Z-pixmap image of that width, padded as the server pads.
  std::size_t ImageRowBytes(std::int32_t width) const;
  // Asks for the whole area in 16 bands at once into `segment`, band rows at
  // rowBytes apart from offset 0, and calls take(first row, rows) as each band
  // arrives. False on an X error (every reply is still collected).
  template <typename Take>
  bool RequestWholeInBands(const TRect& area, xcb_shm_seg_t segment, std::size_t rowBytes, Take&& take);
  // The whole picture, written by the server straight into its memory: a
  // picture grabbed into again and again (the window's two take turns) is
  // given memory shared with the server on its second grab. False when that
  // cannot be done; the picture is then as before, or has fresh memory.
  // grabbedIntoBefore: by NoteGrabbedInto.
  bool GrabDirect(const TRect& area, TBitmap& into, bool grabbedIntoBefore);
  // Whether one of the last two grabs went into storage of that tag; notes this one.
  bool NoteGrabbedInto(std::uint64_t tag);
  struct DirectSegment {
    xcb_shm_seg_t segment;
    std::uint64_t tag;  // the picture storage's tag (PixelBuffer::StorageTag)
  };
  const DirectSegment* ShareStorage(PixelBuffer& pixels);
  void ReleaseDirectSegments();
  bool GrabPlain(const TRect& area, TBitmap& into, std::int32_t intoX, std::int32_t intoY);
  // Asks for `area` of the root in bands of plain GetImage replies, a few
  // ahead, top band first or bottom band first, and hands each reply to
  // take(top, rows, data, bytesPerRow). False on an X error (the remaining
  // replies are still collected); an exception from `take` discards them.
  template <typename Take>
  bool RequestBands(const TRect& area, bool bottomFirst, Take&& take);
  // The same, bottom band first, through the shared segment used as a ring
  // of a few slots. kNotTried when no segment can be had.
  enum class SharedBands { kGrabbed, kFailed, kNotTried };
  template <typename Take>
  SharedBands RequestSharedBands(const TRect& area, Take&& take);
  void StoreRows(const std::uint8_t* data, std::size_t bytesPerRow, const TRect& area,
                 TBitmap& into, std::int32_t intoX, std::int32_t intoY) const;

  const XcbConnection& x_;
  bool shmAvailable_ = false;
  xcb_shm_seg_t segment_ = 0;
  int shmId_ = -1;
  std::uint8_t* shmData_ = nullptr;
  std::size_t shmSize_ = 0;
  // The root's pixel layout.
  std::uint8_t bitsPerPixel_ = 32;
  std::uint32_t redMask_ = 0xFF0000, greenMask_ = 0xFF00, blueMask_ = 0xFF;
  std::uint8_t scanlinePad_ = 32;
  std::uint64_t grabs_ = 0;
  // Shared memory passed as a file descriptor (MIT-SHM 1.2).
  bool fdPassing_ = false;
  std::vector<DirectSegment> direct_;  // newest last, at most two
  std::uint64_t recentStorage_[2] = {0, 0};  // tags of the last two pictures grabbed into
  std::uint64_t directGrabs_ = 0;
};

}  // namespace snaplark::x11
