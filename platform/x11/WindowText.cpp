/*
 * Reads a window's title as UTF-8, cut to a number of characters. GetWindowText prefers the UTF-8
 * netWmName property and falls back to WM_NAME, whose type decides how its bytes are read. Either
 * way the text ends at the first NUL, is converted if need be, and only then cut, so the limit
 * counts characters of the result rather than bytes of the property.
 */
#include "platform/x11/X11Windows.h"

namespace snaplark::x11 {

std::string CutToCharacters(const std::string& utf8, std::size_t maxChars) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Count lead bytes; continuation bytes (10xxxxxx) belong to the character before.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0u) != 0x80u) {
      // The cut falls on the lead byte of the first character too many, so no multi-byte sequence
      // is split.
      if (characters == maxChars) return utf8.substr(0, i);
      ++characters;
    }
  }
  return utf8;
}

std::string TitleBytesToUtf8(const std::string& bytes, bool isLatin1) {
  const std::string text = bytes.substr(0, bytes.find('\0'));
  if (!isLatin1) return text;
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // A byte from 0x80 up becomes two: 0xE9 gives 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string X11Windows::GetWindowText(WindowId window, std::size_t maxChars) {
  if (window == kNoWindow) return {};
  const Atoms& a = x_.Atom();
  if (auto name = x_.Property8(window, a.netWmName); name && name->second == a.utf8String) {
    return CutToCharacters(TitleBytesToUtf8(name->first, false), maxChars);
  }
  auto name = x_.Property8(window, XCB_ATOM_WM_NAME);
  if (!name) return {};
  // STRING and COMPOUND_TEXT without escapes are ISO 8859-1; UTF8_STRING is UTF-8.
  const bool latin1 = name->second != a.utf8String;
  std::string bytes = name->first;
  if (name->second == a.compoundText) {
    // Drop the character-set switches (ESC, intermediates, final byte).
    std::string plain;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\x1b') {
        ++i;
        while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) < 0x30)) ++i;
        // The loop's own ++i steps over the final byte: for ESC ( B, i stands on the B here.
        continue;
      }
      plain += bytes[i];
    }
    bytes = plain;
  }
  return CutToCharacters(TitleBytesToUtf8(bytes, latin1), maxChars);
}

}  // namespace snaplark::x11
