// The Save Settings page's handlers, the Save button's dialog and the
// automatic file names.
#include "pages/SaveDialogName.h"
#include "pages/VireoFormLogic.h"
#include "saving/AutoFileName.h"
#include "saving/SaveGraphic.h"

namespace snaplark {

// With no item selected, or an item that matches no format, the previous FSaveFormat stays in
// force.
void TVireoFormLogic::FileFormatChange() {
  const std::optional<std::string> item = view_.FileFormatItem();
  if (!item) return;
  if (const auto format = SaveFormatForItem(*item)) state_.FSaveFormat = *format;
}

void TVireoFormLogic::AutoSaveClick() { ReadAutoSave(); }

// Multiple and Information are disabled but not unticked, so their ticks survive while automatic
// saving is off. Code that reads them must not take a tick to mean that FAutoSave is set.
void TVireoFormLogic::ReadAutoSave() {
  state_.FAutoSave = view_.Checked(TCheckBoxControl::AutoSave);
  view_.SetCheckBoxEnabled(TCheckBoxControl::Multiple, state_.FAutoSave);
  view_.SetCheckBoxEnabled(TCheckBoxControl::Information, state_.FAutoSave);
}

void TVireoFormLogic::DirectoryNameExit() { view_.SetFolderTreeSelection(view_.DirectoryNameText()); }

void TVireoFormLogic::DirectoryNameKeyUp(bool enterKey) {
  if (enterKey) view_.SetFolderTreeSelection(view_.DirectoryNameText());
}

// The field and the dialog's start folder are set from one reading of the tree, so the two agree.
void TVireoFormLogic::DirectoryTree1Change() {
  const std::string selection = view_.FolderTreeSelection();
  view_.SetDirectoryNameText(selection);
  savePictureDialogInitialDir_ = selection;
}

std::string TVireoFormLogic::MakeAutoFileName() {
  TAutoNameInput input;
  input.Folder = view_.DirectoryNameText();
  input.Prefix = view_.PrefixText();
  input.SaveFormat = state_.FSaveFormat;
  input.AutoSave = state_.FAutoSave;
  input.Information = view_.Checked(TCheckBoxControl::Information);
  input.CaptureLeft = state_.FCaptureLeft;
  input.CaptureTop = state_.FCaptureTop;
  input.PreviewWidth = previewBitmap_.Width();
  input.PreviewHeight = previewBitmap_.Height();
  // FFileCounter is handed over to be advanced, so calling this just to look at the next name can
  // use up a number.
  return snaplark::MakeAutoFileName(input, state_.FFileCounter, PathIsTaken);
}

void TVireoFormLogic::AutoSave() {
  // The name is made before the save, so the counter may have moved even when SaveGraphic throws;
  // AfterSave is then skipped and no notice appears.
  const std::string fileName = MakeAutoFileName();
  SaveGraphic(previewBitmap_, fileName, state_.FSaveFormat);
  AfterSave(fileName, view_.Checked(TCheckBoxControl::Multiple));
}

void TVireoFormLogic::SaveButtonClick() {
  if (!state_.FHaveCapture) return;
  const std::optional<std::string> chosen =
      view_.ExecuteSaveDialog(savePictureDialogInitialDir_, SaveDialogFilter(state_.FSaveFormat));
  if (!chosen) return;

  // The extension follows the format box and is compared with case: for "JPG ", "shot" becomes
  // "shot.jpg", "shot.jpg" stays, and "shot.JPG" becomes "shot.JPG.jpg".
  const std::string fileName = WithSaveExtension(*chosen, ExtensionForItem(view_.FileFormatItem().value_or("")));
  SaveGraphic(previewBitmap_, fileName, state_.FSaveFormat);
  AfterSave(fileName, false);

  // Only a save that succeeded moves the folder field, the tree and the dialog.
  view_.SetDirectoryNameText(FolderOfPath(fileName));
  savePictureDialogInitialDir_ = view_.DirectoryNameText();
  // When the chosen name has no folder part the field is now empty, and selecting empty text
  // leaves the tree as it was.
  view_.SetFolderTreeSelection(view_.DirectoryNameText());
}

void TVireoFormLogic::AfterSave(const std::string& fileName, bool partOfRepeat) {
  // A GIF save reduced the preview's colours: show what was written.
  if (state_.FSaveFormat == kSaveFormatGif) view_.PreviewChanged();
  view_.FileWritten(fileName, partOfRepeat);
}

}  // namespace snaplark
