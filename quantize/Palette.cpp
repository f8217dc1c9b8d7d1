/*
 * Keeps each entry both as a packed value and as separate components, so a search need not unpack
 * it. NearestColor asks the cache first and runs SearchEntries only on a miss. SetEntry does not
 * drop earlier answers, so entries should be set before the first lookup if answers are to reflect
 * them.
 */
#include "quantize/Palette.h"

#include <limits>

namespace snaplark {

// A negative count becomes 0, so the conversion to size_t below cannot turn it into a huge size.
Palette::Palette(std::int32_t entryCount) : entryCount_(entryCount > 0 ? entryCount : 0) {
  const auto n = static_cast<std::size_t>(entryCount_);
  values_.assign(n, 0);
  blue_.assign(n, 0);
  green_.assign(n, 0);
  red_.assign(n, 0);
}

void Palette::SetEntry(std::int32_t index, std::int32_t blue, std::int32_t green,
                       std::int32_t red) {
  // "& 0xFF" is the mathematical modulo 256 for negative components too.
  const TColor32 value = MakeColor32(static_cast<std::uint32_t>(blue),
                                     static_cast<std::uint32_t>(green),
                                     static_cast<std::uint32_t>(red), 0x02);
  SetEntry(index, value);
}

void Palette::SetEntry(std::int32_t index, TColor32 value) {
  if (index < 0 || index >= entryCount_) return;
  const std::size_t i = Slot(index);
  values_[i] = value;
  blue_[i] = BlueOf(value);
  green_[i] = GreenOf(value);
  red_[i] = RedOf(value);
  cache_.emplace(value, value);  // keeps the value already there, if any
}

TColor32 Palette::SearchEntries(TColor32 colour) const {
  // An empty table has nothing to answer with: black, value 0.
  if (entryCount_ == 0) return 0;
  const std::int32_t qb = BlueOf(colour);
  const std::int32_t qg = GreenOf(colour);
  const std::int32_t qr = RedOf(colour);
  std::size_t best = 0;
  std::int32_t minimum = std::numeric_limits<std::int32_t>::max();
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const std::int32_t db = blue_[i] - qb;
    const std::int32_t dg = green_[i] - qg;
    const std::int32_t dr = red_[i] - qr;
    const std::int32_t d = db * db + dg * dg + dr * dr;
    // Only a smaller distance replaces the best, so the lower index wins a tie.
    if (d < minimum) {
      minimum = d;
      best = i;
    }
  }
  return values_[best];
}

TColor32 Palette::NearestColor(TColor32 colour) {
  // The top byte is part of the key although the search ignores it, so the same colour with top
  // bytes 0 and 2 is remembered separately.
  const auto found = cache_.find(colour);
  if (found != cache_.end()) return found->second;
  const TColor32 answer = SearchEntries(colour);
  cache_.emplace(colour, answer);
  return answer;
}

}  // namespace snaplark
