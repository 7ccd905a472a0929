#include <filesystem>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "Ui_Fixture.h"
#include "core/params/Par_Gen.h"
#include "core/program/Projects.h"
#include "core/program/Startup.h"
#include "core/system/Paths.h"
#include "support/Wait_Until.h"
#include "ui/common/Ui_Text.h"
#include "ui/shell/UComon.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/site/UImport_Sheet.h"
#include "ui/site/USite.h"

namespace {

struct Import_Sheet : Ui_Fixture {
  void Make(const std::string& name, const std::string& ip) {
    Comon_State st;
    (void)Run_Startup(st, Dir.Path());
    ASSERT_TRUE(Create_Project(st, name).Ok()) << name;
    Par_Gen_Texts v = Par_Gen_Window_Defaults();
    const size_t dot = ip.rfind('.');
    v[Pg::MTCPs_IP1] = "10", v[Pg::MTCPs_IP2] = "0", v[Pg::MTCPs_IP3] = "0", v[Pg::MTCPs_IP4] = ip.substr(dot + 1);
    ASSERT_TRUE(Write_Par_Gen(st.File_ParGen, v).Ok());
  }

  // The site window's sheet window, opened by its shortcut in the table.
  TFImport_Sheet* Open() {
    Start();
    FTesselleFirmWare->Open_Site();
    EXPECT_TRUE(Wait_Until([] { return !FSite->Reading(); }, 10000, [] { QApplication::processEvents(); }));
    QTest::keyClick(FSite->findChild<QTableView*>("TV_Site"), Qt::Key_I, Qt::ControlModifier);
    auto* sheet = FSite->findChild<TFImport_Sheet*>();
    EXPECT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet && sheet->isVisible());
    return sheet;
  }
  // Chooses the sheet File through the window's button and waits for its check (or apply) to end.
  void Choose(TFImport_Sheet* sheet, const std::string& file) {
    Messages_Seen.File_Names.push_back(Q_From_Path(file));
    Click(sheet, "Btn_Choose");
    Wait(sheet);
  }
  static void Wait(TFImport_Sheet* sheet) {
    EXPECT_TRUE(Wait_Until([sheet] { return !sheet->Busy(); }, 20000, [] { QApplication::processEvents(); }));
    QApplication::processEvents();
  }
  static QAbstractItemModel* Table(TFImport_Sheet* sheet) { return sheet->findChild<QTableView*>("TV_Sheet")->model(); }
  static QString Cell(TFImport_Sheet* sheet, int row, int column) { return Table(sheet)->index(row, column).data().toString(); }
  static int Column_Of(TFImport_Sheet* sheet, const QString& header) {
    for (int c = 0; c < Table(sheet)->columnCount(); ++c)
      if (Table(sheet)->headerData(c, Qt::Horizontal).toString() == header) return c;
    ADD_FAILURE() << header.toStdString();
    return 0;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Projects()))
      if (e.is_directory() && e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The dry run shows every row with its changes in the sheet's terms and every
// refusal at its row and column, and writes nothing; once mended, Apply writes it.
TEST_F(Import_Sheet, ShowsEveryRefusalAtItsCellThenApplies) {
  Make("Halle 1", "10.0.0.1");
  const std::string file = Dir.File("site.csv");
  Write_File(file, "Name,IP,Node,Baudrate\nHalle 1,10.0.0.1,7,125K\nHalle 2,10.0.0.2,64,250K\nHalle 3,10.0.0.300,3,250K\n");
  const std::string before = Read_File(Join_Path(Projects("Halle 1"), "ParGen.xml"));
  TFImport_Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  Choose(sheet, file);
  const int row = Column_Of(sheet, "Row"), node = Column_Of(sheet, "Node"), ip = Column_Of(sheet, "IP"),
            check = Column_Of(sheet, "Check");
  ASSERT_EQ(Table(sheet)->rowCount(), 3);
  EXPECT_EQ(Cell(sheet, 1, row), "3");
  // The changes of an existing configuration, as the sheet names them.
  EXPECT_EQ(Cell(sheet, 0, Column_Of(sheet, "Baudrate")), "500K -> 125K");
  EXPECT_EQ(Cell(sheet, 0, check), "changes Node, Baudrate");
  // Each refusal at its cell: a mark, and the reason as tool tip and for screen readers.
  const QModelIndex refused_node = Table(sheet)->index(1, node), refused_ip = Table(sheet)->index(2, ip);
  EXPECT_FALSE(refused_node.data(Qt::DecorationRole).isNull());
  EXPECT_NE(refused_node.data(Qt::ToolTipRole).toString().indexOf("Node takes a whole number from 0 to 63"), -1);
  EXPECT_EQ(refused_node.data(Qt::AccessibleDescriptionRole), refused_node.data(Qt::ToolTipRole));
  EXPECT_NE(refused_ip.data(Qt::ToolTipRole).toString().indexOf("IP Address 4 must be between 0 and 255"), -1);
  EXPECT_TRUE(Table(sheet)->index(1, ip).data(Qt::DecorationRole).isNull());
  EXPECT_NE(Cell(sheet, 1, check).indexOf("row 3, column Node: "), -1);
  EXPECT_NE(Cell(sheet, 2, check).indexOf("row 4, column IP: "), -1);
  EXPECT_EQ(Label(sheet, "L_Status"),
            QString::fromStdString(file) + ": 3 rows, 2 refused (each marked at its row and column, the reason beside it). "
                                           "Nothing has been written.");
  EXPECT_FALSE(sheet->findChild<QPushButton*>("Btn_Apply")->isEnabled());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Halle 1"}));
  EXPECT_EQ(Read_File(Join_Path(Projects("Halle 1"), "ParGen.xml")), before);

  Write_File(file, "Name,IP,Node,Baudrate\nHalle 1,10.0.0.1,7,125K\nHalle 2,10.0.0.2,6,250K\nHalle 3,10.0.0.3,3,250K\n");
  Choose(sheet, file);
  EXPECT_EQ(Cell(sheet, 1, check), "new configuration");
  EXPECT_EQ(Label(sheet, "L_Status"),
            QString::fromStdString(file) + ": 3 rows, 3 of them change a configuration. Nothing has been written yet: "
                                           "Apply writes them.");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Halle 1"}));
  Click(sheet, "Btn_Apply");
  Wait(sheet);
  EXPECT_EQ(Label(sheet, "L_Status"), "Every row applied: 3 written, 0 with nothing to change.");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Halle 1", "Halle 2", "Halle 3"}));
  EXPECT_TRUE(std::filesystem::exists(Join_Path(Projects("Halle 3"), "bin/bank.bin")));
  EXPECT_TRUE(Cell(sheet, 0, check).endsWith("; updated")) << Cell(sheet, 0, check).toStdString();
  // The site's table follows.
  EXPECT_TRUE(Wait_Until([] { return !FSite->Reading() && FSite->findChild<QTableView*>("TV_Site")->model()->rowCount() == 3; },
                         10000, [] { QApplication::processEvents(); }));
}

// A sheet that cannot be read or parsed names its file; nothing is checked or written.
TEST_F(Import_Sheet, NamesTheFileItCannotTake) {
  TFImport_Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  const std::string missing = Dir.File("none.csv"), bad = Dir.File("bad.csv");
  Write_File(bad, "Name,Nod\nA,5\n");
  Choose(sheet, missing);
  EXPECT_TRUE(Label(sheet, "L_Status").startsWith(QString::fromStdString(missing) + ": ")) << Label(sheet, "L_Status").toStdString();
  Choose(sheet, bad);
  EXPECT_EQ(Label(sheet, "L_Status").toStdString().rfind(bad + ": there is no column \"Nod\": Node was probably meant", 0), 0u);
  EXPECT_FALSE(sheet->findChild<QPushButton*>("Btn_Apply")->isEnabled());
  EXPECT_EQ(Table(sheet)->rowCount(), 0);
}

// Putting away what the sheet does not name is asked, naming each; No writes nothing, Yes puts them into .removed.
TEST_F(Import_Sheet, RemoveMissingIsAskedWithItsList) {
  Make("Keep", "10.0.0.1");
  Make("Old 1", "10.0.0.2");
  Make("Old 2", "10.0.0.3");
  const std::string file = Dir.File("site.csv");
  Write_File(file, "Name,Node\nKeep,9\n");
  TFImport_Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  Choose(sheet, file);
  const std::string kept = Read_File(Join_Path(Projects("Keep"), "ParGen.xml"));
  auto* remove = sheet->findChild<QCheckBox*>("CB_Remove_Missing");
  EXPECT_EQ(remove->text(), "Also put away the 2 configurations the sheet does not name");
  ASSERT_TRUE(remove->isEnabled());
  remove->setChecked(true);
  Messages_Seen.Answers.push_back(Msg_Answer::No);
  Click(sheet, "Btn_Apply");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
            "Put away these 2 configurations, which the sheet does not name, into the folder \"" +
                Join_Path(Projects(), ".removed") + "\" (never deleted) once every row is applied? \"Old 1\", \"Old 2\"");
  EXPECT_FALSE(sheet->Busy());
  EXPECT_EQ(Read_File(Join_Path(Projects("Keep"), "ParGen.xml")), kept);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Keep", "Old 1", "Old 2"}));

  Messages_Seen.Answers.push_back(Msg_Answer::Yes);
  Click(sheet, "Btn_Apply");
  Wait(sheet);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Keep"}));
  EXPECT_EQ(Label(sheet, "L_Status"),
            "Every row applied: 1 written, 0 with nothing to change.\nPut away into .removed: \"Old 1\", \"Old 2\"");
}

// Stop takes no further row: what the window then says is what the disk holds,
// and applying the sheet again (checked again) finishes it.
TEST_F(Import_Sheet, AStopLeavesWhatItSays) {
  std::string text = "Name,IP\n";
  for (int n = 1; n <= 120; ++n) text += "Row " + std::to_string(n) + ",10.0.1." + std::to_string(n) + "\n";
  const std::string file = Dir.File("site.csv");
  Write_File(file, text);
  TFImport_Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  Choose(sheet, file);
  ASSERT_TRUE(sheet->findChild<QPushButton*>("Btn_Apply")->isEnabled());
  Click(sheet, "Btn_Apply");
  EXPECT_TRUE(sheet->findChild<QPushButton*>("Btn_Stop")->isEnabled());
  Click(sheet, "Btn_Stop");
  Wait(sheet);
  const int check = Column_Of(sheet, "Check");
  std::vector<std::string> not_applied;
  for (int r = 0; r < 120; ++r) {
    const std::string name = "Row " + std::to_string(r + 1);
    const QString said = Cell(sheet, r, check);
    const bool written = said.endsWith("created");
    EXPECT_TRUE(written || said.endsWith("; not applied: the apply stopped before this row")) << said.toStdString();
    EXPECT_EQ(std::filesystem::exists(Join_Path(Projects(name), "bin/bank.bin")), written) << name;
    if (!written) not_applied.push_back("\"" + name + "\"");
  }
  const std::string status = Label(sheet, "L_Status").toStdString();
  if (not_applied.empty()) {
    EXPECT_EQ(status, "Every row applied: 120 written, 0 with nothing to change.");
  } else {
    std::string list;
    for (const std::string& n : not_applied) list += (list.empty() ? "" : ", ") + n;
    EXPECT_EQ(status, "Stopped: the rows being written were finished, no further row was taken.\n" +
                          std::to_string(120 - not_applied.size()) + " of 120 rows applied (listed above); not applied: " +
                          list + ".\nMend the fault and apply the plan again: it finishes what is left and leaves the rest unchanged.");
  }
  // Checked again, the sheet applies the rest.
  Choose(sheet, file);
  Click(sheet, "Btn_Apply");
  Wait(sheet);
  EXPECT_EQ(Label(sheet, "L_Status").toStdString(),
            "Every row applied: " + std::to_string(not_applied.size()) + " written, " +
                std::to_string(120 - not_applied.size()) + " with nothing to change.");
  EXPECT_EQ(Listed().size(), 120u);
}

}  // namespace
