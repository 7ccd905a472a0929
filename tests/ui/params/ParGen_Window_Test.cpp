#include <filesystem>
#include <fstream>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "Ui_Fixture.h"
#include "core/system/Paths.h"
#include "ui/params/UParGen.h"
#include "core/program/Projects.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/shell/UComon.h"

namespace {

struct ParGen_Window : Ui_Fixture {
  void SetUp() override {
    Start();
    ASSERT_TRUE(Create_Project(Comon, "P").Ok());
  }
  void Open() {
    FParGen->show();
    FParGen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FParGen));
  }
  QLineEdit* Field(const char* name) { return FParGen->findChild<QLineEdit*>(name); }
  int Box_Top(const char* name) { return FParGen->findChild<QGroupBox*>(name)->y(); }
  void Type(const QString& keys) {
    for (QChar c : keys) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  std::string Saved() { return Read_File(Comon.File_ParGen); }
};

TEST_F(ParGen_Window, LayoutOfTheThreeCollapseCases) {
  Open();
  auto expect = [this](int dnet, int dali, int eth, int buttons, int height) {
    EXPECT_EQ(Box_Top("GB_DNET_Slave"), dnet);
    EXPECT_EQ(Box_Top("GB_DALI"), dali);
    EXPECT_EQ(Box_Top("GB_Modbus_TCP_Slave"), eth);
    EXPECT_EQ(FParGen->findChild<QWidget*>("Btn_OK")->y(), buttons);
    EXPECT_EQ(FParGen->findChild<QWidget*>("Btn_Cancel")->y(), buttons);
    EXPECT_EQ(FParGen->size(), QSize(312, height));
  };
  expect(70, 235, 331, 534, 575);
  EXPECT_EQ(FParGen->findChild<QGroupBox*>("GB_Modbus_TCP_Slave")->height(), 190);

  Click(FParGen, "Btn_DNET_Slave_Collapse");
  expect(70, 102, 198, 401, 442);
  EXPECT_FALSE(Field("E_ID_DNET_Slave")->isVisible());
  Click(FParGen, "Btn_DALI_Collapse");
  Click(FParGen, "Btn_Modbus_TCP_Slave_Collapse");
  expect(70, 102, 134, 173, 214);
  EXPECT_FALSE(FParGen->Is_Change);

  // Collapsed boxes stay so for the next opening in the run.
  FParGen->hide();
  Open();
  expect(70, 102, 134, 173, 214);
  for (const char* b : {"Btn_DNET_Slave_Expande", "Btn_DALI_Expande", "Btn_Modbus_TCP_Slave_Expande"}) Click(FParGen, b);
  expect(70, 235, 331, 534, 575);
  EXPECT_TRUE(Field("E_ID_DNET_Slave")->isVisible());
}

TEST_F(ParGen_Window, ShowsDefaultsAndTheOutputSizeOfTheDaliSelection) {
  Write_File(Comon.File_DALI_Access,
             "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0><DALI_ID_DEVICE_1>1</DALI_ID_DEVICE_1>"
             "<DALI_ID_DEVICE_2>1</DALI_ID_DEVICE_2><DALI_ID_DEVICE_3>1</DALI_ID_DEVICE_3>"
             "<DALI_ID_DEVICE_4>1</DALI_ID_DEVICE_4></DALI_Access>");
  Write_File(Comon.File_ParGen, "<Par_Gen><DNETS_NB_OUT>999</DNETS_NB_OUT><MTCPs_EN_GAT> 1</MTCPs_EN_GAT></Par_Gen>");
  Open();
  EXPECT_EQ(Field("E_NB_OUT_DNET_Slave")->text(), "40");
  EXPECT_FALSE(Field("E_NB_OUT_DNET_Slave")->isEnabled());
  EXPECT_EQ(Field("E_NB_IN_DNET_Slave")->text(), "132");
  EXPECT_EQ(Field("E_IP4")->text(), "10");
  EXPECT_EQ(Field("E_SM4")->text(), "0");
  EXPECT_EQ(Field("E_GAT4")->text(), "1");
  EXPECT_EQ(Field("E_DALI_Console_Port")->text(), "10001");
  EXPECT_EQ(FParGen->findChild<QComboBox*>("CB_Baud_DNET_Slave")->currentText(), "500K");
  EXPECT_FALSE(FParGen->findChild<QCheckBox*>("CB_ModTCPs_EN_GAT")->isChecked());
  EXPECT_FALSE(FParGen->Is_Change);
  EXPECT_EQ(FParGen->windowTitle(), "Set Communication");
}

TEST_F(ParGen_Window, DotKeyWalksTheAddressFields) {
  Open();
  Field("E_IP1")->setFocus(Qt::TabFocusReason);
  Field("E_IP1")->selectAll();
  Type("192.168.0.10");
  EXPECT_EQ(Field("E_IP1")->text(), "192");
  EXPECT_EQ(Field("E_IP2")->text(), "168");
  EXPECT_EQ(Field("E_IP3")->text(), "0");
  EXPECT_EQ(Field("E_IP4")->text(), "10");
  EXPECT_EQ(QApplication::focusWidget(), Field("E_IP4"));
  Type(".");
  EXPECT_EQ(QApplication::focusWidget(), Field("E_SM1"));
  EXPECT_EQ(Field("E_SM1")->selectedText(), "255");  // whole text selected, typing replaces it
  Field("E_GAT4")->setFocus(Qt::TabFocusReason);
  Type("1.");
  EXPECT_EQ(QApplication::focusWidget(), Field("E_GAT4"));
  EXPECT_EQ(Field("E_GAT4")->text(), "1");
}

// The keyboard reads the window as the eye does: each opening starts in its
// first field, Tab runs box by box, top to bottom (each collapse button after
// its box's fields), then OK and Cancel; Enter in a field is OK; a refusal
// leaves the focus in the field at fault, its text selected.
TEST_F(ParGen_Window, KeyboardInReadingOrder) {
  for (int opening = 0; opening < 2; ++opening) {
    Open();
    // The window's own focus, which the keyboard reaches once it is active.
    EXPECT_EQ(FParGen->focusWidget(), Field("E_ID_DNET_Slave")) << "opening " << opening;
    EXPECT_EQ(Field("E_ID_DNET_Slave")->selectedText(), "10");
    if (opening == 0) {
      const char* expected[] = {"CB_Baud_DNET_Slave", "Btn_DNET_Slave_Collapse", "E_DALI_Console_Port", "CB_DALI_En_DALI2",
                                "Btn_DALI_Collapse", "E_IP1", "E_IP2", "E_IP3", "E_IP4", "E_SM1", "E_SM2", "E_SM3", "E_SM4",
                                "CB_ModTCPs_EN_GAT", "E_GAT1", "E_GAT2", "E_GAT3", "E_GAT4",
                                "Btn_Modbus_TCP_Slave_Collapse", "Btn_OK", "Btn_Cancel", "E_ID_DNET_Slave"};
      for (const char* name : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), name);
      }
      // Left on OK, then closed: the next opening starts in the first field all the same.
      FParGen->findChild<QWidget*>("Btn_OK")->setFocus(Qt::TabFocusReason);
      FParGen->hide();
    }
  }
  // A refusal: the field at fault, selected; typed digits mend it; Enter saves.
  Field("E_SM2")->setText("999");
  QTest::keyClick(Field("E_ID_DNET_Slave"), Qt::Key_Return);
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(FParGen->focusWidget(), Field("E_SM2"));
  EXPECT_EQ(Field("E_SM2")->selectedText(), "999");
  QTest::keyClicks(FParGen->focusWidget(), "255");
  EXPECT_EQ(Field("E_SM2")->text(), "255");
  QTest::keyClick(FParGen->focusWidget(), Qt::Key_Enter);
  EXPECT_FALSE(FParGen->isVisible());
  EXPECT_NE(Saved().find("<MTCPs_SUB2>255</MTCPs_SUB2>"), std::string::npos);
  // A field of a collapsed box is shown to be mended.
  Open();
  Click(FParGen, "Btn_DALI_Collapse");
  Field("E_DALI_Console_Port")->setText("10000");
  Click(FParGen, "Btn_OK");
  EXPECT_TRUE(Field("E_DALI_Console_Port")->isVisible());
  EXPECT_EQ(FParGen->focusWidget(), Field("E_DALI_Console_Port"));
}

// An opening starts in the first field of the first box left open.
TEST_F(ParGen_Window, EachOpeningStartsInTheFirstFieldOfAnOpenBox) {
  const std::pair<const char*, const char*> cases[] = {{"Btn_DNET_Slave_Collapse", "E_DALI_Console_Port"},
                                                       {"Btn_DALI_Collapse", "E_IP1"}};
  for (const auto& [collapse, first] : cases) {
    Open();
    Click(FParGen, collapse);
    FParGen->hide();
    Open();
    EXPECT_EQ(FParGen->focusWidget(), Field(first)) << collapse;
    FParGen->hide();
  }
}

TEST_F(ParGen_Window, OkShowsOnlyTheFirstFailureAndWritesNothing) {
  Open();
  Field("E_SM2")->setText("999");
  Field("E_DALI_Console_Port")->setText("10000");
  Click(FParGen, "Btn_OK");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  // The window's sentence, then the rule by the field's caption.
  EXPECT_EQ(Messages_Seen.Shown[0].Text,
            "Error Ethernet!! SUBNET Mask 2 must be between 0 and 255\nSubnet mask, byte 2 of 4 takes a whole number from 0 to 255");
  EXPECT_FALSE(File_Exists(Comon.File_ParGen));
  EXPECT_TRUE(FParGen->isVisible());

  Field("E_SM2")->setText("255");
  Click(FParGen, "Btn_OK");
  ASSERT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_EQ(Messages_Seen.Shown[1].Text,
            "Error DALI!! DALI Console Port must be between 0 and 65535 and different from 10000\nDALI console port takes a "
            "whole number from 0 to 65535, other than 10000");

  Field("E_DALI_Console_Port")->setText("10002");
  Click(FParGen, "Btn_OK");
  EXPECT_FALSE(FParGen->isVisible());
  EXPECT_EQ(FParGen->result(), QDialog::Accepted);
  EXPECT_NE(Saved().find("<DALI_CONSOLE_PORT>10002</DALI_CONSOLE_PORT>"), std::string::npos);
}

// Every field of ParGen.xml has its control, of the kind its shape takes: the
// window shows what the file holds and saves it back; a refused value puts the
// focus on its own control, in a collapsed box too.
TEST_F(ParGen_Window, EveryFieldHasItsControlFilledReadAndFocused) {
  Par_Gen_Texts file = Par_Gen_Window_Defaults();
  for (const Parameter& p : Parameter_Table)
    if (p.Shape == Par_Shape::Octet || (p.Shape == Par_Shape::Number && p.Settable)) file[p.Field] = std::to_string(p.Field + 1);
  file[Pg::MTCPs_EN_GAT] = file[Pg::DALI_ENABLE_DALI_2] = "1";
  file[Pg::DNETS_BAUDRATE] = "1";
  ASSERT_TRUE(Write_Par_Gen(Comon.File_ParGen, file).Ok());
  Open();
  for (const char* b : {"Btn_DNET_Slave_Collapse", "Btn_DALI_Collapse", "Btn_Modbus_TCP_Slave_Collapse"}) Click(FParGen, b);
  const Par_Gen_Texts shown = FParGen->Field_Texts();
  for (const Parameter& p : Parameter_Table) {
    SCOPED_TRACE(p.Name);
    QWidget* w = FParGen->Field_Widget(p.Field);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(qobject_cast<QCheckBox*>(w) != nullptr, p.Shape == Par_Shape::Flag);
    EXPECT_EQ(qobject_cast<QComboBox*>(w) != nullptr, p.Shape == Par_Shape::Choice);
    if (p.Image.Rule != Image_Rule::Output_Size) {
      EXPECT_EQ(shown[p.Field], file[p.Field]);
    }
    if (!p.Settable) continue;
    Par_Gen_Texts bad = file;
    bad[p.Field] = p.Shape == Par_Shape::Flag ? "2" : p.Shape == Par_Shape::Choice ? "9" : "-7";
    if (p.Shape == Par_Shape::Flag) continue;  // a tick box holds nothing else
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(QString::fromStdString(bad[p.Field]));
    if (auto* list = qobject_cast<QComboBox*>(w)) list->setCurrentIndex(-1);
    Click(FParGen, "Btn_OK");
    EXPECT_EQ(QApplication::focusWidget(), w);
    EXPECT_TRUE(w->isVisible());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(QString::fromStdString(file[p.Field]));
    if (auto* list = qobject_cast<QComboBox*>(w)) list->setCurrentIndex(1);
  }
  Messages_Seen.Answers.push_back(Msg_Answer::Yes);  // saved, though 1.2.3.4 and its mask leave it unreachable
  Click(FParGen, "Btn_OK");
  EXPECT_FALSE(FParGen->isVisible());
  EXPECT_EQ(Read_Par_Gen(Comon.File_ParGen).Value.Text, Par_Gen_As_Edited(file, 0).Text);
}

// A bit rate the list does not hold shows none; OK asks for one (the builder
// would take the last), and what was read is otherwise saved as it was.
TEST_F(ParGen_Window, SavesWhatWasReadButAsksForAnUnselectedBitRate) {
  const std::string file = "<Par_Gen><DNETS_BAUDRATE>7</DNETS_BAUDRATE><MTCPs_GAT1>abc</MTCPs_GAT1></Par_Gen>";
  Write_File(Comon.File_ParGen, file);
  Open();
  auto* baud = FParGen->findChild<QComboBox*>("CB_Baud_DNET_Slave");
  EXPECT_EQ(baud->currentIndex(), -1);
  Click(FParGen, "Btn_OK");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Text, "DeviceNet bit rate takes 125K, 250K or 500K");
  EXPECT_TRUE(FParGen->isVisible());
  EXPECT_EQ(Read_File(Comon.File_ParGen), file);

  baud->setCurrentIndex(1);
  Click(FParGen, "Btn_OK");
  EXPECT_FALSE(FParGen->isVisible());
  EXPECT_NE(Saved().find("<DNETS_BAUDRATE>1</DNETS_BAUDRATE>"), std::string::npos) << Saved();
  EXPECT_NE(Saved().find("<MTCPs_GAT1>abc</MTCPs_GAT1>"), std::string::npos) << Saved();

  // Opened and confirmed again unchanged: an identical file.
  const std::string first = Saved();
  Open();
  Click(FParGen, "Btn_OK");
  EXPECT_EQ(Saved(), first);
}

// Another writer at work (a plan being applied, the command-line tool): OK says
// so and keeps the window open; nothing is written.
TEST_F(ParGen_Window, OkWhileAnotherWriterHoldsTheConfigurationSaysSo) {
  File_Lock plan;
  ASSERT_TRUE(Lock_Program_Folder(Comon, plan, 0).Ok());
  Open();
  Click(FParGen, "Btn_OK");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_TRUE(Messages_Seen.Shown[0].Text.contains("being written by another program"))
      << Messages_Seen.Shown[0].Text.toStdString();
  EXPECT_TRUE(FParGen->isVisible());
  EXPECT_FALSE(File_Exists(Comon.File_ParGen));
  plan.Release();
  Click(FParGen, "Btn_OK");
  EXPECT_FALSE(FParGen->isVisible());
  EXPECT_TRUE(File_Exists(Comon.File_ParGen));
}

#ifndef _WIN32
// Words another user wrote into the lock it holds are shown as the terminal
// shows them: escaped, and cut short so that they stay inside the box.
TEST_F(ParGen_Window, AHoldersWordsAreShownEscapedAndCutShort) {
  Configuration_Lock held;
  ASSERT_TRUE(Lock_Configuration(Comon, "P", held, 0).Ok());
  std::ofstream(To_Path(Join_Path(Comon.Dir_Project, ".cx40215.lock")), std::ios::binary)
      << "user \xE2\x80\xAE" "deen-rood\xC2\x9B" << std::string(512, 'w');
  Open();
  Click(FParGen, "Btn_OK");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  const QString shown = Messages_Seen.Shown[0].Text;
  // 16 characters before the w's, 80 in all.
  EXPECT_TRUE(shown.contains(QString::fromStdString("(user \\u202Edeen-rood\\u009B" + std::string(64, 'w') +
                                                    "\xE2\x80\xA6; lock")))
      << shown.toStdString();
  for (const QChar c : shown)
    EXPECT_FALSE((c.unicode() >= 0x80 && c.unicode() <= 0x9F) || (c.unicode() >= 0x202A && c.unicode() <= 0x202E) ||
                 (c.unicode() >= 0x2066 && c.unicode() <= 0x2069))
        << c.unicode();
}
#endif

// The command-line tool at work on this program folder beside the window, as a
// second engineer's would be.
void Run_Cli(const std::string& root, const QStringList& args) {
  QProcess cli;
  cli.start(QStringLiteral(CX_CLI_PATH), QStringList{QStringLiteral("--root"), QString::fromStdString(root)} + args);
  ASSERT_TRUE(cli.waitForFinished(60000)) << "cx40215-cli did not end";
  ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
}

// The words between "opened, " and ". Where" of a stale window's question: who changed the file.
std::string Writer_Named(const std::string& asked) {
  const size_t from = asked.find("opened, "), to = asked.find(". Where the file");
  return from == std::string::npos || to == std::string::npos ? "" : asked.substr(from + 8, to - from - 8);
}

// A `set` of the command-line tool while the window is open: OK lists what
// differs with both values and names the tool as the writer; Enter takes the
// file's values; Yes writes only what the window changed on top of the file's,
// so the tool's bit rate survives, and a value changed on both sides is asked
// about by name.
TEST_F(ParGen_Window, ASetBesideTheWindowKeepsItsBitRate) {
  ASSERT_TRUE(Write_Par_Gen(Comon.File_ParGen, Par_Gen_As_Edited(Par_Gen_Window_Defaults(), 0)).Ok());
  Open();
  Field("E_ID_DNET_Slave")->setText("3");
  Field("E_DALI_Console_Port")->setText("10002");
  Run_Cli(Dir.Path(), {"set", "P", "DNETS_BAUDRATE=125K", "DALI_CONSOLE_PORT=10005"});
  const std::string set = Saved();
  Click(FParGen, "Btn_OK");  // Enter's answer, No
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);
  const std::string asked = Messages_Seen.Shown[0].Text.toStdString();
  const std::string writer = Writer_Named(asked);
  EXPECT_EQ(asked, "The file \"" + Comon.File_ParGen + "\" of the configuration \"P\" was changed after this window opened, " +
                       writer + ". Where the file and this window differ:\n"
                       "DeviceNet node address: the file's 10, this window's 3 (changed in this window)\n"
                       "DeviceNet bit rate: the file's 125K, this window's 500K (changed in the file)\n"
                       "DALI console port: the file's 10005, this window's 10002 (changed in both)\n\n"
                       "Write the values changed in this window over the file's and keep its other values (Yes), "
                       "or take the file's values (No)?");
  // The tool's process, not this one's, as its lock said when it wrote.
  EXPECT_EQ(writer.rfind("by user ", 0), 0u) << writer;
  EXPECT_NE(writer.find(", until 20"), std::string::npos) << writer;
  EXPECT_EQ(writer.find("process " + std::to_string(QCoreApplication::applicationPid()) + ","), std::string::npos) << writer;
  EXPECT_EQ(Saved(), set);
  EXPECT_TRUE(FParGen->isVisible());
  EXPECT_EQ(Field("E_ID_DNET_Slave")->text(), "10");  // the file's values, shown
  EXPECT_EQ(FParGen->findChild<QComboBox*>("CB_Baud_DNET_Slave")->currentText(), "125K");

  // Yes: the node and the DALI-2 flag from the window, the bit rate from the
  // tool; the console port, changed on both sides, as the user says.
  const std::pair<Msg_Answer, std::string> both_sides[] = {{Msg_Answer::No, "10006"}, {Msg_Answer::Yes, "10002"}};
  for (const auto& [answer, port] : both_sides) {
    SCOPED_TRACE(port);
    Messages_Seen.Shown.clear();
    if (!FParGen->isVisible()) Open();
    Field("E_ID_DNET_Slave")->setText("3");
    Field("E_DALI_Console_Port")->setText("10002");
    FParGen->findChild<QCheckBox*>("CB_DALI_En_DALI2")->setChecked(true);
    Run_Cli(Dir.Path(), {"set", "P", "DNETS_BAUDRATE=250K", "DALI_CONSOLE_PORT=10006"});
    Messages_Seen.Answers = {Msg_Answer::Yes, answer};
    Click(FParGen, "Btn_OK");
    ASSERT_EQ(Messages_Seen.Shown.size(), 2u);
    EXPECT_EQ(Messages_Seen.Shown[1].Default, Msg_Answer::No);
    EXPECT_EQ(Messages_Seen.Shown[1].Text.toStdString(),
              "DALI console port was changed both in this window and in the file \"" + Comon.File_ParGen +
                  "\": the file's 10006, this window's 10002. Write this window's value (Yes), or keep the file's (No)?");
    EXPECT_FALSE(FParGen->isVisible());
    const Par_Gen_Texts saved = Read_Par_Gen(Comon.File_ParGen).Value;
    EXPECT_EQ(saved[Pg::DNETS_ID_DEV], "3");
    EXPECT_EQ(saved[Pg::DALI_ENABLE_DALI_2], "1");
    EXPECT_EQ(saved[Pg::DNETS_BAUDRATE], "1");
    EXPECT_EQ(saved[Pg::DALI_CONSOLE_PORT], port);
    // Put back for the next round, by the tool.
    Run_Cli(Dir.Path(), {"set", "P", "DNETS_BAUDRATE=500K", "DALI_CONSOLE_PORT=10001", "DNETS_ID_DEV=10", "DALI_ENABLE_DALI_2=0"});
  }
}

// The writer named is the one whose lock was held when the file changed: a plan
// holding the program folder; none for a change by hand after the last holder
// let go, said to be unknown rather than that holder.
TEST_F(ParGen_Window, NamesTheWriterThatHeldTheLockWhenTheFileChanged) {
  Run_Cli(Dir.Path(), {"set", "P", "DNETS_ID_DEV=4"});  // a writer that held the lock before the window opened
  for (const bool by_hand : {false, true}) {
    SCOPED_TRACE(by_hand ? "by hand" : "a plan");
    Messages_Seen.Shown.clear();
    Open();
    Field("E_ID_DNET_Slave")->setText("7");
    const Par_Gen_Texts opened = Read_Par_Gen(Comon.File_ParGen).Value;
    Par_Gen_Texts other = opened;
    other[Pg::MTCPs_IP4] = by_hand ? "21" : "20";
    if (by_hand) {
      ASSERT_TRUE(Write_Par_Gen(Comon.File_ParGen, other).Ok());
      Changed_Later_By_Hand(Comon.File_ParGen);
    } else {
      File_Lock plan;
      ASSERT_TRUE(Lock_Program_Folder(Comon, plan, 0).Ok());
      ASSERT_TRUE(Write_Par_Gen(Comon.File_ParGen, other).Ok());
    }
    Messages_Seen.Answers = {Msg_Answer::Yes};
    Click(FParGen, "Btn_OK");
    ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
    const std::string writer = Writer_Named(Messages_Seen.Shown[0].Text.toStdString());
    if (by_hand)
      EXPECT_EQ(writer, "by an unknown writer (no writer of this program held the configuration's lock at the time)");
    else
      EXPECT_EQ(writer.rfind("by user ", 0), 0u) << writer;
    auto ip = [](const Par_Gen_Texts& v) {
      return v[Pg::MTCPs_IP1] + "." + v[Pg::MTCPs_IP2] + "." + v[Pg::MTCPs_IP3] + "." + v[Pg::MTCPs_IP4];
    };
    EXPECT_NE(Messages_Seen.Shown[0].Text.toStdString().find("IP address: the file's " + ip(other) + ", this window's " +
                                                             ip(opened) + " (changed in the file)"),
              std::string::npos)
        << Messages_Seen.Shown[0].Text.toStdString();
    EXPECT_FALSE(FParGen->isVisible());
    const Par_Gen_Texts saved = Read_Par_Gen(Comon.File_ParGen).Value;
    EXPECT_EQ(saved[Pg::DNETS_ID_DEV], "7");
    EXPECT_EQ(saved[Pg::MTCPs_IP4], other[Pg::MTCPs_IP4]);
  }
}

// What another writer left that cannot be read, or that fails the checks beside
// the window's changes, is shown naming the file; nothing is written over it
// and the window stays open.
TEST_F(ParGen_Window, AFileOvertakenBadlyIsNamedAndKept) {
  const std::pair<const char*, std::string> cases[] = {
      {"malformed", "<Par_Gen><DNETS_ID_DEV>4</DNETS_ID_DEV>"},
      {"refused", "<Par_Gen><DNETS_ID_DEV>99</DNETS_ID_DEV></Par_Gen>"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    Messages_Seen.Shown.clear();
    Open();
    Field("E_DALI_Console_Port")->setText("10002");
    Write_File(Comon.File_ParGen, bytes);
    Messages_Seen.Answers = {Msg_Answer::Yes};
    Click(FParGen, "Btn_OK");
    ASSERT_FALSE(Messages_Seen.Shown.empty());
    EXPECT_EQ(Messages_Seen.Shown.back().Kind, Msg_Kind::Error);
    EXPECT_TRUE(Messages_Seen.Shown.back().Text.contains(QString::fromStdString(Comon.File_ParGen)))
        << Messages_Seen.Shown.back().Text.toStdString();
    EXPECT_EQ(Read_File(Comon.File_ParGen), bytes);
    EXPECT_TRUE(FParGen->isVisible());
    FParGen->hide();
    std::filesystem::remove(To_Path(Comon.File_ParGen));
  }
}

// An address the checks let pass but that leaves the converter unreachable,
// or that another configuration gives its converter, is asked about before
// saving; No goes back to the field, its text selected.
TEST_F(ParGen_Window, AsksBeforeSavingAnAddressThatLeavesTheConverterUnreachable) {
  Comon_State other = Comon;
  ASSERT_TRUE(Create_Project(other, "Q").Ok());
  Par_Gen_Texts q = Par_Gen_Window_Defaults();
  q[Pg::MTCPs_IP4] = "255";
  ASSERT_TRUE(Write_Par_Gen(other.File_ParGen, q).Ok());
  Open();
  Field("E_IP4")->setText("255");
  Click(FParGen, "Btn_OK");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Confirmation);
  EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);  // Enter saves nothing
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
            "The address 192.168.0.255 leaves the converter unreachable: it is the broadcast address of its subnet.\n"
            "The address 192.168.0.255 is also the address of \"Q\".\n\nSave anyway?");
  EXPECT_FALSE(File_Exists(Comon.File_ParGen));
  EXPECT_EQ(QApplication::focusWidget(), Field("E_IP1"));
  EXPECT_EQ(Field("E_IP1")->selectedText(), "192");
  Messages_Seen.Answers.push_back(Msg_Answer::Yes);
  Click(FParGen, "Btn_OK");
  EXPECT_FALSE(FParGen->isVisible());
  EXPECT_NE(Saved().find("<MTCPs_IP4>255</MTCPs_IP4>"), std::string::npos);
}

// The small collapse buttons are Tab stops that show when they have the focus.
TEST_F(ParGen_Window, CollapseButtonsShowTheirFocus) {
  Open();
  auto* collapse = FParGen->findChild<QWidget*>("Btn_DNET_Slave_Collapse");
  ASSERT_TRUE(collapse->focusPolicy() & Qt::TabFocus);
  Field("E_ID_DNET_Slave")->setFocus();
  const QImage without = collapse->grab().toImage();
  collapse->setFocus();
  ASSERT_TRUE(collapse->hasFocus());
  // A mark one can see: the whole edge of the 11-pixel button, not a few dots.
  const QImage with = collapse->grab().toImage();
  int changed = 0;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) changed += with.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
  EXPECT_GE(changed, 30);
}

// A section's toggle is a disclosure arrow that shows the section's state
// (down while open, right while closed) and says what it does; Space toggles
// it, and Enter on it is OK, as everywhere in the window.
TEST_F(ParGen_Window, SectionTogglesAreDisclosureArrows) {
  Open();
  auto* collapse = FParGen->findChild<QAbstractButton*>("Btn_DNET_Slave_Collapse");
  auto* expand = FParGen->findChild<QAbstractButton*>("Btn_DNET_Slave_Expande");
  EXPECT_EQ(collapse->accessibleName(), "Collapse DeviceNet Slave");
  EXPECT_EQ(expand->accessibleName(), "Expand DeviceNet Slave");
  // Neither a cross nor a plus: the open arrow is not itself upside down, the
  // closed one not itself mirrored, and the two differ.
  Field("E_ID_DNET_Slave")->setFocus();
  const QImage open = collapse->grab().toImage();
  const QImage closed = expand->grab().toImage();
  EXPECT_NE(open, open.mirrored(false, true));
  EXPECT_NE(closed, closed.mirrored(true, false));
  EXPECT_NE(open, closed);

  collapse->setFocus();
  QTest::keyClick(collapse, Qt::Key_Space);
  EXPECT_FALSE(Field("E_ID_DNET_Slave")->isVisible());
  ASSERT_TRUE(expand->hasFocus());  // the toggle in its place takes the focus
  QTest::keyClick(expand, Qt::Key_Space);
  EXPECT_TRUE(Field("E_ID_DNET_Slave")->isVisible());
  ASSERT_TRUE(collapse->hasFocus());
  QTest::keyClick(collapse, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_FALSE(FParGen->isVisible());
  EXPECT_TRUE(File_Exists(Comon.File_ParGen));
  EXPECT_TRUE(Messages_Seen.Shown.empty());
}

TEST_F(ParGen_Window, CancelAsksOnlyAfterAChange) {
  Open();
  Click(FParGen, "Btn_Cancel");
  EXPECT_TRUE(Messages_Seen.Shown.empty());
  EXPECT_FALSE(FParGen->isVisible());

  Open();
  auto* gateway = FParGen->findChild<QCheckBox*>("CB_ModTCPs_EN_GAT");
  gateway->click();
  gateway->click();
  Messages_Seen.Answers = {Msg_Answer::No};
  Click(FParGen, "Btn_Cancel");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Text, "Do you want to exit without saving changes?");
  EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);
  EXPECT_TRUE(FParGen->isVisible());
  Messages_Seen.Answers = {Msg_Answer::Yes};
  Click(FParGen, "Btn_Cancel");
  EXPECT_FALSE(FParGen->isVisible());
  EXPECT_FALSE(File_Exists(Comon.File_ParGen));

  EXPECT_EQ(Messages_Seen.Shown.size(), 2u);

  // The close box closes without asking.
  Open();
  Field("E_IP1")->setText("1");
  FParGen->close();
  EXPECT_FALSE(FParGen->isVisible());
  EXPECT_EQ(Messages_Seen.Shown.size(), 2u);
}

TEST_F(ParGen_Window, MalformedFilesAreReportedAndDefaultsShown) {
  const std::string broken = "<Par_Gen><MTCPs_IP1>1</MTCPs_IP2></Par_Gen>";
  Write_File(Comon.File_ParGen, broken);
  Open();
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_TRUE(Messages_Seen.Shown[0].Text.contains(QString::fromStdString(Comon.File_ParGen)));
  EXPECT_EQ(Field("E_IP1")->text(), "192");
  Click(FParGen, "Btn_Cancel");
  EXPECT_EQ(Saved(), broken);
}

TEST_F(ParGen_Window, OpenedFromTheMainWindow) {
  Answer_Modal(FParGen, [] { FParGen->reject(); }, [] { Click(FTesselleFirmWare, "Btn_Prm_Gen"); });
  EXPECT_TRUE(Messages_Seen.Shown.empty());
}

}  // namespace
