#pragma once
// The folder tree's selection rules, shared by the window shells' trees.
#include <string>

namespace snaplark {

// A folder tree fills itself once it has a window (in the Qt window at its
// first showing). SetSelection before that remembers the path and applies it
// when the tree fills; empty text does nothing; a path that is not a folder
// leaves the selection as it was. GetSelection is empty while the tree has
// not filled or nothing is selected. A shell's tree derives from it and
// supplies the two tree operations.
class TFolderTreeSelection {
 public:
  virtual ~TFolderTreeSelection() = default;

  void SetSelection(const std::string& path);
  std::string GetSelection() const;
  // The tree has its window and its nodes: a remembered path is applied.
  void TreeFilled();
  bool Filled() const { return filled_; }

 protected:
  // Selects the node of an existing folder (an absolute, clean path) and
  // scrolls it into view; false when the tree has no such node.
  virtual bool SelectFolderNode(const std::string& folder) = 0;
  // The selected node's folder; empty when nothing is selected.
  virtual std::string SelectedFolderNode() const = 0;

 private:
  void Apply(const std::string& path);

  bool filled_ = false;
  std::string pending_;
};

}  // namespace snaplark
