#include "platform/x11/X11Capture.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/x11/WindowGeometry.h"

namespace snaplark::x11 {

namespace {

// Counts the zero bits below the mask's lowest set bit, so 0xFF00 gives 8. The test for 0 ends the
// loop for an empty mask, which has no set bit to stop at.
int ShiftOf(std::uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Copies `count` pixels B, G, R, X as they are, the X byte cleared; eight at a time
// where the processor has SSE2 (the compiler leaves the plain loop scalar).
void CopyClearingTopBytes(const std::uint8_t* src, TColor32* dst, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i mask = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4 + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(a, mask));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_and_si128(b, mask));
  }
#endif
  for (; i < count; ++i) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, src + i * 4, 4);
    dst[i] = pixel & 0x00FFFFFFu;
  }
}

// Clears the X byte of `count` pixels in place. Servers mostly leave it 0, so
// a block is only read unless one of its pixels has it set.
void ClearTopBytesInPlace(TColor32* pixels, std::size_t count) {
  constexpr std::size_t kBlock = 1024;
  for (std::size_t first = 0; first < count; first += kBlock) {
    const std::size_t end = std::min(count, first + kBlock);
    std::size_t i = first;
    std::uint32_t any = 0;
#if defined(__SSE2__)
    __m128i anyLanes = _mm_setzero_si128();
    for (; i + 8 <= end; i += 8) {
      anyLanes = _mm_or_si128(anyLanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)));
      anyLanes = _mm_or_si128(anyLanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + 4)));
    }
    const __m128i topBytes = _mm_srli_epi32(anyLanes, 24);
    any = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi32(topBytes, _mm_setzero_si128()))) ^ 0xFFFFu;
#endif
    for (; i < end; ++i) any |= pixels[i] & 0xFF000000u;
    if (any == 0) continue;
    for (i = first; i < end; ++i) pixels[i] &= 0x00FFFFFFu;
  }
}

// Memory shared with the server comes in whole pages.
constexpr std::size_t kSharedPageBytes = 4096;

// A channel of `mask` scaled to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const std::uint32_t value = (pixel & mask) >> ShiftOf(mask);
  const std::uint32_t max = mask >> ShiftOf(mask);
  // Adding max / 2 rounds to the nearest value. For a 5-bit channel max is 31, so 16 becomes (4080
  // + 15) / 31 = 132, and 31 becomes exactly 255.
  return max == 255 ? value : (value * 255 + max / 2) / max;
}

// Small bands, a few requests ahead: each reply fits the heap's reused
// memory instead of fresh pages, and the server never waits for us.
constexpr std::int32_t kBandBytes = 60 * 1024;
constexpr std::size_t kBandsInFlight = 8;

// Rows of a band of about `bytes` for that width (at least one).
std::int32_t RowsIn(std::int32_t bytes, std::int32_t width) {
  return std::max<std::int32_t>(1, bytes / std::max(1, width * 4));
}

// Bands through a small shared segment, a few in flight, each slot reused
// once its band is read: the server touches only the segment's few pages.
constexpr std::int32_t kSharedBandBytes = 256 * 1024;
constexpr std::size_t kSharedBandsInFlight = 4;

// How an area is asked for in bands: `bandRows` rows each, bottom band first
// or top first, at most `inFlight` requests outstanding.
struct BandPlan {
  TRect area;
  std::int32_t bandRows;
  bool bottomFirst;
  std::size_t inFlight;
};

// Keeps the plan's requests going and their replies collected in order.
// ask(top, rows, slot) sends one band's request and returns its cookie; slot
// (below inFlight) is free again once that band is taken. fetch(cookie) gets
// a reply, null on an X error; take(top, rows, slot, reply) uses it. After an
// error the rest are still collected, not left queued, and nothing more is
// taken or asked; an exception from take discards them. False on an error.
template <typename Ask, typename Fetch, typename Take>
bool PipelineBands(xcb_connection_t* c, const BandPlan& plan, Ask&& ask, Fetch&& fetch, Take&& take) {
  using Cookie = decltype(ask(0, 0, std::size_t{0}));
  struct Pending {
    std::int32_t top;
    std::int32_t rows;
    std::size_t slot;
    Cookie cookie;
  };
  std::deque<Pending> pending;
  std::int32_t nextTop = plan.area.Top;  // the rows not yet asked for: nextTop to nextBottom
  std::int32_t nextBottom = plan.area.Bottom;
  const auto request = [&](std::size_t slot) {
    const std::int32_t rows = std::min(plan.bandRows, nextBottom - nextTop);
    const std::int32_t top = plan.bottomFirst ? nextBottom - rows : nextTop;
    if (plan.bottomFirst) {
      nextBottom -= rows;
    } else {
      nextTop += rows;
    }
    pending.push_back({top, rows, slot, ask(top, rows, slot)});
  };
  bool ok = true;
  try {
    for (std::size_t slot = 0; slot < plan.inFlight && nextTop < nextBottom; ++slot) request(slot);
    while (!pending.empty()) {
      const Pending next = pending.front();
      pending.pop_front();
      const auto reply = fetch(next.cookie);
      if (!reply) ok = false;
      if (!ok) continue;
      take(next.top, next.rows, next.slot, *reply);
      if (nextTop < nextBottom) request(next.slot);  // the band's slot is free again
    }
  } catch (...) {
    for (const Pending& left : pending) xcb_discard_reply(c, left.cookie.sequence);
    throw;
  }
  return ok;
}

}  // namespace

X11Capture::X11Capture(const XcbConnection& x) : x_(x) {
  xcb_connection_t* c = x_.Get();
  const xcb_setup_t* setup = xcb_get_setup(c);
  const std::uint8_t depth = x_.Screen().root_depth;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
    if (it.data->depth == depth) {
      bitsPerPixel_ = it.data->bits_per_pixel;
      scanlinePad_ = it.data->scanline_pad;
    }
  }
  for (auto d = xcb_screen_allowed_depths_iterator(&x_.Screen()); d.rem > 0; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == x_.Screen().root_visual) {
        redMask_ = v.data->red_mask;
        greenMask_ = v.data->green_mask;
        blueMask_ = v.data->blue_mask;
      }
    }
  }
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
  if (ext != nullptr && ext->present != 0) {
    auto version = SNAPLARK_XCB_REPLY(c, xcb_shm_query_version, xcb_shm_query_version(c));
    shmAvailable_ = static_cast<bool>(version);
    fdPassing_ = version && (version->major_version > 1 ||
                             (version->major_version == 1 && version->minor_version >= 2));
  }
}

X11Capture::~X11Capture() {
  ReleaseSegment();
  ReleaseDirectSegments();
}

void X11Capture::ReleaseDirectSegments() {
  if (direct_.empty()) return;
  for (const DirectSegment& d : direct_) xcb_shm_detach(x_.Get(), d.segment);
  x_.Flush();
  direct_.clear();
}

// Can be called in any state: segment_ is 0 when the server holds no attachment, and shmData_ is
// null when nothing is mapped here. The id itself needs no removal, because EnsureSegment has
// already marked it, and the memory goes once both sides have detached.
void X11Capture::ReleaseSegment() {
  if (segment_ != 0) {
    xcb_shm_detach(x_.Get(), segment_);
    x_.Flush();
    segment_ = 0;
  }
  if (shmData_ != nullptr) shmdt(shmData_);
  shmData_ = nullptr;
  shmSize_ = 0;
  shmId_ = -1;
}

bool X11Capture::EnsureSegment(std::size_t bytes) {
  if (shmData_ != nullptr && shmSize_ >= bytes) return true;
  ReleaseSegment();
  const bool made = MakeSegment(bytes);
  // Shared memory refused (a remote server, no segments left): stop trying it.
  if (!made) shmAvailable_ = false;
  return made;
}

bool X11Capture::MakeSegment(std::size_t bytes) {
  shmId_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shmId_ < 0) return false;
  void* data = shmat(shmId_, nullptr, 0);
  if (data == reinterpret_cast<void*>(-1)) {
    shmctl(shmId_, IPC_RMID, nullptr);
    shmId_ = -1;
    return false;
  }
  shmData_ = static_cast<std::uint8_t*>(data);
  shmSize_ = bytes;
  xcb_connection_t* c = x_.Get();
  segment_ = xcb_generate_id(c);
  xcb_generic_error_t* error =
      xcb_request_check(c, xcb_shm_attach_checked(c, segment_, static_cast<std::uint32_t>(shmId_), 0));
  // Marked for removal now: it goes away with the last detach, even if we crash.
  shmctl(shmId_, IPC_RMID, nullptr);
  if (error != nullptr) {
    std::free(error);
    segment_ = 0;
    ReleaseSegment();
    return false;
  }
  return true;
}

void X11Capture::StoreRows(const std::uint8_t* data, std::size_t bytesPerRow, const TRect& area,
                           TBitmap& into, std::int32_t intoX, std::int32_t intoY) const {
  const auto width = static_cast<std::size_t>(area.Width());
  const bool direct = PixelsAsTheyAre();
  for (std::int32_t row = 0; row < area.Height(); ++row) {
    const std::uint8_t* src = data + static_cast<std::size_t>(row) * bytesPerRow;
    TColor32* dst = into.ScanLine(intoY + row) + intoX;
    if (direct) {
      CopyClearingTopBytes(src, dst, width);
      continue;
    }
    const std::size_t step = bitsPerPixel_ / 8u;
    for (std::size_t i = 0; i < width; ++i) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, src + i * step, std::min<std::size_t>(step, 4));
      dst[i] = MakeColor32(Channel(pixel, blueMask_), Channel(pixel, greenMask_),
                           Channel(pixel, redMask_));
    }
  }
}

std::size_t X11Capture::ImageRowBytes(std::int32_t width) const {
  const std::size_t pad = scanlinePad_ / 8u;
  return (static_cast<std::size_t>(width) * bitsPerPixel_ / 8u + pad - 1) / pad * pad;
}

template <typename Take>
bool X11Capture::RequestWholeInBands(const TRect& area, xcb_shm_seg_t segment, std::size_t rowBytes,
                                     Take&& take) {
  xcb_connection_t* c = x_.Get();
  constexpr std::int32_t kBands = 16;  // all asked for at once
  const BandPlan plan{area, (area.Height() + kBands - 1) / kBands, false, kBands};
  return PipelineBands(
      c, plan,
      [&](std::int32_t top, std::int32_t rows, std::size_t) {
        return xcb_shm_get_image(c, x_.Root(), static_cast<std::int16_t>(area.Left),
                                 static_cast<std::int16_t>(top), static_cast<std::uint16_t>(area.Width()),
                                 static_cast<std::uint16_t>(rows), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment,
                                 static_cast<std::uint32_t>(static_cast<std::size_t>(top - area.Top) * rowBytes));
      },
      [&](xcb_shm_get_image_cookie_t cookie) { return SNAPLARK_XCB_REPLY(c, xcb_shm_get_image, cookie); },
      [&](std::int32_t top, std::int32_t rows, std::size_t, const xcb_shm_get_image_reply_t&) {
        take(top - area.Top, rows);
      });
}

bool X11Capture::GrabShared(const TRect& area, TBitmap& into, std::int32_t intoX,
                            std::int32_t intoY) {
  const std::size_t rowBytes = ImageRowBytes(area.Width());
  const std::size_t bytes = rowBytes * static_cast<std::size_t>(area.Height());
  if (!EnsureSegment(bytes)) return false;
  // The server fills the next band while this one is stored.
  return RequestWholeInBands(area, segment_, rowBytes, [&](std::int32_t row, std::int32_t rows) {
    StoreRows(shmData_ + static_cast<std::size_t>(row) * rowBytes, rowBytes,
              TRect{area.Left, area.Top + row, area.Right, area.Top + row + rows}, into, intoX, intoY + row);
  });
}

const X11Capture::DirectSegment* X11Capture::ShareStorage(PixelBuffer& pixels) {
  const std::size_t bytes =
      (pixels.PixelCount() * sizeof(TColor32) + kSharedPageBytes - 1) / kSharedPageBytes * kSharedPageBytes;
  const int fd = memfd_create("snaplark-capture", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* data = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
    data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  xcb_connection_t* c = x_.Get();
  const xcb_shm_seg_t segment = xcb_generate_id(c);
  // The descriptor goes to the server with the request and is closed here by xcb.
  xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, fd, 0));
  if (error != nullptr) {
    std::free(error);
    munmap(data, bytes);
    fdPassing_ = false;  // the server takes no descriptors: do not try again
    return nullptr;
  }
  const std::uint64_t tag = pixels.AdoptSharedStorage(
      pixels.Width(), pixels.Height(),
      LargeArray<TColor32>(LargeBlock::AdoptMapping(data, bytes), pixels.PixelCount()));
  if (direct_.size() == 2) {
    xcb_shm_detach(c, direct_.front().segment);
    direct_.erase(direct_.begin());
  }
  direct_.push_back({segment, tag});
  return &direct_.back();
}

bool X11Capture::NoteGrabbedInto(std::uint64_t tag) {
  const bool again = tag == recentStorage_[0] || tag == recentStorage_[1];
  recentStorage_[1] = recentStorage_[0];
  recentStorage_[0] = tag;
  return again;
}

bool X11Capture::GrabDirect(const TRect& area, TBitmap& into, bool grabbedIntoBefore) {
  if (!PixelsAsTheyAre()) return false;
  PixelBuffer& pixels = into.Pixels();
  const std::uint64_t tag = pixels.StorageTag();
  const DirectSegment* shared = nullptr;
  for (const DirectSegment& d : direct_) {
    if (d.tag == tag) shared = &d;
  }
  if (shared == nullptr) {
    // Storage grabbed into before is grabbed into again and again: worth
    // memory of its own shared with the server. A fresh picture is not.
    if (!grabbedIntoBefore || (shared = ShareStorage(pixels)) == nullptr) return false;
  }
  // Rows of 32-bit pixels without padding are the picture's own rows; the
  // server's copy of the next band and the X-byte pass over this one overlap.
  const bool ok = RequestWholeInBands(
      area, shared->segment, static_cast<std::size_t>(area.Width()) * sizeof(TColor32),
      [&](std::int32_t row, std::int32_t rows) {
        ClearTopBytesInPlace(into.ScanLine(row),
                             static_cast<std::size_t>(rows) * static_cast<std::size_t>(area.Width()));
      });
  if (ok) ++directGrabs_;
  return ok;
}


template <typename Take>
bool X11Capture::RequestBands(const TRect& area, bool bottomFirst, Take&& take) {
  xcb_connection_t* c = x_.Get();
  const BandPlan plan{area, RowsIn(kBandBytes, area.Width()), bottomFirst, kBandsInFlight};
  return PipelineBands(
      c, plan,
      [&](std::int32_t top, std::int32_t rows, std::size_t) {
        return xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x_.Root(), static_cast<std::int16_t>(area.Left),
                             static_cast<std::int16_t>(top), static_cast<std::uint16_t>(area.Width()),
                             static_cast<std::uint16_t>(rows), ~0u);
      },
      [&](xcb_get_image_cookie_t cookie) {
        xcb_generic_error_t* error = nullptr;
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(c, cookie, &error), &std::free);
        std::free(error);
        return reply;
      },
      [&](std::int32_t top, std::int32_t rows, std::size_t, xcb_get_image_reply_t& reply) {
        const auto length = static_cast<std::size_t>(xcb_get_image_data_length(&reply));
        take(top, rows, xcb_get_image_data(&reply), length / static_cast<std::size_t>(rows));
      });
}

bool X11Capture::GrabPlain(const TRect& area, TBitmap& into, std::int32_t intoX,
                           std::int32_t intoY) {
  return RequestBands(area, false, [&](std::int32_t top, std::int32_t rows, const std::uint8_t* data,
                                       std::size_t bytesPerRow) {
    StoreRows(data, bytesPerRow, TRect{area.Left, top, area.Right, top + rows}, into, intoX,
              intoY + (top - area.Top));
  });
}

bool X11Capture::CopyRootArea(const TRect& area, TBitmap& into, std::int32_t intoX,
                              std::int32_t intoY) {
  if (area.Width() <= 0 || area.Height() <= 0) return true;
  // A fresh segment costs the server a first touch of every page: a first
  // grab (all a one-shot capture does) comes through plain replies, and later
  // grabs reuse a segment.
  const bool first = grabs_++ == 0;
  const bool whole = intoX == 0 && intoY == 0 && area.Width() == into.Width() &&
                     area.Height() == into.Height();
  const bool again = whole && NoteGrabbedInto(into.Pixels().StorageTag());
  if (first && shmAvailable_) return GrabPlain(area, into, intoX, intoY);
  if (whole && shmAvailable_ && fdPassing_ && GrabDirect(area, into, again)) return true;
  if (shmAvailable_ && GrabShared(area, into, intoX, intoY)) return true;
  return GrabPlain(area, into, intoX, intoY);
}

bool X11Capture::CopyWindowArea(WindowId window, const TRect& source, TBitmap& into) {
  const bool copied = CopyWindowAreaOnce(window, source, into);
  if (!copied) x_.ThrowIfLost();
  return copied;
}

bool X11Capture::CopyWindowAreaOnce(WindowId window, const TRect& source, TBitmap& into) {
  const auto outer = OuterRect(x_, window);
  if (!outer) return false;
  const std::int32_t width = std::max(0, source.Width());
  const std::int32_t height = std::max(0, source.Height());
  // `source` is relative to the window's outer corner. With that corner at x = -10 and a source
  // from 0 to 100, wanted runs from -10 to 90 and visible from 0 to 90.
  const TRect wanted = RectFromSize(outer->Left + source.Left, outer->Top + source.Top, width,
                                    height);
  const TRect screen = x_.RootArea();
  const TRect visible{std::max(wanted.Left, screen.Left), std::max(wanted.Top, screen.Top),
                      std::min(wanted.Right, screen.Right),
                      std::min(wanted.Bottom, screen.Bottom)};
  const bool anyVisible = visible.Width() > 0 && visible.Height() > 0;

  // The window's area is known: from here on `into` is refilled. (A grab can
  // still fail if the display goes away; then false, with `into` resized.)
  into.SetPixelFormat(TPixelFormat::pfDevice);
  if (anyVisible && visible == wanted) {
    into.Pixels().SetSizeUninitialized(width, height);  // every pixel is overwritten
    return CopyRootArea(visible, into, 0, 0);
  }
  into.SetSize(width, height);  // black where the screen ends
  // The offset keeps the visible part in its place: in the case above it is 0 - (-10) = 10,
  // leaving 10 black columns at the left. With nothing visible, the black bitmap counts as
  // success.
  return !anyVisible ||
         CopyRootArea(visible, into, visible.Left - wanted.Left, visible.Top - wanted.Top);
}

bool X11Capture::CopyWindowAreaInBands(WindowId window, const TRect& source, ICaptureBandSink& sink) {
  const auto outer = OuterRect(x_, window);
  if (!outer) {
    x_.ThrowIfLost();
    return false;
  }
  const TRect wanted = RectFromSize(outer->Left + source.Left, outer->Top + source.Top,
                                    source.Width(), source.Height());
  const TRect screen = x_.RootArea();
  if (wanted.Width() <= 0 || wanted.Height() <= 0 || wanted.Left < screen.Left ||
      wanted.Top < screen.Top || wanted.Right > screen.Right || wanted.Bottom > screen.Bottom)
    return IScreenCapture::CopyWindowAreaInBands(window, source, sink);

  ++grabs_;  // a later grab may set up the shared segment
  TBitmap band;  // one reply's rows at a time
  const auto takeBand = [&](std::int32_t top, std::int32_t rows, const std::uint8_t* data,
                            std::size_t bytesPerRow) {
    StoreRows(data, bytesPerRow, TRect{wanted.Left, top, wanted.Right, top + rows}, band, 0, 0);
    sink.TakeBand(top - wanted.Top, rows, band.ScanLine(0));
  };
  if (shmAvailable_) {
    band.Pixels().SetSizeUninitialized(wanted.Width(), std::min(RowsIn(kSharedBandBytes, wanted.Width()), wanted.Height()));
    const SharedBands grabbed = RequestSharedBands(wanted, takeBand);
    if (grabbed == SharedBands::kGrabbed) return true;
    if (grabbed == SharedBands::kFailed) {
      x_.ThrowIfLost();
      return false;
    }
  }
  band.Pixels().SetSizeUninitialized(wanted.Width(), std::min(RowsIn(kBandBytes, wanted.Width()), wanted.Height()));
  const bool grabbed = RequestBands(wanted, true, takeBand);
  if (!grabbed) x_.ThrowIfLost();
  return grabbed;
}

template <typename Take>
X11Capture::SharedBands X11Capture::RequestSharedBands(const TRect& area, Take&& take) {
  const std::size_t rowBytes = ImageRowBytes(area.Width());
  const BandPlan plan{area, RowsIn(kSharedBandBytes, area.Width()), true, kSharedBandsInFlight};
  const std::size_t slotBytes = rowBytes * static_cast<std::size_t>(plan.bandRows);
  if (!EnsureSegment(slotBytes * plan.inFlight)) return SharedBands::kNotTried;
  xcb_connection_t* c = x_.Get();
  const bool ok = PipelineBands(
      c, plan,
      [&](std::int32_t top, std::int32_t rows, std::size_t slot) {
        return xcb_shm_get_image(c, x_.Root(), static_cast<std::int16_t>(area.Left),
                                 static_cast<std::int16_t>(top), static_cast<std::uint16_t>(area.Width()),
                                 static_cast<std::uint16_t>(rows), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_,
                                 static_cast<std::uint32_t>(slot * slotBytes));
      },
      [&](xcb_shm_get_image_cookie_t cookie) { return SNAPLARK_XCB_REPLY(c, xcb_shm_get_image, cookie); },
      [&](std::int32_t top, std::int32_t rows, std::size_t slot, const xcb_shm_get_image_reply_t&) {
        take(top, rows, shmData_ + slot * slotBytes, rowBytes);
      });
  return ok ? SharedBands::kGrabbed : SharedBands::kFailed;
}

}  // namespace snaplark::x11
