// The layers of the code: every `#include "folder/..."` of the product's
// folders must point to its own layer or one below it, nothing below the
// shells includes Qt or <windows.h>, and the backends are reached only through
// CreatePlatform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each layer with what it may include (itself always).
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"imaging", {}},
    {"quantize", {"imaging"}},
    {"gif", {"imaging"}},
    {"saving", {"quantize", "gif", "imaging"}},
    {"platform", {"imaging"}},
    {"platform/atspi", {"platform", "imaging"}},
    {"platform/x11", {"platform/atspi", "platform", "imaging"}},
    {"platform/win32", {"platform", "imaging"}},
    {"platform/fake", {"platform", "imaging"}},
    {"capture", {"platform", "imaging"}},
    {"controls", {"imaging"}},
    {"controls/widgets", {"controls", "imaging"}},
    {"pages", {"capture", "saving", "quantize", "gif", "controls", "platform", "imaging"}},
    {"app", {"pages", "capture", "saving", "quantize", "gif", "controls", "controls/widgets", "platform",
             "imaging"}},
    {"win32", {"pages", "capture", "saving", "quantize", "gif", "controls", "platform", "imaging"}},
    {"cli", {"pages", "capture", "saving", "quantize", "gif", "controls", "platform", "imaging"}},
};

// Where Qt may be included. Windows' headers only in a win32/ folder (the
// Win32 backend, and each layer's Windows-only files, which CMake selects).
const std::set<std::string> kQtLayers = {"app", "controls/widgets"};

// Paths are relative with no leading slash, so a top-level win32 folder needs its own test beside
// the nested one. Matching whole folder names keeps a file such as imaging/Win32Named.cpp out.
bool InWin32Folder(const std::string& path) {
  return path.compare(0, 6, "win32/") == 0 || path.find("/win32/") != std::string::npos;
}

// The layer a path inside the tree belongs to: the longest layer name that is
// a folder prefix of it; empty for none.
std::string LayerOf(const std::string& path) {
  // For platform/x11/X11Platform.h both "platform" and "platform/x11" match, and the longer one
  // wins, so a backend is not taken for the plain platform layer. A folder that is no layer, such
  // as capture/targeting, falls back to capture.
  std::string best;
  for (const auto& [layer, allowed] : kAllowed) {
    if (path.compare(0, layer.size() + 1, layer + "/") == 0 && layer.size() > best.size()) best = layer;
  }
  return best;
}

// One offending line: the path relative to the checked root, the line number counted from 1, and
// the line as it was read.
struct Violation {
  std::string file;
  int line;
  std::string text;
};

// Every breach of the layers in the source files below `root`.
std::vector<Violation> CheckTree(const fs::path& root) {
  // Captures the path between the quotes. Blanks before and after the # are accepted, as the
  // preprocessor accepts them.
  static const std::regex kQuoted(R"(^\s*#\s*include\s*"([^"]+)\")");
  static const std::regex kQt(R"(^\s*#\s*include\s*<Q[A-Za-z]*(/[A-Za-z]+)?>)");
  // Case is ignored because <Windows.h> and <windows.h> name the same header on Windows.
  static const std::regex kWindows(R"(^\s*#\s*include\s*<(windows|winuser|wingdi|oleacc|objbase|wincodec|commctrl)\.h>)",
                                   std::regex::icase);
  std::vector<Violation> violations;
  for (const auto& [layer, unused] : kAllowed) {
    (void)unused;
    // Nested layers are skipped here because the recursive walk of their top folder already
    // reaches them; otherwise their breaches would be listed twice. Layers without a folder are
    // passed over, which lets the small test tree hold just a few.
    if (layer.find('/') != std::string::npos || !fs::is_directory(root / layer)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      // The generic form has forward slashes on each platform, and both LayerOf and InWin32Folder
      // compare against "/".
      const std::string relative = fs::relative(entry.path(), root).generic_string();
      const std::string own = LayerOf(relative);
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (std::regex_search(line, match, kQuoted)) {
          const std::string target = LayerOf(match[1].str());
          // A quoted path that starts with no layer name, such as a header named without a folder,
          // is not judged, nor is an include within the same layer.
          if (target.empty() || target == own) continue;
          // The allowed sets are not followed from layer to layer: a layer may include just what
          // its own entry lists. capture lists platform but not platform/x11, so
          // capture/Backend.cpp in the test below is a breach.
          if (kAllowed.at(own).count(target) == 0) violations.push_back({relative, number, line});
        } else if (std::regex_search(line, kQt) && kQtLayers.count(own) == 0) {
          violations.push_back({relative, number, line});
        } else if (std::regex_search(line, kWindows) && !InWin32Folder(relative)) {
          violations.push_back({relative, number, line});
        }
      }
    }
  }
  return violations;
}

std::string Describe(const std::vector<Violation>& violations) {
  std::string text;
  for (const Violation& v : violations) text += v.file + ":" + std::to_string(v.line) + ": " + v.text + "\n";
  return text;
}

TEST(Layers, EveryIncludePointsDownwards) {
  const std::vector<Violation> violations = CheckTree(SNAPLARK_SOURCE_DIR);
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

// The check itself finds what it is there to find.
class LayersOfASmallTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's tree.
    // Removing the folder first clears what an earlier run with the same id may have left.
    root_ = fs::temp_directory_path() / ("snaplark-layers-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& file, const std::string& text) {
    // An output stream does not create folders, so they are made first. The temporary stream
    // closes at the end of its statement, so the text is written out before CheckTree reads it.
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file) << text;
  }
  fs::path root_;
};

// Builds a tree of allowed and forbidden includes and expects exactly the forbidden files back.
// Comparing the whole set also catches a false alarm on an allowed file.
TEST_F(LayersOfASmallTree, FindsUpwardIncludesQtBelowTheShellsWindowsOutsideWin32FoldersAndBackendsInShells) {
  Write("saving/Good.cpp", "#include \"quantize/Palette.h\"\n#include \"saving/Own.h\"\n#include <vector>\n");
  Write("app/Good.cpp", "#include <QWidget>\n#include \"pages/WindowList.h\"\n");
  Write("capture/targeting/Good.cpp", "#include \"capture/CaptureFields.h\"\n#include \"platform/Platform.h\"\n");
  Write("imaging/Up.cpp", "#include \"saving/SaveGraphic.h\"\n");
  Write("capture/Backend.cpp", "#include \"platform/x11/X11Platform.h\"\n");
  Write("cli/Shell.cpp", "#include \"app/TVireoForm1.h\"\n");
  Write("cli/Fake.cpp", "  #  include \"platform/fake/FakePlatform.h\"\n");
  Write("quantize/Qt.cpp", "#include <QImage>\n");
  Write("saving/Win.cpp", "#include <Windows.h>\n");
  Write("imaging/Win32Named.cpp", "#include <wincodec.h>\n");
  Write("imaging/win32/AtomicFileWin32.cpp", "#include <windows.h>\n#include \"imaging/AtomicFile.h\"\n");
  Write("cli/win32/WicImageReader.cpp", "#include <wincodec.h>\n#include \"pages/WindowList.h\"\n");
  Write("platform/win32/Win32Windows.cpp", "#include <windows.h>\n#include \"platform/Platform.h\"\n");
  // The win32 folder permits <windows.h> but does not loosen the layer rule: capture still may not
  // include saving.
  Write("capture/win32/Up.cpp", "#include <windows.h>\n#include \"saving/SaveGraphic.h\"\n");
  Write("win32/Window.cpp", "#include <windows.h>\n#include \"pages/VireoFormLogic.h\"\n");
  Write("win32/QtWindow.cpp", "#include <QWidget>\n");
  // Being allowed controls does not extend to the nested layer controls/widgets, which win32 does
  // not list.
  Write("win32/Widgets.cpp", "#include \"controls/widgets/TMultiBaseEdit.h\"\n");
  Write("win32/Shell.cpp", "#include \"app/TVireoForm1.h\"\n");
  const std::vector<Violation> violations = CheckTree(root_);
  std::set<std::string> files;
  // A set keeps each file once, so neither the order of the directory walk nor several breaches in
  // one file affect the comparison.
  for (const Violation& v : violations) files.insert(v.file);
  EXPECT_EQ(files, (std::set<std::string>{"imaging/Up.cpp", "capture/Backend.cpp", "cli/Shell.cpp",
                                          "cli/Fake.cpp", "quantize/Qt.cpp", "saving/Win.cpp",
                                          "imaging/Win32Named.cpp", "capture/win32/Up.cpp",
                                          "win32/QtWindow.cpp", "win32/Widgets.cpp", "win32/Shell.cpp"}))
      << Describe(violations);
}

}  // namespace
