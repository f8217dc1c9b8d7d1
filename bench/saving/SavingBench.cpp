// Stages of saving a 1920x1080 capture: the BMP and JPEG writers (JPEG in
// two halves at once, as saved, and in one piece), the GIF
// encoding (sequential, and overlapped on two threads), and the command
// line's readers (plain PNG through libpng, binary PPM through our own reader,
// Qt's readers for comparison).
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <QImage>
#include <cstdio>
#include <map>
#include <string>

#include "cli/ImageFileReader.h"
#include "imaging/Stream.h"
#include "saving/BmpWriter.h"
#include "saving/GifEncoding.h"
#include "saving/JpegWriter.h"
#include "tests/saving/RowsInOrder.h"
#include "saving/PngWriter.h"

namespace snaplark {
namespace {

// Times the separate steps of saving and loading a picture, so that a slow save can be traced to
// one of them. Picture decodes each sample once and keeps it, and the write benchmarks take their
// input from there, while the read benchmarks open their file anew on every pass. Two registration
// functions, run as globals are initialised, add 32 stage benchmarks and 36 PNG setting benchmarks
// over the same four pictures.
const char* const kPictures[] = {"term_ls_1080", "web_debref_1080", "desktop_mixed_1080",
                                 "photo_cups_1080"};

std::string PngPath(const std::string& name) {
  return std::string(SNAPLARK_IMAGES_DIR) + "/" + name + ".png";
}

// Counts bytes and keeps none, so only the writer is measured.
class CountingStream : public TStream {
 public:
  // Claims the full count as written, so the writers carry on as with a real file.
  std::size_t Write(const void*, std::size_t count) override {
    bytes += count;
    return count;
  }
  // Grows for as long as the stream lives. A caller that wants the size of one file needs a new
  // stream for each file.
  std::size_t bytes = 0;
};

const TBitmap& Picture(const std::string& name) {
  // Lives until the program ends, and adding pictures doesn't move the loaded ones, so callers can
  // hold the returned reference.
  static std::map<std::string, TBitmap> loaded;
  auto found = loaded.find(name);
  if (found == loaded.end()) {
    TBitmap picture;
    ReadImageFile(PngPath(name), picture);
    found = loaded.emplace(name, std::move(picture)).first;
  }
  return found->second;
}

// A binary PPM copy of the picture in /tmp, made once.
std::string PpmPath(const std::string& name) {
  const std::string path = "/tmp/snaplark-bench-" + name + ".ppm";
  static std::map<std::string, bool> made;
  // Looking up a new name inserts false, so the first call in each run of the program writes the
  // file, replacing one left by an earlier run.
  if (!made[name]) {
    const TBitmap& picture = Picture(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // For a 1920x1080 picture this header is 17 bytes, and the pixels add 1920 * 1080 * 3 =
    // 6,220,800 more.
    std::fprintf(file, "P6\n%d %d\n255\n", picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const TColor32 p = picture.ScanLine(y)[x];
        // Binary PPM stores red, green and blue in this order, one byte each because the header's
        // maximum is 255.
        const unsigned char rgb[3] = {RedOf(p), GreenOf(p), BlueOf(p)};
        std::fwrite(rgb, 1, 3, file);
      }
    std::fclose(file);
    made[name] = true;
  }
  return path;
}

void BM_BmpWrite(benchmark::State& state, const char* name) {
  const TBitmap& picture = Picture(name);
  // One stream serves all passes here, because SetBytesProcessed wants the total over the run and
  // not the size of one file.
  CountingStream sink;
  for (auto _ : state) WriteBitmapFile(picture, sink);
  state.SetBytesProcessed(static_cast<std::int64_t>(sink.bytes));
}

void BM_JpegCompress(benchmark::State& state, const char* name) {
  const TBitmap& picture = Picture(name);
  std::size_t size = 0;
  // Keeps the size from the last pass; the compressed data itself is dropped at once, within the
  // timed part.
  for (auto _ : state) size = CompressJpeg(picture).size();
  state.counters["file_kB"] = static_cast<double>(size) / 1024.0;
}

// The picture's rows only in order: the file made in one piece, on one thread.
void BM_JpegCompressOnePiece(benchmark::State& state, const char* name) {
  const TBitmap& picture = Picture(name);
  std::size_t size = 0;
  for (auto _ : state) {
    testing::RowsInOrder rows(picture);
    CountingStream sink;
    WriteJpegFile(picture.Width(), picture.Height(), rows, sink);
    size = sink.bytes;
  }
  state.counters["file_kB"] = static_cast<double>(size) / 1024.0;
}

// The whole GIF encoding of a fresh copy of the picture (the copy untimed).
template <TMemoryStream (*Encode)(TBitmap&)>
void BM_GifEncode(benchmark::State& state, const char* name) {
  const TBitmap& picture = Picture(name);
  std::size_t size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Encode takes the picture by non-const reference and may change it, so every pass gets its
    // own copy and the cached one stays intact.
    TBitmap copy = picture;
    state.ResumeTiming();
    size = Encode(copy).Bytes().size();
  }
  state.counters["file_kB"] = static_cast<double>(size) / 1024.0;
}

// Gives the overlapped encoder exactly the signature that BM_GifEncode's template parameter asks
// for.
TMemoryStream EncodeOverlapped(TBitmap& picture) { return EncodeGifOverlapped(picture); }

// Qt's own PNG reading, to compare with libpng's.
void BM_ReadPngWithQt(benchmark::State& state, const char* name) {
  const QString path = QString::fromStdString(PngPath(name));
  for (auto _ : state) {
    // Built and destroyed in the loop, so opening the file, decoding it and freeing the pixels are
    // all timed.
    QImage image(path);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_ReadPng(benchmark::State& state, const char* name) {
  const std::string path = PngPath(name);
  for (auto _ : state) {
    // A new bitmap for each pass, so allocating the pixels counts here as it does in the Qt
    // version.
    TBitmap picture;
    ReadImageFile(path, picture);
    benchmark::DoNotOptimize(picture.Pixels().Bits());
  }
}

void BM_ReadPpm(benchmark::State& state, const char* name) {
  // Fetched before the loop, because the first call for a picture also has to write the file.
  const std::string path = PpmPath(name);
  for (auto _ : state) {
    TBitmap picture;
    ReadImageFile(path, picture);
    benchmark::DoNotOptimize(picture.Pixels().Bits());
  }
}

// Qt's own PPM reading, to compare with ours.
void BM_ReadPpmWithQt(benchmark::State& state, const char* name) {
  const QString path = QString::fromStdString(PpmPath(name));
  for (auto _ : state) {
    QImage image(path);
    benchmark::DoNotOptimize(image.constBits());
  }
}

int Register() {
  for (const char* name : kPictures) {
    benchmark::RegisterBenchmark((std::string("BmpWrite/") + name).c_str(), BM_BmpWrite, name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("JpegCompress/") + name).c_str(), BM_JpegCompress, name)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("JpegCompressOnePiece/") + name).c_str(),
                                 BM_JpegCompressOnePiece, name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("GifSequential/") + name).c_str(),
                                 BM_GifEncode<EncodeGifSequentially>, name)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("GifOverlapped/") + name).c_str(),
                                 BM_GifEncode<EncodeOverlapped>, name)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("ReadPng/") + name).c_str(), BM_ReadPng, name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("ReadPngWithQt/") + name).c_str(), BM_ReadPngWithQt, name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("ReadPpm/") + name).c_str(), BM_ReadPpm, name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("ReadPpmWithQt/") + name).c_str(), BM_ReadPpmWithQt, name)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}

// PNG compression settings: time per picture, and the file's size as the
// "bytes" counter. Screenshots are written with the fastest setting whose
// files stay near libpng's default settings' size ("chosen").
void BM_Png(benchmark::State& state, const std::string& name, PngCompression compression) {
  const TBitmap& picture = Picture(name);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Unlike the BMP benchmark's shared sink, this one is new for each pass, so the counter shows
    // the size of a single file.
    CountingStream out;
    WritePngFile(picture, out, compression);
    bytes = out.bytes;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

struct PngSetting {
  const char* name;
  PngCompression compression;
};
// Each entry gives a zlib level, a zlib strategy and a libpng filter mask. One filter fixes the
// choice for all rows; several let libpng choose row by row, at the cost of trying them.
const PngSetting kPngSettings[] = {
    {"chosen", kScreenshotPng},
    {"level1_up_rle", {1, Z_RLE, PNG_FILTER_UP}},
    {"level1_sub_rle", {1, Z_RLE, PNG_FILTER_SUB}},
    {"level1_none_default", {1, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE}},
    {"level1_paeth_rle", {1, Z_RLE, PNG_FILTER_PAETH}},
    {"level1_upsub_default", {1, Z_DEFAULT_STRATEGY, PNG_FILTER_UP | PNG_FILTER_SUB}},
    {"level2_up_default", {2, Z_DEFAULT_STRATEGY, PNG_FILTER_UP}},
    {"level3_all_filtered", {3, Z_FILTERED, PNG_ALL_FILTERS}},
    {"level6_all_default", {6, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS}},  // libpng's defaults
};

int RegisterPng() {
  for (const char* name : kPictures)
    for (const PngSetting& setting : kPngSettings)
      benchmark::RegisterBenchmark((std::string("Png/") + name + "/" + setting.name).c_str(), BM_Png,
                                   std::string(name), setting.compression)
          ->Unit(benchmark::kMillisecond);
  return 0;
}

// Both constants come after the tables they read, since globals in a file are initialised in
// order. The stage benchmarks are therefore also listed ahead of the PNG settings.
const int registered = Register();
const int registeredPng = RegisterPng();

}  // namespace
}  // namespace snaplark

// Supplies a main that runs whatever was registered; --benchmark_filter=Gif, for example, limits
// the run to the GIF stages.
BENCHMARK_MAIN();
