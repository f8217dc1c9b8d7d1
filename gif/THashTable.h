#pragma once
#include <cstdint>

namespace snaplark {

// The LZW string table: maps a string key (prefix code x 256 + next pixel
// index) to its code. Open addressing with linear probing over a power-of-two
// number of slots: the table holds at most 4,094 codes in 8,192 slots, so a
// probe always meets an empty slot and every search ends.
//
// A used slot packs key x 4096 + code into one word (key in the top 20 bits,
// code in the low 12), so a lookup is one masked comparison per slot. A slot
// whose top 20 bits are all ones is empty; no real key can look like that,
// since the largest prefix code is 4094.
class THashTable {
 public:
  static constexpr std::uint32_t SlotCount = 8192;
  static constexpr std::uint32_t EmptySlot = 0xFFFFFFFFu;

  THashTable();
  THashTable(const THashTable&) = delete;
  THashTable& operator=(const THashTable&) = delete;

  // Empties every slot.
  void ClearSlots();

  // Stores the code of a key that is not in the table yet.
  void StoreCode(std::uint32_t key, std::uint32_t code) {
    std::uint32_t slot = HomeSlot(key);
    while (FSlots[slot] != EmptySlot) slot = (slot + 1) & (SlotCount - 1);
    FSlots[slot] = (key << 12) | (code & 0xFFFu);
  }

  // The code of the key, or -1 when the key is absent.
  std::int32_t FindCode(std::uint32_t key) const {
    const std::uint32_t wanted = key << 12;
    std::uint32_t slot = HomeSlot(key);
    for (;;) {
      const std::uint32_t entry = FSlots[slot];
      if ((entry & 0xFFFFF000u) == wanted) return static_cast<std::int32_t>(entry & 0xFFFu);
      if (entry == EmptySlot) return -1;
      slot = (slot + 1) & (SlotCount - 1);
    }
  }

 private:
  static std::uint32_t HomeSlot(std::uint32_t key) {
    // Fibonacci hashing: the top 13 bits of key x 2^32/phi.
    return (key * 0x9E3779B1u) >> 19;
  }
  static_assert(SlotCount == (1u << 13), "HomeSlot takes 13 bits");

  std::uint32_t FSlots[SlotCount];
};

}  // namespace snaplark
