#pragma once
#include <QString>
#include <QTreeView>

class QFileSystemModel;

namespace snaplark {

// A tree of the file system's folders (no files) for choosing the save folder.
class TDirectoryTree : public QTreeView {
  Q_OBJECT

 public:
  explicit TDirectoryTree(QWidget* parent = nullptr);

  // Selects the folder and scrolls it into view. Empty text does nothing; a
  // path that is not a folder leaves the selection as it was. Before the tree
  // has been shown the path is remembered and applied at its first showing.
  void SetSelection(const QString& path);
  // The selected folder's path; empty when nothing is selected or the tree
  // has not been shown yet.
  QString GetSelection() const;

 signals:
  // The selection moved to another folder: OnChange.
  void Changed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ApplySelection(const QString& path);

  QFileSystemModel* model_;
  bool filled_ = false;
  QString pendingSelection_;
};

}  // namespace snaplark
