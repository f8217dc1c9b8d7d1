#include "gif/THashTable.h"

#include <algorithm>

namespace snaplark {

THashTable::THashTable() : FSlots(std::make_unique_for_overwrite<std::uint32_t[]>(SlotCount)) {
  ClearSlots();
}

void THashTable::ClearSlots() { std::fill_n(FSlots.get(), SlotCount, EmptySlot); }

}  // namespace snaplark
