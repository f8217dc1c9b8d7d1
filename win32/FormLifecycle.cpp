// Start-up and shutdown of the main window: settings file and hot keys.
#include <vector>

#include "capture/sequence/CaptureTexts.h"
#include "imaging/win32/WideText.h"
#include "platform/IniFile.h"
#include "win32/TVireoForm1.h"

namespace snaplark::win32 {

namespace {

// The first call, with no buffer, returns the length needed; the second returns the length without
// the terminator, which cuts the string to the path itself.
std::string CurrentDirectory() {
  std::vector<wchar_t> folder(::GetCurrentDirectoryW(0, nullptr) + 1, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  return Utf8FromWide(std::wstring(folder.data(), length));
}

}  // namespace

// Needs the controls built by CreatePages, since it fills and reads them through Control().
void TVireoForm1::FormCreate() {
  std::string location;
  {
    TIniFile settings(settingsPath_);
    location = settings.ReadString("Save", "Location", CurrentDirectory());
  }
  RefreshWindowList();
  SetActivePage(PageId::About);
  SetWindowTextTo(Control(idDirectoryName), location);
  // The tree and the save dialog take the folder from the edit field, not from the setting, so all
  // three start with the same text.
  DirectoryTree1.SetSelection(WindowTextOf(Control(idDirectoryName)));
  SavePictureDialogInitialDir = WideFromUtf8(WindowTextOf(Control(idDirectoryName)));
  ::SendMessageW(Control(idRadioButton1), BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageW(Control(idRadioButton2), BM_SETCHECK, BST_UNCHECKED, 0);
  FHotKeyMode = false;
  LabeledEdit5.SetValue(5);
  FCaptureMode = 0;

  // The platform's hot keys deliver WM_HOTKEY to this thread's queue; the
  // message loop hands it to Dispatch.
  IHotKeys& hotKeys = platform_.HotKeys();
  // Either registration may be refused, so the results are kept and passed on to the capture
  // sequencer.
  holdsPause_ = hotKeys.RegisterHotKey(kHotKeyPause, HotKey::Pause);
  holdsPrintScreen_ = hotKeys.RegisterHotKey(kHotKeyPrint, HotKey::PrintScreen);
  captureSequencer_.SetHeldHotKeys(holdsPause_, holdsPrintScreen_);
}

// Must run while the controls still exist: the folder saved for the next start is read from the
// edit field.
void TVireoForm1::FormDestroy() {
  IHotKeys& hotKeys = platform_.HotKeys();
  hotKeys.UnregisterHotKey(kHotKeyPause);
  hotKeys.UnregisterHotKey(kHotKeyPrint);
  TIniFile settings(settingsPath_);
  settings.WriteString("Save", "Location", WindowTextOf(Control(idDirectoryName)));
}

}  // namespace snaplark::win32
