// The Windows Control page: the list of application windows, the live
// display of the chosen window's place and size, and Reposition/Resize.
#include "pages/NumberFields.h"
#include "pages/VireoFormLogic.h"
#include "pages/WindowList.h"

namespace snaplark {

void TVireoFormLogic::RefreshWindowList() {
  const WindowListRefresh refresh =
      snaplark::RefreshWindowList(platform_.Windows(), view_.SelectedListWindow(), state_.FTargetWindow);
  state_.FTargetWindow = refresh.target;
  view_.SetWindowListItems(refresh.items, refresh.selected);
}

void TVireoFormLogic::ProcessListClick() {
  const std::optional<WindowId> selected = view_.SelectedListWindow();
  if (!selected) return;
  state_.FTargetWindow = *selected;
  view_.Timer2().SetEnabled(true);
  Timer2Timer();
}

void TVireoFormLogic::Timer2Timer() {
  const WindowPlacement place = ReadWindowPlacement(platform_.Windows(), state_.FTargetWindow);
  ShowNumber(TNumberField::LabeledEdit1, place.top);
  ShowNumber(TNumberField::LabeledEdit2, place.left);
  ShowNumber(TNumberField::LabeledEdit3, place.width);
  ShowNumber(TNumberField::LabeledEdit4, place.height);
}

void TVireoFormLogic::LabeledEdit1Enter() {
  // Numbers being typed are not overwritten by the live display.
  view_.Timer2().SetEnabled(false);
}

void TVireoFormLogic::LabeledEdit3Change() { KeepMinimumSize(TNumberField::LabeledEdit3); }

void TVireoFormLogic::LabeledEdit4Change() { KeepMinimumSize(TNumberField::LabeledEdit4); }

void TVireoFormLogic::Button3Click() {
  const PlacementResult result =
      PlaceWindow(platform_.Windows(), state_.FTargetWindow, view_.NumberFieldText(TNumberField::LabeledEdit1),
                  view_.NumberFieldText(TNumberField::LabeledEdit2), view_.NumberFieldText(TNumberField::LabeledEdit3),
                  view_.NumberFieldText(TNumberField::LabeledEdit4));
  if (result == PlacementResult::EmptyField) return;
  // The fields show the window's real place and size again within a second.
  view_.Timer2().SetEnabled(true);
}

void TVireoFormLogic::ShowNumber(TNumberField field, std::int32_t value) {
  SetNumberFieldValue(view_, field, value);
}

void TVireoFormLogic::KeepMinimumSize(TNumberField field) {
  // A text that does not convert raises the conversion error.
  if (NumberFieldValue(view_, field) < kMinimumFieldSize) SetNumberFieldValue(view_, field, kMinimumFieldSize);
}

}  // namespace snaplark
