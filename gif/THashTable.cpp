/*
 * Fills every slot with EmptySlot, the value that ends a probe.
 */
#include "gif/THashTable.h"

#include <algorithm>

namespace snaplark {

THashTable::THashTable() { ClearSlots(); }

void THashTable::ClearSlots() { std::fill_n(FSlots, SlotCount, EmptySlot); }

}  // namespace snaplark
