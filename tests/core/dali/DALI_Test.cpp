/*
 * Checks the DALI device selection through all its forms: the XML file that keeps it, the short
 * text such as "0-3,10", and the CSV map that gives each selected device its bytes of output data.
 * Select builds the selections that the tests write, parse or compare with. The selection and the
 * device options share one file, so saving the first must carry the second over. Bytes are dealt
 * out in order of the selected devices, not by device number.
 */
#include "core/dali/DALI_Access.h"

#include <gtest/gtest.h>

#include "core/dali/DALI_Maps.h"
#include "support/Temp_Dir.h"

namespace {

// Starts with no device selected; the numbers are used directly as positions and must lie between
// 0 and 63.
DALI_Selection Select(std::initializer_list<int> devices) {
  DALI_Selection s{};
  for (int n : devices) s[static_cast<size_t>(n)] = true;
  return s;
}

TEST(DALI_Access_File, WrittenByteExactAndReadBack) {
  // The first and last device are included, to catch a range that starts or ends one off.
  const DALI_Selection s = Select({0, 1, 5, 63});
  // All 64 devices are written, those not selected with a 0, and the file ends with the version
  // comment after the root.
  const std::string expected =
      "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0><DALI_ID_DEVICE_1>1</DALI_ID_DEVICE_1>"
      "<DALI_ID_DEVICE_2>0</DALI_ID_DEVICE_2><DALI_ID_DEVICE_3>0</DALI_ID_DEVICE_3>"
      "<DALI_ID_DEVICE_4>0</DALI_ID_DEVICE_4><DALI_ID_DEVICE_5>1</DALI_ID_DEVICE_5>"
      "<DALI_ID_DEVICE_6>0</DALI_ID_DEVICE_6><DALI_ID_DEVICE_7>0</DALI_ID_DEVICE_7>"
      "<DALI_ID_DEVICE_8>0</DALI_ID_DEVICE_8><DALI_ID_DEVICE_9>0</DALI_ID_DEVICE_9>"
      "<DALI_ID_DEVICE_10>0</DALI_ID_DEVICE_10><DALI_ID_DEVICE_11>0</DALI_ID_DEVICE_11>"
      "<DALI_ID_DEVICE_12>0</DALI_ID_DEVICE_12><DALI_ID_DEVICE_13>0</DALI_ID_DEVICE_13>"
      "<DALI_ID_DEVICE_14>0</DALI_ID_DEVICE_14><DALI_ID_DEVICE_15>0</DALI_ID_DEVICE_15>"
      "<DALI_ID_DEVICE_16>0</DALI_ID_DEVICE_16><DALI_ID_DEVICE_17>0</DALI_ID_DEVICE_17>"
      "<DALI_ID_DEVICE_18>0</DALI_ID_DEVICE_18><DALI_ID_DEVICE_19>0</DALI_ID_DEVICE_19>"
      "<DALI_ID_DEVICE_20>0</DALI_ID_DEVICE_20><DALI_ID_DEVICE_21>0</DALI_ID_DEVICE_21>"
      "<DALI_ID_DEVICE_22>0</DALI_ID_DEVICE_22><DALI_ID_DEVICE_23>0</DALI_ID_DEVICE_23>"
      "<DALI_ID_DEVICE_24>0</DALI_ID_DEVICE_24><DALI_ID_DEVICE_25>0</DALI_ID_DEVICE_25>"
      "<DALI_ID_DEVICE_26>0</DALI_ID_DEVICE_26><DALI_ID_DEVICE_27>0</DALI_ID_DEVICE_27>"
      "<DALI_ID_DEVICE_28>0</DALI_ID_DEVICE_28><DALI_ID_DEVICE_29>0</DALI_ID_DEVICE_29>"
      "<DALI_ID_DEVICE_30>0</DALI_ID_DEVICE_30><DALI_ID_DEVICE_31>0</DALI_ID_DEVICE_31>"
      "<DALI_ID_DEVICE_32>0</DALI_ID_DEVICE_32><DALI_ID_DEVICE_33>0</DALI_ID_DEVICE_33>"
      "<DALI_ID_DEVICE_34>0</DALI_ID_DEVICE_34><DALI_ID_DEVICE_35>0</DALI_ID_DEVICE_35>"
      "<DALI_ID_DEVICE_36>0</DALI_ID_DEVICE_36><DALI_ID_DEVICE_37>0</DALI_ID_DEVICE_37>"
      "<DALI_ID_DEVICE_38>0</DALI_ID_DEVICE_38><DALI_ID_DEVICE_39>0</DALI_ID_DEVICE_39>"
      "<DALI_ID_DEVICE_40>0</DALI_ID_DEVICE_40><DALI_ID_DEVICE_41>0</DALI_ID_DEVICE_41>"
      "<DALI_ID_DEVICE_42>0</DALI_ID_DEVICE_42><DALI_ID_DEVICE_43>0</DALI_ID_DEVICE_43>"
      "<DALI_ID_DEVICE_44>0</DALI_ID_DEVICE_44><DALI_ID_DEVICE_45>0</DALI_ID_DEVICE_45>"
      "<DALI_ID_DEVICE_46>0</DALI_ID_DEVICE_46><DALI_ID_DEVICE_47>0</DALI_ID_DEVICE_47>"
      "<DALI_ID_DEVICE_48>0</DALI_ID_DEVICE_48><DALI_ID_DEVICE_49>0</DALI_ID_DEVICE_49>"
      "<DALI_ID_DEVICE_50>0</DALI_ID_DEVICE_50><DALI_ID_DEVICE_51>0</DALI_ID_DEVICE_51>"
      "<DALI_ID_DEVICE_52>0</DALI_ID_DEVICE_52><DALI_ID_DEVICE_53>0</DALI_ID_DEVICE_53>"
      "<DALI_ID_DEVICE_54>0</DALI_ID_DEVICE_54><DALI_ID_DEVICE_55>0</DALI_ID_DEVICE_55>"
      "<DALI_ID_DEVICE_56>0</DALI_ID_DEVICE_56><DALI_ID_DEVICE_57>0</DALI_ID_DEVICE_57>"
      "<DALI_ID_DEVICE_58>0</DALI_ID_DEVICE_58><DALI_ID_DEVICE_59>0</DALI_ID_DEVICE_59>"
      "<DALI_ID_DEVICE_60>0</DALI_ID_DEVICE_60><DALI_ID_DEVICE_61>0</DALI_ID_DEVICE_61>"
      "<DALI_ID_DEVICE_62>0</DALI_ID_DEVICE_62><DALI_ID_DEVICE_63>1</DALI_ID_DEVICE_63></DALI_Access>"
      "<!--SW_VERSION = 1.100-->";
  EXPECT_EQ(DALI_Access_Xml(s), expected);

  Temp_Dir dir;
  const std::string file = dir.File("DALI_Access.xml");
  ASSERT_TRUE(Write_DALI_Selection(file, s).Ok());
  // Reading gives back a selection and a status together; the selection can be used even after a
  // failure, when it is empty, as the next test shows.
  const auto [back, read] = Read_DALI_Selection(file);
  EXPECT_TRUE(read.Ok());
  EXPECT_EQ(back, s);
  EXPECT_EQ(Count_DALI_Selected(file).Value, 4);
}

// Selection depends on the element's text being exactly "1": "Y" and "01" do not count. The root's
// name does not matter.
TEST(DALI_Access_File, OnlyExactlyOneSelects) {
  Temp_Dir dir;
  const std::string file = dir.File("DALI_Access.xml");
  DALI_Selection s;
  // The element for device 4 has a longer name, so matching by prefix alone would wrongly select
  // it.
  Write_File(file, "<X><DALI_ID_DEVICE_5>Y</DALI_ID_DEVICE_5><DALI_ID_DEVICE_6>01</DALI_ID_DEVICE_6>"
                   "<DALI_ID_DEVICE_3>1</DALI_ID_DEVICE_3><DALI_ID_DEVICE_10>1</DALI_ID_DEVICE_10>"
                   "<Other>1</Other><DALI_ID_DEVICE_4_MIN_MAN_VALUE>1</DALI_ID_DEVICE_4_MIN_MAN_VALUE></X>");
  s = Read_DALI_Selection(file).Value;
  EXPECT_EQ(s, Select({3, 10}));
  // Device 3 owns bytes 0 to 7 of the output data, device 10 bytes 8 to 15; device 5 none.
  EXPECT_EQ(DALI_Maps_Text(s, "H;"), "H;\r\n4; 0; 1; 2; 3; 4; 5; 6, 7;\r\n11; 8; 9; 10; 11; 12; 13; 14, 15;\r\n");
  // Two devices at 8 bytes each.
  EXPECT_EQ(DALI_Output_Size(Count_Selected(s)), 16);
  EXPECT_EQ(Count_DALI_Selected(file).Value, 2);  // the selection elements only: an option reading "1" is no device

  // A comment ahead of the root hides no device.
  Write_File(file, "<!-- c --><DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0></DALI_Access>");
  s = Read_DALI_Selection(file).Value;
  EXPECT_EQ(Count_Selected(s), 1);
  EXPECT_EQ(Count_DALI_Selected(file).Value, 1);

  // The root is never closed, so the file fails as a whole and device 0, though complete, is not
  // taken.
  Write_File(file, "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>");
  const auto [none, failed] = Read_DALI_Selection(file);
  EXPECT_TRUE(failed.Failed());
  EXPECT_EQ(Count_Selected(none), 0);
  EXPECT_TRUE(Read_DALI_Selection(dir.File("missing.xml")).Status.Is_Missing());
}

// Saving the selection rewrites the file; the device options the image builder
// reads must survive it, in their order, and a file without options stays as it was.
TEST(DALI_Access_File, SavingTheSelectionKeepsTheDeviceOptions) {
  Temp_Dir dir;
  const std::string file = dir.File("DALI_Access.xml");
  // The options stand in the order 7, 63, 7, so sorting them by device while saving would be
  // noticed.
  const std::string options =
      "<DALI_ID_DEVICE_7_DIMMING_MODE>Start Break</DALI_ID_DEVICE_7_DIMMING_MODE>"
      "<DALI_ID_DEVICE_63_RECALL_LEVEL>Recall Old Value Level for Switch</DALI_ID_DEVICE_63_RECALL_LEVEL>"
      "<DALI_ID_DEVICE_7_MIN_MAN_VALUE>1</DALI_ID_DEVICE_7_MIN_MAN_VALUE>";
  // These must be dropped on saving: device 64 is beyond the last one, Other is unknown, and the
  // third name has one letter too many.
  const std::string noise = "<DALI_ID_DEVICE_64_RECALL_LEVEL>x</DALI_ID_DEVICE_64_RECALL_LEVEL><Other>1</Other>"
                            "<DALI_ID_DEVICE_7_DIMMING_MODEX>1</DALI_ID_DEVICE_7_DIMMING_MODEX>";
  Write_File(file, "<DALI_Access><DALI_ID_DEVICE_7>1</DALI_ID_DEVICE_7>" + noise + options + "</DALI_Access>");
  // Device 63 is not in the new selection, yet its option must stay; device 8 is new and has none.
  ASSERT_TRUE(Write_DALI_Selection(file, Select({7, 8})).Ok());
  // The expected file is the plain selection with the old options put in unchanged just before the
  // closing tag.
  std::string expected = DALI_Access_Xml(Select({7, 8}));
  expected.insert(expected.find("</DALI_Access>"), options);
  EXPECT_EQ(Read_File(file), expected);

  const DALI_Settings settings = Read_DALI_Settings(file).Value;
  EXPECT_TRUE(settings[7].Selected && settings[7].Start_Break && settings[7].Min_Max);
  EXPECT_EQ(settings[63].Recall, Recall_Level::Old_Value_Level);

  // Without options, and from a file that cannot be read, the plain selection.
  for (const std::string& before : {DALI_Access_Xml(Select({1})), std::string("<DALI_Access><broken")}) {
    Write_File(file, before);
    ASSERT_TRUE(Write_DALI_Selection(file, Select({1})).Ok());
    EXPECT_EQ(Read_File(file), DALI_Access_Xml(Select({1})));
  }
}

// Runs are joined with a dash, so 0, 1, 2, 3 becomes "0-3". Parsing takes commas, spaces or both
// between entries, in any order, and leads back to the same selection.
TEST(DALI_Selection_Text, FormatAndParse) {
  EXPECT_EQ(Format_Selection(Select({0, 1, 2, 3, 10, 63})), "0-3,10,63");
  EXPECT_EQ(Format_Selection(Select({0, 1, 2, 3, 10, 63}), ' '), "0-3 10 63");
  EXPECT_EQ(Format_Selection(Select({})), "");
  DALI_Selection s;
  for (const char* good : {"0-3,10,63", "0-3 10 63", "0-3  10, 63", "63 10 0-3"}) {
    ASSERT_TRUE(Parse_Selection(good, s)) << good;
    EXPECT_EQ(s, Select({0, 1, 2, 3, 10, 63})) << good;
  }
  ASSERT_TRUE(Parse_Selection("all", s));
  EXPECT_EQ(Count_Selected(s), 64);
  ASSERT_TRUE(Parse_Selection("none", s));
  EXPECT_EQ(Count_Selected(s), 0);
  // Refused are numbers beyond 63, a range running backwards or left open, an entry missing
  // between commas, spaces around the dash and leading zeros.
  for (const char* bad : {"", " ", "64", "3-1", "1,,2", "1, ,2", "a", "-1", "1-", "0-64", "0 - 3", "007"})
    EXPECT_FALSE(Parse_Selection(bad, s)) << bad;
}

TEST(DALI_Maps, FileNameRule) {
  // The ending .csv is added unless the name already has it, in upper or lower case. Another
  // ending is kept, so map.txt becomes map.txt.csv, and a dot in a folder name is no ending. A
  // name with a space after .csv is left alone.
  const std::pair<const char*, const char*> cases[] = {
      {"/d/map", "/d/map.csv"},         {"/d/map.csv", "/d/map.csv"}, {"/d/MAP.CSV", "/d/MAP.CSV"},
      {"/d/map.Csv", "/d/map.Csv"},     {"/d/map.txt", "/d/map.txt.csv"}, {"/d.x/map", "/d.x/map.csv"},
      {"/d/map.csv ", "/d/map.csv "},   {"/d/.csv", "/d/.csv"},
  };
  for (const auto& [chosen, expected] : cases) EXPECT_EQ(DALI_Maps_File_Name(chosen), expected) << chosen;
}

// The first column is the device number plus 1, then come its 8 bytes, the last two sharing a
// column. Bytes follow the place in the selection: device 9 is third here, so it gets 2 * 8 = 16
// to 23 and is listed as 10.
TEST(DALI_Maps, LinesFollowTheSlotRule) {
  const std::string header = "H;";
  EXPECT_EQ(DALI_Maps_Text(Select({0, 2, 9}), header),
            "H;\r\n1; 0; 1; 2; 3; 4; 5; 6, 7;\r\n3; 8; 9; 10; 11; 12; 13; 14, 15;\r\n"
            "10; 16; 17; 18; 19; 20; 21; 22, 23;\r\n");
  EXPECT_EQ(DALI_Maps_Text(Select({}), header), "H;\r\n");
  // With all 64 devices the last one starts at 63 * 8 = 504 and ends at 511.
  DALI_Selection all;
  all.fill(true);
  const std::string text = DALI_Maps_Text(all, header);
  EXPECT_NE(text.find("\r\n64; 504; 505; 506; 507; 508; 509; 510, 511;\r\n"), std::string::npos);
  DALI_Selection first56{};
  for (int n = 0; n < 56; ++n) first56[static_cast<size_t>(n)] = true;
  const std::string t56 = DALI_Maps_Text(first56, header);
  // The 56th device starts at 55 * 8 = 440. Comparing the end of the text shows that no line
  // follows it.
  const std::string last = "\r\n56; 440; 441; 442; 443; 444; 445; 446, 447;\r\n";
  EXPECT_EQ(t56.substr(t56.size() - last.size()), last);
}

TEST(DALI_Maps, WrittenInWindows1252) {
  Temp_Dir dir;
  const std::string file = dir.File("m.csv");
  // The header is given in UTF-8, where each of the two special letters takes two bytes, and must
  // be written with one byte each: C3 B6 becomes F6, C3 9F becomes DF. The literal is split so
  // that the e is not read as part of the hex escape.
  ASSERT_TRUE(Write_DALI_Maps(file, Select({1}), "Gr\xC3\xB6\xC3\x9F" "e;").Ok());
  EXPECT_EQ(Read_File(file), "Gr\xF6\xDF" "e;\r\n2; 0; 1; 2; 3; 4; 5; 6, 7;\r\n");
}

}  // namespace
