// The Windows Control page: the list of application windows, the live
// display of the chosen window's place and size, and Reposition/Resize.
#include <optional>
#include <string>

#include "imaging/win32/WideText.h"
#include "pages/WindowList.h"
#include "win32/TVireoForm1.h"

namespace snaplark::win32 {

namespace {

// Writes a number into a field's text; an unchanged text raises no change.
void ShowNumber(NumericEdit& field, std::int32_t value) { SetWindowTextTo(field.Handle(), std::to_string(value)); }

// Anything below 3 (an empty field reads 0) becomes 3.
void KeepMinimumSize(NumericEdit& field) {
  if (field.Value() < kMinimumFieldSize) field.SetValue(kMinimumFieldSize);
}

WindowId ItemWindow(HWND list, LRESULT index) {
  return static_cast<WindowId>(::SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

}  // namespace

void TVireoForm1::RefreshWindowList() {
  HWND list = Control(idProcessList);
  std::optional<WindowId> selectedWindow;
  const LRESULT selected = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected != LB_ERR) selectedWindow = ItemWindow(list, selected);

  const WindowListRefresh refresh = snaplark::RefreshWindowList(platform_.Windows(), selectedWindow, FTargetWindow);
  FTargetWindow = refresh.target;

  // Refilled in one batch at the same scroll place; selecting from here is no click.
  const LRESULT topIndex = ::SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const WindowListItem& item : refresh.items) {
    const LRESULT index =
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(item.title).c_str()));
    if (index >= 0) ::SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(item.window));
  }
  if (refresh.selected) ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(*refresh.selected), 0);
  if (topIndex != LB_ERR) ::SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(topIndex), 0);
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
}

void TVireoForm1::ProcessListClick() {
  HWND list = Control(idProcessList);
  const LRESULT selected = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  FTargetWindow = ItemWindow(list, selected);
  Timer2.SetEnabled(true);
  Timer2Timer();
}

void TVireoForm1::Timer2Timer() {
  const WindowPlacement place = ReadWindowPlacement(platform_.Windows(), FTargetWindow);
  ShowNumber(LabeledEdit1, place.top);
  ShowNumber(LabeledEdit2, place.left);
  ShowNumber(LabeledEdit3, place.width);
  ShowNumber(LabeledEdit4, place.height);
}

void TVireoForm1::LabeledEdit1Enter() {
  // Numbers being typed are not overwritten by the live display.
  Timer2.SetEnabled(false);
}

void TVireoForm1::LabeledEdit3Change() { KeepMinimumSize(LabeledEdit3); }

void TVireoForm1::LabeledEdit4Change() { KeepMinimumSize(LabeledEdit4); }

void TVireoForm1::Button3Click() {
  const PlacementResult result =
      PlaceWindow(platform_.Windows(), FTargetWindow, WindowTextOf(LabeledEdit1.Handle()),
                  WindowTextOf(LabeledEdit2.Handle()), WindowTextOf(LabeledEdit3.Handle()),
                  WindowTextOf(LabeledEdit4.Handle()));
  if (result == PlacementResult::EmptyField) return;
  // The fields show the window's real place and size again within a second.
  Timer2.SetEnabled(true);
}

}  // namespace snaplark::win32
