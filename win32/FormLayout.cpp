/*
 * Holds the pages and controls of the main window as two constant tables and hands them out as
 * read-only spans, with a lookup by control id. Nothing is created here: the form builder walks
 * the rows to create, size and place the controls, so a new row is enough to make a control
 * appear. All numbers are design pixels, scaled only at use. A row reads: id, name, page, kind,
 * right strip width, x, y, width, height, text, checked.
 */
#include "win32/FormLayout.h"

namespace snaplark::win32 {

namespace {

// The rows must stand in PageId order. CreatePages numbers tabs and page windows by row, while
// CreateControl and LayOutPage index the same windows by PageId: Settings has value 1 and is the
// second row, so both reach window 1. Swapping two rows would put controls under the wrong tab.
constexpr PageLayout kPageTable[] = {
    {PageId::Process, "ProcessPage", "Windows Control"},
    {PageId::Settings, "SettingsPage", "Save Settings"},
    {PageId::Capture, "CapturePage", "Capture Control"},
    {PageId::About, "AboutPage", "About"},
};

using K = ControlKind;
// Short aliases that keep each row of the table on one or two lines.
constexpr PageId P = PageId::Process, S = PageId::Settings, C = PageId::Capture, A = PageId::About;

// Controls inside a panel or group box carry its offset added to their own place.
constexpr int kStripTop = kProcessTopStrip;  // Panel4 lies below Panel1
// The page, not the group box, is the parent of every control, so the box's offset has to be part
// of each x. AutoSave at kBox1 + 16 is 23 pixels into the right strip. The box itself spans 7 to
// 288 and so stays inside the strip's 296. Moving the box through this constant moves its contents
// along.
constexpr int kBox1 = 7;                     // GroupBox1's left in Panel2
// The three boxes stand 7 pixels apart: GroupBox5 ends at 105 and GroupBox2 starts at 112, ends at
// 393 and is followed by GroupBox4 at 400. That one is 217 wide and ends at 617, within the stored
// window width of 640. Widening one box means shifting those to its right.
constexpr int kBox2 = 112, kBox4 = 400;      // GroupBox2's and GroupBox4's left

// Group boxes come before what they hold, so that they lie below it.
constexpr ControlLayout kControlTable[] = {
    // Windows Control.
    {idPanel1, "Panel1", P, K::Panel, 0, 0, 0, 0, kProcessTopStrip,
     "  Select the Application for capture from the list below", false},
    {idPanel7, "Panel7", P, K::Label, kProcessRightStrip, 0, kStripTop, 4, 0, "", false},
    {idLabel13, "Label13", P, K::Label, kProcessRightStrip, 8, kStripTop + 16, 0, 16, "Application Position", false},
    {idLabel8, "Label8", P, K::LabelRight, kProcessRightStrip, 8, kStripTop + 44, 44, 16, "Top:", false},
    {idLabeledEdit1, "LabeledEdit1", P, K::NumberEdit, kProcessRightStrip, 56, kStripTop + 40, 40, 24, "0", false},
    {idLabel9, "Label9", P, K::LabelRight, kProcessRightStrip, 8, kStripTop + 76, 44, 16, "Left:", false},
    {idLabeledEdit2, "LabeledEdit2", P, K::NumberEdit, kProcessRightStrip, 56, kStripTop + 72, 40, 24, "0", false},
    {idButton1, "Button1", P, K::Button, kProcessRightStrip, 32, kStripTop + 104, 75, 25, "Reposition", false},
    {idLabel14, "Label14", P, K::Label, kProcessRightStrip, 8, kStripTop + 136, 0, 16, "Application Size", false},
    {idLabel10, "Label10", P, K::LabelRight, kProcessRightStrip, 8, kStripTop + 164, 44, 16, "Width:", false},
    {idLabeledEdit3, "LabeledEdit3", P, K::NumberEdit, kProcessRightStrip, 56, kStripTop + 160, 40, 24, "0", false},
    {idLabel11, "Label11", P, K::LabelRight, kProcessRightStrip, 8, kStripTop + 196, 44, 16, "Height:", false},
    {idLabeledEdit4, "LabeledEdit4", P, K::NumberEdit, kProcessRightStrip, 56, kStripTop + 192, 40, 24, "0", false},
    {idButton2, "Button2", P, K::Button, kProcessRightStrip, 32, kStripTop + 224, 75, 25, "Resize", false},
    {idProcessList, "ProcessList", P, K::ListBox, 0, 0, kProcessTopStrip, 0, 0, "", false},

    // Save Settings: GroupBox1 in the right strip Panel2, GroupBox3 in Panel9.
    {idGroupBox1, "GroupBox1", S, K::GroupBox, kSettingsRightStrip, kBox1, 0, 281, 129, "", false},
    {idAutoSave, "AutoSave", S, K::CheckBox, kSettingsRightStrip, kBox1 + 16, 24, 85, 17, "Auto Save", false},
    {idLabel15, "Label15", S, K::LabelWrap, kSettingsRightStrip, kBox1 + 104, 16, 169, 33,
     "Automatically save captured images", false},
    {idInformation, "Information", S, K::CheckBox, kSettingsRightStrip, kBox1 + 16, 56, 85, 17, "Information", true},
    {idLabel16, "Label16", S, K::LabelWrap, kSettingsRightStrip, kBox1 + 104, 48, 169, 33,
     "Add location and size information to filename", false},
    {idMultiple, "Multiple", S, K::CheckBox, kSettingsRightStrip, kBox1 + 16, 93, 73, 17, "Multiple", false},
    {idLabel6, "Label6", S, K::LabelWrap, kSettingsRightStrip, kBox1 + 104, 88, 169, 33,
     "Capture repeatedly until the Break/Pause  key is pressed", false},
    {idGroupBox3, "GroupBox3", S, K::GroupBox, 0, 0, 0, 321, 129, "", false},
    {idLabel1, "Label1", S, K::Label, 0, 8, 27, 0, 16, "Save as:", false},
    {idFileFormat, "FileFormat", S, K::DropDownList, 0, 72, 24, 145, 0, "", false},
    {idLabel2, "Label2", S, K::Label, 0, 8, 59, 0, 16, "Default Prefix:", false},
    {idPrefixEdit, "PrefixEdit", S, K::Edit, 0, 96, 56, 121, 24, "image", false},
    {idLabel3, "Label3", S, K::Label, 0, 8, 96, 0, 16, "Save To:", false},
    {idDirectoryName, "DirectoryName", S, K::Edit, 0, 72, 93, 241, 24, "", false},

    // Capture Control: three group boxes in the top strip Panel8.
    {idGroupBox5, "GroupBox5", C, K::GroupBox, 0, 0, 0, 105, 137, "", false},
    {idCaptureCurrentButton, "CaptureCurrentButton", C, K::Button, 0, 16, 24, 75, 25, "Application", false},
    {idDesktopButton, "DesktopButton", C, K::Button, 0, 16, 60, 75, 25, "Desktop", false},
    {idSaveButton, "SaveButton", C, K::Button, 0, 16, 96, 75, 25, "Save", false},
    {idGroupBox2, "GroupBox2", C, K::GroupBox, 0, kBox2, 0, 281, 137, "Mouse Capture", false},
    {idGrabWindowButton, "GrabWindowButton", C, K::Button, 0, kBox2 + 16, 24, 75, 25, "Window", false},
    {idLabel5, "Label5", C, K::LabelWrap, 0, kBox2 + 104, 20, 169, 33, "Capture Window under mouse pointer", false},
    {idGrabRegionButton, "GrabRegionButton", C, K::Button, 0, kBox2 + 16, 60, 75, 25, "Region", false},
    {idLabel17, "Label17", C, K::LabelWrap, 0, kBox2 + 104, 56, 169, 33,
     "Capture child window or Region under mouse pointer", false},
    {idGrabObject, "GrabObject", C, K::Button, 0, kBox2 + 16, 96, 75, 25, "Object", false},
    {idLabel18, "Label18", C, K::LabelWrap, 0, kBox2 + 104, 92, 169, 33,
     "Capture button or Object under mouse pointer", false},
    {idGroupBox4, "GroupBox4", C, K::GroupBox, 0, kBox4, 0, 217, 137, "Mode", false},
    {idRadioButton2, "RadioButton2", C, K::RadioButton, 0, kBox4 + 8, 32, 81, 17, "Hot Key", false},
    {idRadioButton1, "RadioButton1", C, K::RadioButton, 0, kBox4 + 8, 64, 65, 17, "Timer", true},
    {idLabel12, "Label12", C, K::LabelWrap, 0, kBox4 + 88, 24, 113, 73,
     "Capture after when Print Screen key is pressed or a time delay", false},
    {idLabel7, "Label7", C, K::Label, 0, kBox4 + 15, 101, 0, 16, "Timer Delay", false},
    {idLabeledEdit5, "LabeledEdit5", C, K::NumberEdit, 0, kBox4 + 100, 97, 33, 24, "5", false},
    {idLabel4, "Label4", C, K::Label, 0, kBox4 + 136, 101, 0, 16, "seconds", false},

    // About.
    {idStaticText2, "StaticText2", A, K::Title, 0, 160, 8, 385, 33, "Snaplark", false},
    {idStaticText5, "StaticText5", A, K::VersionLabel, 0, 0, 0, 0, 16, "", false},
};

}  // namespace

// The span views a constant table that lasts for the whole program, so callers may keep it.
std::span<const PageLayout> FormPages() { return kPageTable; }

// The folder tree and the scroll box have no row here: a loop over this span misses them, and
// CreatePages, ApplyScale and LayOutPage deal with them separately.
std::span<const ControlLayout> FormControls() { return kControlTable; }

// A linear search that returns the first row with the id. The pointer leads into the constant
// table, so the caller must not free it.
const ControlLayout* FindControlLayout(int id) {
  for (const ControlLayout& control : kControlTable)
    if (control.id == id) return &control;
  // Reached for ids without a row, such as idDirectoryTree1, so callers have to check for null.
  return nullptr;
}

}  // namespace snaplark::win32
