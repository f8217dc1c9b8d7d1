#pragma once
// What the main window's logic asks of a window shell (the Qt window, the
// Win32 window): the values and enabled state of the controls its handlers
// read and write, the pages, the main window's visibility, the boxes and
// dialogs, and the timers. Texts are UTF-8. A shell implements it with its
// own controls and forwards its controls' events to TVireoFormLogic.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/sequence/ITimer.h"
#include "pages/WindowList.h"
#include "platform/WindowId.h"

namespace snaplark {

// The four pages, in their order on the page control.
enum class TVireoPage : std::uint8_t { ProcessPage, SettingsPage, CapturePage, AboutPage };

// The numeric entry fields (all decimal): Top, Left, Width, Height of the
// Windows Control page and the Capture Control page's delay.
enum class TNumberField : std::uint8_t { LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5 };

// The check boxes of the Save Settings page.
enum class TCheckBoxControl : std::uint8_t { AutoSave, Information, Multiple };

class IVireoFormView {
 public:
  virtual ~IVireoFormView() = default;

  // --- Timers: Timer1 1000 ms enabled, Timer2 1000 ms enabled, Timer3 1000 ms,
  // Timer4 100 ms, Timer5 5000 ms, each tick forwarded to TimerNTimer.
  virtual ITimer& Timer1() = 0;
  virtual ITimer& Timer2() = 0;
  virtual ITimer& Timer3() = 0;
  virtual ITimer& Timer4() = 0;
  virtual ITimer& Timer5() = 0;

  // --- The main window.
  // Makes the page the active one; its show handler runs through the shell.
  virtual void SetActivePage(TVireoPage page) = 0;
  // Shows (and raises) or hides the main window, and lets the change reach
  // the screen before anything that follows.
  virtual void SetMainWindowVisible(bool visible) = 0;
  // The main window's own id, to bring it back to the foreground.
  virtual WindowId OwnWindow() = 0;
  // A modal box with a single OK button; returns when it is closed.
  virtual void ShowMessageBox(const std::string& text, const std::string& caption) = 0;
  // Lays out what depends on the page's size: the version label's place, the
  // Save Settings group's width.
  virtual void AboutPageResize() = 0;
  virtual void SettingsPageResize() = 0;

  // --- Windows Control page.
  // Refills the window list in the items' order and selects the item at
  // `selected` (nothing when empty); choosing from here raises no click.
  virtual void SetWindowListItems(const std::vector<WindowListItem>& items,
                                  std::optional<std::size_t> selected) = 0;
  // The window of the selected item, if any.
  virtual std::optional<WindowId> SelectedListWindow() = 0;

  // --- Numeric fields: their text (a change of text raises their OnChange)
  // and enabled state.
  virtual std::string NumberFieldText(TNumberField field) = 0;
  virtual void SetNumberFieldText(TNumberField field, const std::string& text) = 0;
  virtual void SetNumberFieldEnabled(TNumberField field, bool enabled) = 0;

  // --- Save Settings page.
  virtual bool Checked(TCheckBoxControl box) = 0;
  virtual void SetChecked(TCheckBoxControl box, bool checked) = 0;
  virtual void SetCheckBoxEnabled(TCheckBoxControl box, bool enabled) = 0;
  // The format box's selected item text ("BMP", "JPG", "GIF", "PNG"); nothing
  // when no item is selected.
  virtual std::optional<std::string> FileFormatItem() = 0;
  virtual std::string PrefixText() = 0;
  virtual std::string DirectoryNameText() = 0;
  virtual void SetDirectoryNameText(const std::string& text) = 0;
  // The folder tree (TFolderTreeSelection holds the rules): selecting empty
  // text does nothing, a path that is not a folder leaves the selection, a
  // tree not yet filled applies the path when it fills; the selection is
  // empty while nothing is selected or the tree is not filled.
  virtual void SetFolderTreeSelection(const std::string& path) = 0;
  virtual std::string FolderTreeSelection() = 0;

  // --- Capture Control page.
  // Ticks "Timer" (RadioButton1); its OnClick runs through the shell.
  virtual void CheckTimerTrigger() = 0;
  // The "Hot Key" choice (RadioButton2); toolTip says why it is unavailable.
  virtual void SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) = 0;
  virtual void SetSaveButtonEnabled(bool enabled) = 0;
  // The preview's picture was replaced or changed: show it at its size.
  virtual void PreviewChanged() = 0;

  // --- The save dialog: opens in `initialDir` with one filter
  // ("Description (*.ext)|*.ext"); neither adds an extension nor asks before
  // replacing. The chosen name, or nothing when cancelled.
  virtual std::optional<std::string> ExecuteSaveDialog(const std::string& initialDir,
                                                       const std::string& filter) = 0;

  // --- The settings file read at start-up and written at shutdown.
  virtual std::string SettingsFilePath() = 0;

  // --- Beyond the pages: a file was written from the window (a notice,
  // replaced in place during a repeat).
  virtual void FileWritten(const std::string& fileName, bool partOfRepeat) = 0;
};

}  // namespace snaplark
