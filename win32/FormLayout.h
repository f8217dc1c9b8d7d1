#pragma once
// The main window's stored layout: every control of the four pages with its
// place and size in pixels at 120 pixels per inch, the density the window is
// laid out for. Plain data; the window scales it to the screen.
#include <cstdint>
#include <span>

namespace snaplark::win32 {

// The pages in tab order.
enum class PageId : std::uint8_t { Process, Settings, Capture, About };
inline constexpr int kPageCount = 4;

struct PageLayout {
  PageId page;
  const char* name;
  const char* caption;
};
std::span<const PageLayout> FormPages();

enum class ControlKind : std::uint8_t {
  Label,         // sizes itself to its text when no width is given
  LabelRight,    // right-aligned in its box
  LabelWrap,     // word-wrapped in its box
  Panel,         // a strip with a left-justified caption, vertically centred
  Edit,          // a text field
  NumberEdit,    // a decimal numeric entry field
  Button,
  CheckBox,
  RadioButton,
  DropDownList,  // a combo box without free text
  GroupBox,
  ListBox,       // fills the page's free area (placed on resize)
  Title,         // the About page's title in its own font
  VersionLabel,  // sizes itself to its text, placed on resize
};

// Control ids: the WM_COMMAND/WM_NOTIFY identifiers of the controls.
enum ControlId : int {
  idPanel1 = 1001, idPanel7, idLabel13, idLabel8, idLabeledEdit1, idLabel9, idLabeledEdit2, idButton1,
  idLabel14, idLabel10, idLabeledEdit3, idLabel11, idLabeledEdit4, idButton2, idProcessList,
  idGroupBox1, idAutoSave, idLabel15, idInformation, idLabel16, idMultiple, idLabel6,
  idGroupBox3, idLabel1, idFileFormat, idLabel2, idPrefixEdit, idLabel3, idDirectoryName, idDirectoryTree1,
  idGroupBox5, idCaptureCurrentButton, idDesktopButton, idSaveButton,
  idGroupBox2, idGrabWindowButton, idLabel5, idGrabRegionButton, idLabel17, idGrabObject, idLabel18,
  idGroupBox4, idRadioButton2, idRadioButton1, idLabel12, idLabel7, idLabeledEdit5, idLabel4,
  idScrollBox1, idStaticText2, idStaticText5, idPageControl1,
};

struct ControlLayout {
  int id;
  const char* name;
  PageId page;
  ControlKind kind;
  // 0: x counts from the page's left edge; otherwise from the left edge of a
  // strip of this width on the page's right side.
  int rightStripWidth;
  int x, y, width, height;  // width or height 0: the kind's own size
  const char* text;         // UTF-8
  bool checked;
};
std::span<const ControlLayout> FormControls();
const ControlLayout* FindControlLayout(int id);

// The window as stored.
struct FormGeometry {
  int left = 568, top = 236, width = 640, height = 600;
  int minWidth = 640, minHeight = 352;
  int fontHeight = 13;       // "MS Sans Serif" character height
  int titleFontHeight = 25;  // "Verdana", the About page's title
  int designDpi = 120;
};
inline constexpr FormGeometry kFormGeometry{};

// Strips and filled areas of the pages, at 120 dpi.
inline constexpr int kProcessTopStrip = 33;     // Panel1
inline constexpr int kProcessRightStrip = 128;  // Panel4
inline constexpr int kSettingsTopStrip = 135;   // Panel5
inline constexpr int kSettingsRightStrip = 296; // Panel2
inline constexpr int kCaptureTopStrip = 145;    // Panel8
inline constexpr int kListItemHeight = 16;
inline constexpr int kTreeIndent = 19;
inline constexpr int kLogoLeft = 8, kLogoTop = 8;

}  // namespace snaplark::win32
