/*
 * Checks the conversions between text and signed 32-bit numbers in decimal, hexadecimal and
 * binary, and the filter for typed characters, without any widget. Tables of inputs and expected
 * results drive most tests, and a round trip ties reading to writing. Decimal text is read
 * strictly and raises an error when malformed, while the other two bases give a number even for
 * characters they do not know.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/MultiBaseConversions.h"
#include "imaging/Exceptions.h"

using namespace snaplark;

namespace {

struct ReadCase {
  const char* text;
  TBase base;
  std::int32_t value;
};

TEST(MultiBaseConversions, ReadsTextInEachBase) {
  // A character outside the base keeps its place as digit 0: "1G" is 1 * 16 + 0 = 16, and "1x1" in
  // binary is 4 + 0 + 1 = 5. A hexadecimal "-1" is therefore 0 * 16 + 1 = 1, not a negative
  // number. Too many significant digits give 0 instead of an error.
  const ReadCase cases[] = {
      {"", bDEC, 0},
      {"", bHEX, 0},
      {"", bBIN, 0},
      {"0", bDEC, 0},
      {"0012", bDEC, 12},
      {"000", bDEC, 0},
      {"-007", bDEC, -7},
      {"2147483647", bDEC, 2147483647},
      {"-2147483648", bDEC, INT32_MIN},
      {"+5", bDEC, 5},
      {"a", bHEX, 10},
      {"A", bHEX, 10},
      {"ff", bHEX, 255},
      {"000000001", bHEX, 1},    // nine characters, the excess are leading zeros
      {"123456789", bHEX, 0},    // nine significant digits
      {"FFFFFFFF", bHEX, -1},
      {"80000000", bHEX, INT32_MIN},
      {"7FFFFFFF", bHEX, INT32_MAX},
      {"1G", bHEX, 0x10},        // a character outside the base is digit 0
      {"-1", bHEX, 0x01},
      {"11111", bBIN, 31},
      {"100000000000000000000000000000000", bBIN, 0},  // 33 characters
      {"11111111111111111111111111111111", bBIN, -1},
      {"0000000000000000000000000000000000000101", bBIN, 5},
      {"1x1", bBIN, 5},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(TextToValue(c.text, c.base), c.value) << "'" << c.text << "' base " << int(c.base);
  }
}

TEST(MultiBaseConversions, WritesValueInEachBase) {
  EXPECT_EQ(ValueToText(0, bDEC), "0");
  EXPECT_EQ(ValueToText(-42, bDEC), "-42");
  EXPECT_EQ(ValueToText(INT32_MIN, bDEC), "-2147483648");
  EXPECT_EQ(ValueToText(31, bHEX), "0000001F");
  EXPECT_EQ(ValueToText(-1, bHEX), "FFFFFFFF");
  EXPECT_EQ(ValueToText(255, bHEX), "000000FF");
  // 31 is 11111 in binary, so 27 zeros fill it up to 32 digits. Hexadecimal is padded to 8 digits
  // in the same way, and decimal is not padded.
  EXPECT_EQ(ValueToText(31, bBIN), std::string(27, '0') + "11111");
  EXPECT_EQ(ValueToText(INT32_MIN, bBIN), "1" + std::string(31, '0'));
}

TEST(MultiBaseConversions, RoundTripsEveryBase) {
  // Negative numbers survive because the padded forms hold the 32-bit pattern: -255 is written as
  // FFFFFF01 and read back as -255.
  const std::int32_t values[] = {0, 1, -1, 255, -255, 123456789, INT32_MAX, INT32_MIN};
  for (const TBase base : {bDEC, bHEX, bBIN}) {
    for (const std::int32_t v : values) EXPECT_EQ(TextToValue(ValueToText(v, base), base), v);
  }
}

TEST(MultiBaseConversions, StripLeadingZerosDropsOnlyZeros) {
  EXPECT_EQ(StripLeadingZeros("0012"), "12");
  EXPECT_EQ(StripLeadingZeros("000"), "0");
  EXPECT_EQ(StripLeadingZeros(""), "0");
  EXPECT_EQ(StripLeadingZeros("-007"), "-007");
  // Only the unbroken run of zeros at the start goes, so the zero after the x stays.
  EXPECT_EQ(StripLeadingZeros("0x0"), "x0");
}

TEST(MultiBaseConversions, BadDecimalRaisesConversionErrorWithStrippedText) {
  // 2147483648 and -2147483649 lie one step outside the 32-bit range. "00-" shows that the message
  // quotes the stripped text, here '-'.
  const char* bad[] = {"-", "--5", "12a", "2147483648", "-2147483649", "99999999999999999999", " 5", "00-"};
  for (const char* text : bad) {
    try {
      TextToValue(text, bDEC);
      ADD_FAILURE() << "'" << text << "' was accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + StripLeadingZeros(text) + "' is not a valid integer value");
    }
  }
}

TEST(MultiBaseConversions, TypingFilterPerBase) {
  struct KeyCase {
    char32_t key;
    TBase base;
    int selectionStart;
    bool accepted;
  };
  // The selection start matters for '-' in decimal, which is accepted at 0 and refused at 1.
  // Typing is narrower than reading: '+' is refused here although "+5" converts. Character 8 is
  // backspace and must pass in every base. U+0663 is a digit in Unicode, but not one of 0 to 9.
  const KeyCase cases[] = {
      {'5', bDEC, 3, true},   {'a', bDEC, 0, false}, {'-', bDEC, 0, true},  {'-', bDEC, 1, false},
      {'+', bDEC, 0, false},  {8, bDEC, 2, true},    {8, bHEX, 2, true},    {8, bBIN, 2, true},
      {'a', bHEX, 0, true},   {'A', bHEX, 0, true},  {'f', bHEX, 0, true},  {'g', bHEX, 0, false},
      {'-', bHEX, 0, false},  {'0', bBIN, 0, true},  {'1', bBIN, 0, true},  {'2', bBIN, 0, false},
      {'\r', bDEC, 0, false}, {' ', bDEC, 0, false}, {U'\u0663', bDEC, 0, false},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(IsKeyAccepted(c.key, c.base, c.selectionStart), c.accepted)
        << "key " << static_cast<unsigned>(c.key) << " base " << int(c.base) << " at " << c.selectionStart;
  }
}

}  // namespace
