#include "core/text/Str_Util.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Int_Case {
  const char* Text;
  int32_t Expected;  // -7 is the default passed in
};

// Blanks are accepted before a number but not after it. Hexadecimal may start with $, x or 0x and
// obeys the signed 32-bit range: $80000000 is 2147483648, one too many, and is refused, not
// wrapped to a negative number.
const Int_Case Int_Cases[] = {
    {"0", 0},
    {"255", 255},
    {"   42", 42},
    {"+42", 42},
    {"-1", -1},
    {"007", 7},
    {"$FF", 255},
    {"xff", 255},
    {"X10", 16},
    {"0x1A", 26},
    {"0XaB", 171},
    {"-$10", -16},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"$7FFFFFFF", 2147483647},
    // Refused: the default comes back.
    {"", -7},
    {"   ", -7},
    {"10 ", -7},
    {"\t10", -7},
    {"1 0", -7},
    {"12a", -7},
    {"abc", -7},
    {"+", -7},
    {"-", -7},
    {"$", -7},
    {"0x", -7},
    {"$G", -7},
    {"--1", -7},
    {"2147483648", -7},
    {"-2147483649", -7},
    {"$80000000", -7},
    {"99999999999999999999", -7},
    {"1.5", -7},
    {"1e3", -7},
};

TEST(Str_To_Int_Def, Table) {
  for (const auto& c : Int_Cases) EXPECT_EQ(Str_To_Int_Def(c.Text, -7), c.Expected) << "text \"" << c.Text << "\"";
}

// Where char is signed, bytes above 127 are negative, so a plain comparison with 32 would wrongly
// strip the UTF-8 bytes in the last check.
TEST(Trim, RemovesBlanksAndControlsAtBothEndsOnly) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01\x1f "), "a b");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim(" \t "), "");
  // Bytes above 32 (UTF-8 sequences) stay.
  EXPECT_EQ(Trim("\xC2\xB6x\xC2\xB6"), "\xC2\xB6x\xC2\xB6");
}

TEST(Same_Text_Ascii_Ci, IgnoresCaseOfAsciiLettersOnly) {
  EXPECT_TRUE(Same_Text_Ascii_Ci("Plant1", "pLANT1"));
  EXPECT_FALSE(Same_Text_Ascii_Ci("Plant1", "Plant2"));
  // A prefix is not a match; the lengths must agree.
  EXPECT_FALSE(Same_Text_Ascii_Ci("Plant", "Plant1"));
  // Non-ASCII letters are compared exactly: "É" is not "é".
  EXPECT_FALSE(Same_Text_Ascii_Ci("\xC3\x89", "\xC3\xA9"));
}

// The vectors of RFC 4648, and every byte value (a data address holds any bytes).
TEST(Base64, TheStandardsVectorsAndEveryByte) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [bytes, text] : vectors) EXPECT_EQ(Base64(bytes), text) << bytes;
  EXPECT_EQ(Base64(std::string("\x00\xFF\xFE\x80", 4)), "AP/+gA==");
}

}  // namespace

// What could steer a terminal or reorder a window's line is escaped; the
// characters next to those ranges, and every other one, are shown as they are.
TEST(Printable, EscapesControlsAndCutsLongTextsShort) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain caf\xC3\xA9 \xE6\x97\xA5", "plain caf\xC3\xA9 \xE6\x97\xA5"},
      {"a\x1B[2J\x07\n\tb\x7F", "a\\x1B[2J\\x07\\x0A\\x09b\\x7F"},
      {"\xC2\x80\xC2\x9B" "2J\xC2\x9F\xC2\xA0", "\\u0080\\u009B2J\\u009F\xC2\xA0"},  // C1, then no-break space
      {"\xE2\x80\xA7\xE2\x80\xAA\xE2\x80\xAE\xE2\x80\xAF", "\xE2\x80\xA7\\u202A\\u202E\xE2\x80\xAF"},
      {"\xE2\x81\xA5\xE2\x81\xA6\xE2\x81\xA9\xE2\x81\xAA", "\xE2\x81\xA5\\u2066\\u2069\xE2\x81\xAA"},
      {"\xFF\xC3(\xE2\x80", "\\xFF\\xC3(\\xE2\\x80"},  // bytes that are not UTF-8, one by one
      {"back\\slash", "back\\slash"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Printable(text), shown) << text;

  // A limit counts characters, never splits one, and says that text was left out.
  EXPECT_EQ(Printable("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9\xE2\x80\xA6");
  EXPECT_EQ(Printable("abc", 3), "abc");
  EXPECT_EQ(Printable("\xE2\x80\xAE" "abc", 1), "\\u202E\xE2\x80\xA6");
  EXPECT_EQ(Printable(std::string(512, 'w'), 80), std::string(80, 'w') + "\xE2\x80\xA6");
}

// The order of every listing of configurations: each row's names in the order people read them.
TEST(Natural_Less, OrdersNumbersByValueAndLettersWithoutCase) {
  const std::vector<std::vector<std::string>> cases = {
      {"Halle 2", "Halle 10", "Halle 100"},
      {"Halle 1 Ost", "Halle 1 West", "Halle 2"},
      {"a9b", "a10", "a10b"},
      {"alpha", "Beta", "gamma"},
      {"Halle", "Halle 1", "halle 2"},
      {"Halle 02", "Halle 2", "Halle 3"},  // the same number: still one order, never equal
      {"HALLE 2", "Halle 2", "halle 2"},   // equal but for case: byte by byte
      {"x 99999999999999999999", "x 100000000000000000000"},  // wider than any integer type
      {"2", "10", "A"},
      {"Gr\xC3\xB6\xC3\x9F" "e 9", "GR\xC3\x96\xC3\x9F" "E 10"},  // "Größe 9", "GRÖßE 10": case folded past ASCII
  };
  for (const auto& row : cases)
    for (size_t i = 0; i < row.size(); ++i)
      for (size_t j = 0; j < row.size(); ++j)
        EXPECT_EQ(Natural_Less(row[i], row[j]), i < j) << "\"" << row[i] << "\" before \"" << row[j] << "\"";

  // A listing's sort by keys puts every name where Natural_Less does: numbers
  // beside the characters just below and above the digits, leading zeros,
  // prefixes, letters past ASCII and bytes that are not UTF-8.
  std::vector<std::string> names = {"", "0", "00", "000 1", "a/", "a:", "a0", "a00", "a1b", "a01b", "a1/", "a1:", "A1",
                                    "a", "a 2", "a 10", "\xFF", "x\xFF", "x\xC3\xA9", "x\xC3\x89", "xe", "xE", "xz",
                                    "x\xE2\x82\xAC", "x\x7F", "9", "9a", "09", "10", "x 4294967296", "x 4294967297"};
  for (const auto& row : cases) names.insert(names.end(), row.begin(), row.end());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) { return Natural_Less(a, b); });
  for (int turn = 0; turn < 3; ++turn) {
    std::rotate(names.begin(), names.begin() + 7, names.end());
    if (turn == 1) std::reverse(names.begin(), names.end());
    std::vector<std::string> sorted = names;
    Natural_Sort(sorted);
    EXPECT_EQ(sorted, expected);
  }
}
