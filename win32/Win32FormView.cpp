// What the page logic asks of the window (IVireoFormView), answered with the
// native controls: texts, checks, the window list, the folder tree, the
// preview, the boxes and the save dialog.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "imaging/win32/WideText.h"
#include "win32/TVireoForm1.h"

namespace snaplark::win32 {

namespace {

// "JPEG (*.jpg)|*.jpg" as the dialog takes it: parts ended by a null character.
std::wstring DialogFilter(const std::string& filter) {
  // The string is edited in place, so its length counts every null and the embedded ones survive
  // the return.
  std::wstring text = WideFromUtf8(filter);
  for (wchar_t& character : text)
    if (character == L'|') character = L'\0';
  // The first null ends the last part and the second, an empty part, ends the whole list: "A|*.a"
  // becomes A, null, *.a, null, null. Without the second the dialog would read on past the text.
  text.push_back(L'\0');
  text.push_back(L'\0');
  return text;
}

}  // namespace

// The last field is returned after the switch, so every path yields a valid reference, even for a
// value outside the enumeration.
NumericEdit& TVireoForm1::Field(TNumberField field) {
  switch (field) {
    case TNumberField::LabeledEdit1: return LabeledEdit1;
    case TNumberField::LabeledEdit2: return LabeledEdit2;
    case TNumberField::LabeledEdit3: return LabeledEdit3;
    case TNumberField::LabeledEdit4: return LabeledEdit4;
    case TNumberField::LabeledEdit5: break;
  }
  return LabeledEdit5;
}

HWND TVireoForm1::CheckBox(TCheckBoxControl box) const {
  switch (box) {
    case TCheckBoxControl::AutoSave: return Control(idAutoSave);
    case TCheckBoxControl::Information: return Control(idInformation);
    case TCheckBoxControl::Multiple: break;
  }
  return Control(idMultiple);
}

void TVireoForm1::SetMainWindowVisible(bool visible) {
  // Showing also raises the window without moving or sizing it, and UpdateWindow paints it at once
  // instead of waiting for the message loop.
  if (visible) {
    ::ShowWindow(window_, SW_SHOW);
    ::SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::UpdateWindow(window_);
  } else {
    ::ShowWindow(window_, SW_HIDE);
  }
  // The change reaches the screen before any wait that follows.
  platform_.System().Flush();
}

WindowId TVireoForm1::OwnWindow() { return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window_)); }

void TVireoForm1::ShowMessageBox(const std::string& text, const std::string& caption) {
  // A hidden main window is not used as owner; the box then stands alone. With an owner, that
  // window is disabled until the box closes.
  HWND owner = ::IsWindowVisible(window_) != FALSE ? window_ : nullptr;
  ::MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(), MB_OK);
}

void TVireoForm1::SettingsPageResize() {
  // GroupBox3 fills Panel9 (the page less the right strip) less 4 pixels;
  // the two text fields end 7 pixels inside it.
  RECT page{};
  ::GetClientRect(pages_[static_cast<std::size_t>(PageId::Settings)], &page);
  // A client rectangle starts at 0, so its right edge is the page's width. The constants are
  // scaled before they are subtracted because the page is measured in real pixels.
  const int groupWidth = page.right - scale_(kSettingsRightStrip) - scale_(4);
  HWND group = Control(idGroupBox3);
  RECT groupRect{};
  ::GetWindowRect(group, &groupRect);
  ::SetWindowPos(group, nullptr, 0, 0, groupWidth, groupRect.bottom - groupRect.top, SWP_NOMOVE | SWP_NOZORDER);
  // Left edge and width together must reach the group's width less 7. At a scale of 1, a group 400
  // wide and a field at x 10 give 400 - 10 - 7 = 383. Both ids need an entry in the stored layout.
  for (int id : {idPrefixEdit, idDirectoryName}) {
    const ControlLayout* layout = FindControlLayout(id);
    ::SetWindowPos(Control(id), nullptr, 0, 0, groupWidth - scale_(layout->x) - scale_(7), scale_(layout->height),
                   SWP_NOMOVE | SWP_NOZORDER);
  }
}

void TVireoForm1::SetWindowListItems(const std::vector<WindowListItem>& items, std::optional<std::size_t> selected) {
  HWND list = Control(idProcessList);
  // Refilled in one batch at the same scroll place; selecting from here is no click.
  const LRESULT topIndex = ::SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const WindowListItem& item : items) {
    const LRESULT index =
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(item.title).c_str()));
    // The row that LB_ADDSTRING reports carries the window's id, which SelectedListWindow reads
    // back. A negative result means the row was not added, so there is nothing to attach the id
    // to.
    if (index >= 0) ::SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(item.window));
  }
  // The index counts within items, so it relies on the rows standing in that same order. With no
  // value the list stays unselected, as the reset left it.
  if (selected) ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(*selected), 0);
  // This has to follow LB_SETCURSEL, which scrolls the selected row into view and would otherwise
  // override the restored place.
  if (topIndex != LB_ERR) ::SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(topIndex), 0);
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
}

std::optional<WindowId> TVireoForm1::SelectedListWindow() {
  HWND list = Control(idProcessList);
  const LRESULT selected = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return std::nullopt;
  return static_cast<WindowId>(::SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}

std::string TVireoForm1::NumberFieldText(TNumberField field) { return WindowTextOf(Field(field).Handle()); }

void TVireoForm1::SetNumberFieldText(TNumberField field, const std::string& text) {
  SetWindowTextTo(Field(field).Handle(), text);
}

void TVireoForm1::SetNumberFieldEnabled(TNumberField field, bool enabled) {
  ::EnableWindow(Field(field).Handle(), enabled);
}

bool TVireoForm1::Checked(TCheckBoxControl box) {
  // A box in the indeterminate state would count as not checked.
  return ::SendMessageW(CheckBox(box), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TVireoForm1::SetChecked(TCheckBoxControl box, bool checked) {
  ::SendMessageW(CheckBox(box), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TVireoForm1::SetCheckBoxEnabled(TCheckBoxControl box, bool enabled) { ::EnableWindow(CheckBox(box), enabled); }

std::optional<std::string> TVireoForm1::FileFormatItem() {
  HWND format = Control(idFileFormat);
  const LRESULT selected = ::SendMessageW(format, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return std::nullopt;
  const LRESULT length = ::SendMessageW(format, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
  // The reported length leaves out the closing null that CB_GETLBTEXT writes, hence one more
  // character: "JPEG" needs 5. An error is negative and counts as 0.
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
  ::SendMessageW(format, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
  // Drops the extra null again, so it does not end up in the returned string.
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return Utf8FromWide(text);
}

std::string TVireoForm1::PrefixText() { return WindowTextOf(Control(idPrefixEdit)); }

std::string TVireoForm1::DirectoryNameText() { return WindowTextOf(Control(idDirectoryName)); }

void TVireoForm1::SetDirectoryNameText(const std::string& text) { SetWindowTextTo(Control(idDirectoryName), text); }

void TVireoForm1::SetFolderTreeSelection(const std::string& path) { DirectoryTree1.SetSelection(path); }

std::string TVireoForm1::FolderTreeSelection() { return DirectoryTree1.GetSelection(); }

// BM_SETCHECK neither clears the other radio button nor reports a click, so both buttons are set
// here and the handler is called directly. The old state must be read before it is overwritten.
void TVireoForm1::CheckTimerTrigger() {
  // Ticking "Timer" runs its OnClick when that changes the choice.
  const bool wasChecked = ::SendMessageW(Control(idRadioButton1), BM_GETCHECK, 0, 0) == BST_CHECKED;
  ::SendMessageW(Control(idRadioButton1), BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageW(Control(idRadioButton2), BM_SETCHECK, BST_UNCHECKED, 0);
  if (!wasChecked) logic_->RadioButton1Click();
}

void TVireoForm1::SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) {
  HWND radio = Control(idRadioButton2);
  ::EnableWindow(radio, available);
  // The reason shows as a tool tip over the disabled choice.
  if (toolTips_ == nullptr && !available) {
    toolTips_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  }
  // There is no tool tip window while the choice has never been disabled, or when creating it
  // failed; then no entry needs removing either.
  if (toolTips_ == nullptr) return;
  std::wstring text = WideFromUtf8(toolTip);
  // An entry is identified by hwnd and uId together, so both must be the same on every call for
  // the old one to be found.
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = pages_[static_cast<std::size_t>(PageId::Capture)];
  tool.uId = reinterpret_cast<UINT_PTR>(radio);
  tool.lpszText = text.data();
  ::SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // The old entry is removed first, so repeated calls leave at most one, with the latest text. An
  // available choice or an empty text leaves none.
  if (!available && !text.empty()) ::SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TVireoForm1::SetSaveButtonEnabled(bool enabled) { ::EnableWindow(Control(idSaveButton), enabled); }

void TVireoForm1::PreviewChanged() { ScrollBox1.PictureChanged(); }

std::optional<std::string> TVireoForm1::ExecuteSaveDialog(const std::string& initialDir, const std::string& filter) {
  const std::wstring filterText = DialogFilter(filter);
  const std::wstring folder = WideFromUtf8(initialDir);
  // The buffer starts as an empty string, so the dialog opens with no name filled in. It also
  // receives the chosen path, and its size is given in characters, not bytes.
  std::vector<wchar_t> name(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_;
  // The dialog structure only borrows these pointers, so the filter, folder and name must outlive
  // the call.
  dialog.lpstrFilter = filterText.c_str();
  // Filters are counted from 1, so this preselects the first pair.
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  // The name is taken as typed: no extension added, no question before replacing.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  // Cancelling and a failure of the dialog both come back as no value.
  if (::GetSaveFileNameW(&dialog) == FALSE) return std::nullopt;
  return Utf8FromWide(name.data());
}

}  // namespace snaplark::win32
