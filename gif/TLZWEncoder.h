#pragma once
#include <cstdint>
#include <optional>

#include "gif/TGIFEncoder.h"
#include "gif/THashTable.h"

namespace snaplark {

// The variable-length-code LZW of GIF: a clear code first, code widths growing
// from the minimum code size + 1 up to 12 bits, and a clear code (written at 12
// bits) as soon as code 4094 has been assigned and another string needs a code.
class TLZWEncoder final : public TGIFEncoder {
 public:
  // The highest code ever assigned.
  static constexpr std::int32_t LastCode = 4094;

 protected:
  // Appends the code, then widens the codes when the next code to assign no
  // longer fits, or returns to the initial width after a clear code.
  void PutCode(std::int32_t code) override {
    PackCode(code);
    if (FNextCode > FCodeLimit || FClearPending) {
      if (FClearPending) {
        FCodeWidth = FInitialCodeWidth;
        FCodeLimit = (1 << FCodeWidth) - 1;
        FClearPending = false;
      } else {
        ++FCodeWidth;
        FCodeLimit = FCodeWidth == 12 ? 4096 : (1 << FCodeWidth) - 1;
      }
    }
  }
  void StartTable() override;
  void EncodeData() override;

 private:
  std::int32_t FPrefix = 0;
  std::int32_t FNextCode = 0;
  std::optional<THashTable> FTable;
};

}  // namespace snaplark
