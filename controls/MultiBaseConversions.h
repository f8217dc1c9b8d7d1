#pragma once
#include <cstdint>
#include <string>

namespace snaplark {

// The bases a TMultiBaseEdit writes its number in.
enum TBase : std::uint8_t { bDEC = 0, bHEX = 1, bBIN = 2 };

// Drops every '0' at the start; "0" when nothing is left. Any other
// character (a '-' included) ends the stripping.
std::string StripLeadingZeros(const std::string& text);

// Exactly 8 capital hexadecimal digits of the 32-bit pattern (-1 -> FFFFFFFF).
std::string GetHexString(std::int32_t value);

// Exactly 32 binary digits of the 32-bit pattern, most significant first.
std::string GetBinString(std::int32_t value);

// Up to 8 hexadecimal digits as a 32-bit pattern; longer text reads as 0 and
// characters outside the base count as digit 0.
std::int32_t HexStrToInt(const std::string& text);

// Up to 32 binary digits as a 32-bit pattern; longer text reads as 0 and any
// character other than '1' counts as 0.
std::int32_t BinStrToInt(const std::string& text);

// A decimal integer within the signed 32-bit range: an optional sign and at
// least one digit, nothing else. Raises EConvertError
// "'<text>' is not a valid integer value" otherwise.
std::int32_t StrToInt(const std::string& text);

// The value written in the base: plain decimal, GetHexString or GetBinString.
std::string ValueToText(std::int32_t value, TBase base);

// The text read in the base: empty text is 0; otherwise the leading zeros are
// stripped and the rest converted (decimal may raise EConvertError).
std::int32_t TextToValue(const std::string& text, TBase base);

// The typing filter: whether a typed character may reach the field, given the
// start of the selection (or the caret) in characters.
bool IsKeyAccepted(char32_t key, TBase base, int selectionStart);

}  // namespace snaplark
