// The GIF encoder on the 1920x1080 sample screenshots, cut to at most 256
// colours two ways: by the system's own quantizer (as a GIF save does) and by
// keeping the top 3-3-2 bits of each channel.
//   import    TGIFImage::Assign (colour map and index buffer)
//   lzw_write SaveToStream of an imported image (LZW, sub-blocks, file layout)
//   total     both, as one GIF save runs them after the quantizer
#include <benchmark/benchmark.h>

#include <QImage>
#include <map>
#include <string>

#include "gif/TGIFImage.h"
#include "imaging/Stream.h"
#include "imaging/TBitmap.h"
#include "quantize/QuantizeGraphic.h"

namespace snaplark {
namespace {

// Times the GIF encoder's two stages, alone and together, on pictures whose colours were already
// cut down beforehand. Sample reads and reduces a picture on first use and keeps it, so the loops
// in Import, LzwWrite and Total start from the same ready input. Registration runs while the
// program's globals are initialised and crosses four pictures with two reductions and three
// stages, 24 benchmarks in all. A picture that can't be read comes through as an empty bitmap, and
// its benchmarks then report an error instead of a time.
enum class Reduction { Quantizer, Bits332 };

TBitmap ReadPicture(const std::string& name) {
  QImage image(QString::fromStdString(std::string(SNAPLARK_IMAGES_DIR) + "/" + name + ".png"));
  TBitmap picture;
  if (image.isNull()) return picture;
  // RGB32 holds one 32-bit word per pixel, which lets the rows be read as TColor32 whatever format
  // the PNG had.
  image = image.convertToFormat(QImage::Format_RGB32);
  picture.SetSize(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* in = reinterpret_cast<const TColor32*>(image.constScanLine(y));
    TColor32* out = picture.ScanLine(y);
    for (int x = 0; x < image.width(); ++x) out[x] = in[x];
  }
  return picture;
}

const TBitmap& Sample(const std::string& name, Reduction reduction) {
  // Map nodes stay put when others are added, so a returned reference remains valid for later
  // benchmarks.
  static std::map<std::pair<std::string, Reduction>, TBitmap> cache;
  const auto key = std::make_pair(name, reduction);
  auto it = cache.find(key);
  if (it == cache.end()) {
    TBitmap picture = ReadPicture(name);
    if (!picture.Empty()) {
      if (reduction == Reduction::Quantizer) {
        QuantizeGraphic(picture);
      } else {
        // Keeps 3 bits of red, 3 of green and 2 of blue and clears the top byte: 0xFF7B9CDF
        // becomes 0x006080C0. That leaves 8 * 8 * 4 = 256 possible colours.
        for (std::int32_t y = 0; y < picture.Height(); ++y)
          for (std::int32_t x = 0; x < picture.Width(); ++x) picture.ScanLine(y)[x] &= 0xE0E0C0u;
        picture.SetPixelFormat(TPixelFormat::pf32bit);
      }
    }
    it = cache.emplace(key, std::move(picture)).first;
  }
  return it->second;
}

void Import(benchmark::State& state, const std::string& name, Reduction reduction) {
  const TBitmap& picture = Sample(name, reduction);
  if (picture.Empty()) return state.SkipWithError("sample picture missing");
  for (auto _ : state) {
    TGIFImage image;
    image.SetColorReduction(TColorReduction::rmNone);
    image.Assign(picture);
    benchmark::DoNotOptimize(image.Images().front()->IndexData());
  }
}

// The import happens once, ahead of the loop, so the time covers SaveToStream alone.
void LzwWrite(benchmark::State& state, const std::string& name, Reduction reduction) {
  const TBitmap& picture = Sample(name, reduction);
  if (picture.Empty()) return state.SkipWithError("sample picture missing");
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  image.Assign(picture);
  TMemoryStream stream;
  for (auto _ : state) {
    // Emptied on every pass so that gif_bytes below is the size of one file, not the sum of all
    // passes.
    stream.Bytes().clear();
    image.SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
  state.counters["colors"] = image.Images().front()->ColorMap().Count();
  state.counters["gif_bytes"] = static_cast<double>(stream.Bytes().size());
}

void Total(benchmark::State& state, const std::string& name, Reduction reduction) {
  const TBitmap& picture = Sample(name, reduction);
  if (picture.Empty()) return state.SkipWithError("sample picture missing");
  TMemoryStream stream;
  for (auto _ : state) {
    stream.Bytes().clear();
    // Built inside the loop, so creating and destroying the image count towards the time, as they
    // do in Import.
    TGIFImage image;
    image.SetColorReduction(TColorReduction::rmNone);
    image.Assign(picture);
    image.SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
}

int RegisterAll() {
  const std::pair<const char*, Reduction> reductions[] = {{"quantized", Reduction::Quantizer},
                                                         {"bits332", Reduction::Bits332}};
  for (const char* name : {"term_ls_1080", "web_debref_1080", "desktop_mixed_1080", "photo_cups_1080"}) {
    for (const auto& [label, reduction] : reductions) {
      const std::string suffix = std::string(name) + "/" + label;
      // The name pointer is stored with the benchmark and becomes a std::string when it runs; it
      // points to a literal, so it is still valid then.
      benchmark::RegisterBenchmark(("import/" + suffix).c_str(), Import, name, reduction)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("lzw_write/" + suffix).c_str(), LzwWrite, name, reduction)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("total/" + suffix).c_str(), Total, name, reduction)->Unit(benchmark::kMillisecond);
    }
  }
  return 0;
}

const int registered = RegisterAll();

}  // namespace
}  // namespace snaplark

BENCHMARK_MAIN();
