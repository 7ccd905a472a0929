#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "Ui_Fixture.h"
#include "core/dali/DALI_Access.h"
#include "core/fleet/Plan.h"
#include "core/params/Par_Gen.h"
#include "core/program/Projects.h"
#include "core/program/Settings.h"
#include "core/program/Startup.h"
#include "core/system/Paths.h"
#include "support/Wait_Until.h"
#include "ui/common/Ui_Text.h"
#include "ui/shell/UComon.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/site/Site_Model.h"
#include "ui/site/UExport_Sheet.h"
#include "ui/site/Site_Reading.h"
#include "ui/site/USite.h"
#include "ui/update/UBoot.h"
#include "core/update/Update_Log.h"

namespace {

struct Site_Window : Ui_Fixture {
  // A configuration whose converter gets the address 10.0.0.Last.
  void Make(const std::string& name, int last, const DALI_Selection& devices = {}) {
    Comon_State st;
    (void)Run_Startup(st, Dir.Path());
    ASSERT_TRUE(Create_Project(st, name).Ok()) << name;
    Par_Gen_Texts v = Par_Gen_Window_Defaults();
    v[Pg::MTCPs_IP1] = "10", v[Pg::MTCPs_IP2] = "0", v[Pg::MTCPs_IP3] = "0", v[Pg::MTCPs_IP4] = std::to_string(last);
    v[Pg::MTCPs_SUB1] = v[Pg::MTCPs_SUB2] = v[Pg::MTCPs_SUB3] = "255", v[Pg::MTCPs_SUB4] = "0";
    ASSERT_TRUE(Write_Par_Gen(st.File_ParGen, v).Ok());
    ASSERT_TRUE(Write_DALI_Selection(st.File_DALI_Access, devices).Ok());
  }

  // Opens the site window and waits for its first reading.
  QTableView* Open_Site() {
    FTesselleFirmWare->Open_Site();
    EXPECT_TRUE(FSite->isVisible());
    Wait_Read();
    return FSite->findChild<QTableView*>("TV_Site");
  }
  // Export sheet, clicked: what it ends with is said once the worker has written the file.
  void Export() {
    const size_t said = Messages_Seen.Shown.size();
    Click(FSite, "Btn_Export");
    EXPECT_TRUE(Wait_Until([&] { return Messages_Seen.Shown.size() > said; }, 20000, [] { QApplication::processEvents(); }));
  }
  // The command-line tool on this program folder, which must end well.
  static void Run_Cli(const std::string& root, const QStringList& args) {
    QProcess cli;
    cli.start(QStringLiteral(CX_CLI_PATH), QStringList{QStringLiteral("--root"), QString::fromStdString(root)} + args);
    ASSERT_TRUE(cli.waitForFinished(60000)) << "cx40215-cli did not end";
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  }
  static void Wait_Read() {
    EXPECT_TRUE(Wait_Until([] { return !FSite->Reading(); }, 10000, [] { QApplication::processEvents(); }));
  }
  // Every cell's text of the table, as shown (sorted, filtered), row by row.
  static std::vector<std::vector<QString>> Shown(QTableView* table) {
    std::vector<std::vector<QString>> rows;
    const QAbstractItemModel* m = table->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < m->columnCount(); ++c) rows.back().push_back(m->index(r, c).data().toString());
    }
    return rows;
  }
  static std::vector<QString> Column(QTableView* table, int column) {
    std::vector<QString> cells;
    for (const auto& row : Shown(table)) cells.push_back(row[static_cast<size_t>(column)]);
    return cells;
  }
};

TEST_F(Site_Window, ShowsEveryConfigurationWithItsCellsAndMarks) {
  DALI_Selection devices{};
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 22}) devices[static_cast<size_t>(n)] = true;
  Make("Halle 10", 5, devices);
  Make("Halle 2", 5);
  Make("Halle 9", 0);  // the subnet's own address
  Make("Lager", 7);
  Start();
  QTableView* table = Open_Site();
  ASSERT_NE(table, nullptr);
  const QAbstractItemModel* m = table->model();
  std::vector<QString> headers;
  for (int c = 0; c < m->columnCount(); ++c) headers.push_back(m->headerData(c, Qt::Horizontal).toString());
  EXPECT_EQ(headers, (std::vector<QString>{"Name", "Address", "Mask", "Gateway", "Node", "Bit rate", "DALI devices", "State",
                                           "Last update"}));
  const auto rows = Shown(table);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Column(table, Site_Model::Name), (std::vector<QString>{"Halle 2", "Halle 9", "Halle 10", "Lager"}));
  EXPECT_EQ(rows[2][Site_Model::Address], "10.0.0.5 (shared)");
  EXPECT_EQ(rows[2][Site_Model::Mask], "255.255.255.0");
  EXPECT_EQ(rows[2][Site_Model::Devices], "12: 0-9 20 22");
  EXPECT_EQ(rows[0][Site_Model::Devices], "0");
  EXPECT_EQ(rows[1][Site_Model::Address], "10.0.0.0 (unreachable)");
  EXPECT_EQ(rows[3][Site_Model::Address], "10.0.0.7");
  // The mark is an icon and words, and its reason the tool tip and what a screen reader adds.
  const QModelIndex shared = m->index(2, Site_Model::Address);
  EXPECT_EQ(shared.data(Qt::ToolTipRole).toString(), "The address 10.0.0.5 is also the address of \"Halle 2\".");
  EXPECT_EQ(shared.data(Qt::AccessibleDescriptionRole), shared.data(Qt::ToolTipRole));
  EXPECT_FALSE(shared.data(Qt::DecorationRole).isNull());
  EXPECT_TRUE(m->index(3, Site_Model::Address).data(Qt::DecorationRole).isNull());
  EXPECT_TRUE(m->index(3, Site_Model::Address).data(Qt::ToolTipRole).isNull());
  EXPECT_EQ(FSite->findChild<QLabel*>("L_Summary")->text().toStdString(),
            "4 configurations, 4 shown: 0 current, 0 changed since loaded, 4 never loaded, 0 failing");
  EXPECT_EQ(rows[0][Site_Model::State], "never loaded");

  // Sorted by any column, equal cells by name; then filtered by name or address.
  table->sortByColumn(Site_Model::Address, Qt::DescendingOrder);
  EXPECT_EQ(Column(table, Site_Model::Name), (std::vector<QString>{"Lager", "Halle 10", "Halle 2", "Halle 9"}));
  table->sortByColumn(Site_Model::Devices, Qt::AscendingOrder);
  EXPECT_EQ(Column(table, Site_Model::Name), (std::vector<QString>{"Halle 2", "Halle 9", "Lager", "Halle 10"}));
  auto* filter = FSite->findChild<QLineEdit*>("E_Filter");
  QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(filter->hasFocus());
  const std::pair<const char*, std::vector<QString>> filters[] = {
      {"halle", {"Halle 2", "Halle 9", "Halle 10"}},
      {"0.0.5", {"Halle 2", "Halle 10"}},
      {"nothing", {}},
      {"", {"Halle 2", "Halle 9", "Lager", "Halle 10"}},
  };
  for (const auto& [text, names] : filters) {
    filter->setText(QString::fromUtf8(text));
    EXPECT_EQ(Column(table, Site_Model::Name), names) << text;
  }
  filter->setText("0.0.5");
  EXPECT_EQ(FSite->findChild<QLabel*>("L_Summary")->text().toStdString(),
            "4 configurations, 2 shown: 0 current, 0 changed since loaded, 4 never loaded, 0 failing");
}

TEST_F(Site_Window, FollowsTheFolderKeepingSelectionAndScroll) {
  for (int k = 1; k <= 80; ++k) Make("Halle " + std::to_string(k), k);
  Start();
  QTableView* table = Open_Site();
  ASSERT_EQ(table->model()->rowCount(), 80);
  FSite->Select_Names({"Halle 61", "Halle 3"});
  table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
  const int scrolled = table->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);

  // Another program adds one and takes its lock; the window sees it without a click.
  Make("Halle 0", 200);
  Configuration_Lock lock;
  ASSERT_TRUE(Lock_Configuration(Comon, "Halle 40", lock, 0).Ok());
  auto state_of = [table](const char* name) {
    for (int r = 0; r < table->model()->rowCount(); ++r)
      if (table->model()->index(r, Site_Model::Name).data().toString() == name)
        return table->model()->index(r, Site_Model::State).data().toString();
    return QStringLiteral("(no row)");
  };
  ASSERT_TRUE(Wait_Until([&] { return table->model()->rowCount() == 81 && !state_of("Halle 40").isEmpty(); }, 10000,
                         [] { QApplication::processEvents(); }));
  Wait_Read();
  EXPECT_EQ(FSite->Selected_Names(), (std::vector<std::string>{"Halle 3", "Halle 61"}));
  EXPECT_EQ(table->model()->index(table->currentIndex().row(), 0).data().toString(), "Halle 61");
  EXPECT_EQ(table->verticalScrollBar()->value(), scrolled);
  EXPECT_TRUE(state_of("Halle 40").startsWith("never loaded; being written by user ")) << state_of("Halle 40").toStdString();

  // A refresh while one reads makes one more after it, and the lock let go shows.
  lock.Own.Release();
  FSite->Refresh();
  FSite->Refresh();
  Wait_Read();
  EXPECT_EQ(state_of("Halle 40").toStdString(), "never loaded");

  // A chosen row whose files change is changed where it stands, still chosen; one whose folder
  // went goes; the addresses shared are those of the new set.
  Par_Gen_Texts v = Par_Gen_Window_Defaults();
  v[Pg::MTCPs_IP1] = "10", v[Pg::MTCPs_IP2] = "0", v[Pg::MTCPs_IP3] = "0", v[Pg::MTCPs_IP4] = "62";
  v[Pg::MTCPs_SUB1] = v[Pg::MTCPs_SUB2] = v[Pg::MTCPs_SUB3] = "255", v[Pg::MTCPs_SUB4] = "0";
  ASSERT_TRUE(Write_Par_Gen(Join_Path(Join_Path(Comon.Dir_Projects, "Halle 61"), "ParGen.xml"), v).Ok());
  std::filesystem::remove_all(To_Path(Join_Path(Comon.Dir_Projects, "Halle 2")));
  FSite->Refresh();
  Wait_Read();
  auto address_of = [table](const char* name) {
    for (int r = 0; r < table->model()->rowCount(); ++r)
      if (table->model()->index(r, Site_Model::Name).data().toString() == name)
        return table->model()->index(r, Site_Model::Address).data().toString();
    return QStringLiteral("(no row)");
  };
  EXPECT_EQ(table->model()->rowCount(), 80);
  EXPECT_EQ(address_of("Halle 2"), "(no row)");
  EXPECT_EQ(address_of("Halle 61"), "10.0.0.62 (shared)");
  EXPECT_EQ(address_of("Halle 62"), "10.0.0.62 (shared)");
  EXPECT_EQ(FSite->Selected_Names(), (std::vector<std::string>{"Halle 3", "Halle 61"}));
  v[Pg::MTCPs_IP4] = "161";
  ASSERT_TRUE(Write_Par_Gen(Join_Path(Join_Path(Comon.Dir_Projects, "Halle 61"), "ParGen.xml"), v).Ok());
  FSite->Refresh();
  Wait_Read();
  EXPECT_EQ(address_of("Halle 62"), "10.0.0.62");
}

// Holds a reading before each row of a name that Held says, until it is let go (or ten seconds
// have passed), so that a test sees the window while it reads.
struct Held_Reading {
  explicit Held_Reading(std::function<bool(const std::string&)> held) {
    Site_Reading::Before_Row = [this, held = std::move(held)](const std::string& name) {
      if (!held(name)) return;
      std::unique_lock<std::mutex> hold(Lock);
      Wake.wait_for(hold, std::chrono::seconds(10), [this] { return Go; });
    };
  }
  void Let_Go() {
    {
      const std::lock_guard<std::mutex> hold(Lock);
      Go = true;
    }
    Wake.notify_all();
  }
  ~Held_Reading() {
    Let_Go();
    if (FSite) {
      EXPECT_TRUE(Wait_Until([] { return !FSite->Reading(); }, 20000, [] { QApplication::processEvents(); }));
    }
    Site_Reading::Before_Row = nullptr;
  }
  std::mutex Lock;
  std::condition_variable Wake;
  bool Go = false;
};

TEST_F(Site_Window, ShowsTheFirstRowsWhileTheRestAreRead) {
  for (int k = 1; k <= 30; ++k) Make("Halle " + std::to_string(k), k);
  Start();
  Held_Reading held([](const std::string& name) { return std::stoi(name.substr(6)) > 5; });
  FTesselleFirmWare->Open_Site();
  auto* table = FSite->findChild<QTableView*>("TV_Site");
  ASSERT_TRUE(Wait_Until([&] { return table->model()->rowCount() == 5; }, 10000, [] { QApplication::processEvents(); }));
  // The rows read are there to sort and choose while the others are still read, and the line below says how far it is.
  EXPECT_TRUE(FSite->Reading());
  EXPECT_EQ(FSite->findChild<QLabel*>("L_Summary")->text(), "Reading the configurations: 5 of 30...");
  table->sortByColumn(Site_Model::Address, Qt::DescendingOrder);
  EXPECT_EQ(Column(table, Site_Model::Name), (std::vector<QString>{"Halle 5", "Halle 4", "Halle 3", "Halle 2", "Halle 1"}));
  FSite->Select_Names({"Halle 4"});

  held.Let_Go();
  Wait_Read();
  EXPECT_EQ(table->model()->rowCount(), 30);
  EXPECT_EQ(table->model()->index(0, Site_Model::Name).data().toString(), "Halle 30");
  EXPECT_EQ(FSite->Selected_Names(), (std::vector<std::string>{"Halle 4"}));
  EXPECT_EQ(FSite->findChild<QLabel*>("L_Summary")->text().toStdString(),
            "30 configurations, 30 shown: 0 current, 0 changed since loaded, 30 never loaded, 0 failing");
}

TEST_F(Site_Window, OpensFromTheMainWindowAndHandsTheJobsBack) {
  Make("Alpha", 1);
  Make("Beta", 2);
  Start();
  EXPECT_FALSE(FSite->isVisible());
  QApplication::setActiveWindow(FTesselleFirmWare);
  QTest::keyClick(FTesselleFirmWare, Qt::Key_T, Qt::ControlModifier);
  ASSERT_TRUE(FSite->isVisible());
  Wait_Read();
  auto* table = FSite->findChild<QTableView*>("TV_Site");
  EXPECT_TRUE(table->hasFocus());
  EXPECT_EQ(FSite->Selected_Names(), std::vector<std::string>{"Alpha"});  // the first row, none being active
  QTest::keyClick(table, Qt::Key_Down);
  EXPECT_EQ(FSite->Selected_Names(), std::vector<std::string>{"Beta"});
  QTest::keyClick(table, Qt::Key_Return);
  EXPECT_EQ(Comon.Name_Project, "Beta");
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf_L2"), "Beta");
  EXPECT_TRUE(FSite->isVisible());

  // Several chosen: the jobs of one say so and do nothing.
  table->selectAll();
  EXPECT_FALSE(FSite->findChild<QAbstractButton*>("Btn_Open")->isEnabled());
  QTest::keyClick(table, Qt::Key_Return);
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Text, "Choose one configuration in the table first.");
  EXPECT_EQ(Comon.Name_Project, "Beta");

  // Gone since the table was read: said, and the active one stays.
  FSite->Select_Names({"Alpha"});
  std::filesystem::remove_all(To_Path(Projects("Alpha")));
  Messages_Seen.Shown.clear();
  Click(FSite, "Btn_Open");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_NE(Messages_Seen.Shown[0].Text.toStdString().find("Alpha"), std::string::npos);
  EXPECT_EQ(Comon.Name_Project, "Beta");

  // Update: the image built, then the update window on it.
  FSite->Select_Names({"Beta"});
  Messages_Seen.Shown.clear();
  Answer_Modal(FBoot, [] { FBoot->reject(); }, [] { Click(FSite, "Btn_Update"); });
  EXPECT_TRUE(Messages_Seen.Shown.empty());
  EXPECT_TRUE(File_Exists(Join_Path(Join_Path(Projects("Beta"), "bin"), "bank.bin")));

  QTest::keyClick(table, Qt::Key_Escape);
  EXPECT_FALSE(FSite->isVisible());
}

// The table is one Tab stop; inside it the keys move as in any table, and Ctrl+Space adds or drops a row.
TEST_F(Site_Window, MovesInsideTheTableWithOneTabStop) {
  for (int k = 1; k <= 40; ++k) Make("Row " + std::to_string(k), k);
  Start();
  QTableView* table = Open_Site();
  ASSERT_TRUE(table->hasFocus());
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    std::vector<std::string> Chosen;
  } steps[] = {
      {Qt::Key_End, Qt::NoModifier, {"Row 40"}},  // the last row, not the last column
      {Qt::Key_Home, Qt::NoModifier, {"Row 1"}},
      {Qt::Key_Down, Qt::NoModifier, {"Row 2"}},
      {Qt::Key_Up, Qt::NoModifier, {"Row 1"}},
      {Qt::Key_Down, Qt::ControlModifier, {"Row 1"}},           // the current row moves, the choice stays
      {Qt::Key_Space, Qt::ControlModifier, {"Row 1", "Row 2"}},  // and is added to
      {Qt::Key_Space, Qt::ControlModifier, {"Row 1"}},           // or taken from
  };
  for (const auto& step : steps) {
    QTest::keyClick(table, step.Key, step.Mods);
    std::vector<std::string> chosen = FSite->Selected_Names();
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, step.Chosen) << step.Key;
  }
  // Home and End keep the column the cursor is in: a screen reader reads on in the same column.
  table->setCurrentIndex(table->model()->index(3, Site_Model::Address));
  QTest::keyClick(table, Qt::Key_End);
  EXPECT_EQ(table->currentIndex().row(), 39);
  EXPECT_EQ(table->currentIndex().column(), Site_Model::Address);
  QTest::keyClick(table, Qt::Key_Home);
  EXPECT_EQ(table->currentIndex().row(), 0);
  EXPECT_EQ(table->currentIndex().column(), Site_Model::Address);
  QTest::keyClick(table, Qt::Key_PageDown);
  const int page_down = table->currentIndex().row();
  EXPECT_GT(page_down, 1);
  QTest::keyClick(table, Qt::Key_PageUp);
  EXPECT_EQ(table->currentIndex().row(), 0);

  // Tab leaves the table at once, Shift+Tab comes back to it, and one more goes to the filter.
  QTest::keyClick(table, Qt::Key_Tab);
  EXPECT_FALSE(table->hasFocus());
  EXPECT_EQ(QApplication::focusWidget(), FSite->findChild<QWidget*>("Btn_Open"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_TRUE(table->hasFocus());
  QTest::keyClick(table, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), FSite->findChild<QWidget*>("E_Filter"));
  // From there Tab goes as one reads: the table, then the buttons row by row, and round to the filter.
  std::vector<QString> order;
  for (int k = 0; k < 20 && (order.empty() || order.back() != "E_Filter"); ++k) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget()->objectName());
  }
  EXPECT_EQ(order, (std::vector<QString>{"TV_Site", "Btn_Open", "Btn_Prm_Gen", "Btn_DALI_Access", "Btn_Build", "Btn_Update", "Btn_History",
                                         "Btn_Copy", "Btn_Rename", "Btn_Remove", "Btn_Restore", "Btn_Import", "Btn_Report", "Btn_Export",
                                         "Btn_Close", "E_Filter"}));

  // The filter's clear button, reached by the mouse and by a screen reader's review, has a name.
  auto* filter = FSite->findChild<QLineEdit*>("E_Filter");
  QTest::keyClicks(filter, "Row");
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(filter);
  ASSERT_NE(field, nullptr);
  std::vector<QString> buttons;
  for (int k = 0; k < field->childCount(); ++k)
    if (field->child(k)->role() == QAccessible::Button) buttons.push_back(field->child(k)->text(QAccessible::Name));
  EXPECT_EQ(buttons, std::vector<QString>{"Clear the filter"});
}

// The columns as the user left them and the window's size come back from the settings; what does not
// fit (a layout of another table, a size that is no size) leaves the window's own.
TEST_F(Site_Window, RemembersColumnsAndSizeInTheSettings) {
  Make("Alpha", 1);
  Start();
  QTableView* table = Open_Site();
  table->horizontalHeader()->resizeSection(Site_Model::Address, 211);
  table->horizontalHeader()->moveSection(Site_Model::State, 1);
  FSite->resize(700, 450);
  QTest::keyClick(table, Qt::Key_Escape);
  ASSERT_FALSE(FSite->isVisible());
  EXPECT_EQ(Comon.Site_Size, std::to_string(FSite->width()) + "x" + std::to_string(FSite->height()));
  ASSERT_FALSE(Comon.Site_Columns.empty());

  // Saved and read at the next start, a new window takes them.
  FTesselleFirmWare->close();
  Comon_State read;
  ASSERT_TRUE(Read_Settings(read, Settings_File(Comon)).Ok());
  EXPECT_EQ(read.Site_Columns, Comon.Site_Columns);
  EXPECT_EQ(read.Site_Size, Comon.Site_Size);
  const QSize left = FSite->size();
  const std::pair<std::string, std::string> cases[] = {{Comon.Site_Columns, Comon.Site_Size}, {"bm9uZQ==", "wide"}};
  for (const auto& [columns, size] : cases) {
    Comon.Site_Columns = columns;
    Comon.Site_Size = size;
    TFSite again(nullptr);
    again.show();
    EXPECT_TRUE(Wait_Until([&] { return !again.Reading(); }, 10000, [] { QApplication::processEvents(); }));
    auto* header = again.findChild<QTableView*>("TV_Site")->horizontalHeader();
    const bool kept = columns == cases[0].first;
    EXPECT_EQ(header->sectionSize(Site_Model::Address) == 211, kept) << size;
    EXPECT_EQ(header->visualIndex(Site_Model::State) == 1, kept) << size;
    EXPECT_EQ(again.size() == left, kept) << size;
    again.hide();
  }
}

TEST_F(Site_Window, HistoryShowsTheRecordNewestFirst) {
  Make("Alpha", 1);
  Make("Beta", 2);
  Make("Gamma", 3);
  const std::string dir = Projects("Alpha");
  Update_Attempt first = Update_Attempt::Now(2, true, "10.0.0.1");
  first.Time = "2026-12-19T10:42:07+00:00";
  ASSERT_TRUE(Record_Update(dir, first, Update_Outcome::Refused, Message::Verbatim("no answer")).Ok());
  Update_Attempt second = Update_Attempt::Now(1, false, "10.0.0.2");
  second.Time = "2026-12-20T08:00:00+00:00";
  ASSERT_TRUE(Record_Update(dir, second, Update_Outcome::Not_Started, Message::Verbatim("tool missing")).Ok());
  // Beta's tool ended with a fault: its state says so, with an icon, and it counts as failing.
  const Update_Attempt failed = Update_Attempt::Now(2, true, "10.0.0.2");
  ASSERT_TRUE(Record_Update_Start(Projects("Beta"), failed).Ok());
  ASSERT_TRUE(Record_Update_End(Projects("Beta"), failed, "status 3", Message::Verbatim("")).Ok());
  Start();
  QTableView* table = Open_Site();
  // The last update's cell: the local time, the address, the engineer, the outcome.
  const QString last = table->model()->index(0, Site_Model::Last_Update).data().toString();
  EXPECT_EQ(last.toStdString(), (Local_Time(second.Time) + ", 10.0.0.2, ").toStdString() + second.User + ": not started: tool missing");
  EXPECT_EQ(table->model()->index(0, Site_Model::Last_Update).data(Qt::ToolTipRole).toString(), "tool missing");
  EXPECT_EQ(table->model()->index(1, Site_Model::State).data().toString().toStdString(), "last attempt failed");
  EXPECT_FALSE(table->model()->index(1, Site_Model::State).data(Qt::DecorationRole).isNull());
  EXPECT_FALSE(table->model()->index(1, Site_Model::State).data(Qt::ToolTipRole).toString().isEmpty());
  EXPECT_TRUE(FSite->findChild<QLabel*>("L_Summary")->text().endsWith("2 never loaded, 1 failing"))
      << FSite->findChild<QLabel*>("L_Summary")->text().toStdString();

  auto* history = FSite->findChild<QDialog*>("FHistory");
  ASSERT_NE(history, nullptr);
  std::vector<std::vector<QString>> rows;
  QString said;
  Answer_Modal(
      history,
      [&] {
        rows = Shown(history->findChild<QTableView*>("TV_History"));
        said = Label(history, "L_Record");
        history->accept();
      },
      [&] { Click(FSite, "Btn_History"); });
  EXPECT_EQ(said, "The update record of \"Alpha\", newest first:");
  ASSERT_EQ(rows.size(), 2u);
  const std::string who = second.User + "@" + second.Computer;
  EXPECT_EQ(rows[0], (std::vector<QString>{Local_Time(second.Time), "10.0.0.2", QString::fromStdString(who), "option 1", "", "", "",
                                           "not started", "tool missing"}));
  EXPECT_EQ(rows[1][3], "option 2, read back");
  EXPECT_EQ(rows[1][7], "refused");

  // Nothing recorded yet: said so, and the table is empty.
  FSite->Select_Names({"Gamma"});
  Answer_Modal(
      history,
      [&] {
        rows = Shown(history->findChild<QTableView*>("TV_History"));
        said = Label(history, "L_Record");
        history->accept();
      },
      [&] { Click(FSite, "Btn_History"); });
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(said.toStdString(), "\"Gamma\" has not been updated yet.");
}

TEST_F(Site_Window, CopiesRenamesAndRemovesTheRowsChosen) {
  Make("Alpha", 1);
  Make("Beta", 2);
  Start();
  QTableView* table = Open_Site();
  auto names = [table] { return Column(table, Site_Model::Name); };

  // Copy: the name asked, starting as the source's; the copy chosen once it shows.
  FSite->Select_Names({"Alpha"});
  Messages_Seen.Texts = {QStringLiteral("Alpha 2")};
  Click(FSite, "Btn_Copy");
  EXPECT_EQ(Messages_Seen.Last_Label, "Name of the new configuration, a copy of \"Alpha\":");
  EXPECT_EQ(Messages_Seen.Last_Text, "Alpha");
  Wait_Read();
  EXPECT_EQ(names(), (std::vector<QString>{"Alpha", "Alpha 2", "Beta"}));
  EXPECT_EQ(FSite->Selected_Names(), std::vector<std::string>{"Alpha 2"});
  EXPECT_EQ(table->model()->index(1, Site_Model::Address).data().toString(), "10.0.0.1 (shared)");
  EXPECT_FALSE(Comon.Configuration_Active());  // the main window's stays as it was
  EXPECT_TRUE(Messages_Seen.Shown.empty());

  // Rename (F2) of the active one: the main window follows it. A name taken, or cancelled, changes nothing.
  FTesselleFirmWare->Open_Named("Alpha 2");
  FSite->Select_Names({"Alpha 2"});
  Messages_Seen.Texts = {QStringLiteral("beta")};
  QTest::keyClick(table, Qt::Key_F2);
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_NE(Messages_Seen.Shown[0].Text.indexOf("Beta"), -1) << Messages_Seen.Shown[0].Text.toStdString();
  QTest::keyClick(table, Qt::Key_F2);  // cancelled
  Messages_Seen.Texts = {QStringLiteral("Gamma")};
  QTest::keyClick(table, Qt::Key_F2);
  Wait_Read();
  EXPECT_EQ(names(), (std::vector<QString>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(FSite->Selected_Names(), std::vector<std::string>{"Gamma"});
  EXPECT_EQ(Comon.Name_Project, "Gamma");
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf_L2"), "Gamma");

  // Remove (Delete) asks, No by default; Yes puts them away into .removed, and the active one goes.
  FSite->Select_Names({"Beta", "Gamma"});
  Messages_Seen.Shown.clear();
  QTest::keyClick(table, Qt::Key_Delete);
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
            "Remove \"Beta\", \"Gamma\"? Each is put away into the folder \"" + Projects(".removed") + "\", never deleted.");
  Wait_Read();
  EXPECT_EQ(names().size(), 3u);
  Messages_Seen.Answers = {Msg_Answer::Yes};
  QTest::keyClick(table, Qt::Key_Delete);
  Wait_Read();
  EXPECT_EQ(names(), std::vector<QString>{"Alpha"});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(To_Path(Projects(".removed"))), {}), 2);
  EXPECT_FALSE(Comon.Configuration_Active());
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf_L2"), Lang(10));

  // Another writer at work: nothing goes, and the refusal names who.
  Configuration_Lock held;
  ASSERT_TRUE(Lock_Configuration(Comon, "Alpha", held, 0).Ok());
  FSite->Select_Names({"Alpha"});
  Messages_Seen.Shown.clear();
  Messages_Seen.Answers = {Msg_Answer::Yes};
  QTest::keyClick(table, Qt::Key_Delete);
  ASSERT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_NE(Messages_Seen.Shown[1].Text.indexOf(QString::fromStdString(Current_User_Name())), -1)
      << Messages_Seen.Shown[1].Text.toStdString();
  EXPECT_TRUE(Configuration_Exists(Comon, "Alpha"));
}

TEST_F(Site_Window, ExportsTheSheetOfTheRowsChosenOrShown) {
  DALI_Selection devices{};
  devices[3] = devices[10] = true;
  Make("Halle 10", 10, devices);
  Make("Halle 2", 2);
  Make("Lager", 3);
  Start();
  QTableView* table = Open_Site();
  FSite->findChild<QLineEdit*>("E_Filter")->setText("Halle");
  table->clearSelection();
  const std::string file = Dir.File("site");
  Messages_Seen.File_Names = {QString::fromStdString(file)};
  Export();
  EXPECT_EQ(Messages_Seen.Last_Filter,
            "Site sheet (CSV)|*.csv;;Site sheet, CSV for Excel (UTF-8 with its mark, semicolons)|*.csv");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(), "The sheet of 2 configurations is written to \"" + file + ".csv\".");
  const std::string sheet = Read_File(file + ".csv");
  EXPECT_EQ(sheet.substr(0, sheet.find("\r\n")), Plan_Header().substr(0, Plan_Header().find("\r\n")));
  EXPECT_NE(sheet.find("\r\nHalle 2,10.0.0.2,"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("\r\nHalle 10,10.0.0.10,"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find(",3 10\r\n"), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("Lager"), std::string::npos);
  EXPECT_LT(sheet.find("Halle 2,"), sheet.find("Halle 10,"));

  // Replacing a file asks first (No by default); a kind that no spreadsheet opens as text is refused by its name.
  FSite->Select_Names({"Halle 10"});
  Messages_Seen.Shown.clear();
  Messages_Seen.File_Names = {QString::fromStdString(file + ".csv"), QString::fromStdString(file + ".xlsx")};
  Click(FSite, "Btn_Export");
  Click(FSite, "Btn_Export");
  ASSERT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);
  EXPECT_NE(Messages_Seen.Shown[1].Text.indexOf(".csv, .txt or .tsv"), -1);
  EXPECT_NE(Messages_Seen.Shown[1].Text.indexOf(QString::fromStdString(file + ".xlsx")), -1);
  EXPECT_EQ(Read_File(file + ".csv"), sheet);
  EXPECT_FALSE(std::filesystem::exists(To_Path(file + ".xlsx")));
  EXPECT_FALSE(FSite->findChild<TFExport_Sheet*>()->Busy());
}

// Both forms of the save dialog are what plan export writes, byte for byte, under the name chosen; a
// file that cannot be written is said naming it, and what was there stays.
TEST_F(Site_Window, ExportsEachFormAsPlanExportWritesIt) {
  DALI_Selection devices{};
  devices[0] = devices[63] = true;
  Make("Halle 10", 10, devices);
  Make("Halle 2", 2);
  Make("S\xC3\xBC" "d; Tor, 3", 4);
  Start();
  Open_Site();
  const std::vector<std::string> names = {"Halle 2", "Halle 10", "S\xC3\xBC" "d; Tor, 3"};
  FSite->Select_Names(names);
  ASSERT_EQ(FSite->Selected_Names(), names);
  struct Case {
    int Filter;
    const char* File;
    QStringList Cli;
  };
  const Case cases[] = {{0, "plain.txt", {}}, {1, "excel.csv", {QStringLiteral("--excel")}}};
  for (const Case& c : cases) {
    Messages_Seen.Shown.clear();
    Messages_Seen.File_Names = {Q_From_Path(Dir.File(c.File))};
    Messages_Seen.Filters_Chosen = {c.Filter};
    Export();
    ASSERT_EQ(Messages_Seen.Shown.size(), 1u) << c.File;
    EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Information) << Messages_Seen.Shown[0].Text.toStdString();
    QStringList args = {QStringLiteral("plan"), QStringLiteral("export")};
    for (const std::string& n : names) args.push_back(QString::fromStdString(n));
    args += c.Cli + QStringList{QStringLiteral("-o"), Q_From_Path(Dir.File(std::string("cli-") + c.File))};
    Run_Cli(Dir.Path(), args);
    const std::string written = Read_File(Dir.File(c.File));
    EXPECT_EQ(written, Read_File(Dir.File(std::string("cli-") + c.File))) << c.File;
    EXPECT_EQ(written.rfind("\xEF\xBB\xBF", 0) == 0, c.Filter == 1) << c.File;
  }

  // A folder that is no folder (a file of the same name): the refusal names the file.
  const std::string nowhere = Join_Path(Dir.File("plain.txt"), "sheet.csv");
  Messages_Seen.Shown.clear();
  Messages_Seen.File_Names = {Q_From_Path(nowhere)};
  Export();
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
  EXPECT_NE(Messages_Seen.Shown[0].Text.indexOf(Q_From_Path(nowhere)), -1) << Messages_Seen.Shown[0].Text.toStdString();
}

}  // namespace
