// The Save Settings page's handlers, the Save button's dialog and the
// automatic file names.
#include <windows.h>

#include <commdlg.h>

#include <vector>

#include "imaging/win32/WideText.h"
#include "pages/SaveDialogName.h"
#include "saving/AutoFileName.h"
#include "saving/SaveFormats.h"
#include "saving/SaveGraphic.h"
#include "win32/TVireoForm1.h"
#include "win32/WindowsPathFolder.h"

namespace snaplark::win32 {

namespace {

// "JPEG (*.jpg)|*.jpg" as the dialog takes it: parts ended by a null character.
std::wstring DialogFilter(const std::string& filter) {
  std::wstring text = WideFromUtf8(filter);
  for (wchar_t& character : text)
    if (character == L'|') character = L'\0';
  // The dialog reads pairs of strings up to an empty one, so the list must end in two null
  // characters. The example becomes "JPEG (*.jpg)", null, "*.jpg", null, null. Callers must keep
  // the returned string alive while the dialog uses its buffer.
  text.push_back(L'\0');
  text.push_back(L'\0');
  return text;
}

}  // namespace

bool TVireoForm1::Checked(int id) const {
  return ::SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The text of the selected list item, or an empty string when nothing is selected. The buffer has
// one place more than the reported length because CB_GETLBTEXT writes a terminating null, and the
// resize removes it again.
std::string TVireoForm1::FileFormatText() const {
  HWND format = Control(idFileFormat);
  const LRESULT selected = ::SendMessageW(format, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return {};
  const LRESULT length = ::SendMessageW(format, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
  ::SendMessageW(format, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return Utf8FromWide(text);
}

void TVireoForm1::FileFormatChange() {
  if (::SendMessageW(Control(idFileFormat), CB_GETCURSEL, 0, 0) == CB_ERR) return;
  // An item that maps to no format leaves the previous FSaveFormat in force.
  if (const auto format = SaveFormatForItem(FileFormatText())) FSaveFormat = *format;
}

void TVireoForm1::SettingsPageShow() {
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
  Timer5.SetEnabled(false);
  // Run as if the box had been clicked, so FAutoSave and the two dependent controls match its
  // state whenever the page appears.
  AutoSaveClick();
  SettingsPageResize();
}

void TVireoForm1::AutoSaveClick() {
  FAutoSave = Checked(idAutoSave);
  ::EnableWindow(Control(idMultiple), FAutoSave);
  ::EnableWindow(Control(idInformation), FAutoSave);
}

void TVireoForm1::SettingsPageResize() {
  // GroupBox3 fills Panel9 (the page less the right strip) less 4 pixels;
  // the two text fields end 7 pixels inside it.
  RECT page{};
  ::GetClientRect(pages_[static_cast<std::size_t>(PageId::Settings)], &page);
  const int groupWidth = page.right - scale_(kSettingsRightStrip) - scale_(4);
  HWND group = Control(idGroupBox3);
  // Read only for the current height, which is passed back unchanged while the width follows the
  // page.
  RECT groupRect{};
  ::GetWindowRect(group, &groupRect);
  ::SetWindowPos(group, nullptr, 0, 0, groupWidth, groupRect.bottom - groupRect.top, SWP_NOMOVE | SWP_NOZORDER);
  // Each field keeps its left edge and takes the width that remains. At scale 1, a group 400 wide
  // and a field at x 20 give 400 - 20 - 7 = 373, so the field ends at 393.
  for (int id : {idPrefixEdit, idDirectoryName}) {
    const ControlLayout* layout = FindControlLayout(id);
    ::SetWindowPos(Control(id), nullptr, 0, 0, groupWidth - scale_(layout->x) - scale_(7), scale_(layout->height),
                   SWP_NOMOVE | SWP_NOZORDER);
  }
}

void TVireoForm1::DirectoryNameExit() { DirectoryTree1.SetSelection(WindowTextOf(Control(idDirectoryName))); }

void TVireoForm1::DirectoryNameKeyUp(WPARAM key) {
  if (key == VK_RETURN) DirectoryTree1.SetSelection(WindowTextOf(Control(idDirectoryName)));
}

// The tree's selection sets both the folder field and the folder where the save dialog opens. A
// field that already shows this text is not rewritten.
void TVireoForm1::DirectoryTree1Change() {
  const std::string selection = DirectoryTree1.GetSelection();
  SetWindowTextTo(Control(idDirectoryName), selection);
  SavePictureDialogInitialDir = WideFromUtf8(selection);
}

// Collects the page's controls and the last capture's position and size into one input. The folder
// and prefix are read from the fields at the time of the call, so typed text counts even before
// the tree has followed it.
std::string TVireoForm1::MakeAutoFileName() {
  TAutoNameInput input;
  input.Folder = WindowTextOf(Control(idDirectoryName));
  input.Prefix = WindowTextOf(Control(idPrefixEdit));
  input.SaveFormat = FSaveFormat;
  input.AutoSave = FAutoSave;
  input.Information = Checked(idInformation);
  input.CaptureLeft = FCaptureLeft;
  input.CaptureTop = FCaptureTop;
  input.PreviewWidth = previewBitmap_.Width();
  input.PreviewHeight = previewBitmap_.Height();
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function.
  return snaplark::MakeAutoFileName(input, FFileCounter, PathIsTaken);
}

void TVireoForm1::SaveButtonClick() {
  if (!FHaveCapture) return;
  const std::wstring filter = DialogFilter(SaveDialogFilter(FSaveFormat));
  // The dialog reads this buffer as the initial name and writes the chosen path into it. All zeros
  // means it opens with an empty name.
  std::vector<wchar_t> name(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = SavePictureDialogInitialDir.empty() ? nullptr : SavePictureDialogInitialDir.c_str();
  // The name is taken as typed: no extension added, no question before replacing.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (::GetSaveFileNameW(&dialog) == FALSE) return;

  const std::string chosen = Utf8FromWide(name.data());
  // The extension comes from the item selected in the format list, while the data written next
  // follows FSaveFormat.
  const std::string fileName = WithSaveExtension(chosen, ExtensionForItem(FileFormatText()));
  SaveGraphic(previewBitmap_, fileName, FSaveFormat);
  if (FSaveFormat == kSaveFormatGif) PreviewChanged();

  // Only a save that succeeded moves the folder field, the tree and the dialog.
  SetWindowTextTo(Control(idDirectoryName), FolderOfWindowsPath(fileName));
  // The field is set first because this line and the next read the folder back from it.
  SavePictureDialogInitialDir = WideFromUtf8(WindowTextOf(Control(idDirectoryName)));
  DirectoryTree1.SetSelection(WindowTextOf(Control(idDirectoryName)));
}

}  // namespace snaplark::win32
