/*
 * Sets up small sites of configurations in a temporary folder and checks what the site table says
 * of each one: its cells, its marks, its last recorded update and its holder. Make adds a
 * configuration with its own files and leaves St pointing at it, so a test that damages a file or
 * writes an update record does so before the next Make. Read_All reads a row for each
 * configuration and then compares them all for shared addresses.
 */
#include "core/fleet/Site_Table.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/dali/DALI_Access.h"
#include "core/lang/Message_Text.h"
#include "core/params/Par_Gen.h"
#include "core/program/Projects.h"
#include "core/program/Startup.h"
#include "core/system/Paths.h"
#include "support/Temp_Dir.h"

namespace {

struct Site : ::testing::Test {
  void SetUp() override { (void)Run_Startup(St, Dir.Path()); }

  // A configuration whose converter gets Address/Mask and the devices Devices.
  void Make(const std::string& name, const char* address, const char* mask, const DALI_Selection& devices = {}) {
    // Moves St to the new configuration; the paths in St used below are then its own.
    ASSERT_TRUE(Create_Project(St, name).Ok()) << name;
    Par_Gen_Texts v = Par_Gen_Window_Defaults();
    int a[4], m[4];
    // A failed ASSERT leaves Make only, not the test that called it.
    ASSERT_EQ(std::sscanf(address, "%d.%d.%d.%d", &a[0], &a[1], &a[2], &a[3]), 4);
    ASSERT_EQ(std::sscanf(mask, "%d.%d.%d.%d", &m[0], &m[1], &m[2], &m[3]), 4);
    for (int i = 0; i < 4; ++i) {
      v[Pg::MTCPs_IP1 + i] = std::to_string(a[i]);
      v[Pg::MTCPs_SUB1 + i] = std::to_string(m[i]);
    }
    ASSERT_TRUE(Write_Par_Gen(St.File_ParGen, v).Ok());
    ASSERT_TRUE(Write_DALI_Selection(St.File_DALI_Access, devices).Ok());
  }

  std::vector<Site_Row> Read_All() {
    std::vector<Site_Row> rows;
    const std::vector<std::string> names = List_Configurations(St.Dir_Projects).Value();
    for (const std::string& name : names) rows.push_back(Read_Site_Row(St, name));
    // Runs after the last row is read, since a mark names the other configurations at the same
    // address.
    Mark_Shared_Addresses(rows);
    return rows;
  }

  // Declared before St, so the folder outlives the state that works in it.
  Temp_Dir Dir;
  Comon_State St;
};

std::vector<std::string> Marks_Of(const Site_Row& row) {
  std::vector<std::string> out;
  for (const Site_Mark& m : row.Marks) out.push_back(Plan_Column_Name(m.Column) + std::string(": ") + Text_Of(m.Why));
  return out;
}

TEST_F(Site, RowsSayTheCellsAndMarkWhatLeavesAConverterUnreachableOrShared) {
  DALI_Selection devices{};
  // Ten devices in one run and two in another: the cell is expected to give the count, then the
  // runs, "12: 0-9 20-21".
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 21}) devices[static_cast<size_t>(n)] = true;
  Make("Halle 10", "10.0.0.5", "255.255.255.0", devices);
  Make("Halle 2", "10.0.0.5", "255.255.255.0");
  Make("Halle 3", "10.0.0.5", "255.255.255.0");
  Make("Net", "10.0.1.0", "255.255.255.0");
  const std::vector<Site_Row> rows = Read_All();
  ASSERT_EQ(rows.size(), 4u);
  // Made first but listed third: the number in a name counts by value, so "Halle 2" and "Halle 3"
  // come before "Halle 10".
  const Site_Row& ten = rows[2];
  ASSERT_EQ(ten.Name, "Halle 10");
  EXPECT_TRUE(ten.Status.Ok());
  EXPECT_EQ(ten.Cells[static_cast<int>(Plan_Column::IP)], "10.0.0.5");
  EXPECT_EQ(ten.Cells[static_cast<int>(Plan_Column::Mask)], "255.255.255.0");
  EXPECT_EQ(Devices_Cell(ten), "12: 0-9 20-21");
  EXPECT_EQ(Devices_Cell(rows[0]), "0");
  EXPECT_EQ(Marks_Of(rows[0]), std::vector<std::string>{"IP: The address 10.0.0.5 is also the address of \"Halle 3\", \"Halle 10\"."});
  EXPECT_EQ(Marks_Of(rows[2]), std::vector<std::string>{"IP: The address 10.0.0.5 is also the address of \"Halle 2\", \"Halle 3\"."});
  // The subnet's own address: unreachable, and shared with nobody.
  ASSERT_EQ(rows[3].Marks.size(), 1u);
  EXPECT_EQ(rows[3].Marks[0].Column, Plan_Column::IP);
  EXPECT_EQ(Marks_Of(rows[3]), std::vector<std::string>{"IP: The address 10.0.1.0 leaves the converter unreachable: it is the network address of its subnet."});
}

TEST_F(Site, UnreadableFilesTheRecordAndTheHolderAreSaid) {
  Make("Broken", "10.0.0.5", "255.255.255.0");
  // St still points at "Broken" here; the elements are left unclosed, so the XML cannot be parsed.
  Write_File(St.File_ParGen, "<Par_Gen><MTCPs_IP1>");
  Make("Kept", "10.0.0.6", "255.255.255.0");
  // The record's newest attempt is the one shown.
  ASSERT_TRUE(Record_Update(St.Dir_Project, Update_Attempt::Now(2, true, "10.0.0.1"), Update_Outcome::Refused,
                            Message::Verbatim("first")).Ok());
  ASSERT_TRUE(Record_Update(St.Dir_Project, Update_Attempt::Now(2, true, "10.0.0.6"), Update_Outcome::Not_Started,
                            Message::Verbatim("second")).Ok());
  Configuration_Lock lock;
  ASSERT_TRUE(Lock_Configuration(St, "Kept", lock, 0).Ok());
  const std::vector<Site_Row> rows = Read_All();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].Status.Failed());
  EXPECT_NE(Text_Of(rows[0].Status).find("ParGen.xml"), std::string::npos) << Text_Of(rows[0].Status);
  // Without a readable address the row has nothing to compare, so it takes no mark.
  EXPECT_FALSE(rows[0].Address);
  EXPECT_TRUE(rows[0].Marks.empty());
  EXPECT_FALSE(rows[0].Last_Update);
  EXPECT_TRUE(rows[0].Holder.empty());
  ASSERT_TRUE(rows[1].Last_Update);
  EXPECT_EQ(rows[1].Last_Update->Address, "10.0.0.6");
  EXPECT_EQ(rows[1].Last_Update->Outcome, Update_Outcome::Not_Started);
  EXPECT_NE(rows[1].Holder.find(Current_User_Name()), std::string::npos) << rows[1].Holder;
  // A row is a snapshot: the release shows only in a row read afterwards.
  lock.Own.Release();
  EXPECT_TRUE(Read_Site_Row(St, "Kept").Holder.empty());

  // A record that cannot be read is said, and the row keeps its cells.
  std::filesystem::remove(To_Path(Update_Log_Path(St.Dir_Project)));
  // A folder in the log's place makes the read fail. Record_Status carries that failure, apart
  // from Status, which stays good.
  std::filesystem::create_directory(To_Path(Update_Log_Path(St.Dir_Project)));
  const Site_Row kept = Read_Site_Row(St, "Kept");
  EXPECT_TRUE(kept.Status.Ok());
  EXPECT_EQ(kept.Cells[static_cast<int>(Plan_Column::IP)], "10.0.0.6");
  EXPECT_TRUE(kept.Record_Status.Failed()) << Text_Of(kept.Record_Status);
  EXPECT_FALSE(kept.Last_Update);
}

}  // namespace
