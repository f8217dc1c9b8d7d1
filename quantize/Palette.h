#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "imaging/TColor32.h"

namespace snaplark {

// A fixed table of colour entries with a remembered nearest-colour lookup.
//
// A new palette has every entry zero: an entry never set takes part in every
// search as black (0, 0, 0) and answers the value 0. Entry values made from
// components carry 0x02 in the top byte.
//
// The cache remembers every answer NearestColor gave, keyed by the exact
// 32-bit colour asked for; SetEntry also remembers value -> value. An
// insertion under a key already present keeps the old value, so an answer,
// once given, stays the answer for that key.
class Palette {
 public:
  explicit Palette(std::int32_t entryCount);

  // Takes each component modulo 256 and sets the entry to
  // blue + green * 256 + red * 65536 + 0x02000000.
  void SetEntry(std::int32_t index, std::int32_t blue, std::int32_t green, std::int32_t red);
  // Sets the entry's value and components; an index outside the table changes nothing.
  void SetEntry(std::int32_t index, TColor32 value);

  // The value of the entry nearest to the colour's blue, green and red bytes
  // (squared distance, equal weights; the lowest index wins a tie).
  TColor32 NearestColor(TColor32 colour);

  std::int32_t EntryCount() const { return entryCount_; }
  TColor32 Value(std::int32_t index) const { return values_[Slot(index)]; }
  std::int32_t Blue(std::int32_t index) const { return blue_[Slot(index)]; }
  std::int32_t Green(std::int32_t index) const { return green_[Slot(index)]; }
  std::int32_t Red(std::int32_t index) const { return red_[Slot(index)]; }

  // Answers remembered so far (key -> value).
  const std::unordered_map<TColor32, TColor32>& Cache() const { return cache_; }

  // The answer a full search over the current entries gives, ignoring the cache.
  TColor32 SearchEntries(TColor32 colour) const;

 private:
  static std::size_t Slot(std::int32_t index) { return static_cast<std::size_t>(index); }

  std::vector<TColor32> values_;
  std::vector<std::int32_t> blue_;
  std::vector<std::int32_t> green_;
  std::vector<std::int32_t> red_;
  std::int32_t entryCount_ = 0;
  std::unordered_map<TColor32, TColor32> cache_;
};

}  // namespace snaplark
