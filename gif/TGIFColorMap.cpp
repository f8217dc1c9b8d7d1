/*
 * Keeps a growing array of three-byte colours and writes it out as a GIF colour table. Add appends
 * without looking for duplicates, while AddUnique searches through IndexOf first. Entries are held
 * in file order, so SaveToStream writes the used part of the array in one call and then pads it.
 */
#include "gif/TGIFColorMap.h"

#include <algorithm>
#include <cstring>

#include "gif/GIFException.h"
#include "imaging/Stream.h"

namespace snaplark {

namespace {

bool SameColor(const TGIFColor& entry, TGIFColorMap::TColor color) {
  return entry.Red == (color & 0xFFu) && entry.Green == ((color >> 8) & 0xFFu) &&
         entry.Blue == ((color >> 16) & 0xFFu);
}

}  // namespace

std::int32_t TGIFColorMap::Add(TColor color) {
  if (FEntryCount >= MaxEntries) throw GIFException(sColorTableOverflow);
  if (FEntryCount >= FEntryCapacity) SetCapacity(FEntryCount + 1);
  TGIFColor& entry = FEntries[static_cast<std::size_t>(FEntryCount)];
  entry.Red = static_cast<std::uint8_t>(color & 0xFFu);
  entry.Green = static_cast<std::uint8_t>((color >> 8) & 0xFFu);
  entry.Blue = static_cast<std::uint8_t>((color >> 16) & 0xFFu);
  const std::int32_t index = FEntryCount++;
  FSortFlag = false;
  // Runs after the count has gone up, so an override already sees the new entry.
  Changed();
  return index;
}

std::int32_t TGIFColorMap::AddUnique(TColor color) {
  const std::int32_t index = IndexOf(color);
  return index >= 0 ? index : Add(color);
}

std::int32_t TGIFColorMap::IndexOf(TColor color) const {
  if (FSortFlag) {
    for (std::int32_t i = 0; i < FEntryCount; ++i)
      if (SameColor(FEntries[static_cast<std::size_t>(i)], color)) return i;
  } else {
    // Searching from the end finds the newest entry first, so a colour added twice gives its later
    // index here.
    for (std::int32_t i = FEntryCount - 1; i >= 0; --i)
      if (SameColor(FEntries[static_cast<std::size_t>(i)], color)) return i;
  }
  return -1;
}

void TGIFColorMap::SetCapacity(std::int32_t n) {
  if (n < FEntryCapacity) return;
  // 17 gives 48 / 32 * 32 = 32, and 33 gives 64.
  std::int32_t capacity = n <= 16 ? 16 : (n + 31) / 32 * 32;
  capacity = std::min(capacity, MaxEntries);
  // Reached when n equals the capacity, or exceeds 256 in a full-sized map.
  if (capacity == FEntryCapacity) return;
  auto entries = std::make_unique<TGIFColor[]>(static_cast<std::size_t>(capacity));
  if (FEntryCount > 0)
    std::memcpy(entries.get(), FEntries.get(), static_cast<std::size_t>(FEntryCount) * sizeof(TGIFColor));
  FEntries = std::move(entries);
  FEntryCapacity = capacity;
}

std::int32_t TGIFColorMap::GetBitsPerPixel() const { return BitsPerPixelFor(FEntryCount); }

std::int32_t TGIFColorMap::BitsPerPixelFor(std::int32_t entryCount) {
  if (entryCount <= 0) return 0;
  // Starting at 1 gives a single entry one bit; 5 entries need 3.
  std::int32_t bits = 1;
  while ((1 << bits) < entryCount) ++bits;
  return bits;
}

void TGIFColorMap::Clear() {
  FEntries.reset();
  FEntryCount = 0;
  FEntryCapacity = 0;
  FSortFlag = false;
}

TGIFColorMap::TColor TGIFColorMap::Color(std::int32_t index) const {
  const TGIFColor& entry = Entry(index);
  return MakeColor(entry.Red, entry.Green, entry.Blue);
}

void TGIFColorMap::SaveToStream(TStream& stream) const {
  if (FEntryCount == 0) return;
  stream.WriteBuffer(FEntries.get(), static_cast<std::size_t>(FEntryCount) * sizeof(TGIFColor));
  const TGIFColor black{};
  // Five entries take 3 bits, so three black ones follow to make eight.
  for (std::int32_t i = FEntryCount; i < (1 << GetBitsPerPixel()); ++i)
    stream.WriteBuffer(&black, sizeof(black));
}

}  // namespace snaplark
