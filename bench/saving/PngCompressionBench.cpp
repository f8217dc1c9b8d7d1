// PNG compression settings on the sample 1920x1080 pictures: time per
// picture, and the file's size as the "bytes" counter. Screenshots are
// written with the fastest setting whose files stay near the default's size.
#include <benchmark/benchmark.h>

#include <png.h>
#include <zlib.h>

#include <map>
#include <string>

#include "cli/ImageFileReader.h"
#include "imaging/Stream.h"
#include "saving/PngWriter.h"

namespace snaplark {
namespace {

// Crosses four pictures with eleven compression settings and registers one benchmark for each
// pair, 44 in all. Each run takes its decoded picture from a cache and writes it as PNG into a
// stream that only counts, so neither reading the source nor disk output is timed.
const char* const kPictures[] = {"term_ls_1080", "web_debref_1080", "desktop_mixed_1080",
                                 "photo_cups_1080"};

class CountingStream : public TStream {
 public:
  // Reports the full count as written, so the writer sees a successful write.
  std::size_t Write(const void*, std::size_t count) override {
    bytes += count;
    return count;
  }
  std::size_t bytes = 0;
};

const TBitmap& Picture(const std::string& name) {
  // Filled on first use; references into the map stay valid as other pictures are added.
  static std::map<std::string, TBitmap> loaded;
  auto found = loaded.find(name);
  if (found == loaded.end()) {
    TBitmap picture;
    ReadImageFile(std::string(SNAPLARK_IMAGES_DIR) + "/" + name + ".png", picture);
    found = loaded.emplace(name, std::move(picture)).first;
  }
  return found->second;
}

void BM_Png(benchmark::State& state, const std::string& picture, PngCompression compression) {
  const TBitmap& bitmap = Picture(picture);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A new stream for every pass, so bytes ends as the size of one file and not a running sum.
    CountingStream out;
    WritePngFile(bitmap, out, compression);
    bytes = out.bytes;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

struct Setting {
  const char* name;
  PngCompression compression;
};
// The three values are the zlib level, the zlib strategy and the libpng filter mask. Where the
// mask names several filters, libpng picks one for each row.
const Setting kSettings[] = {
    {"chosen", kScreenshotPng},
    {"level1_up_rle", {1, Z_RLE, PNG_FILTER_UP}},
    {"level1_sub_rle", {1, Z_RLE, PNG_FILTER_SUB}},
    {"level1_none_default", {1, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE}},
    {"level1_paeth_rle", {1, Z_RLE, PNG_FILTER_PAETH}},
    {"level1_upsub_default", {1, Z_DEFAULT_STRATEGY, PNG_FILTER_UP | PNG_FILTER_SUB}},
    {"level1_noneup_default", {1, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE | PNG_FILTER_UP}},
    {"level1_upsub_rle", {1, Z_RLE, PNG_FILTER_UP | PNG_FILTER_SUB}},
    {"level2_up_default", {2, Z_DEFAULT_STRATEGY, PNG_FILTER_UP}},
    {"level3_all_filtered", {3, Z_FILTERED, PNG_ALL_FILTERS}},
    {"level6_all_default", {6, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS}},  // libpng's defaults
};

// Must stay below the two arrays: globals in one file are initialised from top to bottom. A
// resulting name is "BM_Png/term_ls_1080/chosen".
const bool kRegistered = [] {
  for (const char* picture : kPictures)
    for (const Setting& setting : kSettings)
      benchmark::RegisterBenchmark((std::string("BM_Png/") + picture + "/" + setting.name).c_str(), BM_Png,
                                   std::string(picture), setting.compression)
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace snaplark

BENCHMARK_MAIN();
