// The window's own controls on real Windows controls (under Wine): the
// numeric edit's typing filter, the folder tree's selection, the settings
// file through the system's INI calls, the stored layout's data and how much
// it must grow for captions to fit.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "imaging/Exceptions.h"
#include "imaging/win32/WideText.h"
#include "platform/IniFile.h"
#include "platform/SettingsPath.h"
#include "win32/CaptionFit.h"
#include "win32/FolderTree.h"
#include "win32/FormLayout.h"
#include "win32/NumericEdit.h"

namespace snaplark::win32 {
namespace {

namespace fs = std::filesystem;

// A folder of its own below the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() / ("snaplark-win32-" + std::to_string(::GetCurrentProcessId()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }
  std::string Utf8(const fs::path& below = {}) const { return Utf8FromWide((path_ / below).wstring()); }

 private:
  fs::path path_;
};

// A control of the given class on a hidden top-level window of its own.
class ControlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    parent_ = ::CreateWindowExW(0, L"STATIC", L"test parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 400, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override { ::DestroyWindow(parent_); }
  HWND MakeChild(const wchar_t* className, DWORD style) {
    return ::CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 300, parent_, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  }
  HWND parent_ = nullptr;
};

using NumericEditTest = ControlFixture;

// Types one character as the keyboard would deliver it, after placing the caret.
void Type(HWND edit, wchar_t character, int caret) {
  ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
  ::SendMessageW(edit, WM_CHAR, character, 0);
}

TEST_F(NumericEditTest, TypedCharactersOutsideTheBaseNeverReachTheField) {
  NumericEdit field;
  field.Attach(MakeChild(WC_EDITW, ES_AUTOHSCROLL));
  field.SetValue(12);
  struct Case {
    wchar_t typed;
    int caret;
    const char* text;
  };
  const Case cases[] = {
      {L'3', 2, "123"}, {L'x', 3, "123"}, {L' ', 3, "123"}, {L'-', 3, "123"},
      {L'-', 0, "-123"}, {L'\b', 4, "-12"}, {L'A', 3, "-12"}, {L'\x16', 3, "-12"},
  };
  for (const Case& c : cases) {
    Type(field.Handle(), c.typed, c.caret);
    EXPECT_EQ(WindowTextOf(field.Handle()), c.text) << "after typing " << static_cast<int>(c.typed);
  }
  EXPECT_EQ(field.Value(), -12);
}

TEST_F(NumericEditTest, HexadecimalTakesItsDigitsAndKeepsTheValue) {
  NumericEdit field;
  field.Attach(MakeChild(WC_EDITW, ES_AUTOHSCROLL));
  field.SetValue(31);
  field.SetBase(bHEX);
  EXPECT_EQ(WindowTextOf(field.Handle()), "0000001F");
  Type(field.Handle(), L'g', 8);
  Type(field.Handle(), L'a', 8);
  EXPECT_EQ(WindowTextOf(field.Handle()), "0000001Fa");
  EXPECT_EQ(field.Value(), 0x1FA);  // the leading zeros go before the length counts
}

TEST_F(NumericEditTest, TextThatIsNoNumberRaisesTheConversionError) {
  NumericEdit field;
  field.Attach(MakeChild(WC_EDITW, ES_AUTOHSCROLL));
  ::SetWindowTextW(field.Handle(), L"1-2");  // pasted text is not filtered
  EXPECT_THROW(field.Value(), EConvertError);
  ::SetWindowTextW(field.Handle(), L"");
  EXPECT_EQ(field.Value(), 0);
}

using FolderTreeTest = ControlFixture;

TEST_F(FolderTreeTest, SelectsAFolderByPathAndReportsItsOwnFormOfIt) {
  TempFolder temp;
  fs::create_directories(temp.Path() / "Shots" / "Inner");
  FolderTree tree;
  // Asked before the tree exists: remembered and applied when it fills.
  tree.SetSelection(temp.Utf8("Shots"));
  EXPECT_EQ(tree.GetSelection(), "");
  tree.Attach(MakeChild(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_LINESATROOT));
  EXPECT_EQ(tree.GetSelection(), temp.Utf8("Shots"));

  tree.SetSelection(temp.Utf8("Shots\\Inner"));
  EXPECT_EQ(tree.GetSelection(), temp.Utf8("Shots\\Inner"));
  // Empty text, a missing folder and a file leave the selection.
  std::FILE* file = _wfopen((temp.Path() / "file.txt").c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  for (const std::string& other : {std::string(), temp.Utf8("Missing"), temp.Utf8("file.txt")}) {
    tree.SetSelection(other);
    EXPECT_EQ(tree.GetSelection(), temp.Utf8("Shots\\Inner")) << other;
  }
}

TEST(SettingsFile, ReadsTheDefaultUntilWrittenThenTheValue) {
  TempFolder temp;
  const TIniFile settings(temp.Utf8("snaplark.INI"));
  EXPECT_EQ(settings.ReadString("Save", "Location", "C:\\default"), "C:\\default");
  EXPECT_FALSE(fs::exists(temp.Path() / "snaplark.INI"));  // reading creates nothing
  settings.WriteString("Save", "Location", "C:\\Shots \xC3\xBC");
  EXPECT_EQ(settings.ReadString("Save", "Location", ""), "C:\\Shots \xC3\xBC");
  EXPECT_EQ(settings.ReadString("save", "location", ""), "C:\\Shots \xC3\xBC");  // names without case
  EXPECT_EQ(settings.ReadString("Save", "Other", "x"), "x");
}

TEST(SettingsFile, AFileThatCannotBeWrittenRaisesUnableToWrite) {
  TempFolder temp;
  fs::create_directories(temp.Path() / "snaplark.INI");  // a folder in the file's place
  const std::string path = temp.Utf8("snaplark.INI");
  try {
    TIniFile(path).WriteString("Save", "Location", "C:\\Shots");
    FAIL() << "no error";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + path);
  }
  EXPECT_THROW(TIniFile(temp.Utf8("other.INI")).WriteString("Save", "Location", "two\nlines"), EIniFileException);
}

TEST(SettingsFile, LiesBesideTheExecutableWithItsExtensionReplaced) {
  EXPECT_EQ(IniPathBesideExecutable("C:\\Programs\\snaplark.exe"), "C:\\Programs\\snaplark.INI");
  EXPECT_EQ(IniPathBesideExecutable("C:\\my.tools\\snaplark"), "C:\\my.tools\\snaplark.INI");
  wchar_t executable[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, executable, MAX_PATH);
  const std::string path = SettingsPath();
  EXPECT_EQ(path, IniPathBesideExecutable(Utf8FromWide(std::wstring(executable, length))));
  EXPECT_EQ(path.substr(path.size() - 4), ".INI");
}

TEST(FormLayout, EveryControlHasItsOwnIdAndLiesWithinTheStoredWindow) {
  std::set<int> ids;
  for (const ControlLayout& control : FormControls()) {
    EXPECT_TRUE(ids.insert(control.id).second) << control.name;
    EXPECT_EQ(FindControlLayout(control.id), &control) << control.name;
    const int stripLeft = control.rightStripWidth > 0 ? kFormGeometry.width - control.rightStripWidth : 0;
    EXPECT_LE(stripLeft + control.x + control.width, kFormGeometry.width) << control.name;
    EXPECT_LE(control.y + control.height, kFormGeometry.height) << control.name;
  }
  EXPECT_EQ(FormPages().size(), static_cast<std::size_t>(kPageCount));
  EXPECT_STREQ(FindControlLayout(idPanel1)->text, "  Select the Application for capture from the list below");
  EXPECT_STREQ(FindControlLayout(idLabel6)->text, "Capture repeatedly until the Break/Pause  key is pressed");
}

// A check box, a right-aligned label in a right strip and a wrapped label,
// each too small for its caption in the system's font, then roomy.
TEST_F(ControlFixture, TheLayoutGrowsUntilEveryCaptionFitsItsControlAndStrip) {
  const ControlLayout tight[] = {
      {1, "Box", PageId::Settings, ControlKind::CheckBox, 0, 0, 0, 20, 17, "Information", false},
      {2, "Strip", PageId::Process, ControlKind::LabelRight, 40, 8, 0, 30, 16, "Application Position", false},
      {3, "Wrap", PageId::Settings, ControlKind::LabelWrap, 0, 0, 0, 60, 16,
       "Capture repeatedly until the Break/Pause  key is pressed", false}};
  const FormScale scale(120);
  for (const ControlLayout& layout : tight) {
    HWND control = ::CreateWindowExW(0, layout.kind == ControlKind::CheckBox ? WC_BUTTONW : WC_STATICW,
                                     WideFromUtf8(layout.text).c_str(),
                                     WS_CHILD | (layout.kind == ControlKind::CheckBox ? BS_AUTOCHECKBOX : SS_LEFT),
                                     0, 0, layout.width, layout.height, parent_, nullptr, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    const auto only = [control](int) { return control; };
    const double growth = CaptionGrowthNeeded(std::span(&layout, 1), only, scale);
    EXPECT_GT(growth, 1.2) << layout.name;
    // Grown by what was asked, it fits (a wrapped label's lines, its height too).
    ::SetWindowPos(control, nullptr, 0, 0, static_cast<int>(layout.width * growth) + 1,
                   static_cast<int>(layout.height * growth) + 1, SWP_NOMOVE | SWP_NOZORDER);
    if (layout.rightStripWidth == 0) {
      EXPECT_DOUBLE_EQ(CaptionGrowthNeeded(std::span(&layout, 1), only, scale.Grown(growth)), 1.0) << layout.name;
    }
    ::DestroyWindow(control);
  }
}

}  // namespace
}  // namespace snaplark::win32
