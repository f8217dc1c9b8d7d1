#include "app/DirectoryTree.h"

#include <QFileInfo>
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
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDirectoryTree::Changed);
}

void TDirectoryTree::SetSelection(const QString& path) {
  if (path.isEmpty()) return;
  if (!filled_) {
    pendingSelection_ = path;
    return;
  }
  ApplySelection(path);
}

QString TDirectoryTree::GetSelection() const {
  if (!filled_) return QString();
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return QString();
  return model_->filePath(current);
}

void TDirectoryTree::ApplySelection(const QString& path) {
  const QFileInfo info(path);
  if (!info.isDir()) return;
  const QModelIndex index = model_->index(QDir::cleanPath(info.absoluteFilePath()));
  if (!index.isValid()) return;
  setCurrentIndex(index);
  scrollTo(index);
}

void TDirectoryTree::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  if (filled_) return;
  filled_ = true;
  if (!pendingSelection_.isEmpty()) ApplySelection(pendingSelection_);
  pendingSelection_.clear();
}

}  // namespace snaplark
