/*
 * Writes the opening of a GIF stream: signature, screen descriptor and, if it has entries, the
 * global colour table. Prepare must run before the descriptor is written, because its flags also
 * decide whether the table follows.
 */
#include "gif/TGIFHeader.h"

#include <cstring>

#include "gif/GIFException.h"
#include "gif/TGIFImage.h"
#include "imaging/Stream.h"

namespace snaplark {

void TGIFHeader::Prepare() {
  std::uint32_t flags = 0;
  if (FGlobalMap.Count() > 0) {
    flags = 0x80;
    if (FGlobalMap.SortFlag()) flags |= 0x08;
  }
  // An image without colours has resolution -1 and 0 bits per pixel, which
  // gives the fields 7 and 7 in two's complement.
  const auto resolution = static_cast<std::uint32_t>(FOwnerImage->GetColorResolution());
  const auto bits = static_cast<std::uint32_t>(FOwnerImage->GetBitsPerPixel());
  // Resolution 7 and 8 bits give 0x70 + 7 = 0x77; the masks keep the fields apart.
  flags += (resolution * 16u) & 0x70u;
  flags += (bits - 1u) & 7u;
  FScreen.ScreenFlags = static_cast<std::uint8_t>(flags);
}

void TGIFHeader::SaveToStream(TStream& stream) {
  const TGIFVersion version = FOwnerImage->GetVersion();
  // Checked before anything is written; gvUnknown has no characters to copy.
  if (version == TGIFVersion::gvUnknown) throw GIFException(sUnsupportedVersion);
  Prepare();

  char signature[6] = {'G', 'I', 'F', 0, 0, 0};
  std::memcpy(signature + 3, GIFVersions[static_cast<int>(version)], 3);
  stream.WriteBuffer(signature, sizeof(signature));
  stream.WriteBuffer(&FScreen, sizeof(FScreen));
  if ((FScreen.ScreenFlags & 0x80) != 0) FGlobalMap.SaveToStream(stream);
}

}  // namespace snaplark
