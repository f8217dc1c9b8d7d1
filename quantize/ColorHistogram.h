#pragma once
#include <cstdint>
#include <vector>

#include "imaging/TColor32.h"

namespace snaplark {

// How many pixels of each distinct 24-bit colour a picture holds: an
// open-addressing hash table that grows as colours arrive. The top byte of a
// pixel is ignored.
class ColorHistogram {
 public:
  struct Bin {
    std::uint32_t colour;  // blue | green << 8 | red << 16
    std::uint64_t count;
  };

  ColorHistogram();

  // Counts a run of pixels; runs of one colour cost one lookup.
  void AddPixels(const TColor32* pixels, std::size_t count);

  // The distinct colours with their counts, in no particular order.
  std::vector<Bin> Bins() const;

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  std::uint32_t* Find(std::uint32_t colour);
  void Grow();

  std::vector<std::uint32_t> keys_;
  std::vector<std::uint32_t> counts_;  // never more than a run's worth is added at once
  std::vector<Bin> spilled_;           // counts taken out before they could overflow
  std::size_t used_ = 0;
  std::uint32_t shift_ = 0;
};

}  // namespace snaplark
