/*
 * Holds back a folder selection until the tree has nodes, then hands it on as a clean absolute
 * path. Before TreeFilled, SetSelection only overwrites pending_, so the last path wins; later
 * calls go straight to Apply.
 */
#include "pages/FolderTreeSelection.h"

#include <filesystem>
#include <system_error>

namespace snaplark {

namespace {

// The folder's absolute path without "." and ".." parts, doubled separators
// or a trailing separator (the root keeps its own).
std::string CleanAbsolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return {};
  absolute = absolute.lexically_normal();
  // A trailing separator leaves an empty file name, so /data/shots/ becomes /data/shots, while /
  // has no relative path and is kept.
  if (absolute.has_relative_path() && !absolute.has_filename()) absolute = absolute.parent_path();
  return absolute.string();
}

}  // namespace

void TFolderTreeSelection::SetSelection(const std::string& path) {
  if (path.empty()) return;
  if (!filled_) {
    pending_ = path;
    return;
  }
  Apply(path);
}

std::string TFolderTreeSelection::GetSelection() const {
  if (!filled_) return {};
  return SelectedFolderNode();
}

void TFolderTreeSelection::TreeFilled() {
  if (filled_) return;
  // Set before Apply, so GetSelection already answers while the node is being selected.
  filled_ = true;
  if (!pending_.empty()) Apply(pending_);
  pending_.clear();
}

void TFolderTreeSelection::Apply(const std::string& path) {
  std::error_code error;
  // With the error code, an unreadable path gives false instead of throwing.
  if (!std::filesystem::is_directory(path, error)) return;
  const std::string folder = CleanAbsolutePath(path);
  if (!folder.empty()) SelectFolderNode(folder);
}

}  // namespace snaplark
