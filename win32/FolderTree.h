#pragma once
// The save folder tree (DirectoryTree1): a TreeView of the drives and their
// folders, each level read from the file system when it is first expanded.
#include <windows.h>

#include <commctrl.h>

#include <string>

namespace snaplark::win32 {

class FolderTree {
 public:
  // Fills the top level (the drives) of the TreeView; applies a selection
  // asked for before.
  void Attach(HWND tree);
  HWND Handle() const { return tree_; }

  // Selects the folder's node and scrolls it into view. Empty text does
  // nothing; a path that is no folder leaves the selection as it was; before
  // the tree exists the path is remembered and applied when it fills.
  void SetSelection(const std::string& path);
  // The selected folder ("C:\", "C:\Shots"), or empty when nothing is
  // selected or the tree does not exist yet.
  std::string GetSelection() const;

  // TVN_ITEMEXPANDINGW: reads the node's subfolders on its first expansion.
  void ItemExpanding(const NMTREEVIEWW& change);

 private:
  std::wstring ItemText(HTREEITEM item) const;
  std::wstring PathOf(HTREEITEM item) const;
  HTREEITEM AddItem(HTREEITEM parent, const std::wstring& name);
  void FillChildren(HTREEITEM item);
  HTREEITEM ChildNamed(HTREEITEM parent, const std::wstring& name);
  void Select(const std::wstring& folder);

  HWND tree_ = nullptr;
  std::wstring pending_;
};

}  // namespace snaplark::win32
