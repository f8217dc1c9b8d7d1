// Decoding 8-bit RGB PNGs of the sample pictures: the quick decoder with each
// row code this processor runs, and libpng, for the files as saved and for
// the photo saved again with one filter type on every row (so that each
// filter's cost shows; the inflating is in every number). Pixels per second
// are counted.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cli/PngQuickDecoder.h"
#include "cli/PngReader.h"

namespace snaplark {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Base names only: ReadFile adds the directory and ".png". Files() also looks up "photo_cups_1080"
// by its literal name, so renaming that entry here means renaming it there too.
const char* const kPictures[] = {"term_ls_1080", "web_debref_1080", "desktop_mixed_1080", "photo_cups_1080"};

// A file that cannot be opened gives an empty vector, not an error, because the iterators of a
// failed stream are at their end from the start; main skips such entries.
Bytes ReadFile(const std::string& name) {
  std::ifstream in(std::string(SNAPLARK_IMAGES_DIR) + "/" + name + ".png", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// libpng may deliver one picture in many pieces, so each call appends. The io pointer is the
// vector that SavedWithFilter hands to png_set_write_fn.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The picture saved again as 8-bit RGB with `filter` (a PNG_FILTER_ value) on every row.
Bytes SavedWithFilter(const TBitmap& picture, int filter) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
               static_cast<png_uint_32>(picture.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A single filter flag leaves libpng no choice from row to row. Filter and level have to be set
  // before the first row is written.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  // Rows are packed, three bytes to a pixel without alpha or padding: pixel x = 2 fills bytes 6, 7
  // and 8.
  std::vector<png_byte> row(3 * static_cast<std::size_t>(picture.Width()));
  for (int y = 0; y < picture.Height(); ++y) {
    const TColor32* pixels = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const TColor32 p = pixels[x];
      const auto i = 3 * static_cast<std::size_t>(x);
      row[i] = RedOf(p);
      row[i + 1] = GreenOf(p);
      row[i + 2] = BlueOf(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The files to decode, by name, made once.
const std::map<std::string, Bytes>& Files() {
  // Built on the first call, which main makes while registering, so reading and saving again stay
  // outside the timed loops.
  static const std::map<std::string, Bytes> files = [] {
    std::map<std::string, Bytes> made;
    for (const char* name : kPictures) made[name] = ReadFile(name);
    TBitmap photo;
    // This reference survives the insertions below, since a std::map does not move its elements
    // when it grows.
    const Bytes& photoFile = made["photo_cups_1080"];
    // If the photo cannot be decoded, the map holds just the pictures as saved; otherwise it gains
    // five entries such as "photo_paeth".
    if (ReadPlainPngWithLibpng(photoFile.data(), photoFile.size(), photo) == PngResult::kRead) {
      const std::pair<const char*, int> filters[] = {{"none", PNG_FILTER_NONE},
                                                     {"sub", PNG_FILTER_SUB},
                                                     {"up", PNG_FILTER_UP},
                                                     {"average", PNG_FILTER_AVG},
                                                     {"paeth", PNG_FILTER_PAETH}};
      for (const auto& [filter, flag] : filters)
        made[std::string("photo_") + filter] = SavedWithFilter(photo, flag);
    }
    return made;
  }();
  return files;
}

void BM_Quick(benchmark::State& state, const std::string& name, PngRowCode code) {
  const Bytes& file = Files().at(name);
  TBitmap picture;  // kept, so that its pages are faulted in once
  for (auto _ : state) {
    if (!DecodeRgbPngQuickly(file.data(), file.size(), picture, code)) {
      state.SkipWithError("not decoded");
      return;
    }
    benchmark::DoNotOptimize(picture.Pixels().Bits());
  }
  // The size is read after the loop, once decoding has set it. The 64-bit cast comes first in the
  // product: 1,100 passes over 1920 by 1080 pixels make 2,280,960,000, too many for a 32-bit int.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * picture.Width() * picture.Height());
}

// Keeps the same loop, reused bitmap and pixel count as BM_Quick, so the two rates compare
// directly.
void BM_Libpng(benchmark::State& state, const std::string& name) {
  const Bytes& file = Files().at(name);
  TBitmap picture;
  for (auto _ : state) {
    if (ReadPlainPngWithLibpng(file.data(), file.size(), picture) != PngResult::kRead) {
      state.SkipWithError("not decoded");
      return;
    }
    benchmark::DoNotOptimize(picture.Pixels().Bits());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * picture.Width() * picture.Height());
}

}  // namespace
}  // namespace snaplark

int main(int argc, char** argv) {
  using namespace snaplark;
  const std::pair<const char*, PngRowCode> codes[] = {{"best", PngRowCode::kBest},
                                                      {"portable", PngRowCode::kPortable},
                                                      {"sse41", PngRowCode::kSse41},
                                                      {"avx2", PngRowCode::kAvx2}};
  // Without the quick decoder nothing is registered, the libpng runs included.
  if (HaveQuickPngDecoder()) {
    for (const auto& [name, bytes] : Files()) {
      if (bytes.empty()) continue;
      for (const auto& [codeName, code] : codes) {
        // Row code the processor cannot run is passed over, so the set of benchmarks varies by
        // machine.
        if (!CanRunPngRowCode(code)) continue;
        // Names read like "Quick/photo_sub/sse41", which lets a name filter pick out a decoder,
        // file or row code.
        benchmark::RegisterBenchmark(("Quick/" + name + "/" + codeName).c_str(), BM_Quick, name, code)
            ->Unit(benchmark::kMillisecond);
      }
      benchmark::RegisterBenchmark(("Libpng/" + name).c_str(), BM_Libpng, name)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  // Runs what was registered above, so registration has to come before this call.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
