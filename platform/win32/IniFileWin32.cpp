// The settings file on Windows, through the system's own initialisation-file
// calls (GetPrivateProfileStringW, WritePrivateProfileStringW).
#include <windows.h>

#include <vector>

#include "imaging/win32/WideText.h"
#include "platform/IniFile.h"

namespace snaplark {

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  const std::wstring missing = L"\x1F";  // no stored value reads back as this
  std::vector<wchar_t> value(kMaxValueLength + 1, L'\0');
  const DWORD length = ::GetPrivateProfileStringW(win32::WideFromUtf8(section).c_str(),
                                                  win32::WideFromUtf8(key).c_str(), missing.c_str(), value.data(),
                                                  static_cast<DWORD>(value.size()), win32::WideFromUtf8(path_).c_str());
  const std::wstring text(value.data(), length);
  if (text == missing) return defaultValue;
  return win32::Utf8FromWide(text);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) const {
  const bool lineBreak = value.find_first_of("\r\n") != std::string::npos;
  if (lineBreak || ::WritePrivateProfileStringW(win32::WideFromUtf8(section).c_str(), win32::WideFromUtf8(key).c_str(),
                                                win32::WideFromUtf8(value).c_str(),
                                                win32::WideFromUtf8(path_).c_str()) == FALSE)
    throw EIniFileException("Unable to write to " + path_);
  // Written through to the file now, not when the system gets round to it.
  ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, win32::WideFromUtf8(path_).c_str());
}

}  // namespace snaplark
