/*
 * Lets TVireoFormLogic drive the main window through an interface whose signatures carry only
 * standard and project types, none of Qt's. TVireoForm1 creates one adapter over itself and hands
 * it to the logic, so an event goes from the form to a logic handler and comes back here as reads
 * and writes of the window. The adapter's one field is its reference to the form.
 */
#pragma once
// The Qt window's side of the page logic: its controls, timers, boxes and
// dialog as the logic's handlers read and write them.
#include "pages/VireoFormView.h"

namespace snaplark {

class TVireoForm1;

class TQtFormView final : public IVireoFormView {
 public:
  // The form creates its controls and five timers before this object, as the timer accessors
  // return references and so need existing timers.
  explicit TQtFormView(TVireoForm1& form) : form_(form) {}

  ITimer& Timer1() override;
  ITimer& Timer2() override;
  ITimer& Timer3() override;
  ITimer& Timer4() override;
  ITimer& Timer5() override;

  void SetActivePage(TVireoPage page) override;
  void SetMainWindowVisible(bool visible) override;
  WindowId OwnWindow() override;
  void ShowMessageBox(const std::string& text, const std::string& caption) override;
  void AboutPageResize() override;
  void SettingsPageResize() override;

  void SetWindowListItems(const std::vector<WindowListItem>& items, std::optional<std::size_t> selected) override;
  std::optional<WindowId> SelectedListWindow() override;

  std::string NumberFieldText(TNumberField field) override;
  void SetNumberFieldText(TNumberField field, const std::string& text) override;
  void SetNumberFieldEnabled(TNumberField field, bool enabled) override;

  bool Checked(TCheckBoxControl box) override;
  void SetChecked(TCheckBoxControl box, bool checked) override;
  void SetCheckBoxEnabled(TCheckBoxControl box, bool enabled) override;
  std::optional<std::string> FileFormatItem() override;
  std::string PrefixText() override;
  std::string DirectoryNameText() override;
  void SetDirectoryNameText(const std::string& text) override;
  void SetFolderTreeSelection(const std::string& path) override;
  std::string FolderTreeSelection() override;

  void CheckTimerTrigger() override;
  void SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) override;
  void SetSaveButtonEnabled(bool enabled) override;
  void PreviewChanged() override;

  std::optional<std::string> ExecuteSaveDialog(const std::string& initialDir, const std::string& filter) override;
  std::string SettingsFilePath() override;
  void FileWritten(const std::string& fileName, bool partOfRepeat) override;

 private:
  // Not owned: the form owns this object through view_, declared before logic_, so the logic is
  // destroyed first.
  TVireoForm1& form_;
};

}  // namespace snaplark
