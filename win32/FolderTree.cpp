/*
 * Fills a tree view with the drives and their folders, reading a folder's subfolders only when its
 * node is expanded or a selection has to pass through it. Each node's lParam records whether that
 * has happened, so no node is filled twice. Paths are not stored: they are put together from the
 * node texts on the way up to the root. A selection set before Attach is held in `pending_` and
 * carried out once the drives are in the tree.
 */
#include "win32/FolderTree.h"

#include <vector>

#include "imaging/win32/WideText.h"

namespace snaplark::win32 {

namespace {

// lParam of a node: 0 until its subfolders have been read.
constexpr LPARAM kUnread = 0;
// Set even when no subfolder was found, so an empty or unreadable folder is not searched again.
constexpr LPARAM kRead = 1;

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // The failure value has all bits set, so the directory bit alone would make a missing path look
  // like a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring WithBackslash(std::wstring path) {
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return path;
}

// The subfolders of a folder, hidden and system ones left out, in the
// file system's order.
std::vector<std::wstring> SubfoldersOf(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW((WithBackslash(folder) + L"*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchLimitToDirectories, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    // The search flag for directories is only a hint that a file system may ignore, so files are
    // filtered out here too. `continue` goes on to the loop's condition and so still fetches the
    // next entry.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name == L"." || name == L"..") continue;
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) continue;
    names.push_back(name);
  } while (::FindNextFileW(search, &found) != FALSE);
  ::FindClose(search);
  return names;
}

}  // namespace

void FolderTree::Attach(HWND tree) {
  tree_ = tree;
  wchar_t drives[512];
  const DWORD length = ::GetLogicalDriveStringsW(static_cast<DWORD>(std::size(drives)), drives);
  // The buffer holds strings one after another, each ended by a zero, with an empty one at the
  // end. "C:\" has 3 characters, so the next drive starts 4 further on.
  for (const wchar_t* drive = drives; length > 0 && *drive != L'\0'; drive += ::lstrlenW(drive) + 1)
    AddItem(TVI_ROOT, drive);
  if (!pending_.empty()) Select(pending_);
  pending_.clear();
}

HTREEITEM FolderTree::AddItem(HTREEITEM parent, const std::wstring& name) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(name.c_str());
  insert.item.cChildren = 1;  // a button until the node is read
  insert.item.lParam = kUnread;
  return reinterpret_cast<HTREEITEM>(::SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

std::wstring FolderTree::ItemText(HTREEITEM item) const {
  wchar_t text[MAX_PATH] = L"";
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = MAX_PATH;
  ::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

std::wstring FolderTree::PathOf(HTREEITEM item) const {
  std::wstring path;
  // Climbs from the node to its drive. For Temp in Users on drive C the path grows from "Temp" to
  // "Users\Temp" and then "C:\Users\Temp".
  while (item != nullptr) {
    const std::wstring name = ItemText(item);
    const auto parent = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
    // A drive keeps its backslash ("C:\"); a folder joins with one.
    path = path.empty() ? name : WithBackslash(name) + path;
    item = parent;
  }
  return path;
}

void FolderTree::FillChildren(HTREEITEM item) {
  TVITEMW data{};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  ::SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  // Without this check a second expansion would add every subfolder again.
  if (data.lParam == kRead) return;
  const std::vector<std::wstring> names = SubfoldersOf(PathOf(item));
  for (const std::wstring& name : names) AddItem(item, name);
  data.mask = TVIF_PARAM | TVIF_CHILDREN;
  data.lParam = kRead;
  // Takes away the expand button that AddItem gave the node in advance if there turned out to be
  // nothing below it.
  data.cChildren = names.empty() ? 0 : 1;
  ::SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
}

void FolderTree::ItemExpanding(const NMTREEVIEWW& change) {
  if (change.action == TVE_EXPAND) FillChildren(change.itemNew.hItem);
}

HTREEITEM FolderTree::ChildNamed(HTREEITEM parent, const std::wstring& name) {
  // TVI_ROOT is a marker and not a real node, so the first drive has to be asked for with
  // TVGN_ROOT instead of TVGN_CHILD.
  auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(
      tree_, TVM_GETNEXTITEM, parent == TVI_ROOT ? TVGN_ROOT : TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
  while (item != nullptr) {
    // Case is ignored, as is usual for Windows file names, so a path typed in another case still
    // finds its node.
    if (::CompareStringOrdinal(ItemText(item).c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL) return item;
    item = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
  }
  return nullptr;
}

void FolderTree::Select(const std::wstring& folder) {
  // The full path, split into the drive ("C:\") and its folder names.
  wchar_t full[MAX_PATH * 4];
  const DWORD length = ::GetFullPathNameW(folder.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  // A result as large as the buffer or larger means that the path did not fit. Such a path, or one
  // that is not an existing folder, leaves the selection as it is.
  if (length == 0 || length >= std::size(full) || !IsFolder(full)) return;
  std::wstring path(full, length);
  if (path.size() < 3 || path[1] != L':') return;  // network paths are not in the tree
  HTREEITEM item = ChildNamed(TVI_ROOT, path.substr(0, 3));
  std::size_t start = 3;
  // For "C:\Users\Temp" the first round takes characters 3 to 7, "Users", and the second 9 to 12,
  // "Temp". `start` is then 14, past the length of 13, and the loop ends.
  while (item != nullptr && start < path.size()) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    // The node may never have been expanded, so its subfolders are read before the next name is
    // looked up among them.
    FillChildren(item);
    item = ChildNamed(item, name);
  }
  // Hidden and system folders are not in the tree, so a path through one of them ends here and the
  // selection does not change.
  if (item == nullptr) return;
  ::SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  ::SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
}

void FolderTree::SetSelection(const std::string& path) {
  if (path.empty()) return;
  // There is no control to select in yet, so the path waits for Attach. A later call before then
  // replaces it.
  if (tree_ == nullptr) {
    pending_ = WideFromUtf8(path);
    return;
  }
  Select(WideFromUtf8(path));
}

std::string FolderTree::GetSelection() const {
  if (tree_ == nullptr) return {};
  const auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (item == nullptr) return {};
  return Utf8FromWide(PathOf(item));
}

}  // namespace snaplark::win32
