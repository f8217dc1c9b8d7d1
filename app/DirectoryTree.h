#pragma once
#include <QString>
#include <QTreeView>
#include <string>

#include "pages/FolderTreeSelection.h"

class QFileSystemModel;

namespace snaplark {

// A tree of the file system's folders (no files) for choosing the save folder.
class TDirectoryTree : public QTreeView {
  Q_OBJECT

 public:
  explicit TDirectoryTree(QWidget* parent = nullptr);

  // Selects the folder and scrolls it into view, by the folder tree's rules
  // (TFolderTreeSelection): the tree fills itself at its first showing.
  void SetSelection(const QString& path);
  // The selected folder's path; empty when nothing is selected or the tree
  // has not been shown yet.
  QString GetSelection() const;

 signals:
  // The selection moved to another folder: OnChange.
  void Changed();

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The selection rules over this tree's nodes.
  class Selection : public TFolderTreeSelection {
   public:
    explicit Selection(TDirectoryTree& tree) : tree_(tree) {}

   protected:
    bool SelectFolderNode(const std::string& folder) override;
    std::string SelectedFolderNode() const override;

   private:
    TDirectoryTree& tree_;
  };

  // Brings a chosen folder back into view after the model's rows change,
  // while following_: from a selection made by SetSelection until the user
  // scrolls, clicks or types in the tree.
  void FollowSelectionSoon();

  QFileSystemModel* model_;
  Selection selection_{*this};
  bool following_ = false;
};

}  // namespace snaplark
