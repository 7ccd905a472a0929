// Restore from the site window: a converter's files back to an image it was
// loaded with (from its record), the undo of that, and a removed configuration back.
#include <algorithm>
#include <filesystem>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "Ui_Fixture.h"
#include "core/fleet/Plan_Apply.h"
#include "core/fleet/Restore.h"
#include "core/image/Image_Builder.h"
#include "core/params/Par_Gen.h"
#include "core/params/Parameter_Table.h"
#include "core/program/Projects.h"
#include "core/program/Startup.h"
#include "core/system/Paths.h"
#include "core/text/Sha256.h"
#include "core/update/Loaded_Images.h"
#include "core/update/Update_Log.h"
#include "support/Wait_Until.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/site/Site_Model.h"
#include "ui/site/UHistory.h"
#include "ui/site/USite.h"

namespace {

struct Restore_Window : Ui_Fixture {
  Comon_State St;

  // A configuration at the bit rate Baud ("125K", "250K", "500K"), its image built.
  void Make(const std::string& name, const std::string& baud) {
    if (St.Dir_Projects.empty()) (void)Run_Startup(St, Dir.Path());
    if (!Configuration_Exists(St, name)) {
      ASSERT_TRUE(Create_Project(St, name).Ok()) << name;
    }
    Open_Configuration(St, name);
    Par_Gen_Texts v = Par_Gen_Window_Defaults();
    const auto item = std::find(std::begin(Baud_Rate_Items), std::end(Baud_Rate_Items), baud);
    ASSERT_NE(item, std::end(Baud_Rate_Items)) << baud;
    v[Pg::DNETS_BAUDRATE] = std::to_string(item - std::begin(Baud_Rate_Items));
    ASSERT_TRUE(Write_Par_Gen(St.File_ParGen, v).Ok());
    ASSERT_TRUE(Build_And_Save_Image(St.File_ParGen, St.File_DALI_Access, St.Dir_Project).Ok());
  }
  std::string Bank(const std::string& name) const { return Read_File(Join_Path(Join_Path(Projects(name), "bin"), "bank.bin")); }
  // A finished update of Name's image as it is now, kept as an update keeps it: its SHA-256.
  std::string Loaded(const std::string& name) {
    const std::string image = Bank(name);
    const Result<std::string> kept = Keep_Loaded_Image(Projects(name), std::vector<uint8_t>(image.begin(), image.end()));
    EXPECT_TRUE(kept.Ok()) << Text_Of(kept);
    Record(name, kept.Value());
    return kept.Value();
  }
  // A finished update of Name whose line names the image Sha ("" for firmware alone).
  void Record(const std::string& name, const std::string& sha) {
    Update_Attempt a = Update_Attempt::Now(sha.empty() ? 1 : 2, true, "10.0.0.7");
    a.Sha256 = sha;
    a.Loaded_Image = sha.empty() ? "" : Loaded_Image_Relative(sha);
    ASSERT_TRUE(Record_Update(Projects(name), a, Update_Outcome::Finished, Message()).Ok());
  }

  QTableView* Open_Site() {
    FTesselleFirmWare->Open_Site();
    Wait_Read();
    return FSite->findChild<QTableView*>("TV_Site");
  }
  static void Wait_Read() {
    EXPECT_TRUE(Wait_Until([] { return !FSite->Reading(); }, 10000, [] { QApplication::processEvents(); }));
  }
  static QString State_Of(QTableView* table, const char* name) {
    for (int r = 0; r < table->model()->rowCount(); ++r)
      if (table->model()->index(r, Site_Model::Name).data().toString() == QLatin1String(name))
        return table->model()->index(r, Site_Model::State).data().toString();
    return QStringLiteral("(no row)");
  }
  static TFHistory* History() { return FSite->findChild<TFHistory*>("FHistory"); }
  // Opens Name's record from the site window (at the restore choice, or as History does) and runs In there.
  static void In_History(const char* name, bool at_restore, const std::function<void(TFHistory*)>& in) {
    FSite->Select_Names({name});
    Answer_Modal(
        History(),
        [&] {
          in(History());
          History()->accept();
        },
        [&] {
          if (at_restore) FSite->findChild<QAction*>("A_Restore_Loaded")->trigger();
          else Click(FSite, "Btn_History");
        });
  }
  // Clicks Button in the record and waits for what it writes.
  static void Click_And_Wait(TFHistory* history, const char* button) {
    Click(history, button);
    EXPECT_TRUE(Wait_Until([history] { return !history->Busy(); }, 10000, [] { QApplication::processEvents(); }));
  }
};

// A kept image comes back byte for byte, asked first with what changes; the
// table shows the converter current again; Undo brings back the files it replaced.
TEST_F(Restore_Window, RestoresAKeptImageAndUndoesIt) {
  Make("P", "500K");
  const std::string loaded = Bank("P");
  const std::string sha = Loaded("P");
  Make("P", "125K");
  const std::string changed = Read_File(St.File_ParGen);
  Start();
  QTableView* table = Open_Site();
  EXPECT_TRUE(State_Of(table, "P").startsWith("changed since loaded")) << State_Of(table, "P").toStdString();

  In_History("P", true, [&](TFHistory* history) {
    const QAbstractItemModel* m = history->findChild<QTableView*>("TV_History")->model();
    EXPECT_EQ(m->headerData(0, Qt::Vertical).toString(), "1");  // the record's line, as history numbers it
    const QModelIndex cell = m->index(0, 5);
    EXPECT_EQ(cell.data().toString(), QString::fromStdString(sha.substr(0, 12)) + QChar(0x2026));
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString().toStdString(), sha);
    EXPECT_EQ(cell.data(Qt::AccessibleTextRole).toString().toStdString(), sha);
    EXPECT_EQ(m->headerData(6, Qt::Horizontal).toString(), "Loaded image");
    EXPECT_EQ(m->index(0, 6).data().toString(), "kept");
    EXPECT_EQ(m->index(0, 6).data(Qt::ToolTipRole).toString().toStdString(), Loaded_Image_Path(Projects("P"), sha));
    EXPECT_FALSE(history->findChild<QPushButton*>("Btn_Undo")->isEnabled());  // nothing to undo yet
    EXPECT_EQ(history->focusWidget(), history->findChild<QPushButton*>("Btn_Restore"));

    // No, the default, writes nothing.
    Click_And_Wait(history, "Btn_Restore");
    ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
    EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);
    EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
              "P would be restored from \"" + Loaded_Image_Path(Projects("P"), sha) +
                  "\":\n  Baudrate: 125K -> 500K\nWrite these changes? The files it has now are kept first, so that \"Undo "
                  "the last restore\" can bring them back.");
    EXPECT_EQ(Read_File(St.File_ParGen), changed);
    EXPECT_FALSE(std::filesystem::exists(To_Path(Join_Path(Projects("P"), Previous_Folder_Name))));

    Messages_Seen.Shown.clear();
    Messages_Seen.Answers = {Msg_Answer::Yes};
    Click_And_Wait(history, "Btn_Restore");
    ASSERT_EQ(Messages_Seen.Shown.size(), 2u);
    const Result<std::string> kept = Newest_Previous_State(Projects("P"));
    ASSERT_TRUE(kept.Ok());
    EXPECT_EQ(Messages_Seen.Shown[1].Kind, Msg_Kind::Information);
    EXPECT_EQ(Messages_Seen.Shown[1].Text.toStdString(),
              "P is restored from \"" + Loaded_Image_Path(Projects("P"), sha) + "\":\n  Baudrate: 125K -> 500K\n" +
                  "note: the gateway is off: the image does not hold its address (the editor's default is used)\n" +
                  "The files it had are kept in \"" + kept.Value() + "\"; \"Undo the last restore\" brings them back.");
    EXPECT_TRUE(history->findChild<QPushButton*>("Btn_Undo")->isEnabled());
  });
  EXPECT_EQ(Bank("P"), loaded);  // built again, byte for byte
  ASSERT_TRUE(Wait_Until([&] { return State_Of(table, "P") == "current"; }, 10000, [] { QApplication::processEvents(); }))
      << State_Of(table, "P").toStdString();
  Wait_Read();
  EXPECT_EQ(FSite->Selected_Names(), std::vector<std::string>{"P"});

  // Restored already: said, nothing written. Undo brings the files it replaced back.
  Messages_Seen.Shown.clear();
  In_History("P", false, [&](TFHistory* history) {
    Click_And_Wait(history, "Btn_Restore");
    ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
    EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
              "P builds \"" + Loaded_Image_Path(Projects("P"), sha) + "\" already: nothing to restore");
    Messages_Seen.Answers = {Msg_Answer::Yes};
    Click_And_Wait(history, "Btn_Undo");
    ASSERT_EQ(Messages_Seen.Shown.size(), 3u);
    EXPECT_NE(Messages_Seen.Shown[1].Text.indexOf("\n  Baudrate: 500K -> 125K\n"), -1) << Messages_Seen.Shown[1].Text.toStdString();
    EXPECT_EQ(Messages_Seen.Shown[2].Kind, Msg_Kind::Information);
  });
  EXPECT_EQ(Read_File(St.File_ParGen), changed);
  EXPECT_TRUE(Wait_Until([&] { return State_Of(table, "P").startsWith("changed since loaded"); }, 10000,
                         [] { QApplication::processEvents(); }));
}

// What the record's Restore refuses, with the reason; none of it writes anything.
TEST_F(Restore_Window, RefusesWhatItCannotRestoreSayingWhy) {
  Make("P", "125K");
  Loaded("P");
  Record("P", "");                                // line 2: the firmware alone
  Record("P", Sha256_Hex("never kept"));          // line 3: an image not kept
  Make("Q", "125K");
  const std::string altered = Loaded("Q");
  Write_File(Loaded_Image_Path(Projects("Q"), altered), "altered");
  Make("P", "500K");
  const std::string par_gen = Read_File(St.File_ParGen);
  Start();
  Open_Site();

  const struct {
    const char* Name;
    int Row;  // newest first
    QString Kept;
    std::string Says;
  } cases[] = {
      {"P", 1, "", "line 2 of the record handed the update tool no configuration image"},
      {"P", 0, "not kept", Loaded_Image_Path(Projects("P"), Sha256_Hex("never kept")) + "\": the file does not exist"},
      {"Q", 0, "fails its check", "its bytes have the SHA-256 " + Sha256_Hex("altered") + ", not the one its name says"},
  };
  for (const auto& c : cases) {
    Messages_Seen.Shown.clear();
    In_History(c.Name, false, [&](TFHistory* history) {
      auto* view = history->findChild<QTableView*>("TV_History");
      EXPECT_EQ(view->model()->index(c.Row, 6).data().toString(), c.Kept) << c.Says;
      view->selectRow(c.Row);
      Click_And_Wait(history, "Btn_Restore");
    });
    ASSERT_EQ(Messages_Seen.Shown.size(), 1u) << c.Says;
    EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
    EXPECT_NE(Messages_Seen.Shown[0].Text.toStdString().find(c.Says), std::string::npos) << Messages_Seen.Shown[0].Text.toStdString();
  }

  // Another writer at work: asked, then refused naming who; the files stay.
  Configuration_Lock held;
  ASSERT_TRUE(Lock_Configuration(St, "P", held, 0).Ok());
  Messages_Seen.Shown.clear();
  Messages_Seen.Answers = {Msg_Answer::Yes};
  In_History("P", false, [&](TFHistory* history) {
    history->findChild<QTableView*>("TV_History")->selectRow(2);  // line 1, kept
    Click_And_Wait(history, "Btn_Restore");
  });
  ASSERT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_EQ(Messages_Seen.Shown[1].Kind, Msg_Kind::Error);
  EXPECT_NE(Messages_Seen.Shown[1].Text.indexOf(QString::fromStdString("user " + Current_User_Name())), -1)
      << Messages_Seen.Shown[1].Text.toStdString();
  EXPECT_EQ(Read_File(St.File_ParGen), par_gen);
  EXPECT_FALSE(std::filesystem::exists(To_Path(Join_Path(Projects("P"), Previous_Folder_Name))));
}

// A removed configuration comes back under its name, refused while that name
// (or one differing only in case) is taken; the table then shows it chosen.
TEST_F(Restore_Window, BringsBackARemovedConfigurationOnceItsNameIsFree) {
  Make("Halle 10", "125K");
  ASSERT_TRUE(Remove_Configuration(St, "Halle 10").Ok());
  Make("halle 10", "500K");
  Start();
  QTableView* table = Open_Site();
  auto* removed = FSite->findChild<QDialog*>("FRestore_Removed");
  ASSERT_NE(removed, nullptr);
  auto bring_back = [&](bool expect_closed) {
    Answer_Modal(
        removed,
        [&] {
          const QAbstractItemModel* m = removed->findChild<QTableView*>("TV_Removed")->model();
          ASSERT_EQ(m->rowCount(), 1);
          EXPECT_EQ(m->index(0, 0).data().toString(), "Halle 10");
          EXPECT_TRUE(m->index(0, 1).data().toString().contains(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")))
              << m->index(0, 1).data().toString().toStdString();
          Click(removed, "Btn_Bring_Back");
          if (!expect_closed) removed->reject();
        },
        [&] { FSite->findChild<QAction*>("A_Restore_Removed")->trigger(); });
  };
  bring_back(false);
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_NE(Messages_Seen.Shown[0].Text.indexOf("\"Halle 10\" is not brought back: the configuration \"halle 10\" is there"), -1)
      << Messages_Seen.Shown[0].Text.toStdString();
  EXPECT_FALSE(Configuration_Exists(St, "Halle 10"));

  ASSERT_TRUE(Rename_Project(St, "halle 10", "Lager", 0).Ok());
  Messages_Seen.Shown.clear();
  bring_back(true);
  EXPECT_TRUE(Messages_Seen.Shown.empty());
  Wait_Read();
  EXPECT_EQ(FSite->Selected_Names(), std::vector<std::string>{"Halle 10"});
  EXPECT_EQ(table->model()->rowCount(), 2);
  EXPECT_TRUE(Configuration_Exists(St, "Halle 10"));
}

}  // namespace
