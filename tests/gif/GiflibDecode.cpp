/*
 * Reads a GIF held in a byte vector back through giflib and gathers what it finds into a
 * DecodedGif. giflib pulls its input through ReadFromMemory, which moves a cursor over the
 * caller's vector. DecodeWithGiflib then copies the first image's indices and turns each into a
 * colour through the colour table. Failures come back as error text in the result, with ok left
 * false.
 */
#include "GiflibDecode.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace snaplark::test {
namespace {

struct MemoryReader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  // The position never passes the end, so this cannot wrap. Once the bytes run out the callback
  // returns fewer than asked, which giflib takes as a read error.
  const std::size_t left = reader->bytes->size() - reader->position;
  const std::size_t take = std::min(left, static_cast<std::size_t>(length));
  if (take > 0) std::memcpy(buffer, reader->bytes->data() + reader->position, take);
  reader->position += take;
  return static_cast<int>(take);
}

}  // namespace

DecodedGif DecodeWithGiflib(const std::vector<std::uint8_t>& bytes) {
  DecodedGif result;
  MemoryReader reader{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (gif == nullptr) {
    result.error = GifErrorString(error) ? GifErrorString(error) : "DGifOpen failed";
    return result;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    const char* message = GifErrorString(gif->Error);
    result.error = message ? message : "DGifSlurp failed";
    DGifCloseFile(gif, &error);
    return result;
  }
  // The version is bytes 3 to 5, after the signature: GIF87a gives 87a.
  if (bytes.size() >= 6) result.version.assign(reinterpret_cast<const char*>(bytes.data()) + 3, 3);
  result.screenWidth = gif->SWidth;
  result.screenHeight = gif->SHeight;
  result.imageCount = gif->ImageCount;
  result.hasGlobalMap = gif->SColorMap != nullptr;
  if (gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    result.width = image.ImageDesc.Width;
    result.height = image.ImageDesc.Height;
    // An image's own table takes precedence over the global one.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    result.colorCount = map ? map->ColorCount : 0;
    const std::size_t count = static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height);
    if (image.RasterBits != nullptr) result.indices.assign(image.RasterBits, image.RasterBits + count);
    result.pixels.reserve(count);
    for (std::uint8_t index : result.indices) {
      if (map == nullptr || index >= map->ColorCount) {
        result.error = "index outside the colour table";
        // Once DGifOpen has succeeded, every return has to close the handle first.
        DGifCloseFile(gif, &error);
        return result;
      }
      const GifColorType& c = map->Colors[index];
      // MakeColor32 takes blue first, hence the reversed order.
      result.pixels.push_back(MakeColor32(c.Blue, c.Green, c.Red));
    }
  }
  result.ok = true;
  DGifCloseFile(gif, &error);
  return result;
}

}  // namespace snaplark::test
