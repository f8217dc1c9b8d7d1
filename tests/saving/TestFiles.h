#pragma once
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/Exceptions.h"
#include "imaging/TBitmap.h"

namespace snaplark::testing {

// A fresh folder under /tmp, removed with its files at the end of the test.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/snaplark-save-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() {
    for (const std::string& name : Entries()) ::unlink((path_ + "/" + name).c_str());
    ::rmdir(path_.c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Names in the folder, hidden ones included.
  std::vector<std::string> Entries() const { return EntriesOf(path_); }

  static std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
    }
    return names;
  }

 private:
  std::string path_;
};

inline std::vector<std::uint8_t> ReadBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& fileName, const std::string& text) {
  std::ofstream(fileName, std::ios::binary) << text;
}

// The message of the Exception an action raises, or "(no error)".
inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.what();
  }
  return "(no error)";
}

inline bool FileExists(const std::string& fileName) { return ::access(fileName.c_str(), F_OK) == 0; }

// A picture whose pixels are made by pixelAt(x, y), in the given format.
template <typename PixelFunction>
TBitmap MakePicture(std::int32_t width, std::int32_t height, PixelFunction pixelAt,
                    TPixelFormat format = TPixelFormat::pfDevice) {
  TBitmap picture;
  picture.SetPixelFormat(format);
  picture.SetSize(width, height);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) picture.ScanLine(y)[x] = pixelAt(x, y);
  return picture;
}

// A smooth colourful picture with some edges: what screens and photos hold.
inline TBitmap MakeGradient(std::int32_t width, std::int32_t height) {
  return MakePicture(width, height, [&](std::int32_t x, std::int32_t y) {
    const auto r = static_cast<std::uint32_t>(x * 255 / (width > 1 ? width - 1 : 1));
    const auto g = static_cast<std::uint32_t>(y * 255 / (height > 1 ? height - 1 : 1));
    const auto b = static_cast<std::uint32_t>(((x / 8 + y / 8) % 2) != 0 ? 200 : 40);
    return MakeColor32(b, g, r, 0xAB);
  });
}

}  // namespace snaplark::testing
