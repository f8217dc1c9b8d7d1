/*
 * Implements IVireoFormView in memory, so that page logic runs without a window. Tests read and
 * write the public members directly, while the logic goes through the overrides, many of which add
 * a line to the caller's log. The timers are given the same log, so one list shows the order of
 * events across both. A direct write to a member raises no hook; SetActivePage and
 * SetNumberFieldText do, once the new value is stored. The log is held by reference and must
 * outlive the object.
 */
#pragma once
// A window shell for unit tests of the page logic: controls as plain values,
// timers on a stepped clock, and a log of what the logic asked for. Like a
// real shell it raises a field's change when its text changes and a page's
// show when another page becomes active (the hooks the test wires).
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pages/VireoFormView.h"
#include "tests/sequence/SteppedClock.h"

namespace snaplark::testing {

class FakeVireoFormView final : public IVireoFormView {
  std::vector<std::string>& log_;  // first: the timers below write to it

 public:
  // Timers 1 and 2 start enabled. The log is cleared last, so that lines from this set-up do not
  // show up in a test's expectations; anything the caller had put in it goes too.
  explicit FakeVireoFormView(std::vector<std::string>& log) : log_(log) {
    timer1.SetEnabled(true);
    timer2.SetEnabled(true);
    timer4.SetInterval(100);
    timer5.SetInterval(5000);
    log_.clear();
  }

  // Stands before the timers because their initialisers use it, and members are initialised in the
  // order they are declared.
  SteppedClock clock;
  SteppedTimer timer1{"Timer1", clock, log_};
  SteppedTimer timer2{"Timer2", clock, log_};
  SteppedTimer timer3{"Timer3", clock, log_};
  SteppedTimer timer4{"Timer4", clock, log_};
  SteppedTimer timer5{"Timer5", clock, log_};

  // The controls' values.
  std::optional<TVireoPage> activePage;
  bool visible = true;
  WindowId ownWindow = 99;
  std::vector<WindowListItem> listItems;
  std::optional<std::size_t> listSelection;
  // Indexed by the value of TNumberField, so fields[2] is LabeledEdit3.
  std::array<std::string, 5> fields{"0", "0", "0", "0", "0"};
  std::array<bool, 5> fieldEnabled{true, true, true, true, true};
  std::map<TCheckBoxControl, bool> checked{{TCheckBoxControl::AutoSave, false},
                                           {TCheckBoxControl::Information, false},
                                           {TCheckBoxControl::Multiple, false}};
  std::map<TCheckBoxControl, bool> boxEnabled{{TCheckBoxControl::AutoSave, true},
                                              {TCheckBoxControl::Information, false},
                                              {TCheckBoxControl::Multiple, false}};
  std::optional<std::string> formatItem = std::string("JPG");
  std::string prefix = "image";
  std::string directoryName;
  // Set by the test alone: SetFolderTreeSelection writes a log line and leaves this as it is.
  std::string treeSelection;  // what the tree reports
  bool timerTriggerChecked = false;
  bool saveButtonEnabled = true;
  std::string settingsPath;
  // The save dialog's answer; nothing stands for Cancel.
  std::optional<std::string> dialogAnswer;

  // Hooks a shell's wiring would connect to the logic.
  std::function<void(TVireoPage)> onPageShown;
  std::function<void(TNumberField)> onFieldChanged;

  // Returns a reference, so a test can change a text without raising onFieldChanged.
  std::string& Field(TNumberField field) { return fields[static_cast<std::size_t>(field)]; }

  ITimer& Timer1() override { return timer1; }
  ITimer& Timer2() override { return timer2; }
  ITimer& Timer3() override { return timer3; }
  ITimer& Timer4() override { return timer4; }
  ITimer& Timer5() override { return timer5; }

  // The call is logged even when the page is already active, but the hook runs only on a change.
  // The page is stored first, so a handler sees the new one. While activePage is empty it equals
  // no page, and the first call always runs the hook.
  void SetActivePage(TVireoPage page) override {
    log_.push_back("page " + std::to_string(static_cast<int>(page)));
    if (activePage == page) return;
    activePage = page;
    if (onPageShown) onPageShown(page);
  }
  void SetMainWindowVisible(bool shown) override {
    visible = shown;
    log_.push_back(shown ? "show" : "hide");
  }
  WindowId OwnWindow() override { return ownWindow; }
  void ShowMessageBox(const std::string& text, const std::string& caption) override {
    log_.push_back("box " + caption + ": " + text);
  }
  void AboutPageResize() override { log_.push_back("about resize"); }
  void SettingsPageResize() override { log_.push_back("settings resize"); }

  void SetWindowListItems(const std::vector<WindowListItem>& items, std::optional<std::size_t> selected) override {
    listItems = items;
    listSelection = selected;
    log_.push_back("list " + std::to_string(items.size()));
  }
  std::optional<WindowId> SelectedListWindow() override {
    // An index left over from a longer list counts as no selection: index 2 in a list of two items
    // gives nullopt.
    if (!listSelection || *listSelection >= listItems.size()) return std::nullopt;
    return listItems[*listSelection].window;
  }

  std::string NumberFieldText(TNumberField field) override { return Field(field); }
  void SetNumberFieldText(TNumberField field, const std::string& text) override {
    log_.push_back("field " + std::to_string(static_cast<int>(field) + 1) + " " + text);
    // Compared before the store and raised after it, so the handler reads the new text and may
    // correct it by calling back in here. Typing "1" can thus become "3" before the outer call
    // returns. The log counts fields from 1, so LabeledEdit3 appears as "field 3".
    const bool changed = Field(field) != text;
    Field(field) = text;
    if (changed && onFieldChanged) onFieldChanged(field);
  }
  void SetNumberFieldEnabled(TNumberField field, bool enabled) override {
    fieldEnabled[static_cast<std::size_t>(field)] = enabled;
  }

  bool Checked(TCheckBoxControl box) override { return checked[box]; }
  void SetChecked(TCheckBoxControl box, bool value) override { checked[box] = value; }
  void SetCheckBoxEnabled(TCheckBoxControl box, bool enabled) override { boxEnabled[box] = enabled; }
  std::optional<std::string> FileFormatItem() override { return formatItem; }
  std::string PrefixText() override { return prefix; }
  std::string DirectoryNameText() override { return directoryName; }
  void SetDirectoryNameText(const std::string& text) override { directoryName = text; }
  void SetFolderTreeSelection(const std::string& path) override { log_.push_back("tree select " + path); }
  std::string FolderTreeSelection() override { return treeSelection; }

  void CheckTimerTrigger() override { timerTriggerChecked = true; }
  void SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) override {
    log_.push_back(std::string("hot key trigger ") + (available ? "on" : "off") + " " + toolTip);
  }
  void SetSaveButtonEnabled(bool enabled) override { saveButtonEnabled = enabled; }
  void PreviewChanged() override { log_.push_back("preview"); }

  std::optional<std::string> ExecuteSaveDialog(const std::string& initialDir, const std::string& filter) override {
    // An empty folder leaves two blanks in a row after "dialog", which expected log lines have to
    // repeat.
    log_.push_back("dialog " + initialDir + " " + filter);
    return dialogAnswer;
  }
  std::string SettingsFilePath() override { return settingsPath; }
  void FileWritten(const std::string& fileName, bool partOfRepeat) override {
    log_.push_back("written " + fileName + (partOfRepeat ? " repeat" : ""));
  }

};

}  // namespace snaplark::testing
