/*
 * Encodes colour indices as GIF LZW data in the plainest way, and builds an index sequence that
 * defeats the encoder's own hash table. LiteralEncoder looks up each prefix and pixel pair in
 * LiteralHashTable, writes a code on every miss, and packs the codes into length-prefixed blocks.
 * IndicesThatCycleTheLiteralTable imitates the same code numbering and hashing without running the
 * encoder, so its constants and hash must stay in step with the two classes.
 */
#include "LiteralLzw.h"

#include <array>
#include <deque>

namespace snaplark::test {
namespace {

constexpr int kTableSize = 8009;
// A slot packs a 20-bit key above a 12-bit code. Values from 0xFFFFF000 up count as empty, and no
// stored entry gets there: the largest key is 4094 * 256 + 255 = 0xFFEFF.
constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

class LiteralHashTable {
 public:
  LiteralHashTable() : slots_(kTableSize, kEmpty) {}
  void Clear() { slots_.assign(kTableSize, kEmpty); }

  void Store(std::uint32_t key, int code) {
    int h = Home(key);
    int probes = 0;
    while (slots_[static_cast<std::size_t>(h)] < 0xFFFFF000u) {
      h = Next(h);
      // More steps than there are slots means the probe is going round a cycle that has no empty
      // slot.
      if (++probes > kTableSize) throw ProbeLimitReached();
    }
    slots_[static_cast<std::size_t>(h)] = (key << 12) | (static_cast<std::uint32_t>(code) & 0xFFFu);
  }

  int Find(std::uint32_t key) const {
    int h = Home(key);
    int probes = 0;
    while (slots_[static_cast<std::size_t>(h)] < 0xFFFFF000u) {
      const std::uint32_t slot = slots_[static_cast<std::size_t>(h)];
      if ((slot >> 12) == key) return static_cast<int>(slot & 0xFFFu);
      h = Next(h);
      if (++probes > kTableSize) throw ProbeLimitReached();
    }
    return -1;
  }

 private:
  static int Home(std::uint32_t key) { return static_cast<int>(((key >> 4) ^ key) % kTableSize); }
  // Doubles the slot modulo 8009. From 5000 the step is 3009, giving 1991; from 3000 it is 5009,
  // giving -2009 and then 6000. Slot 0 would double to itself, so it moves to 8008 instead.
  static int Next(int h) {
    const int step = h == 0 ? 1 : kTableSize - h;
    h -= step;
    if (h < 0) h += kTableSize;
    return h;
  }
  std::vector<std::uint32_t> slots_;
};

class LiteralEncoder {
 public:
  // Good for one call per object, because the output and the bit state are not reset here. Empty
  // input yields just the end code between the size byte and the terminator.
  std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& indices, int bits, int limit) {
    pixelBits_ = bits < 2 ? 2 : bits;
    initialWidth_ = pixelBits_ + 1;
    out_.push_back(static_cast<std::uint8_t>(pixelBits_));
    width_ = initialWidth_;
    codeLimit_ = (1 << width_) - 1;
    clearCode_ = 1 << pixelBits_;
    endCode_ = clearCode_ + 1;
    if (!indices.empty()) {
      StartTable();
      std::size_t pos = 0;
      int prefix = indices[pos++];
      if (prefix >= limit) throw std::runtime_error("Color not in color table");
      while (pos < indices.size()) {
        const int c = indices[pos++];
        if (c >= limit) throw std::runtime_error("Color not in color table");
        const std::uint32_t key = static_cast<std::uint32_t>(prefix) * 256u + static_cast<std::uint32_t>(c);
        const int code = table_.Find(key);
        if (code >= 0) {
          prefix = code;
          continue;
        }
        PutCode(prefix);
        prefix = c;
        // 4094 is the last code handed out. The next miss clears the table instead of storing its
        // pair, and c becomes the first pixel of the new run.
        if (nextCode_ >= 4095) {
          StartTable();
        } else {
          table_.Store(key, nextCode_);
          ++nextCode_;
        }
      }
      PutCode(prefix);
    }
    PutCode(endCode_);
    if (blockFill_ > 1) FlushBlock();
    out_.push_back(0);
    return out_;
  }

 private:
  void StartTable() {
    // Set before the clear code is written: that code still goes out at the old width, and PutCode
    // drops to the initial width right after it.
    clearPending_ = true;
    PutCode(clearCode_);
    table_.Clear();
    nextCode_ = clearCode_ + 2;
  }

  void PutCode(int code) {
    // Codes fill bytes from the low bit up. Fewer than 8 bits are left over between data codes, so
    // a 12-bit code fits in the 32-bit bucket.
    if (bitCount_ > 0)
      bucket_ = (static_cast<std::uint32_t>(code) << bitCount_) | (bucket_ & ((1u << bitCount_) - 1));
    else
      bucket_ = static_cast<std::uint32_t>(code);
    bitCount_ += width_;
    while (bitCount_ >= 8) {
      PutByte(static_cast<std::uint8_t>(bucket_ & 0xFF));
      bucket_ >>= 8;
      bitCount_ -= 8;
    }
    if (code == endCode_) {
      while (bitCount_ > 0) {
        PutByte(static_cast<std::uint8_t>(bucket_ & 0xFF));
        bucket_ >>= 8;
        bitCount_ -= 8;
      }
    }
    // Tested after the code is written and before the caller stores the new string. With 2-bit
    // pixels nextCode_ is 6, 7 and 8 at the first three data codes, so the third still takes 3
    // bits and the fourth takes 4. At width 12 the limit of 4096 is out of reach, so the width
    // stops there.
    if (nextCode_ > codeLimit_ || clearPending_) {
      if (clearPending_) {
        width_ = initialWidth_;
        codeLimit_ = (1 << width_) - 1;
        clearPending_ = false;
      } else {
        ++width_;
        codeLimit_ = width_ == 12 ? 4096 : (1 << width_) - 1;
      }
    }
  }

  void PutByte(std::uint8_t b) {
    // Byte 0 is kept for the length, so a full block carries 255 data bytes.
    block_[static_cast<std::size_t>(blockFill_++)] = b;
    if (blockFill_ == 256) FlushBlock();
  }

  void FlushBlock() {
    block_[0] = static_cast<std::uint8_t>(blockFill_ - 1);
    out_.insert(out_.end(), block_, block_ + blockFill_);
    blockFill_ = 1;
  }

  LiteralHashTable table_;
  std::vector<std::uint8_t> out_;
  std::uint8_t block_[256] = {};
  int blockFill_ = 1;
  int pixelBits_ = 0, initialWidth_ = 0, width_ = 0, codeLimit_ = 0;
  int clearCode_ = 0, endCode_ = 0, nextCode_ = 0;
  bool clearPending_ = false;
  std::uint32_t bucket_ = 0;
  int bitCount_ = 0;
};

}  // namespace

std::vector<std::uint8_t> LiteralLzwEncode(const std::vector<std::uint8_t>& indices,
                                           int bitsPerPixel, int colorLimit) {
  return LiteralEncoder().Encode(indices, bitsPerPixel, colorLimit);
}

std::vector<std::uint8_t> IndicesThatCycleTheLiteralTable() {
  // The half of the slots that the probe sequence from slot 1 visits.
  std::vector<bool> inHalf(kTableSize, false);
  // Follows the same doubling as Next until it returns to slot 1.
  for (int h = 1; !inHalf[static_cast<std::size_t>(h)]; h = (2 * h) % kTableSize) inHalf[static_cast<std::size_t>(h)] = true;
  const auto homeInHalf = [&](int prefix, int pixel) {
    const auto key = static_cast<std::uint32_t>(prefix) * 256u + static_cast<std::uint32_t>(pixel);
    return inHalf[((key >> 4) ^ key) % kTableSize];
  };

  // The string table as a tree: child[code][pixel] is the code of that
  // string + pixel, or -1. Codes 0..3 are the pixels; 4 and 5 are clear and end.
  std::vector<std::array<int, 4>> child(4096, std::array<int, 4>{-1, -1, -1, -1});
  std::vector<std::uint8_t> indices{0};
  int prefix = 0, nextCode = 6, inHalfCount = 0;
  // The half has 4004 slots, so 4005 strings hashing into it cannot all find a place.
  while (inHalfCount <= 4004) {
    // The encoder would clear its table here, and the strings must all pile up within one table.
    if (nextCode > 4094) return {};
    // Nearest string, from the current one along existing codes, that has a
    // missing continuation hashing into the half; failing that, any missing one.
    std::vector<int> parent(4096, -2), via(4096, -1);
    std::deque<int> queue{prefix};
    // -1 marks the start of the search, where the walk back ends; -2 marks codes not yet reached.
    parent[static_cast<std::size_t>(prefix)] = -1;
    int best = -1, bestPixel = -1, fallback = -1, fallbackPixel = -1;
    while (!queue.empty() && best < 0) {
      const int node = queue.front();
      queue.pop_front();
      for (int p = 0; p < 4; ++p) {
        const int next = child[static_cast<std::size_t>(node)][static_cast<std::size_t>(p)];
        if (next < 0) {
          if (homeInHalf(node, p)) {
            best = node;
            bestPixel = p;
            break;
          }
          if (fallback < 0) {
            fallback = node;
            fallbackPixel = p;
          }
        } else if (parent[static_cast<std::size_t>(next)] == -2) {
          parent[static_cast<std::size_t>(next)] = node;
          via[static_cast<std::size_t>(next)] = p;
          queue.push_back(next);
        }
      }
    }
    if (best < 0) {
      best = fallback;
      bestPixel = fallbackPixel;
    } else {
      ++inHalfCount;
    }
    std::vector<std::uint8_t> path;
    for (int node = best; parent[static_cast<std::size_t>(node)] >= 0; node = parent[static_cast<std::size_t>(node)])
      path.push_back(static_cast<std::uint8_t>(via[static_cast<std::size_t>(node)]));
    // The encoder follows the path through known strings, misses on the last pixel, gives that
    // string nextCode and goes on from bestPixel. In the first round pixel 1 follows 0, and the
    // pair gets code 6.
    indices.insert(indices.end(), path.rbegin(), path.rend());
    indices.push_back(static_cast<std::uint8_t>(bestPixel));
    child[static_cast<std::size_t>(best)][static_cast<std::size_t>(bestPixel)] = nextCode++;
    prefix = bestPixel;
  }
  return indices;
}

}  // namespace snaplark::test
