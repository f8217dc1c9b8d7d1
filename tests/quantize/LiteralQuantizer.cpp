/*
 * Reduces a picture to at most 255 colours and dithers it, one plain step at a time, as a
 * reference for the fast code. Pixels go into an octree, totals are summed upwards, the largest
 * clusters are split while there is room, and each cluster's mean becomes a palette entry. The
 * dithering then looks up each pixel in that palette and passes the error on. Counts start out in
 * the leaves only, so SumSubtree has to run exactly once between the insertions and the splitting.
 */
#include "tests/quantize/LiteralQuantizer.h"

#include <algorithm>

namespace snaplark::literal {

Palette::Palette(std::int32_t count)
    : values(static_cast<std::size_t>(count), 0),
      blue(static_cast<std::size_t>(count), 0),
      green(static_cast<std::size_t>(count), 0),
      red(static_cast<std::size_t>(count), 0),
      entryCount(count) {}

void Palette::SetEntry(std::int32_t index, std::int32_t b, std::int32_t g, std::int32_t r) {
  // Wraps into 0..255 for negative values too: -1 gives 255 and 256 gives 0. The added 256 is
  // needed because % keeps the sign.
  const auto mod = [](std::int32_t v) { return static_cast<TColor32>(((v % 256) + 256) % 256); };
  SetEntry(index, mod(b) + mod(g) * 256 + mod(r) * 65536 + 0x02000000u);
}

void Palette::SetEntry(std::int32_t index, TColor32 value) {
  if (index < 0 || index >= entryCount) return;
  const auto i = static_cast<std::size_t>(index);
  values[i] = value;
  blue[i] = static_cast<std::int32_t>(value & 0xFF);
  green[i] = static_cast<std::int32_t>((value >> 8) & 0xFF);
  red[i] = static_cast<std::int32_t>((value >> 16) & 0xFF);
  // insert leaves an existing answer alone, so a colour looked up before its entry was set keeps
  // the earlier answer.
  cache.insert({value, value});
}

TColor32 Palette::NearestColor(TColor32 q) {
  // The key includes the top byte, although the search below ignores it.
  const auto found = cache.find(q);
  if (found != cache.end()) return found->second;
  if (entryCount == 0) return cache[q] = 0;
  const auto qb = static_cast<std::int32_t>(q & 0xFF);
  const auto qg = static_cast<std::int32_t>((q >> 8) & 0xFF);
  const auto qr = static_cast<std::int32_t>((q >> 16) & 0xFF);
  std::size_t best = 0;
  std::int32_t min = 2147483647;
  for (std::size_t i = 0; i < static_cast<std::size_t>(entryCount); ++i) {
    const std::int32_t d = (blue[i] - qb) * (blue[i] - qb) + (green[i] - qg) * (green[i] - qg) +
                           (red[i] - qr) * (red[i] - qr);
    // Strictly less, so the lowest index wins a tie. The largest distance, 3 * 255 * 255 =
    // 195,075, fits easily.
    if (d < min) {
      best = i;
      min = d;
    }
  }
  cache.insert({q, values[best]});
  return values[best];
}

void InsertColor(OctreeNode* node, TColor32 c, std::int32_t level) {
  const auto b = static_cast<std::int32_t>(c & 0xFF);
  const auto g = static_cast<std::int32_t>((c >> 8) & 0xFF);
  const auto r = static_cast<std::int32_t>((c >> 16) & 0xFF);
  while (level >= 0) {
    // Blue weighs 4, green 2 and red 1, so pure red goes to child 1 and pure blue to child 4.
    // Started at level 8, the first step always takes child 0, because channels have only bits 0
    // to 7.
    const auto i = static_cast<std::size_t>(((b >> level) & 1) * 4 + ((g >> level) & 1) * 2 +
                                            ((r >> level) & 1));
    if (!node->children[i]) {
      node->children[i] = std::make_unique<OctreeNode>();
      node->childCount += 1;
    }
    node = node->children[i].get();
    level -= 1;
  }
  node->pixelCount += 1;
  node->sumBlue += b;
  node->sumGreen += g;
  node->sumRed += r;
}

// Adds the children's totals after their own subtrees are done. A second call would count pixels
// twice.
void SumSubtree(OctreeNode* node) {
  for (auto& child : node->children) {
    if (!child) continue;
    SumSubtree(child.get());
    node->sumBlue += child->sumBlue;
    node->sumGreen += child->sumGreen;
    node->sumRed += child->sumRed;
    node->pixelCount += child->pixelCount;
  }
}

void SplitLargestNodes(ClusterMap& map, OctreeNode* root) {
  map.insert({root->pixelCount, root});
  std::int32_t n = 1;
  for (;;) {
    bool split = false;
    for (auto it = map.begin(); it != map.end() && n < 256; ++it) {
      OctreeNode* node = it->second;
      const std::int32_t a = node->childCount;
      // n is the size of the map, and a split turns one cluster into a. With n = 250, six children
      // give 255 and are allowed; seven would give 256, so the node is passed over and a smaller
      // cluster gets its chance.
      if (a <= 0 || n - 1 + a >= 256) continue;
      map.erase(it);
      n -= 1;
      for (auto& child : node->children) {
        if (child && child->pixelCount > 0) {
          map.insert({child->pixelCount, child.get()});
          n += 1;
        }
      }
      split = true;
      // The erased iterator is invalid and the new children may sort anywhere, so the scan starts
      // again from the largest cluster.
      break;
    }
    if (!split) break;
  }
}

void FillPalette(const ClusterMap& map, Palette& palette) {
  std::int32_t i = 0;
  // Walks from the smallest cluster to the largest. Equal counts keep their insertion order in the
  // map, so here the one inserted last comes first.
  for (auto it = map.rbegin(); it != map.rend() && i < 256; ++it) {
    const std::int64_t count = it->first;
    if (count == 0) continue;  // the root of an empty picture
    palette.SetEntry(i, static_cast<std::int32_t>(it->second->sumBlue / count),
                     static_cast<std::int32_t>(it->second->sumGreen / count),
                     static_cast<std::int32_t>(it->second->sumRed / count));
    i += 1;
  }
}

std::unique_ptr<Palette> BuildOctreePalette(const TBitmap& graphic) {
  TBitmap32 bitmap;
  bitmap.Assign(graphic);
  auto palette = std::make_unique<Palette>(256);
  auto root = std::make_unique<OctreeNode>();
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    const TColor32* row = bitmap.ScanLine(y);
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) InsertColor(root.get(), row[x], 8);
  }
  SumSubtree(root.get());
  ClusterMap map;
  SplitLargestNodes(map, root.get());
  FillPalette(map, *palette);
  return palette;
}

std::int32_t ErrorLimit(std::int32_t e) {
  if (e < 0) return -ErrorLimit(-e);
  if (e <= 15) return e;
  if (e <= 47) return 16 + (e - 16) / 2;
  return 32;
}

void DitherToPalette(TBitmap32& bitmap, Palette& palette) {
  const std::int32_t w = bitmap.Width();
  const std::int32_t h = bitmap.Height();
  // Three channels per slot, with one spare slot at each end. Slot s belongs to pixel s - 1, so
  // reading p + dir gives the error stored for the current pixel by the row above.
  std::vector<std::int32_t> e(static_cast<std::size_t>(w + 2) * 3, 0);
  const auto E = [&](std::int32_t triple, std::int32_t k) -> std::int32_t& {
    return e[static_cast<std::size_t>(triple * 3 + k)];
  };
  bool oddRow = false;
  for (std::int32_t y = 0; y < h; ++y) {
    TColor32* row = bitmap.ScanLine(y);
    std::int32_t dir, x, p;
    if (!oddRow) {
      dir = 1;
      x = 0;
      p = 0;
    } else {
      dir = -1;
      x = w - 1;
      p = w + 1;
    }
    oddRow = !oddRow;
    std::int32_t cur[3] = {0, 0, 0}, below[3] = {0, 0, 0}, belowPrev[3] = {0, 0, 0};
    for (std::int32_t n = 0; n < w; ++n) {
      const TColor32 pixel = row[x];
      for (std::int32_t k = 0; k < 3; ++k) {
        // Adding 8 before the shift rounds to nearest, halves up: -889 sixteenths become -56,
        // which is then limited to -32.
        cur[k] = ErrorLimit((cur[k] + E(p + dir, k) + 8) >> 4);
      }
      cur[0] += static_cast<std::int32_t>(pixel & 0xFF);
      cur[1] += static_cast<std::int32_t>((pixel >> 8) & 0xFF);
      cur[2] += static_cast<std::int32_t>((pixel >> 16) & 0xFF);
      // The error below is taken from the clamped value, so whatever is cut off here is not passed
      // on.
      for (auto& c : cur) c = std::clamp(c, 0, 255);
      const TColor32 t = palette.NearestColor(static_cast<TColor32>(cur[0] + cur[1] * 256 + cur[2] * 65536));
      row[x] = t;
      const std::int32_t comp[3] = {static_cast<std::int32_t>(t & 0xFF),
                                    static_cast<std::int32_t>((t >> 8) & 0xFF),
                                    static_cast<std::int32_t>((t >> 16) & 0xFF)};
      for (std::int32_t k = 0; k < 3; ++k) {
        const std::int32_t err = cur[k] - comp[k];
        // Slot p belongs to the previous pixel, whose error from the row above has already been
        // used, so one array serves both rows. An error is split 7 to the next pixel, 3 below and
        // behind, 5 below, and 1 below and ahead.
        E(p, k) = belowPrev[k] + 3 * err;
        belowPrev[k] = below[k] + 5 * err;
        below[k] = err;
        cur[k] = 7 * err;
      }
      x += dir;
      p += dir;
    }
    // The last pixel's own slot has not been written yet; without this the next row would start
    // from a stale error.
    for (std::int32_t k = 0; k < 3; ++k) E(p, k) = belowPrev[k];
  }
}

void RemapToPalette(TBitmap& graphic, Palette& palette) {
  TBitmap32 bitmap;
  bitmap.Assign(graphic);
  DitherToPalette(bitmap, palette);
  graphic.Assign(bitmap);
}

void QuantizeGraphic(TBitmap& graphic) {
  auto palette = BuildOctreePalette(graphic);
  RemapToPalette(graphic, *palette);
}

}  // namespace snaplark::literal
