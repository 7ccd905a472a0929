#include "cli/Cli_Context.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

// What Print_Json writes, and that document read back.
std::string Printed(const Json_Value& doc) {
  std::ostringstream out;
  std::streambuf* was = std::cout.rdbuf(out.rdbuf());
  Print_Json(doc);
  std::cout.rdbuf(was);
  return out.str();
}

// Any text a configuration may hold gives a valid one-line document: escapes
// where JSON needs them, U+FFFD for bytes that are not UTF-8.
TEST(Print_Json, EveryTextGivesOneValidLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"a\"b\\c", "a\"b\\c"},
      {"line\nnext\x01", "line\nnext\x01"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"bad\xFF", "bad\xEF\xBF\xBD"},
  };
  for (const auto& [text, read_back] : cases) {
    const std::string line = Printed({{"name", text}});
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(Json_Value::parse(line)["name"], read_back) << line;
  }
  EXPECT_EQ(Printed({{"name", "A"}, {"dali", Json_Devices(DALI_Selection{true, false, true})}}),
            "{\"name\":\"A\",\"dali\":[0,2]}\n");
}

}  // namespace
