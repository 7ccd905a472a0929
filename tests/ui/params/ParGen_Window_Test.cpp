#include <fstream>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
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

// A window never writes back what it read before another writer changed the
// file: at OK it asks, naming the configuration and who changed it; No shows
// the file's values, Yes writes the window's.
TEST_F(ParGen_Window, AsksBeforeWritingOverAFileChangedSinceItOpened) {
  Open();  // no file yet: the editor's defaults
  Field("E_ID_DNET_Slave")->setText("3");
  Par_Gen_Texts plan = Par_Gen_Window_Defaults();
  plan[Pg::DNETS_ID_DEV] = "5";
  plan[Pg::DALI_ENABLE_DALI_2] = "1";
  {
    File_Lock folder;  // as a plan being applied holds it
    ASSERT_TRUE(Lock_Program_Folder(Comon, folder, 0).Ok());
    ASSERT_TRUE(Write_Par_Gen(Comon.File_ParGen, plan).Ok());
  }
  const std::string planned = Saved();
  Click(FParGen, "Btn_OK");  // Enter's answer, No: nothing written over the other writer
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);
  const std::string asked = Messages_Seen.Shown[0].Text.toStdString();
  EXPECT_EQ(asked.rfind("The file \"" + Comon.File_ParGen + "\" of the configuration \"P\" was changed after this window "
                        "opened (last written by user ",
                        0),
            0u)
      << asked;
  EXPECT_NE(asked.find(", until 20"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Keep this window's values and write them (Yes), or take the file's values (No)?"), std::string::npos);
  EXPECT_EQ(Saved(), planned);
  EXPECT_TRUE(FParGen->isVisible());
  EXPECT_EQ(Field("E_ID_DNET_Slave")->text(), "5");  // the file's values, shown
  EXPECT_TRUE(FParGen->findChild<QCheckBox*>("CB_DALI_En_DALI2")->isChecked());
  Click(FParGen, "Btn_OK");  // what it shows now is what the file holds: no question
  EXPECT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_FALSE(FParGen->isVisible());

  // Changed by hand while open, and the window's values kept.
  Open();
  Field("E_ID_DNET_Slave")->setText("7");
  plan[Pg::DNETS_ID_DEV] = "9";
  ASSERT_TRUE(Write_Par_Gen(Comon.File_ParGen, plan).Ok());
  Messages_Seen.Answers.push_back(Msg_Answer::Yes);
  Click(FParGen, "Btn_OK");
  ASSERT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_FALSE(FParGen->isVisible());
  EXPECT_NE(Saved().find("<DNETS_ID_DEV>7</DNETS_ID_DEV>"), std::string::npos) << Saved();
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
