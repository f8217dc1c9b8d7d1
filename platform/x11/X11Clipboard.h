#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace snaplark::x11 {

inline constexpr const char* kClipboardHelperName = "snaplark-clipboard";
inline constexpr const char* kClipboardHelperVariable = "SNAPLARK_CLIPBOARD_HELPER";

// Where the clipboard helper is found: $SNAPLARK_CLIPBOARD_HELPER when it is
// set and not empty (an absolute path to an executable file, else nothing),
// otherwise snaplark-clipboard in the running executable's private folder.
// Never $PATH or the current directory. nullopt when there is none.
std::optional<std::string> FindClipboardHelper();

// The X clipboard lives only as long as its owner: a helper program takes
// the CLIPBOARD selection and serves it after this process has ended, until
// another program takes the selection.
class X11Clipboard : public IClipboard {
 public:
  // Raises Exception "Cannot take the clipboard: <reason>" when the helper is
  // missing, cannot start, or does not confirm within a few seconds that it
  // owns the selection.
  void SetClipboard(const std::vector<ClipboardItem>& items) override;
};

}  // namespace snaplark::x11
