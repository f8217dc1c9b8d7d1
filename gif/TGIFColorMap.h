#pragma once
#include <cstdint>
#include <memory>

#include "gif/GIFTypes.h"

namespace snaplark {

class TStream;

// A GIF colour table: up to 256 distinct entries in index order.
class TGIFColorMap {
 public:
  // A colour as the map takes and gives it: red in bits 0-7, green in 8-15,
  // blue in 16-23; the top byte is ignored.
  using TColor = std::uint32_t;
  static constexpr TColor MakeColor(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
  }

  static constexpr std::int32_t MaxEntries = 256;

  TGIFColorMap() = default;
  TGIFColorMap(const TGIFColorMap&) = delete;
  TGIFColorMap& operator=(const TGIFColorMap&) = delete;
  virtual ~TGIFColorMap() = default;

  // Appends the colour; raises GIFException "Color table overflow" when the map
  // already holds 256 entries (the map is then unchanged). Returns its index.
  std::int32_t Add(TColor color);
  // The colour's index, adding it when it is not in the map yet.
  std::int32_t AddUnique(TColor color);
  // The index of the colour, or -1.
  std::int32_t IndexOf(TColor color) const;
  // Makes room for n entries: 16 when n <= 16, else n rounded up to a multiple
  // of 32, never more than 256. Never shrinks.
  void SetCapacity(std::int32_t n);
  // 0 for an empty map, else the smallest b >= 1 with 2^b >= the entry count.
  std::int32_t GetBitsPerPixel() const;
  // The bits per pixel of a map of that many entries.
  static std::int32_t BitsPerPixelFor(std::int32_t entryCount);
  // The bit count - 1 (-1 for an empty map).
  std::int32_t GetColorResolution() const { return GetBitsPerPixel() - 1; }
  void Clear();

  std::int32_t Count() const { return FEntryCount; }
  std::int32_t Capacity() const { return FEntryCapacity; }
  bool SortFlag() const { return FSortFlag; }
  const TGIFColor& Entry(std::int32_t index) const { return FEntries[static_cast<std::size_t>(index)]; }
  TColor Color(std::int32_t index) const;

  // Writes the table padded with black entries to 2^GetBitsPerPixel() entries;
  // nothing for an empty map.
  void SaveToStream(TStream& stream) const;

 protected:
  // Called after every addition to the entries.
  virtual void Changed() = 0;

 private:
  std::unique_ptr<TGIFColor[]> FEntries;
  std::int32_t FEntryCount = 0;
  std::int32_t FEntryCapacity = 0;
  bool FSortFlag = false;
};

// The colour table of one frame. A frame keeps no palette derived from its
// map, so a change needs no further work.
class TGIFLocalColorMap final : public TGIFColorMap {
 protected:
  void Changed() override {}
};

// The colour table of the logical screen; stays empty in this encoder.
class TGIFGlobalColorMap final : public TGIFColorMap {
 protected:
  void Changed() override {}
};

}  // namespace snaplark
