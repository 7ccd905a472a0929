#include "core/lang/Lang.h"
#include "core/lang/Message_Text.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/Temp_Dir.h"

namespace {

const std::string P = "\xC2\xB6";  // pilcrow in UTF-8

Lang_Catalogue Defaults() {
  Lang_Catalogue cat;
  Load_Default_Language(cat);
  return cat;
}

// Every entry's text, as a window would read it.
std::vector<std::string> All_Texts(const Lang_Catalogue& cat) {
  std::vector<std::string> all;
  for (int n = 0; n < 2000; ++n) all.push_back(cat.Text(n));
  return all;
}

TEST(Catalogue, DefaultsHold2000EntriesWithBlankPlaceholders) {
  // The built-in texts are found by entry number: they stand in ascending order, each once.
  for (size_t i = 1; i < Default_Texts_Count; ++i)
    ASSERT_LT(Default_Texts[i - 1].Entry, Default_Texts[i].Entry) << Default_Texts[i].Text;
  const Lang_Catalogue cat = Defaults();
  EXPECT_EQ(cat.Num_Lang_Str, 2000);
  // Every entry holds its built-in text; every other one is a blank, never empty.
  std::vector<bool> built_in(2000, false);
  for (size_t i = 0; i < Default_Texts_Count; ++i) {
    built_in[static_cast<size_t>(Default_Texts[i].Entry)] = true;
    EXPECT_EQ(cat.Text(Default_Texts[i].Entry), Default_Texts[i].Text);
  }
  for (int n = 0; n < 2000; ++n) {
    if (!built_in[static_cast<size_t>(n)]) {
      EXPECT_EQ(cat.Text(n), " ") << n;
    }
  }
  EXPECT_EQ(cat.Text(2000), "");  // outside: empty, no crash
  EXPECT_EQ(cat.Text(-1), "");
}

struct Line_Case {
  std::string Line;
  int Entry;             // entry expected to change, or -1 for "nothing changes"
  std::string Expected;  // its text afterwards
};

TEST(Language_Line, Table) {
  const std::vector<Line_Case> cases = {
      {"STR15 = Nuova configurazione", 15, "Nuova configurazione"},
      {"   STR 15   =   Text   ", 15, "Text"},
      {"STR15=Text", 1, "Text"},  // the character before "=" is not part of the number
      {"STR5=Text", -1, ""},
      {"str15 = Text", -1, ""},
      {"x STR15 = Text", -1, ""},
      {"STR2000 = Text", -1, ""},
      {"STR-1 = Text", -1, ""},
      {"STR1999 = Last", 1999, "Last"},
      {"STR15 =", -1, ""},
      {"STR15 = /#/ note", -1, ""},
      {"STR15 Text", -1, ""},
      {"STR15 = Text /#/ note", 15, "Text"},
      {"STR15 = a = b", 15, "a = b"},
      {"STR15 = " + P + "  Text  " + P, 15, "  Text  "},
      {"STR15 = " + P, 15, ""},
      {"STR15 = A" + P + "B", 15, "A"},
      {"STR15 = " + P + " A /#/ B " + P, 15, " A"},
      {"STR$F = Hex", 15, "Hex"},
      {"\tSTR15 = Tabbed\r", 15, "Tabbed"},
  };
  for (const auto& c : cases) {
    Lang_Catalogue cat = Defaults();
    const Lang_Catalogue before = cat;
    const bool changed = Load_Language_Line(cat, c.Line);
    if (c.Entry < 0) {
      EXPECT_FALSE(changed) << c.Line;
      EXPECT_EQ(All_Texts(cat), All_Texts(before)) << c.Line;
    } else {
      EXPECT_TRUE(changed) << c.Line;
      EXPECT_EQ(cat.Text(c.Entry), c.Expected) << c.Line;
    }
  }
}

TEST(Language_File, LineEndsEncodingsAndLaterLinesWin) {
  const std::vector<std::string> files = {
      "STR15 = a\r\nSTR16 = b\r\nSTR15 = c",
      "STR15 = a\nSTR16 = b\nSTR15 = c\n",
      "STR15 = a\rSTR16 = b\rSTR15 = c\r",
      "STR15 = a\r\r\nSTR16 = b\n\rSTR15 = c",  // every kind in one file, empty lines between
  };
  const std::vector<std::string> mixed = {"a", "", "b", "", "c", "", "d"};
  EXPECT_EQ(Language_File_Lines("\xEF\xBB\xBF" "a\r\r\nb\n\rc\r\n\nd\n"), mixed);
  // Line ends are looked for many bytes at a time: one before, at and after every such block's edge.
  for (size_t length = 0; length <= 40; ++length)
    for (const std::string end : {"\r", "\n", "\r\n"}) {
      const std::string line(length, 'x');
      const std::vector<std::string> two = {line, "y"};
      EXPECT_EQ(Language_File_Lines("\xEF\xBB\xBF" + line + end + "y"), two) << length;
    }
  for (const auto& f : files) {
    Lang_Catalogue cat = Defaults();
    Load_Language_Text(cat, f);
    EXPECT_EQ(cat.Text(15), "c");
    EXPECT_EQ(cat.Text(16), "b");
  }
  Lang_Catalogue cat = Defaults();
  Load_Language_Text(cat, "STR15 = Gr\xFC\xDF" "e");  // Windows-1252 without a mark
  EXPECT_EQ(cat.Text(15), "Gr\xC3\xBC\xC3\x9F" "e");
  Load_Language_Text(cat, std::string("\xFF\xFES\0T\0R\0" "1\0" "6\0 \0=\0 \0\xE9\0", 20));
  EXPECT_EQ(cat.Text(16), "\xC3\xA9");
}

TEST(Set_Language, LoadsTheNamedFileOrFallsBackToEnglish) {
  Temp_Dir root;
  const std::string lang_dir = root.File("LANGUAGE");
  std::filesystem::create_directory(To_Path(lang_dir));
  Write_File(Join_Path(lang_dir, "Italiano.lng"), "STR15 = Nuova configurazione\nSTR16 = Apri");
  Write_File(Join_Path(lang_dir, "Deutsch.lng"), "STR16 = Offnen");
  // A file outside the language folder that a name with ".." would reach.
  Write_File(root.File("Outside.lng"), "STR15 = Outside");
  Lang_Catalogue cat;

  std::string language = "Italiano";
  EXPECT_TRUE(Set_Language(cat, lang_dir, language).Ok());
  EXPECT_EQ(language, "Italiano");
  EXPECT_EQ(cat.Text(15), "Nuova configurazione");

  // A switch starts from the defaults: entry 15 is English again.
  language = "Deutsch";
  EXPECT_TRUE(Set_Language(cat, lang_dir, language).Ok());
  EXPECT_EQ(cat.Text(15), "New Configuration");
  EXPECT_EQ(cat.Text(16), "Offnen");

  for (std::string name : {"Klingon", "", "../Outside", "..", "Italiano/"}) {
    EXPECT_TRUE(Set_Language(cat, lang_dir, name).Ok());
    EXPECT_EQ(name, "English");
    EXPECT_EQ(cat.Text(15), "New Configuration");
  }

  Write_File(Join_Path(lang_dir, "English.lng"), "STR15 = Fresh configuration");
  language = "Klingon";
  EXPECT_TRUE(Set_Language(cat, lang_dir, language).Ok());
  EXPECT_EQ(cat.Text(15), "Fresh configuration");
}

TEST(Language_Locale, NamesInTheirOwnTongueOrInEnglish) {
  const std::pair<const char*, const char*> cases[] = {
      {"Italiano", "it"}, {"deutsch", "de"}, {"German", "de"}, {"\xC4\x8C" "e\xC5\xA1tina", "cs"},
      {"\xC4\x8D" "e\xC5\xA1tina", "cs"}, {"English", "en"}, {"Klingon", ""}, {"", ""},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(Language_Locale(name), code) << name;
}

// Messages built below the windows speak the catalogue in use.
TEST(Message_Text, FollowsTheCatalogueInUse) {
  EXPECT_EQ(Message_Text(Msg_Cannot_Write, {"a.xml", "disk full"}), "Cannot write \"a.xml\": disk full");
  Lang_Catalogue it;
  Load_Default_Language(it);
  Load_Language_Text(it, "STR1707 = Impossibile scrivere \"%1\": %2\n");
  Use_Message_Catalogue(&it);
  EXPECT_EQ(Message_Text(Msg_Cannot_Write, {"a.xml", "disco pieno"}), "Impossibile scrivere \"a.xml\": disco pieno");
  Use_Message_Catalogue(nullptr);
  EXPECT_EQ(Fill_Placeholders("%2 of %1, 100%, %3", {"a", "b"}), "b of a, 100%, %3");
}

// A text put into a sentence (a folder another user named, a reason) is shown
// escaped, in the window and on the terminal alike; the sentence's own layout is kept.
TEST(Text_Of, EscapesTheTextsPutIntoASentence) {
  const std::string folder = "/site/PROJECTS/user \xE2\x80\xAE" "deen-rood\xC2\x9B";
  EXPECT_EQ(Text_Of(Message::Joined("%1\n%2", {Message(Msg_Cannot_Write, {folder, "a\nb"}), Message(Msg_Check_Address)})),
            "Cannot write \"/site/PROJECTS/user \\u202Edeen-rood\\u009B\": a\\x0Ab\nError!!! Check the Ip Address");
}

}  // namespace
