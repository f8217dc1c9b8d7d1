#include "app/DirectoryTree.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

namespace snaplark {

TDirectoryTree::TDirectoryTree(QWidget* parent) : QTreeView(parent), model_(new QFileSystemModel(this)) {
  model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot | QDir::Hidden);
  model_->setReadOnly(true);
  model_->setRootPath(QDir::rootPath());
  setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  header()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDirectoryTree::Changed);
  // The model fills folders in the background: siblings that sort before a
  // chosen folder arrive after it and push it down, out of view. The chosen
  // folder is brought back into view, once the view has laid the new rows
  // out, until the user scrolls, clicks or types in the tree.
  connect(model_, &QAbstractItemModel::rowsInserted, this, &TDirectoryTree::FollowSelectionSoon);
  connect(model_, &QAbstractItemModel::layoutChanged, this, &TDirectoryTree::FollowSelectionSoon);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { following_ = false; });
}

void TDirectoryTree::FollowSelectionSoon() {
  if (!following_) return;
  QTimer::singleShot(0, this, [this] {
    if (following_ && currentIndex().isValid()) scrollTo(currentIndex());
  });
}

void TDirectoryTree::mousePressEvent(QMouseEvent* event) {
  following_ = false;
  QTreeView::mousePressEvent(event);
}

void TDirectoryTree::keyPressEvent(QKeyEvent* event) {
  following_ = false;
  QTreeView::keyPressEvent(event);
}

void TDirectoryTree::wheelEvent(QWheelEvent* event) {
  following_ = false;
  QTreeView::wheelEvent(event);
}

void TDirectoryTree::SetSelection(const QString& path) { selection_.SetSelection(path.toStdString()); }

QString TDirectoryTree::GetSelection() const { return QString::fromStdString(selection_.GetSelection()); }

bool TDirectoryTree::Selection::SelectFolderNode(const std::string& folder) {
  const QModelIndex index = tree_.model_->index(QString::fromStdString(folder));
  if (!index.isValid()) return false;
  tree_.setCurrentIndex(index);
  tree_.scrollTo(index);
  tree_.following_ = true;
  return true;
}

std::string TDirectoryTree::Selection::SelectedFolderNode() const {
  const QModelIndex current = tree_.currentIndex();
  if (!current.isValid()) return {};
  return tree_.model_->filePath(current).toStdString();
}

void TDirectoryTree::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  selection_.TreeFilled();
}

}  // namespace snaplark
