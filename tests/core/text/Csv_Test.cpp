/*
 * Checks that CSV text splits into the expected records and that written fields survive the way
 * back. Both tests read through one helper, which collects records until none is left. The second
 * test also writes: each value goes through Csv_Field, is read as part of a record and then passes
 * Csv_Unguarded, which must give the value again.
 */
#include "core/text/Csv.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::vector<std::string>> Records(std::string_view text, char separator) {
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> fields;
  // The position is carried from call to call and the loop ends when no record is left. The fields
  // are reused for each record, so they are copied out before the next call.
  for (size_t pos = 0; Next_Csv_Record(text, pos, separator, fields);) out.push_back(fields);
  return out;
}

// Text as spreadsheets write it, record by record.
TEST(Csv, ReadsRecordsAsSpreadsheetsWriteThem) {
  using R = std::vector<std::vector<std::string>>;
  const struct {
    const char* What;
    std::string Text;
    char Separator;
    R Expected;
  } cases[] = {
      {"fields and line ends", "a,b\r\nc,d\ne,f", ',', {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
      {"semicolons", "a;b,c", ';', {{"a", "b,c"}}},
      {"blanks around unquoted fields go", " a , b ", ',', {{"a", "b"}}},
      {"quoted fields keep theirs", "\" a \",b", ',', {{" a ", "b"}}},
      {"separator, doubled quote and line end in quotes", "\"x,y\",\"say \"\"hi\"\"\",\"1\r\n2\"", ',',
       {{"x,y", "say \"hi\"", "1\r\n2"}}},
      {"empty fields", ",,", ',', {{"", "", ""}}},
      {"an empty line is a record of one empty field", "a\r\n\r\nb", ',', {{"a"}, {""}, {"b"}}},
      {"an unclosed quote runs to the end", "\"a,b\nc", ',', {{"a,b\nc"}}},
      {"a quote inside a field is kept", "a\"b,c", ',', {{"a\"b", "c"}}},
      {"no text, no record", "", ',', {}},
      {"a record after a longer one holds its own fields alone", "a,\"b\",c\n d ", ',', {{"a", "b", "c"}, {"d"}}},
      {"text after a closing quote joins the field", "\"a\"b\"c,d", ',', {{"ab\"c", "d"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Records(c.Text, c.Separator), c.Expected) << c.What;
}

// A field written is read back as it was, and none starts a formula.
TEST(Csv, FieldsWrittenReadBackAndStartNoFormula) {
  for (const std::string value : {"plain", "", "a,b", "a;b", "say \"hi\"", "two\r\nlines", "=1+1", "+49 89", "-3",
                                  "@SUM(A1)", "'quoted", " padded "}) {
    const std::string field = Csv_Field(value);
    // In a quoted field the content starts at index 1, so that character is tested. Were the field
    // empty, field[0] would be the terminating null, which is not among the four.
    EXPECT_EQ(std::string("=+-@").find(field[0] == '"' ? field[1] : field[0]), std::string::npos) << value;
    // The field is written twice in one line: a comma or line end not held by its quotes would
    // change the count of fields or records.
    const auto read = Records(field + "," + Csv_Field(value), ',');
    ASSERT_EQ(read.size(), 1u) << value;
    ASSERT_EQ(read[0].size(), 2u) << value;
    // Blanks around a field that needs no quotes are a spreadsheet's to drop.
    const std::string expected = value == " padded " ? "padded" : value;
    // The value "'quoted" must come back with its own apostrophe.
    EXPECT_EQ(Csv_Unguarded(read[0][0]), expected) << value;
  }
}

}  // namespace
