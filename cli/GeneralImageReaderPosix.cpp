#include "cli/GeneralImageReader.h"
#include "cli/WindowModule.h"

// Present when Qt's reader is linked in (snaplark-cli, tests); otherwise it is
// taken from the window module.
extern "C" __attribute__((weak)) int snaplark_read_image_qt(const char* fileName,
                                                            snaplark::TBitmap* picture,
                                                            char* reason, std::size_t reasonSize);

namespace snaplark {

GeneralImageReader FindGeneralImageReader() {
  if (&snaplark_read_image_qt != nullptr) return &snaplark_read_image_qt;
  return reinterpret_cast<GeneralImageReader>(WindowModuleSymbol("snaplark_read_image_qt"));
}

}  // namespace snaplark
