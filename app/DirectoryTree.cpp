/*
 * Shows the disk's folders in a tree view over a file system model and passes selection requests
 * to a rule object. That object calls back through SelectFolderNode and SelectedFolderNode to
 * touch the tree, and learns from showEvent that the tree is on screen.
 */
#include "app/DirectoryTree.h"

#include <QFileSystemModel>
#include <QHeaderView>

namespace snaplark {

TDirectoryTree::TDirectoryTree(QWidget* parent) : QTreeView(parent), model_(new QFileSystemModel(this)) {
  model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot | QDir::Hidden);
  model_->setReadOnly(true);
  model_->setRootPath(QDir::rootPath());
  setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  header()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  // setModel installs a new selection model, so this connection has to come after it.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDirectoryTree::Changed);
}

void TDirectoryTree::SetSelection(const QString& path) { selection_.SetSelection(path.toStdString()); }

QString TDirectoryTree::GetSelection() const { return QString::fromStdString(selection_.GetSelection()); }

bool TDirectoryTree::Selection::SelectFolderNode(const std::string& folder) {
  const QModelIndex index = tree_.model_->index(QString::fromStdString(folder));
  // A path the model does not know leaves the current folder selected.
  if (!index.isValid()) return false;
  tree_.setCurrentIndex(index);
  tree_.scrollTo(index);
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
