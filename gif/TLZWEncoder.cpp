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

  const std::uint8_t* const end = FPixels + FRunLeft;
  const std::uint8_t* ready = FPixels + PixelsReady(1);
  FReadPos = FPixels;
  FPrefix = *FReadPos++;
  if (FPrefix >= FColorLimit) throw GIFException(sColorNotInTable);

  // The loop keeps its position and prefix in locals: the byte stores of the
  // bit packer could alias any member, which would force reloads per pixel.
  THashTable& table = *FTable;
  const std::uint32_t colorLimit = static_cast<std::uint32_t>(FColorLimit);
  const std::uint8_t* read = FReadPos;
  std::uint32_t prefix = static_cast<std::uint32_t>(FPrefix);
  while (read < end) {
    if (read >= ready) ready = FPixels + PixelsReady(read - FPixels + 1);
    const std::uint8_t* const stop = ready < end ? ready : end;
    while (read < stop) {
      const std::uint32_t pixel = *read++;
      if (pixel >= colorLimit) throw GIFException(sColorNotInTable);
      const std::uint32_t key = (prefix << 8) | pixel;
      const std::int32_t code = table.FindCode(key);
      if (code >= 0) {
        prefix = static_cast<std::uint32_t>(code);
        continue;
      }
      // The prefix goes out before the new string gets its code, so the width
      // decision in PutCode sees the code about to be assigned.
      PutCode(static_cast<std::int32_t>(prefix));
      prefix = pixel;
      if (FNextCode > LastCode) {
        StartTable();
      } else {
        table.StoreCode(key, static_cast<std::uint32_t>(FNextCode));
        ++FNextCode;
      }
    }
  }
  FRunLeft = 0;
  FReadPos = read;
  FPrefix = static_cast<std::int32_t>(prefix);
  PutCode(FPrefix);
  FTable.reset();
}

}  // namespace snaplark
