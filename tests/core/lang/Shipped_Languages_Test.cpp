#include <gtest/gtest.h>

#include "core/system/File_Read.h"
#include "core/system/Paths.h"
#include "core/image/Image_Import.h"
#include "core/lang/Lang.h"
#include "core/lang/Message_Text.h"
#include "core/update/Send_Ping.h"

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
      EXPECT_TRUE(parsed.Ignored_Why.Empty()) << name << ": " << line;
      EXPECT_FALSE(parsed.Lost_Digit) << name << ": " << line;
      if (parsed.Sets) set[static_cast<size_t>(parsed.Entry)] = true;
    }
    for (size_t i = 0; i < Default_Texts_Count; ++i)
      EXPECT_TRUE(set[static_cast<size_t>(Default_Texts[i].Entry)]) << name << " lacks entry " << Default_Texts[i].Entry;
  }
}

// What the core reports comes in the language in use, not in English alone:
// each message here is worded once with the built-in texts and once in Italian.
TEST(Shipped_Languages, TheCoresFailuresAndNotesSpeakTheLanguageInUse) {
  std::vector<uint8_t> image(2214, 0);
  image[0] = 7;  // the checksum no longer holds
  Language_Line line = Parse_Language_Line("STR15", Default_Num_Lang_Str);
  Ping_Environment ping;
  ping.Now_Ms = [] { return uint64_t{0}; };
  const std::vector<std::pair<const char*, Message>> said = {
      {"an image of the wrong size", Configuration_From_Image({1, 2, 3}).Why()},
      {"a damaged image", Configuration_From_Image(image).Why()},
      {"an address that is no number", Send_Ping("ten.0.0.1", ping).Why()},
      {"a language line without \"=\"", line.Ignored_Why},
  };
  std::vector<std::string> english;
  for (const auto& [what, message] : said) english.push_back(Text_Of(message));
  Lang_Catalogue italian;
  std::string language = "Italiano";
  ASSERT_TRUE(Set_Language(italian, std::string(CX_SHIPPED_LANGUAGES), language).Ok());
  Use_Message_Catalogue(&italian);
  for (size_t i = 0; i < said.size(); ++i) {
    EXPECT_FALSE(english[i].empty()) << said[i].first;
    EXPECT_NE(Text_Of(said[i].second), english[i]) << said[i].first;
  }
  Use_Message_Catalogue(nullptr);
}

}  // namespace
