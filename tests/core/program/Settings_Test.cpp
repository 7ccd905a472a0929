/*
 * Follows the settings from a Comon_State into Tessel.xml and back. Settings_Xml makes the text,
 * Write_Settings stores it and Read_Settings fills a state from it. A well-formed file that lacks
 * a value costs only that value, which takes its default, while a missing or malformed file resets
 * them all. Run_Startup reports a file it cannot read, and the next Write_Settings moves that file
 * to its backup before writing.
 */
#include "core/lang/Message_Text.h"
#include "core/program/Settings.h"
#include "core/program/Startup.h"

#include <gtest/gtest.h>

#include "support/Temp_Dir.h"

namespace {

// Every value here differs from its default, so one that was not read shows up. The lastsite group
// is absent on purpose.
const char* const Full_File =
    "<Conf_Settings><lastproj><projectname>Plant1</projectname></lastproj>"
    "<lastipadd><ipaddress>10.1.2.3</ipaddress></lastipadd>"
    "<lastlang><language>Italiano</language></lastlang>"
    "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
    "<enable_jump_field_tables>1</enable_jump_field_tables><Double_Click_Auto_Size>1</Double_Click_Auto_Size>"
    "</lastinternet></Conf_Settings>";

// Replaces Tessel.xml with the content and reads it into a fresh state. The state comes back even
// when reading fails, so that callers can check the defaults.
Comon_State Read(const Temp_Dir& dir, const std::string& content) {
  Write_File(dir.File("Tessel.xml"), content);
  Comon_State st;
  // A value no file here contains: if it survives, Read_Settings left the old name standing
  // instead of resetting it.
  st.Name_Project = "stale";
  (void)Read_Settings(st, dir.File("Tessel.xml"));  // some cases are meant to fail
  return st;
}

// The values a state holds when nothing could be read. The site and report fields are not looked
// at here.
void Expect_Defaults(const Comon_State& st) {
  EXPECT_EQ(st.Name_Project, "");
  EXPECT_EQ(st.Last_IP_Address, "192.168.2.205");
  EXPECT_EQ(st.Language, "English");
  EXPECT_FALSE(st.En_Internet || st.En_Update || st.En_Jump_Field || st.En_Auto_Size);
}

// Compares the whole text, so the order of the elements counts as well. Flags are written as 0 or
// 1, "&" is escaped, and the empty site values still get their elements.
TEST(Settings, WritesTheExactDocument) {
  Comon_State st;
  st.Name_Project = "A & B";
  st.En_Update = true;
  EXPECT_EQ(Settings_Xml(st),
            "<Conf_Settings><lastproj><projectname>A &amp; B</projectname></lastproj>"
            "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
            "<lastlang><language>English</language></lastlang>"
            "<lastsite><columns/><size/><site/><engineer/></lastsite>"
            "<lastinternet><enable_internet>0</enable_internet><enable_update>1</enable_update>"
            "<enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>0</Double_Click_Auto_Size>"
            "</lastinternet></Conf_Settings>");
}

TEST(Settings, RoundTripKeepsEveryValueAsWritten) {
  Temp_Dir dir;
  Comon_State st;
  // Blanks at both ends must survive, so the reader may not trim text.
  st.Name_Project = " Plant 1 ";
  // Empty differs from the default address. It must come back empty, not as 192.168.2.205.
  st.Last_IP_Address = "";
  // The literal is split because the "a" after \xA7 is a hexadecimal digit and would be taken into
  // the escape.
  st.Language = "Fran\xC3\xA7" "ais";
  st.En_Internet = true;
  st.En_Auto_Size = true;
  st.Site_Columns = "AAAA/wAAAAA=";
  st.Site_Size = "1200x700";
  st.Report_Site = "Werk <Nord> & S\xC3\xBC" "d";
  st.Report_Engineer = "Anna Berg";
  ASSERT_TRUE(Write_Settings(st, dir.File("Tessel.xml")).Ok());
  // A new state, so the values checked below can only come from the file or from the defaults.
  Comon_State back;
  ASSERT_TRUE(Read_Settings(back, dir.File("Tessel.xml")).Ok());
  EXPECT_EQ(back.Name_Project, " Plant 1 ");
  EXPECT_EQ(back.Last_IP_Address, "");
  EXPECT_EQ(back.Language, "Fran\xC3\xA7" "ais");
  EXPECT_TRUE(back.En_Internet);
  EXPECT_FALSE(back.En_Update);
  EXPECT_FALSE(back.En_Jump_Field);
  EXPECT_TRUE(back.En_Auto_Size);
  EXPECT_EQ(back.Site_Columns, "AAAA/wAAAAA=");
  EXPECT_EQ(back.Site_Size, "1200x700");
  EXPECT_EQ(back.Report_Site, "Werk <Nord> & S\xC3\xBC" "d");
  EXPECT_EQ(back.Report_Engineer, "Anna Berg");
}

TEST(Settings, MissingOrMalformedFileGivesEveryDefault) {
  Temp_Dir dir;
  Comon_State st;
  // Both values are set away from their defaults to show that a missing file resets the state and
  // does not just leave it alone.
  st.Name_Project = "stale";
  st.En_Update = true;
  EXPECT_TRUE(Read_Settings(st, dir.File("Tessel.xml")).Is_Missing());
  Expect_Defaults(st);
  // Only the final ">" is missing. The project name P stands whole before the break and is still
  // not taken: a malformed file gives nothing.
  Expect_Defaults(Read(dir, "<Conf_Settings><lastproj><projectname>P</projectname></lastproj"));
  Expect_Defaults(Read(dir, ""));
}

TEST(Settings, EachValueFallsBackOnItsOwn) {
  Temp_Dir dir;
  const Comon_State full = Read(dir, Full_File);
  // A declaration ahead of the root hides nothing.
  EXPECT_EQ(Read(dir, std::string("<?xml version=\"1.0\"?>\n") + Full_File).Last_IP_Address, "10.1.2.3");
  EXPECT_EQ(full.Name_Project, "Plant1");
  EXPECT_EQ(full.Last_IP_Address, "10.1.2.3");
  EXPECT_EQ(full.Language, "Italiano");
  EXPECT_TRUE(full.En_Internet && full.En_Update && full.En_Jump_Field && full.En_Auto_Size);
  // A file written before the site window had its group: the window takes its own layout.
  EXPECT_EQ(full.Site_Columns, "");
  EXPECT_EQ(full.Site_Size, "");
  EXPECT_EQ(full.Report_Site, "");
  EXPECT_EQ(full.Report_Engineer, "");
  // One written before the record was remembered keeps the window's layout and asks the site anew.
  const Comon_State layout_only = Read(dir, "<C><lastsite><columns>AAAA</columns><size>800x600</size></lastsite></C>");
  EXPECT_EQ(layout_only.Site_Size, "800x600");
  EXPECT_EQ(layout_only.Report_Site, "");
  EXPECT_EQ(layout_only.Report_Engineer, "");

  // The root is called X here and C in other cases, and the groups are found all the same: the
  // name of the root is not checked.
  const Comon_State no_options = Read(dir, "<X><lastproj><projectname>P</projectname></lastproj></X>");
  EXPECT_EQ(no_options.Name_Project, "P");
  EXPECT_EQ(no_options.Last_IP_Address, "192.168.2.205");
  EXPECT_FALSE(no_options.En_Internet);

  const Comon_State only_internet =
      Read(dir, "<C><lastinternet><enable_internet>1</enable_internet></lastinternet></C>");
  EXPECT_TRUE(only_internet.En_Internet);
  // The group is there but three of its flags are not, and each of those falls back to off by
  // itself.
  EXPECT_FALSE(only_internet.En_Update || only_internet.En_Jump_Field || only_internet.En_Auto_Size);

  const Comon_State odd = Read(dir,
                               "<C><lastipadd><ipaddress><b>1</b></ipaddress></lastipadd>"
                               "<lastlang><language></language></lastlang>"
                               "<lastproj><projectname/></lastproj>"
                               "<lastinternet><enable_internet>true</enable_internet>"
                               "<enable_update> 1</enable_update></lastinternet></C>");
  EXPECT_EQ(odd.Last_IP_Address, "192.168.2.205");  // child element instead of text
  // An element that is present but empty is a value of its own, so the language is "" and not
  // "English". Only an absent or unusable element gives the default.
  EXPECT_EQ(odd.Language, "");                      // present but empty
  EXPECT_EQ(odd.Name_Project, "");
  // Only the exact text "1" switches a flag on: neither "true" nor " 1" with its leading blank
  // does.
  EXPECT_FALSE(odd.En_Internet);
  EXPECT_FALSE(odd.En_Update);

  const Comon_State empty_ip = Read(dir, "<C><lastipadd><ipaddress></ipaddress></lastipadd></C>");
  EXPECT_EQ(empty_ip.Last_IP_Address, "");
  // Element names are exact: a differently cased group is missing.
  EXPECT_EQ(Read(dir, "<C><LastProj><projectname>P</projectname></LastProj></C>").Name_Project, "");
}

// A settings file that is there but cannot be read is never replaced unseen:
// start-up says why, and the next save first moves it to its backup.
TEST(Settings, AnUnreadableFileIsReportedAndKeptAsABackup) {
  // Two ways to be malformed: elements left open, and text after the root has closed.
  const std::pair<std::string, std::string> cases[] = {
      {"<Conf_Settings><lastproj>", "is not well-formed XML"},
      {"<Conf_Settings/>junk", "is not well-formed XML"},
  };
  for (const auto& [bytes, says] : cases) {
    // A folder for each case, so that the backup of one is not found by the next.
    Temp_Dir dir;
    Comon_State st;
    Write_File(dir.File("Tessel.xml"), "<Conf_Settings/>");
    // A backup that is there already must give way, or the unreadable bytes would have nowhere to
    // go.
    Write_File(dir.File("Tessel.xml.bak"), "an older backup");
    Write_File(dir.File("Tessel.xml"), bytes);
    const std::vector<Message> problems = Run_Startup(st, dir.Path());
    ASSERT_EQ(problems.size(), 1u) << bytes;
    const std::string told = Text_Of(problems[0]);
    EXPECT_NE(told.find(dir.File("Tessel.xml")), std::string::npos) << told;
    EXPECT_NE(told.find(says), std::string::npos) << told;
    // The message names the backup's path before any backup has been made from this file; the move
    // comes only with the save below.
    EXPECT_NE(told.find(dir.File("Tessel.xml.bak")), std::string::npos) << told;
    Expect_Defaults(st);
    ASSERT_TRUE(Write_Settings(st, dir.File("Tessel.xml")).Ok());
    // The backup holds the unreadable bytes exactly, and the older backup is gone.
    EXPECT_EQ(Read_File(dir.File("Tessel.xml.bak")), bytes);
    EXPECT_EQ(Read_File(dir.File("Tessel.xml")), Settings_Xml(st));
    // Once kept, later saves replace the file as usual.
    ASSERT_TRUE(Write_Settings(st, dir.File("Tessel.xml")).Ok());
    // The second save found a readable file and left the backup alone. Had it backed up again, the
    // bytes worth keeping would be lost.
    EXPECT_EQ(Read_File(dir.File("Tessel.xml.bak")), bytes);
  }
  Temp_Dir dir;
  Comon_State st;
  EXPECT_TRUE(Run_Startup(st, dir.Path()).empty());  // missing: nothing to tell
}

}  // namespace
