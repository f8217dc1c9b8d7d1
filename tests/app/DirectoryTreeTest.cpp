/*
 * Checks that the directory tree keeps a selection made before it is shown, reports an empty one
 * until then, and signals Changed only when the selected folder really changes. The folders are
 * real ones in a temporary directory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/DirectoryTree.h"

using namespace snaplark;

namespace {

TEST(DirectoryTree, RemembersTheSelectionUntilFirstShown) {
  QTemporaryDir folder;
  TDirectoryTree tree;
  tree.SetSelection(folder.path());
  EXPECT_EQ(tree.GetSelection(), "");  // no window yet
  tree.show();
  QApplication::processEvents();
  EXPECT_EQ(tree.GetSelection(), folder.path());
}

TEST(DirectoryTree, SelectsFoldersOnlyAndReportsChanges) {
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
  QFile file(folder.filePath("file.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  TDirectoryTree tree;
  tree.show();
  // The spy is attached after show, so signals from the first showing are not counted.
  QSignalSpy changed(&tree, &TDirectoryTree::Changed);
  tree.SetSelection(folder.path());
  EXPECT_EQ(tree.GetSelection(), folder.path());
  EXPECT_EQ(changed.count(), 1);

  tree.SetSelection(QString());                     // empty text does nothing
  tree.SetSelection(folder.filePath("file.txt"));   // not a folder
  tree.SetSelection(folder.filePath("nowhere"));    // does not exist
  EXPECT_EQ(tree.GetSelection(), folder.path());
  EXPECT_EQ(changed.count(), 1);

  // The trailing slash is dropped from the reported path, and this second accepted folder brings
  // the count to 2.
  tree.SetSelection(folder.filePath("sub/"));
  EXPECT_EQ(tree.GetSelection(), folder.filePath("sub"));
  EXPECT_EQ(changed.count(), 2);
}

}  // namespace
