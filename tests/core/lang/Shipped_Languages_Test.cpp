#include <gtest/gtest.h>

#include "core/common/File_Read.h"
#include "core/common/Paths.h"
#include "core/lang/Lang.h"

namespace {

// Every shipped translation reads cleanly and covers every text the windows show.
TEST(Shipped_Languages, CleanAndComplete) {
  for (const char* name : {"Italiano.lng", "Deutsch.lng"}) {
    const Result<std::string> read = Read_Bounded_File(To_Path(Join_Path(CX_SHIPPED_LANGUAGES, name)), Language_File_Limit);
    ASSERT_TRUE(read.Ok()) << name;
    const std::string& bytes = read.Value();
    std::vector<bool> set(Default_Num_Lang_Str, false);
    for (const std::string& line : Language_File_Lines(bytes)) {
      const Language_Line parsed = Parse_Language_Line(line, Default_Num_Lang_Str);
      EXPECT_TRUE(parsed.Ignored_Why.empty()) << name << ": " << line;
      EXPECT_FALSE(parsed.Lost_Digit) << name << ": " << line;
      if (parsed.Sets) set[static_cast<size_t>(parsed.Entry)] = true;
    }
    for (size_t i = 0; i < Default_Texts_Count; ++i)
      EXPECT_TRUE(set[static_cast<size_t>(Default_Texts[i].Entry)]) << name << " lacks entry " << Default_Texts[i].Entry;
  }
}

}  // namespace
