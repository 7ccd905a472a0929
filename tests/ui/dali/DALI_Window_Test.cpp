#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "Ui_Fixture.h"
#include "core/system/Paths.h"
#include "ui/dali/UDALI_Access.h"
#include "core/program/Projects.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/shell/UComon.h"

namespace {

struct DALI_Window : Ui_Fixture {
  void SetUp() override {
    Start();
    ASSERT_TRUE(Create_Project(Comon, "P").Ok());
  }
  void Open() { FDALI_Access->show(); }
  void Check(std::initializer_list<int> devices) {
    for (int n : devices) FDALI_Access->Set_Enabled(n, true);
  }
  void Check_First(int count) {
    for (int n = 0; n < count; ++n) FDALI_Access->Set_Enabled(n, true);
  }
  QString Output_Size() { return Label(FDALI_Access, "L_NBO_Value"); }
};

TEST_F(DALI_Window, OpensWithTheSavedSelection) {
  Open();
  EXPECT_EQ(FDALI_Access->size(), QSize(1080, 496));
  auto* grid = FDALI_Access->findChild<QTableWidget*>("ACG_DALI_Device");
  ASSERT_EQ(grid->rowCount(), 64);
  EXPECT_EQ(grid->item(0, 0)->text(), "DALI ID Device 0");
  EXPECT_EQ(grid->item(63, 0)->text(), "DALI ID Device 63");
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Enable");
  for (int n = 0; n < 64; ++n) EXPECT_EQ(FDALI_Access->Enable_Text(n), "N");
  EXPECT_EQ(Output_Size(), "0");
  EXPECT_EQ(Label(FDALI_Access, "L_NBI_Value"), "132");
  FDALI_Access->hide();

  Write_File(Comon.File_DALI_Access, "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0><DALI_ID_DEVICE_1>1"
                                     "</DALI_ID_DEVICE_1><DALI_ID_DEVICE_5>1</DALI_ID_DEVICE_5></DALI_Access>");
  Open();
  EXPECT_EQ(FDALI_Access->Enable_Text(5), "Y");
  EXPECT_EQ(FDALI_Access->Enable_Text(4), "N");
  EXPECT_EQ(Output_Size(), "24");

  // The figure follows every tick at once: it is what a user needs while choosing.
  Check({10, 11});
  EXPECT_EQ(FDALI_Access->Enable_Text(10), "Y");
  EXPECT_EQ(Output_Size(), "40");
  Click(FDALI_Access, "Btn_Cancel");
  Open();
  EXPECT_EQ(FDALI_Access->Enable_Text(10), "N");  // Cancel kept the file's selection
}

// The grid is one stop of the Tab chain, as a spreadsheet is: Tab enters on
// the current row and leaves to OK; the arrows, Home, End and PageUp/PageDown
// move inside; Space ticks the current row's device (its tick is the current
// cell, heard with the device's name and state); the count beside Num Byte
// Out says how many are ticked and the limit.
TEST_F(DALI_Window, EveryStepWithTheKeyboardAlone) {
  Open();
  FDALI_Access->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FDALI_Access));
  auto* grid = FDALI_Access->findChild<QTableWidget*>("ACG_DALI_Device");
  ASSERT_EQ(QApplication::focusWidget(), grid);
  QTest::keyClick(grid, Qt::Key_Space);  // device 0
  QTest::keyClick(grid, Qt::Key_Down);
  QTest::keyClick(grid, Qt::Key_Left);   // the tick stays the current cell
  QTest::keyClick(grid, Qt::Key_Space);  // device 1
  EXPECT_EQ(grid->currentColumn(), 1);
  EXPECT_EQ(FDALI_Access->Enable_Text(0), "Y");
  EXPECT_EQ(FDALI_Access->Enable_Text(1), "Y");
  EXPECT_EQ(Output_Size(), "16");
  EXPECT_EQ(Label(FDALI_Access, "L_Devices_Ticked"), "Ticked: 2 (at most 56)");
  QAccessibleInterface* current = QAccessible::queryAccessibleInterface(grid)->focusChild();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(QAccessible::Name), "DALI ID Device 1");
  EXPECT_TRUE(current->state().checked);
  QTest::keyClick(grid, Qt::Key_End);
  EXPECT_EQ(grid->currentRow(), 63);
  QTest::keyClick(grid, Qt::Key_Home);
  EXPECT_EQ(grid->currentRow(), 0);
  QTest::keyClick(grid, Qt::Key_PageDown);
  EXPECT_GT(grid->currentRow(), 5);
  QTest::keyClick(grid, Qt::Key_Up);
  const int row = grid->currentRow();

  // One Tab out, one Shift+Tab back, on the same row.
  QTest::keyClick(grid, Qt::Key_Tab);
  QWidget* ok = FDALI_Access->findChild<QWidget*>("Btn_OK");
  ASSERT_EQ(QApplication::focusWidget(), ok);
  QTest::keyClick(ok, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), grid);
  EXPECT_EQ(grid->currentRow(), row);
  QTest::keyClick(grid, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(FDALI_Access->isVisible());
  EXPECT_NE(Read_File(Comon.File_DALI_Access).find("<DALI_ID_DEVICE_1>1</DALI_ID_DEVICE_1>"), std::string::npos);
}

// Select All ticks all 64, and the count says before OK that only 56 can be saved.
TEST_F(DALI_Window, TheCountSaysTheLimitBeforeOk) {
  Open();
  Click(FDALI_Access, "Btn_SelectAll");
  EXPECT_EQ(Label(FDALI_Access, "L_Devices_Ticked"), "Ticked: 64 (at most 56)");
  auto* count = FDALI_Access->findChild<QLabel*>("L_Devices_Ticked");
  EXPECT_EQ(count->palette().color(QPalette::WindowText), QColor(180, 0, 0));
  Click(FDALI_Access, "Btn_ClearAll");
  Check_First(56);
  EXPECT_NE(count->palette().color(QPalette::WindowText), QColor(180, 0, 0));
}

TEST_F(DALI_Window, AtMostFiftySixDevicesAreSaved) {
  Open();
  Click(FDALI_Access, "Btn_SelectAll");
  Click(FDALI_Access, "Btn_OK");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Text, "Error!! The Maximum Number of Selectable Devices is 56");
  EXPECT_FALSE(File_Exists(Comon.File_DALI_Access));

  Click(FDALI_Access, "Btn_ClearAll");
  Check_First(57);
  Click(FDALI_Access, "Btn_OK");
  EXPECT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_TRUE(FDALI_Access->isVisible());

  FDALI_Access->Set_Enabled(56, false);
  Click(FDALI_Access, "Btn_OK");
  EXPECT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_FALSE(FDALI_Access->isVisible());
  const DALI_Selection saved = Read_DALI_Selection(Comon.File_DALI_Access).Value;
  EXPECT_EQ(Count_Selected(saved), 56);
  Open();
  EXPECT_EQ(Output_Size(), "448");
}

// A selection another writer saved meanwhile is never written over in silence:
// the question lists each device whose tick differs; No takes the file's; Yes
// writes the window's ticks on top of the file's, keeping the other writer's.
TEST_F(DALI_Window, AsksBeforeWritingOverASelectionChangedSinceItOpened) {
  Open();
  Check({0, 1});
  DALI_Selection planned{};
  planned[10] = true;
  ASSERT_TRUE(Write_DALI_Selection(Comon.File_DALI_Access, planned).Ok());
  Changed_Later_By_Hand(Comon.File_DALI_Access);
  const std::string saved = Read_File(Comon.File_DALI_Access);
  Click(FDALI_Access, "Btn_OK");  // No: the file's
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
            "The file \"" + Comon.File_DALI_Access + "\" of the configuration \"P\" was changed after this window opened, "
            "by an unknown writer (no writer of this program held the configuration's lock at the time). Where the file "
            "and this window differ:\n"
            "DALI ID Device 0: the file's N, this window's Y (changed in this window)\n"
            "DALI ID Device 1: the file's N, this window's Y (changed in this window)\n"
            "DALI ID Device 10: the file's Y, this window's N (changed in the file)\n\n"
            "Write the values changed in this window over the file's and keep its other values (Yes), or take the "
            "file's values (No)?");
  EXPECT_EQ(Read_File(Comon.File_DALI_Access), saved);
  EXPECT_EQ(FDALI_Access->Grid_Selection(), planned);
  EXPECT_TRUE(FDALI_Access->isVisible());

  Check({20});
  planned[30] = true;
  ASSERT_TRUE(Write_DALI_Selection(Comon.File_DALI_Access, planned).Ok());
  Messages_Seen.Answers = {Msg_Answer::Yes};
  Click(FDALI_Access, "Btn_OK");
  EXPECT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_FALSE(FDALI_Access->isVisible());
  DALI_Selection both = planned;
  both[20] = true;
  EXPECT_EQ(Read_DALI_Selection(Comon.File_DALI_Access).Value, both);

  // More devices differ than a box lists: the rest are counted.
  Messages_Seen.Shown.clear();
  Open();
  Click(FDALI_Access, "Btn_ClearAll");
  Check({40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53});
  DALI_Selection none{};
  ASSERT_TRUE(Write_DALI_Selection(Comon.File_DALI_Access, none).Ok());
  Click(FDALI_Access, "Btn_OK");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  const QString asked = Messages_Seen.Shown[0].Text;
  EXPECT_TRUE(asked.contains("DALI ID Device 51: the file's N, this window's Y (changed in this window)\n... and 2 more\n\n"))
      << asked.toStdString();
  EXPECT_FALSE(asked.contains("DALI ID Device 52"));
}

TEST_F(DALI_Window, MapsExportTheGridAsItStands) {
  Open();
  Check({0, 2, 9});  // not saved
  const std::string chosen = Dir.File("map");
  Messages_Seen.File_Names = {QString::fromStdString(chosen)};
  Click(FDALI_Access, "Btn_DALI_Maps");
  EXPECT_EQ(Messages_Seen.Last_Folder, QString::fromStdString(Comon.Dir_Project));
  EXPECT_EQ(Messages_Seen.Last_Filter, "Comma-separated value (CSV file)|*.csv");
  const std::string expected =
      "DALI ID; Status; ADV; Response Received After Commnad; Type and Versione; Min. Settable Value; "
      "Max. Settable Value; Group;\r\n1; 0; 1; 2; 3; 4; 5; 6, 7;\r\n3; 8; 9; 10; 11; 12; 13; 14, 15;\r\n"
      "10; 16; 17; 18; 19; 20; 21; 22, 23;\r\n";
  EXPECT_EQ(Read_File(chosen + ".csv"), expected);
  // The file's first column is the grid's row, not the short address the grid shows: said.
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Information);
  EXPECT_EQ(Messages_Seen.Shown[0].Text,
            QString::fromStdString("The DALI maps are written to " + chosen +
                                   ".csv.\nA DALI maps file numbers the devices 1 to 64, each its short address plus one: "
                                   "device 0 is written as 1, device 63 as 64."));
  Messages_Seen.Shown.clear();

  // An existing file: No and Cancel keep it, Yes replaces it.
  Write_File(chosen + ".csv", "old");
  for (Msg_Answer answer : {Msg_Answer::No, Msg_Answer::Cancel}) {
    Messages_Seen.File_Names = {QString::fromStdString(chosen + ".csv")};
    Messages_Seen.Answers = {answer};
    Click(FDALI_Access, "Btn_DALI_Maps");
  }
  EXPECT_EQ(Read_File(chosen + ".csv"), "old");
  ASSERT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_EQ(Messages_Seen.Shown[0].Text, "The File is already present. Overwrite the file?");
  EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);
  Messages_Seen.File_Names = {QString::fromStdString(chosen + ".csv")};
  Messages_Seen.Answers = {Msg_Answer::Yes};
  Click(FDALI_Access, "Btn_DALI_Maps");
  EXPECT_EQ(Read_File(chosen + ".csv"), expected);
  ASSERT_EQ(Messages_Seen.Shown.size(), 4u);
  EXPECT_EQ(Messages_Seen.Shown[3].Kind, Msg_Kind::Information);

  // Cancelled dialog: nothing happens.
  Messages_Seen.Shown.clear();
  Click(FDALI_Access, "Btn_DALI_Maps");
  EXPECT_TRUE(Messages_Seen.Shown.empty());

  // A file that cannot be written is reported by name; the window stays open.
  const std::string unwritable = Join_Path(Dir.File("no_folder"), "m.csv");
  Messages_Seen.File_Names = {QString::fromStdString(unwritable)};
  Click(FDALI_Access, "Btn_DALI_Maps");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
  EXPECT_TRUE(Messages_Seen.Shown[0].Text.contains(QString::fromStdString(unwritable)));
  EXPECT_TRUE(FDALI_Access->isVisible());
}

TEST_F(DALI_Window, MalformedFileIsReportedAndNothingIsChecked) {
  // A full selection first, so that a stale output figure would show.
  Write_File(Comon.File_DALI_Access, "<DALI_Access><DALI_ID_DEVICE_3>1</DALI_ID_DEVICE_3></DALI_Access>");
  Open();
  EXPECT_EQ(Output_Size(), "8");
  Click(FDALI_Access, "Btn_Cancel");
  const std::string broken = "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_Access>";
  Write_File(Comon.File_DALI_Access, broken);
  Open();
  EXPECT_EQ(Output_Size(), "0");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_TRUE(Messages_Seen.Shown[0].Text.contains("DALI_Access.xml"));
  EXPECT_EQ(FDALI_Access->Enable_Text(0), "N");
  Click(FDALI_Access, "Btn_Cancel");
  EXPECT_EQ(Read_File(Comon.File_DALI_Access), broken);
}

TEST_F(DALI_Window, OpenedFromTheMainWindow) {
  Answer_Modal(FDALI_Access, [] { FDALI_Access->reject(); }, [] { Click(FTesselleFirmWare, "Btn_DALI_Access"); });
}

}  // namespace
