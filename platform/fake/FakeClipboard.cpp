/*
 * Holds the fake clipboard in one function-local static that every FakePlatform shares, so what
 * one instance sets can be read or cleared through another.
 */
#include "imaging/Exceptions.h"
#include "platform/fake/FakePlatform.h"

namespace snaplark {

namespace {

std::vector<ClipboardItem>& Content() {
  static std::vector<ClipboardItem> content;
  return content;
}

}  // namespace

const std::vector<ClipboardItem>& FakePlatform::ClipboardContent() { return Content(); }

void FakePlatform::ClearClipboard() { Content().clear(); }

void FakePlatform::SetClipboard(const std::vector<ClipboardItem>& items) {
  std::string entry = "clipboard";
  for (const ClipboardItem& item : items) entry += " " + item.type;
  Record(entry);
  // Logged before this throw, while the earlier content stays as it was.
  if (!clipboardFailure_.empty()) throw Exception(clipboardFailure_);
  Content() = items;
}

}  // namespace snaplark
