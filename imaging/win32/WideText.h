#pragma once
#include <string>

namespace snaplark::win32 {

// UTF-8 inside, UTF-16 at the Windows boundary. Invalid sequences become
// U+FFFD rather than failing.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

}  // namespace snaplark::win32
