// The folder tree's selection rules over a tree that records its nodes.
#include "pages/FolderTreeSelection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/TempFolder.h"

namespace snaplark {
namespace {

// Counts the calls as well as keeping the last folder, so a test can tell a path applied twice
// from one applied once.
class RecordingTree : public TFolderTreeSelection {
 public:
  std::string selected;
  int selections = 0;

 protected:
  bool SelectFolderNode(const std::string& folder) override {
    selected = folder;
    ++selections;
    return true;
  }
  std::string SelectedFolderNode() const override { return selected; }
};

TEST(FolderTreeSelection, APathSetBeforeTheTreeFillsIsAppliedWhenItFills) {
  testing::TempFolder folder;
  RecordingTree tree;
  // The path is held back until TreeFilled, which hands it over once; the second TreeFilled below
  // finds nothing waiting.
  tree.SetSelection(folder.Path().string());
  EXPECT_EQ(tree.selections, 0);
  EXPECT_EQ(tree.GetSelection(), "");  // no window yet
  tree.TreeFilled();
  EXPECT_EQ(tree.GetSelection(), folder.Path().string());
  tree.TreeFilled();  // filling once more applies nothing again
  EXPECT_EQ(tree.selections, 1);
}

TEST(FolderTreeSelection, EmptyTextAndPathsThatAreNoFolderLeaveTheSelection) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder / "sub");
  { std::ofstream(folder / "file.txt") << "x"; }
  RecordingTree tree;
  tree.TreeFilled();
  tree.SetSelection(folder.Path().string());
  // An empty text, a file and a missing path are all refused before the tree is called, which is
  // why the count stays at 1.
  for (const std::string& path : {std::string(), folder / "file.txt", folder / "nowhere"}) {
    tree.SetSelection(path);
    EXPECT_EQ(tree.GetSelection(), folder.Path().string()) << path;
  }
  EXPECT_EQ(tree.selections, 1);
}

TEST(FolderTreeSelection, TheTreeIsHandedACleanAbsolutePath) {
  testing::TempFolder folder;
  std::filesystem::create_directories(folder / "a/b");
  RecordingTree tree;
  tree.TreeFilled();
  tree.SetSelection(folder / "a/b/");
  EXPECT_EQ(tree.selected, folder / "a/b");
  // The "." is dropped, "b/.." cancels out and the doubled slash collapses, leaving a/b.
  tree.SetSelection(folder / "a/./b/..//b");
  EXPECT_EQ(tree.selected, folder / "a/b");
  // A relative path is resolved against the current folder. That folder belongs to the whole
  // process, so it is put back before anything is checked.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  tree.SetSelection("a");
  std::filesystem::current_path(before);
  EXPECT_EQ(tree.selected, folder / "a");
  // The root keeps its slash, although a trailing slash is removed from other paths.
  tree.SetSelection("/");
  EXPECT_EQ(tree.selected, "/");
}

}  // namespace
}  // namespace snaplark
