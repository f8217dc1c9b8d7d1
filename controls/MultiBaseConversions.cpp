/*
 * Converts 32-bit integers to and from decimal, hexadecimal and binary text, and filters the keys
 * typed into such a field. ValueToText and TextToValue choose the conversion by base. Hexadecimal
 * and binary work on the unsigned bit pattern, so negative numbers need no sign there: -1 becomes
 * FFFFFFFF and reads back as -1.
 */
#include "controls/MultiBaseConversions.h"

#include <limits>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

constexpr char kHexDigitTable[] = "0123456789ABCDEF";
constexpr char32_t kBackspace = 8;

bool IsDecDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsUpCaseHexLetter(char32_t c) { return c >= 'A' && c <= 'F'; }
bool IsLowCaseHexLetter(char32_t c) { return c >= 'a' && c <= 'f'; }
bool IsHexDigit(char32_t c) { return IsDecDigit(c) || IsUpCaseHexLetter(c) || IsLowCaseHexLetter(c); }
bool IsBinDigit(char32_t c) { return c == '0' || c == '1'; }

std::uint32_t HexDigitValue(char c) {
  if (IsDecDigit(static_cast<unsigned char>(c))) return static_cast<std::uint32_t>(c - '0');
  if (IsUpCaseHexLetter(static_cast<unsigned char>(c))) return static_cast<std::uint32_t>(c - 'A' + 10);
  if (IsLowCaseHexLetter(static_cast<unsigned char>(c))) return static_cast<std::uint32_t>(c - 'a' + 10);
  return 0;
}

std::int32_t AsSigned(std::uint32_t pattern) { return static_cast<std::int32_t>(pattern); }

}  // namespace

std::string StripLeadingZeros(const std::string& text) {
  const std::size_t first = text.find_first_not_of('0');
  // Text of zeros only, and empty text too, still has to leave a digit to convert.
  if (first == std::string::npos) return "0";
  return text.substr(first);
}

std::string GetHexString(std::int32_t value) {
  const auto pattern = static_cast<std::uint32_t>(value);
  std::string text(8, '0');
  for (std::size_t i = 0; i < 8; ++i) {
    // The first digit comes from the top four bits (shift 28), the last from the bottom four
    // (shift 0): 26 gives 0000001A.
    const unsigned shift = static_cast<unsigned>(28 - 4 * i);
    text[i] = kHexDigitTable[(pattern >> shift) & 0xFu];
  }
  return text;
}

std::string GetBinString(std::int32_t value) {
  const auto pattern = static_cast<std::uint32_t>(value);
  std::string text(32, '0');
  for (std::size_t i = 0; i < 32; ++i) {
    if ((pattern >> (31 - i)) & 1u) text[i] = '1';
  }
  return text;
}

std::int32_t HexStrToInt(const std::string& text) {
  if (text.size() > 8) return 0;
  std::uint32_t pattern = 0;
  // A character that is not a digit still shifts the pattern and adds 0, so "1G" reads as 16.
  // Eight digits fill the 32 bits exactly, hence the length limit above.
  for (const char c : text) pattern = (pattern << 4) + HexDigitValue(c);
  return AsSigned(pattern);
}

std::int32_t BinStrToInt(const std::string& text) {
  if (text.size() > 32) return 0;
  std::uint32_t pattern = 0;
  // Each character doubles the pattern and adds its bit: "101" passes through 1 and 2 to 5.
  for (const char c : text) pattern = (pattern << 1) + (c == '1' ? 1u : 0u);
  return AsSigned(pattern);
}

std::int32_t StrToInt(const std::string& text) {
  const auto fail = [&text]() -> std::int32_t {
    throw EConvertError("'" + text + "' is not a valid integer value");
  };
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  if (pos == text.size()) return fail();
  // Accumulate as a negative number so that the minimum value fits.
  std::int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c < '0' || c > '9') return fail();
    magnitude = magnitude * 10 + (c - '0');
    // Checked after each digit, so the 64-bit sum cannot overflow however long the text.
    // 2147483648 is let through because it is valid after a minus sign; the check after the loop
    // rejects it without one.
    if (magnitude > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return fail();
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return fail();
  return static_cast<std::int32_t>(value);
}

std::string ValueToText(std::int32_t value, TBase base) {
  switch (base) {
    case bHEX: return GetHexString(value);
    case bBIN: return GetBinString(value);
    case bDEC: break;
  }
  return std::to_string(value);
}

std::int32_t TextToValue(const std::string& text, TBase base) {
  if (text.empty()) return 0;
  // Stripping comes before the length limits: "00000000FF" has ten characters and would read as 0,
  // but as "FF" it gives 255. In "-05" the minus stops the stripping, and StrToInt copes with the
  // zero.
  const std::string stripped = StripLeadingZeros(text);
  switch (base) {
    case bHEX: return HexStrToInt(stripped);
    case bBIN: return BinStrToInt(stripped);
    case bDEC: break;
  }
  return StrToInt(stripped);
}

bool IsKeyAccepted(char32_t key, TBase base, int selectionStart) {
  if (key == kBackspace) return true;
  switch (base) {
    // Only the key and its position are judged, not the resulting text, so a lone "-" can be typed
    // although StrToInt raises on it.
    case bDEC: return IsDecDigit(key) || (key == '-' && selectionStart == 0);
    case bHEX: return IsHexDigit(key);
    case bBIN: return IsBinDigit(key);
  }
  return false;
}

}  // namespace snaplark
