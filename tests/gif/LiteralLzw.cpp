#include "LiteralLzw.h"

namespace snaplark::test {
namespace {

constexpr int kTableSize = 8009;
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
    clearPending_ = true;
    PutCode(clearCode_);
    table_.Clear();
    nextCode_ = clearCode_ + 2;
  }

  void PutCode(int code) {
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

}  // namespace snaplark::test
