#include "gif/TLZWEncoder.h"

#include "gif/GIFException.h"

namespace snaplark {

void TLZWEncoder::StartTable() {
  FClearPending = true;
  PutCode(FClearCode);
  FTable->ClearSlots();
  FNextCode = FClearCode + 2;
}

void TLZWEncoder::EncodeData() {
  FTable.emplace();
  StartTable();

  FReadPos = FPixels;
  FPrefix = *FReadPos++;
  if (FPrefix >= FColorLimit) throw GIFException(sColorNotInTable);

  THashTable& table = *FTable;
  const std::uint32_t colorLimit = static_cast<std::uint32_t>(FColorLimit);
  while (NextPixel()) {
    const std::uint32_t pixel = *FReadPos++;
    if (pixel >= colorLimit) throw GIFException(sColorNotInTable);
    const std::uint32_t key = (static_cast<std::uint32_t>(FPrefix) << 8) | pixel;
    const std::int32_t code = table.FindCode(key);
    if (code >= 0) {
      FPrefix = code;
      continue;
    }
    // The prefix goes out before the new string gets its code, so the width
    // decision in PutCode sees the code about to be assigned.
    PutCode(FPrefix);
    FPrefix = static_cast<std::int32_t>(pixel);
    if (FNextCode > LastCode) {
      StartTable();
    } else {
      table.StoreCode(key, static_cast<std::uint32_t>(FNextCode));
      ++FNextCode;
    }
  }
  PutCode(FPrefix);
  FTable.reset();
}

}  // namespace snaplark
