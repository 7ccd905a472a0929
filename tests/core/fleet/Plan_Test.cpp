#include "core/fleet/Plan_Apply.h"

#include <atomic>
#include <tuple>

#include <gtest/gtest.h>

#include "core/image/Image_Builder.h"
#include "core/program/Projects.h"
#include "core/program/Startup.h"
#include "support/Temp_Dir.h"
#include "core/lang/Message_Text.h"

namespace {

// Plans as spreadsheets write them: the header's separator, quotes, either line end,
// UTF-8 with or without its mark, or Windows-1252.
TEST(Parse_Plan, ReadsWhatSpreadsheetsWrite) {
  const std::pair<std::string, std::string> cases[] = {
      {"Name,IP\r\nA,10.0.0.1\r\n", "A"},
      {"\xEF\xBB\xBFname;ip\nA;10.0.0.1\n", "A"},
      {"IP;Name\n10.0.0.1;\"Hall; \"\"2\"\"\"\n", "Hall; \"2\""},
      {"Name\nHalle \xDC\n", "Halle \xC3\x9C"},               // Windows-1252
      {"Name\nHalle \xC3\x9C\n\n", "Halle \xC3\x9C"},        // UTF-8, a blank line at the end
      {"Name,IP\n\"two\nlines\",10.0.0.1\n", "two\nlines"},  // a line end inside quotes
      // Formulas dragged below the last converter, a check column without a header.
      {"Name,IP,\nA,10.0.0.1,\n,,\n,,\n", "A"},
      {"Name,,IP\nA,,10.0.0.1\n", "A"},
      {"Name\n'=1+1\n", "=1+1"},                               // as plan export guards it
      {"Name\n'x\n", "'x"},
  };
  for (const auto& [text, name] : cases) {
    const Result<Plan> read = Parse_Plan(text);
    ASSERT_TRUE(read.Ok()) << text << ": " << Text_Of(read);
    const Plan& plan = read.Value();
    ASSERT_EQ(plan.Rows.size(), 1u) << text;
    EXPECT_EQ(plan.Rows[0].Cells[static_cast<int>(Plan_Column::Name)], name) << text;
  }
  const std::pair<std::string, const char*> refused[] = {
      {"", "empty"},
      {"Name,Nod\nA,5\n", "there is no column \"Nod\": Node was probably meant"},
      {"IP\n10.0.0.1\n", "no Name column"},
      {"Name,Name\nA,B\n", "twice"},
      {"Name\nA,B\n", "more fields"},
      {"Name,\nA,yes\n", "row 2: it has a value in column 2, which has no header"},
      {"Name\nEntr\xC3\xA9" "e\nEntr\xE9" "e\n", "mixes UTF-8 and Windows-1252"},
  };
  for (const auto& [text, says] : refused) {
    const Result<Plan> r = Parse_Plan(text);
    EXPECT_TRUE(r.Failed()) << text;
    EXPECT_NE(Text_Of(r).find(says), std::string::npos) << Text_Of(r);
  }
}

// Sheets as Excel and LibreOffice write them, byte for byte: Excel's "Unicode
// Text" (UTF-16 LE with its mark, tabs), tab-separated text, a "sep=" line; the
// rows numbered as the spreadsheet shows them (the header is row 1, blank rows count).
TEST(Parse_Plan, SheetsAsSpreadsheetsSaveThem) {
  auto utf16 = [](const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string(1, c) + std::string(1, '\0');
    return out;
  };
  const std::pair<std::string, const char*> cases[] = {
      {utf16("Name\tIP\r\nHall 1\t10.0.0.1\r\n"), "Hall 1"},
      {"Name\tIP\nHall 1\t10.0.0.1\n", "Hall 1"},
      {"sep=;\r\nName;IP\r\nHall 1;10.0.0.1\r\n", "Hall 1"},
      {"SEP=,\nName,Notes\nHall 1,\"the one; by the door\"\n", "Hall 1"},
  };
  for (const auto& [bytes, name] : cases) {
    const Result<Plan> read = Parse_Plan(bytes);
    ASSERT_TRUE(read.Ok()) << Text_Of(read);
    ASSERT_EQ(read.Value().Rows.size(), 1u);
    EXPECT_EQ(read.Value().Rows[0].Cells[static_cast<int>(Plan_Column::Name)], name);
    EXPECT_EQ(read.Value().Rows[0].Number, 2);
  }
  const Result<Plan> blanks = Parse_Plan("Name,Notes\n\nA,\n,a heading of the site's own\n\"B\nwith a line break\",\nC,x\n");
  ASSERT_TRUE(blanks.Ok());
  ASSERT_EQ(blanks.Value().Rows.size(), 3u);
  EXPECT_EQ(blanks.Value().Rows[0].Number, 3);  // row 2 is blank
  EXPECT_EQ(blanks.Value().Rows[1].Number, 5);  // row 4 holds only a note
  EXPECT_EQ(blanks.Value().Rows[2].Number, 6);  // a line break inside a cell is no row of its own
  EXPECT_EQ(blanks.Value().Rows_Read, 5);
  EXPECT_EQ(blanks.Value().Ignored_Columns, std::vector<std::string>{"Notes"});

  // A spreadsheet's own file and another code page are refused, saying how to save the sheet.
  const std::pair<std::string, const char*> refused[] = {
      {std::string("PK\x03\x04\x14\0\x06\0", 8), "it is a spreadsheet's own file (zip: .xlsx or .ods), not text"},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", "it is a spreadsheet's own file (.xls)"},
      {"Name\r\nHalle S\x81" "d\r\nGr\x94\xE1" "e\r\n", "neither UTF-8 nor Windows-1252 (it holds the control character U+0081"},
      {"Name,Gatway\nA,10.0.0.1\n", "there is no column \"Gatway\": Gateway was probably meant"},
  };
  for (const auto& [bytes, says] : refused) {
    const Result<Plan> r = Parse_Plan(bytes);
    EXPECT_EQ(r.Kind(), Failure_Kind::Refused) << bytes;
    EXPECT_NE(Text_Of(r).find(says), std::string::npos) << Text_Of(r);
  }
}

// Every row is checked with the editor's and the DALI window's rules; the
// message names the row and the column.
TEST(Check_Plan, RefusesTheFirstFaultWithRowAndColumn) {
  Temp_Dir dir;
  Comon_State st;
  (void)Run_Startup(st, dir.Path());
  ASSERT_TRUE(Create_Project(st, "Existing").Ok());
  ASSERT_TRUE(Create_Project(st, "0012").Ok());
  ASSERT_TRUE(Create_Project(st, "1E3").Ok());
  const std::pair<std::string, std::string> cases[] = {
      // The editor's sentence, then the rule in the sheet's terms.
      {"Name,IP\nA,10.0.0.300\n", "row 2, column IP: Error Ethernet!! IP Address 4 must be between 0 and 255\n"
                                  "IP, byte 4 of 4 takes a whole number from 0 to 255"},
      {"Name,IP\nA,10.0.0\n", "row 2, column IP: not an address"},
      {"Name,Mask\nA,255.255.256.0\n", "row 2, column Mask: Error Ethernet!! SUBNET Mask 3"},
      {"Name,Gateway\nA,10.0.0.999\n", "row 2, column Gateway: Error Ethernet!! GATEWAY IP 4"},
      {"Name,Node\nA,64\n", "row 2, column Node: Error DeviceNet Slave!! ID Device must be between 0 and 63\n"
                           "Node takes a whole number from 0 to 63"},
      {"Name,Baudrate\nA,1M\n", "row 2, column Baudrate: Baudrate takes 125K, 250K or 500K"},
      {"Name,Console_Port\nA,10000\n", "row 2, column Console_Port: Error DALI!! DALI Console Port must be between 0 and "
                                      "65535 and different from 10000\nConsole_Port takes a whole number from 0 to 65535, "
                                      "other than 10000"},
      {"Name,DALI2\nA,yes\n", "row 2, column DALI2: DALI2 takes 0 or 1"},
      {"Name,DALI\nA,0-63\n", "row 2, column DALI: Error!! The Maximum Number of Selectable Devices is 56"},
      {"Name,DALI\nA,70\n", "row 2, column DALI: not a device list"},
      {"Name,IP\nA,10.0.0.1\nB,10.0.0.2\na,10.0.0.3\n", "row 4, column Name: the name is in the plan twice"},
      {"Name\nexisting\n", "row 2, column Name: Error! Name project is not valid because directory already exists\n"
                          "\"existing\" differs only in letter case from the configuration \"Existing\""},
      {"Name\na:b\n", "row 2, column Name: Error! Name project is not valid"},
      {"Name\n=1+1\n", "row 2, column Name: Error! Name project is not valid"},
      {"Name\nCOM1\n", "row 2, column Name: Error! Name project is not valid"},
      // One address however it is written, as the image gets the numbers.
      {"Name,IP\nA,10.0.0.1\nB,10.0.0.1\n", "row 3, column IP: 10.0.0.1 is also A's"},
      // What a spreadsheet visibly changed is refused rather than guessed at.
      {"Name,DALI\nA,\"3,1\"\n", "row 2, column DALI: \"3,1\" is out of order"},
      // A German sheet's 0,20 comes back as 0,2: two numbers with one comma are never guessed at.
      {"Name;DALI\nA;0,2\n", "row 2, column DALI: \"0,2\" may be a decimal number as a spreadsheet writes it"},
      {"Name;DALI\nA;0,20\n", "row 2, column DALI: \"0,20\" may be a decimal number"},
      {"Name,Rename_To\nMissing,Other\n", "row 2, column Rename_To: \"Missing\" is no configuration, so it cannot be renamed"},
      {"Name,Rename_To\nExisting,0012\n", "row 2, column Rename_To: Error! Name project is not valid because directory "
                                         "already exists"},
      {"Name,Rename_To\n0012,EXISTING\n", "row 2, column Rename_To: Error! Name project is not valid because directory "
                                         "already exists\n\"EXISTING\" differs only in letter case from the configuration "
                                         "\"Existing\""},
      {"Name,Rename_To\nExisting,a:b\n", "row 2, column Rename_To: Error! Name project is not valid"},
      {"Name\n12\n", "row 2, column Name: \"12\" is no configuration, but \"0012\" is"},
      {"Name\n1000\n", "\"1E3\" is"},
      {"Name,IP\nA,10.0.0.7\nB,010.000.000.007\n", "row 3, column IP: 10.0.0.7 is also A's"},
      {"Name,IP\nA,10.0.0.7\nB,10.0.0.$7\n", "row 3, column IP: 10.0.0.7 is also A's"},
      // Against the configurations the plan does not name too (the first as they are listed: 1 before 12).
      {"Name,IP\nA,192.168.2.205\n", "row 2, column IP: 192.168.2.205 is also the address of 1E3, a configuration the plan does not name"},
      // Without an IP column the message says where the address comes from.
      {"Name\nA\nB\n", "row 3, column Name: its address 192.168.0.10 (the editor's default: the plan has no IP column) is also A's"},
  };
  for (const auto& [text, says] : cases) {
    const Result<std::vector<Plan_Target>> r = Check_Plan(Parse_Plan(text).Value(), st);
    EXPECT_TRUE(r.Failed()) << text;
    EXPECT_NE(Text_Of(r).find(says), std::string::npos) << text << ": " << Text_Of(r);
  }
  // Lists of three and more, ranges and blanks stay as they are.
  for (const char* list : {"0,2,5", "0-3,10", "0 20", "5"})
    EXPECT_TRUE(Check_Plan(Parse_Plan(std::string("Name;DALI\nA;\"") + list + "\"\n").Value(), st).Ok()) << list;
  // The same node address on two converters is fine: each has its own DeviceNet network.
  EXPECT_TRUE(Check_Plan(Parse_Plan("Name,IP,Node\nA,10.0.0.1,5\nB,10.0.0.2,5\n").Value(), st).Ok());
  // Two configurations that shared an address before are not refused for a plan that keeps it.
  ASSERT_TRUE(Create_Project(st, "Other").Ok());
  EXPECT_TRUE(Check_Plan(Parse_Plan("Name,Node\nExisting,5\nOther,6\n").Value(), st).Ok());
  // Nor for its own export, which names that address in both rows; a row that moves
  // another configuration onto it introduces the duplicate and is refused.
  const std::string shared = "Name,IP\nExisting,192.168.2.205\nOther,192.168.2.205\n";
  EXPECT_TRUE(Check_Plan(Parse_Plan(shared).Value(), st).Ok()) << Text_Of(Check_Plan(Parse_Plan(shared).Value(), st));
  const Result<std::vector<Plan_Target>> moved =
      Check_Plan(Parse_Plan("Name,IP\nExisting,10.0.0.9\nOther,10.0.0.9\n").Value(), st);
  EXPECT_NE(Text_Of(moved).find("row 3, column IP: 10.0.0.9 is also Existing's"), std::string::npos) << Text_Of(moved);
  // What the checks let pass but leaves a converter unreachable applies, with its warning.
  const Result<std::vector<Plan_Target>> warned = Check_Plan(Parse_Plan("Name,IP\nExisting,10.0.0.0\n").Value(), st);
  ASSERT_TRUE(warned.Ok());
  ASSERT_EQ(warned.Value()[0].Warnings.size(), 1u);
  EXPECT_EQ(Text_Of(warned.Value()[0].Warnings[0].Text),
            "The address 10.0.0.0 leaves the converter unreachable: it is the network address of its subnet.");
}

// Checked row by row for a table, every refusal is found, each at its row and
// column (a later row checked against the rows before it as far as they were
// checked: a row refused for its cells takes no address), with the first one
// the words Check_Plan refuses the plan with.
TEST(Check_Plan_Rows, FindsEveryRefusalAtItsRowAndColumn) {
  Temp_Dir dir;
  Comon_State st;
  (void)Run_Startup(st, dir.Path());
  ASSERT_TRUE(Create_Project(st, "Existing").Ok());
  const Plan plan = Parse_Plan("Name,IP,Node,Rename_To\nA,10.0.0.1,64,\nB,10.0.0.1,1,\nC,10.0.0.1,2,\nMissing,10.0.0.4,3,X\n"
                               "A,10.0.0.5,4,\n").Value();
  const Plan_Check_Report report = Check_Plan_Rows(plan, st);
  ASSERT_TRUE(report.Listing.Ok());
  const std::tuple<int, Plan_Column, const char*> expected[] = {
      {2, Plan_Column::Node, "Node takes a whole number from 0 to 63"},
      {4, Plan_Column::IP, "10.0.0.1 is also B's"},
      {5, Plan_Column::Rename_To, "\"Missing\" is no configuration"},
      {6, Plan_Column::Name, "the name is in the plan twice"},
  };
  ASSERT_EQ(report.Refusals.size(), std::size(expected));
  for (size_t k = 0; k < std::size(expected); ++k) {
    const auto& [row, column, says] = expected[k];
    EXPECT_EQ(report.Refusals[k].Row, row) << k;
    EXPECT_EQ(report.Refusals[k].Column, column) << k;
    EXPECT_NE(Text_Of(report.Refusals[k].Why).find(says), std::string::npos) << Text_Of(report.Refusals[k].Why);
  }
  ASSERT_EQ(report.Targets.size(), 5u);
  EXPECT_EQ(report.Targets[2].After[Pg::DNETS_ID_DEV], "2");
  const Result<std::vector<Plan_Target>> first = Check_Plan(plan, st);
  EXPECT_EQ(Text_Of(first), "row 2, column Node: " + Text_Of(report.Refusals[0].Why));
}

// A stop that is set takes no row; the rows stay as they were, not taken.
TEST(Apply_Plan, AStopTakesNoFurtherRow) {
  Temp_Dir dir;
  Comon_State st;
  (void)Run_Startup(st, dir.Path());
  const Result<std::vector<Plan_Target>> checked = Check_Plan(Parse_Plan("Name,IP\nA,10.0.0.1\nB,10.0.0.2\n").Value(), st);
  ASSERT_TRUE(checked.Ok()) << Text_Of(checked);
  const std::atomic<bool> stop{true};
  for (const Row_Outcome& row : Apply_Plan(checked.Value(), st, {}, {}, 1, &stop)) EXPECT_FALSE(row.Ran);
  EXPECT_FALSE(Folder_Exists(Join_Path(st.Dir_Projects, "A")));
}

// An apply's files do not depend on how many rows run side by side: one worker
// and many more than rows write the same bytes.
TEST(Apply_Plan, TheFilesDoNotDependOnTheWorkers) {
  std::string plan = "Name,IP,Node,DALI\n";
  for (int n = 0; n < 40; ++n)
    plan += "Row " + std::to_string(n) + ",10.0." + std::to_string(n / 200) + "." + std::to_string(n % 200 + 1) + "," +
            std::to_string(n % 64) + ",0-" + std::to_string(n % 56) + "\n";
  const Result<Plan> parsed = Parse_Plan(plan);
  ASSERT_TRUE(parsed.Ok()) << Text_Of(parsed);
  std::vector<std::string> files[2];
  const unsigned workers[2] = {1, 64};
  for (int k = 0; k < 2; ++k) {
    Temp_Dir dir;
    Comon_State st;
    (void)Run_Startup(st, dir.Path());
    const Result<std::vector<Plan_Target>> checked = Check_Plan(parsed.Value(), st);
    ASSERT_TRUE(checked.Ok()) << Text_Of(checked);
    for (const Row_Outcome& row : Apply_Plan(checked.Value(), st, {}, {}, workers[k])) {
      EXPECT_TRUE(row.Ran);
      EXPECT_TRUE(row.Error.Ok()) << Text_Of(row.Error);
    }
    for (int n = 0; n < 40; ++n) {
      const std::string folder = Join_Path(st.Dir_Projects, "Row " + std::to_string(n));
      for (const char* file : {"ParGen.xml", "DALI_Access.xml", "bin/bank.bin"})
        files[k].push_back(Read_File(Join_Path(folder, file)));
    }
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_GE(Default_Plan_Workers(), 4u);
  EXPECT_LE(Default_Plan_Workers(), 16u);
}

// The image an apply writes is the one its configuration's files build, for
// new configurations and changed ones, where the device options that a
// DALI_Access.xml holds are kept.
TEST(Apply_Plan, EachImageIsTheOneItsFilesBuild) {
  Temp_Dir dir;
  Comon_State st;
  (void)Run_Startup(st, dir.Path());
  auto apply = [&st](const std::string& sheet) {
    const Result<std::vector<Plan_Target>> checked = Check_Plan(Parse_Plan(sheet).Value(), st);
    EXPECT_TRUE(checked.Ok()) << Text_Of(checked);
    if (!checked.Ok()) return std::vector<Row_Outcome>();
    return Apply_Plan(checked.Value(), st, {}, {}, 2);
  };
  auto expect_built = [&st](const std::vector<Row_Outcome>& done) {
    ASSERT_EQ(done.size(), 3u);
    for (int n = 0; n < 3; ++n) {
      const std::string folder = Join_Path(st.Dir_Projects, "Row " + std::to_string(n));
      Image_Builder from_files;
      ASSERT_TRUE(from_files.Build_Checked(Join_Path(folder, "ParGen.xml"), Join_Path(folder, "DALI_Access.xml")).Ok());
      const std::vector<uint8_t> image = from_files.Image();
      EXPECT_EQ(Read_File(Join_Path(folder, "bin/bank.bin")), std::string(image.begin(), image.end())) << n;
      EXPECT_EQ(done[static_cast<size_t>(n)].Checksum, from_files.Block.Field(Block_Field::Checksum)) << n;
    }
  };
  expect_built(apply("Name,IP,Node,Baudrate,DALI\nRow 0,10.0.0.1,1,250K,0-3\nRow 1,10.0.0.2,2,500K,\nRow 2,10.0.0.3,3,125K,5\n"));
  // Device 1's options, which no sheet names, change its word in the image.
  const std::string dali = Join_Path(Join_Path(st.Dir_Projects, "Row 0"), "DALI_Access.xml");
  std::string held = Read_File(dali);
  held.insert(held.find("<DALI_ID_DEVICE_1>"), "<DALI_ID_DEVICE_1_DIMMING_MODE>Start Break</DALI_ID_DEVICE_1_DIMMING_MODE>"
                                              "<DALI_ID_DEVICE_1_RECALL_LEVEL>Recall Old Value Level for Switch"
                                              "</DALI_ID_DEVICE_1_RECALL_LEVEL>");
  Write_File(dali, held);
  expect_built(apply("Name,IP,Node,Baudrate,DALI\nRow 0,10.0.0.1,1,250K,0-4\nRow 1,10.0.0.2,7,500K,\nRow 2,10.0.0.3,3,125K,5\n"));
  EXPECT_NE(Read_File(dali).find("<DALI_ID_DEVICE_1_DIMMING_MODE>Start Break<"), std::string::npos);
}

}  // namespace
