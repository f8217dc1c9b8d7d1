#pragma once
#include <string>

#include "imaging/Exceptions.h"

namespace snaplark {

// Every error of the GIF encoder: a fixed English message.
class GIFException : public EInvalidGraphic {
 public:
  explicit GIFException(const std::string& message) : EInvalidGraphic(message) {}
};

// The encoder's messages, exactly as the user sees them.
inline constexpr const char* sColorTableOverflow = "Color table overflow";
inline constexpr const char* sColorNotInTable = "Color not in color table";
inline constexpr const char* sUnsupportedVersion = "Unsupported GIF version";
inline constexpr const char* sImageTooLarge = "Image too large for GIF";
inline constexpr const char* sUnsupportedReduction =
    "Color reduction mode not supported: only rmNone is available";

}  // namespace snaplark
