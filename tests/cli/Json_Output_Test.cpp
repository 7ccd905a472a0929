#include "cli/Json_Output.h"

#include <gtest/gtest.h>

namespace {

// Any text a configuration may hold gives a valid one-line document: escapes
// where JSON needs them, U+FFFD for bytes that are not UTF-8.
TEST(Json_Line, EveryTextGivesOneValidLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"a\"b\\c", "a\"b\\c"},
      {"line\nnext\x01", "line\nnext\x01"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"bad\xFF", "bad\xEF\xBF\xBD"},
  };
  for (const auto& [text, read_back] : cases) {
    const std::string line = Json_Line({{"name", text}});
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(Json_Value::parse(line)["name"], read_back) << line;
  }
  EXPECT_EQ(Json_Line({{"name", "A"}, {"dali", Json_Devices(DALI_Selection{true, false, true})}}),
            "{\"name\":\"A\",\"dali\":[0,2]}\n");
}

}  // namespace
