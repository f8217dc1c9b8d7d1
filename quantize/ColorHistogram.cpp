#include "quantize/ColorHistogram.h"

namespace snaplark {

namespace {

constexpr std::uint32_t kInitialBits = 12;

}  // namespace

ColorHistogram::ColorHistogram()
    : keys_(std::size_t{1} << kInitialBits, kEmpty),
      counts_(std::size_t{1} << kInitialBits, 0),
      shift_(32 - kInitialBits) {}

std::uint32_t* ColorHistogram::Find(std::uint32_t colour) {
  const std::size_t mask = keys_.size() - 1;
  std::size_t i = (colour * 2654435761u) >> shift_;
  for (;;) {
    const std::uint32_t key = keys_[i];
    if (key == colour) return &counts_[i];
    if (key == kEmpty) {
      if (2 * (used_ + 1) > keys_.size()) {  // keep the load at most one half
        Grow();
        return Find(colour);
      }
      keys_[i] = colour;
      ++used_;
      return &counts_[i];
    }
    i = (i + 1) & mask;
  }
}

void ColorHistogram::Grow() {
  std::vector<std::uint32_t> oldKeys(keys_.size() * 2, kEmpty);
  std::vector<std::uint32_t> oldCounts(counts_.size() * 2, 0);
  oldKeys.swap(keys_);
  oldCounts.swap(counts_);
  --shift_;
  const std::size_t mask = keys_.size() - 1;
  for (std::size_t j = 0; j < oldKeys.size(); ++j) {
    const std::uint32_t key = oldKeys[j];
    if (key == kEmpty) continue;
    std::size_t i = (key * 2654435761u) >> shift_;
    while (keys_[i] != kEmpty) i = (i + 1) & mask;
    keys_[i] = key;
    counts_[i] = oldCounts[j];
  }
}

void ColorHistogram::AddPixels(const TColor32* pixels, std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    const std::uint32_t colour = pixels[i] & 0xFFFFFFu;
    std::size_t run = 1;
    while (i + run < count && (pixels[i + run] & 0xFFFFFFu) == colour) ++run;
    i += run;
    std::uint32_t* slot = Find(colour);
    std::uint64_t total = std::uint64_t{*slot} + run;
    if (total > 0xFFFFFFFFu) {  // a gigantic picture: move the count aside before it wraps
      spilled_.push_back({colour, total});
      total = 0;
    }
    *slot = static_cast<std::uint32_t>(total);
  }
}

std::vector<ColorHistogram::Bin> ColorHistogram::Bins() const {
  std::vector<Bin> bins;
  bins.reserve(used_);
  for (std::size_t j = 0; j < keys_.size(); ++j) {
    if (keys_[j] == kEmpty) continue;
    std::uint64_t count = counts_[j];
    for (const Bin& s : spilled_) {
      if (s.colour == keys_[j]) count += s.count;
    }
    bins.push_back({keys_[j], count});
  }
  return bins;
}

}  // namespace snaplark
