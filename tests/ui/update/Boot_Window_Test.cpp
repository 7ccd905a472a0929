/*
 * Drives the device update window through clicks and key presses, with a fake in place of the
 * network echo and, where a test needs a tool, a shell script in place of the update tool. The
 * fixture prepares a project, a firmware file and a built image, and hooks the fake and its clock
 * into the window. A test then sets the address, clicks Update and checks the recorded messages,
 * the status line, and the files and Comon fields left behind. The script and the fake's settings
 * must be in place before the click, because the click returns only once the update has ended or
 * been refused.
 */
#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "Ui_Fixture.h"
#include "ui/common/Window_Look.h"
#include "core/system/Paths.h"
#include "core/image/Image_Builder.h"
#include "core/params/Par_Gen.h"
#include "core/program/Projects.h"
#include "core/text/Sha256.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "core/update/Device_Update.h"
#include "core/update/Ethernet_Update.h"
#include "ui/update/UBoot.h"
#include "ui/shell/UComon.h"

namespace {

// A device that answers (or not) on a clock the test drives.
struct Fake_Echo : Echo_Client {
  // Can be switched between two clicks, so one test can follow a good update with a failed one on
  // the same window.
  bool Answers = true;
  // Proves where a refusal happened: 0 means that the window stopped before any request, 2 is what
  // one complete update makes.
  int Calls = 0;
  // The clock in milliseconds that the window reads through Now_Ms; it moves only inside Echo, so
  // a timeout costs no real time.
  uint64_t Now = 0;
  std::function<void()> During;  // runs inside each request
  // An answer costs 1 ms and reports as many bytes as were sent; a miss costs the whole timeout.
  // With a timeout of 500 and no answer, Now goes from 0 to 500 at once. The address is ignored,
  // so any text that gets this far is answered alike.
  Result<Echo_Reply> Echo(const std::string&, const std::string& data, int timeout_ms) override {
    ++Calls;
    // Runs after the request is counted and before the clock moves, so a test can look at the
    // window, or act on it, in the middle of a request.
    if (During) During();
    Now += Answers ? 1 : static_cast<uint64_t>(timeout_ms);
    return Answers ? Echo_Reply{true, static_cast<int>(data.size())} : Echo_Reply{false, 0};
  }
};

struct Boot_Window : Ui_Fixture {
  Fake_Echo Device;
  // The project comes before the image, since the build reads the parameter and DALI files of that
  // project. ASSERT stops the setup at the first step that fails.
  void SetUp() override {
    Start();
    ASSERT_TRUE(Create_Project(Comon, "P").Ok());
    // Any text will do as firmware here: the tests need the file to be present, and one of them
    // deletes it to see the refusal.
    Write_File(Firmware_Image_Path(Comon.Dir_Master), "the device's firmware");
    // The image the update action builds before it opens the window.
    ASSERT_TRUE(Build_And_Save_Image(Comon.File_ParGen, Comon.File_DALI_Access, Comon.Dir_Project).Ok());
    // The echo and the clock must come from the same Device, as only its requests move the time.
    // Both hooks point into this fixture, so the window must not use them after the test has
    // ended.
    FBoot->Echo = &Device;
    FBoot->Now_Ms = [this] { return Device.Now; };
  }
  // Takes 1 to 4, one more than the matching index in IP_Parts. Any other number finds no field
  // and gives null, which the callers do not check.
  QLineEdit* Field(int i) { return FBoot->findChild<QLineEdit*>(QStringLiteral("E_IP%1").arg(i)); }
  // setText skips a validator, so texts that could perhaps not be typed, such as "abc", reach the
  // check behind the Update button.
  void Set_Address(const char* a, const char* b, const char* c, const char* d) {
    Field(1)->setText(a);
    Field(2)->setText(b);
    Field(3)->setText(c);
    Field(4)->setText(d);
  }
  // Writes the script to the path where the window looks for the tool. A later call in the same
  // test overwrites it, which changes how the next update ends.
  void Tool(const std::string& body) {
    const std::string tool = Update_Tool_Path(Comon.Dir_Exe);
    Write_File(tool, "#!/bin/sh\n" + body + "\n");
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    std::filesystem::permissions(To_Path(tool), std::filesystem::perms::owner_all);
  }
  // The status line below the options: what a finished update says, "" while there is none.
  static QString Status() {
    // A label that is not there gives a text of its own, so it cannot pass for the empty status
    // that several tests expect.
    auto* line = FBoot->findChild<QLabel*>("L_Update_Status");
    if (!line) return QStringLiteral("(no status line)");
    // isVisibleTo asks whether the label would show if the window did, so a hidden window alone
    // does not make the status read as empty.
    return line->isVisibleTo(FBoot) ? line->text() : QString();
  }
};

// The rows share one window and depend on their order. The second row trims its spaces to 10, 0, 0
// and 7; the three after it are no valid address (three parts, a byte of 256, nothing at all), so
// they must still show those four texts.
TEST_F(Boot_Window, ShowsTheLastAddressWhenItIsValid) {
  const std::pair<const char*, const char*> cases[] = {
      {"192.168.2.205", "192|168|2|205"},
      {" 10 . 0 . 0 . 7 ", "10|0|0|7"},
      {"1.2.3", "10|0|0|7"},       // fields keep their texts
      {"1.2.3.256", "10|0|0|7"},
      {"", "10|0|0|7"},
  };
  for (const auto& [last, shown] : cases) {
    Comon.Last_IP_Address = last;
    // The address is taken over when the window is shown. show() does nothing on a visible window,
    // so each round ends with hide().
    FBoot->show();
    const QString fields = Field(1)->text() + '|' + Field(2)->text() + '|' + Field(3)->text() + '|' + Field(4)->text();
    EXPECT_EQ(fields, shown) << last;
    FBoot->hide();
  }
  EXPECT_EQ(FBoot->size(), QSize(449, 230));
  EXPECT_EQ(FBoot->findChild<QComboBox*>("CB_Update_Options")->currentText(), "Firmware + Configuration");
  EXPECT_TRUE(FBoot->findChild<QCheckBox*>("CB_Update_Option_Read_Back")->isChecked());
}

// A dot moves the focus on and is not typed itself: "1.2" puts 1 into the first field and 2 into
// the second. The fourth field has no next one, so there the dot changes neither the focus nor the
// text.
TEST_F(Boot_Window, DotKeyMovesBetweenTheFourFields) {
  FBoot->show();
  FBoot->activateWindow();
  // focusWidget() is null while no window of the program is active, and the key presses below need
  // a widget to go to.
  ASSERT_TRUE(QTest::qWaitForWindowActive(FBoot));
  // A line edit that gets the focus by Tab selects its text, so the typed 1 replaces the byte
  // already shown instead of being added to it.
  Field(1)->setFocus(Qt::TabFocusReason);
  for (char c : std::string("1.2")) QTest::keyClick(QApplication::focusWidget(), c);
  EXPECT_EQ(Field(1)->text(), "1");
  EXPECT_EQ(Field(2)->text(), "2");
  Field(4)->setFocus(Qt::TabFocusReason);
  Field(4)->setText("9");
  QTest::keyClick(Field(4), '.');
  EXPECT_EQ(QApplication::focusWidget(), Field(4));
  EXPECT_EQ(Field(4)->text(), "9");
}

TEST_F(Boot_Window, SuccessfulUpdateStoresWritesAndStartsTheTool) {
  // The script appends to a log in its own folder, so the number of lines in the log is the number
  // of times the tool ran.
  Tool("echo started >> \"$(dirname \"$0\")/started.log\"");
  FBoot->show();
  Set_Address("127", "0", "0", "1");
  // Index 2 is the configuration alone. This and the cleared check box differ from the defaults,
  // so the checks on Comon below show that the choices were really stored.
  FBoot->findChild<QComboBox*>("CB_Update_Options")->setCurrentIndex(2);
  FBoot->findChild<QCheckBox*>("CB_Update_Option_Read_Back")->setChecked(false);
  ASSERT_TRUE(Build_And_Save_Image(Comon.File_ParGen, Comon.File_DALI_Access, Comon.Dir_Project).Ok());
  Click(FBoot, "Btn_Update");
  // A finished update says what went where in a line of the window, in the
  // success look and under the screen reader's name, and no box waits for a click.
  EXPECT_TRUE(Messages_Seen.Shown.empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  const QString said = Status();
  EXPECT_TRUE(said.startsWith("Update finished: 127.0.0.1, configuration \"P\", image checksum 0x")) << said.toStdString();
  EXPECT_TRUE(said.endsWith(", Configuration.")) << said.toStdString();
  auto* line = FBoot->findChild<QLabel*>("L_Update_Status");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->palette().color(QPalette::WindowText), Success_Text_Colour());
  EXPECT_EQ(line->accessibleName(), said);
  EXPECT_GE(line->height(), line->heightForWidth(line->width()));  // wrapped, never cut
  // bottom() is the last row inside a rectangle, so one more is the first row below it: the
  // buttons start right under the status line's panel, with no gap or overlap.
  EXPECT_EQ(FBoot->findChild<QWidget*>("P_Button")->geometry().top(), line->parentWidget()->geometry().bottom() + 1);
  EXPECT_EQ(Device.Calls, 2);
  EXPECT_EQ(Comon.Last_IP_Address, "127.0.0.1");
  EXPECT_EQ(Comon.Update_Option, 2);
  EXPECT_FALSE(Comon.Read_Back);
  // The expected file comes from the same Ethernet_Update_Xml, so this compares the values handed
  // over, not the format of the XML. The image is expected under the hash of the project's bank
  // file.
  Update_Parameters p;
  p.IP_Parts[0] = "127";
  p.IP_Parts[1] = p.IP_Parts[2] = "0";
  p.IP_Parts[3] = "1";
  p.Option = 2;
  p.Read_Back = false;
  // A copy of the image under its hash in the program folder's HANDOVER.
  p.Image_File =
      Join_Path(Join_Path(Comon.Dir_Exe, "HANDOVER"), Sha256_Hex(Read_File(Bank_Bin_Path(Comon.Dir_Project))) + ".bin");
  EXPECT_EQ(Read_File(Ethernet_Update_File(Comon.Dir_Exe)), Ethernet_Update_Xml(p));
  EXPECT_EQ(Read_File(Join_Path(Comon.Dir_Exe, "started.log")), "started\n");
  EXPECT_TRUE(FBoot->isVisible());

  // A second update can follow at once; one that fails takes the line away.
  Click(FBoot, "Btn_Update");
  EXPECT_EQ(Read_File(Join_Path(Comon.Dir_Exe, "started.log")), "started\nstarted\n");
  EXPECT_EQ(Status(), said);
  // A failed update must remove the old success line and give its height back, hence the size
  // check further down.
  Device.Answers = false;
  Click(FBoot, "Btn_Update");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(FBoot->size(), QSize(449, 230));
  // And the next opening starts without it.
  Device.Answers = true;
  Click(FBoot, "Btn_Update");
  EXPECT_EQ(Status(), said);
  // Only a new showing clears the line; up to here the finished update was still on display.
  FBoot->hide();
  FBoot->show();
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(FBoot->size(), QSize(449, 230));
}

// How the tool ended is said, as the command-line tool says it; an update that
// ended well says so.
TEST_F(Boot_Window, SaysHowTheToolEnded) {
  // One second is short enough for the tool that sleeps 5 s to overrun it, and is the "1 s" in the
  // expected message.
  FBoot->Tool_Limit_Ms = 1000;
  // The sleeping tool must stay last, as it is still running when the loop ends and would make the
  // window refuse any case after it. With exec, sleep takes over the process of the script, so no
  // shell remains in between.
  const struct {
    const char* Body;
    const char* Says;  // "" for nothing
  } cases[] = {
      {"exit 7", "The update tool ended with status 7: the device may not have been updated."},
      {"exit 0", "Update finished: 127.0.0.1, configuration \"P\", image checksum 0x000012D9, Firmware + Configuration."},
      {"exec sleep 5", "The update tool is still running after 1 s and was left running: the update may not have finished."},
  };
  FBoot->show();
  Set_Address("127", "0", "0", "1");
  for (const auto& c : cases) {
    Tool(c.Body);
    Messages_Seen.Shown.clear();
    Click(FBoot, "Btn_Update");
    if (std::string(c.Body) == "exit 0") {
      EXPECT_TRUE(Messages_Seen.Shown.empty());
      // The checksum in this text is fixed, so a change to the image built from a new project's
      // files changes the expected line too.
      EXPECT_EQ(Status().toStdString(), c.Says);
      continue;
    }
    ASSERT_EQ(Messages_Seen.Shown.size(), 1u) << c.Body;
    EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Warning) << c.Body;
    EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(), c.Says);
    EXPECT_EQ(Status(), "") << c.Body;
  }
  // The tool left running keeps its lock: the next update is refused, naming it.
  Tool("exit 0");
  // The new script would end at once, but it is never reached: the earlier process still sleeps
  // and holds the lock.
  Messages_Seen.Shown.clear();
  Click(FBoot, "Btn_Update");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
  const std::string refused = Messages_Seen.Shown[0].Text.toStdString();
  // rfind with position 0 tests for a beginning. The process number and the user differ from run
  // to run, so only the texts around them are compared.
  EXPECT_EQ(refused.rfind("An update tool is still running: process ", 0), 0u) << refused;
  EXPECT_NE(refused.find(", updating 127.0.0.1 with the configuration \"P\" for user "), std::string::npos) << refused;
}

// The click blocks until the tool ends, so a timer looks for the notice meanwhile. It can fire
// only if the window keeps handling events while it waits; 0.3 s of tool at 20 ms a tick leaves
// room for about 15 looks.
TEST_F(Boot_Window, ProgressNoticeWhileTheToolRuns) {
  Tool("sleep 0.3");
  FBoot->show();
  Set_Address("127", "0", "0", "1");
  bool notice_seen = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (auto* modal = QApplication::activeModalWidget(); modal && modal->objectName() == "Progress_Notice") {
      notice_seen = true;
      // Its text is never cut, whatever the language says.
      auto* text = modal->findChild<QLabel*>("L_Progress");
      EXPECT_LE(text->sizeHint().width(), text->width()) << text->text().toStdString();
    }
  });
  probe.start(20);
  Click(FBoot, "Btn_Update");
  EXPECT_TRUE(notice_seen);
  EXPECT_TRUE(Messages_Seen.Shown.empty());
  EXPECT_TRUE(Status().startsWith("Update finished"));
}

// The update with key presses only: the address typed with dots between its
// bytes, Tab to Update, Enter; the device answers and the tool runs.
TEST_F(Boot_Window, UpdateWithKeyPressesOnly) {
  Tool("exit 0");
  FBoot->show();
  FBoot->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FBoot));
  Field(1)->setFocus();
  // Focus set from code does not select the text, so the old byte is selected here for the first
  // key to replace.
  Field(1)->selectAll();
  // The focus is looked up anew for each character, because every dot moves it to the next field.
  for (const char c : std::string("127.0.0.1")) QTest::keyClicks(QApplication::focusWidget(), QString(QChar(c)));
  EXPECT_EQ(Field(1)->text() + '.' + Field(2)->text() + '.' + Field(3)->text() + '.' + Field(4)->text(), "127.0.0.1");
  QWidget* update = FBoot->findChild<QWidget*>("Btn_Update");
  // The limit of 10 makes a broken tab order fail at the check below instead of looping for ever.
  for (int k = 0; k < 10 && QApplication::focusWidget() != update; ++k) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), update);
  QTest::keyClick(update, Qt::Key_Return);
  EXPECT_GT(Device.Calls, 0);
  EXPECT_TRUE(Messages_Seen.Shown.empty());
  EXPECT_TRUE(Status().startsWith("Update finished"));
  EXPECT_EQ(Comon.Last_IP_Address, "127.0.0.1");
}

TEST_F(Boot_Window, FailuresStoreNothing) {
  Tool("exit 0");
  FBoot->show();
  Device.Answers = false;
  Set_Address("127", "0", "0", "9");
  Click(FBoot, "Btn_Update");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Warning);
  EXPECT_EQ(Messages_Seen.Shown[0].Text, "Device Not Found!");
  EXPECT_EQ(FBoot->ping_res, 2);

  // The unanswered update above did send requests, so the count starts again for the bad
  // addresses.
  Device.Calls = 0;
  for (const char* bad : {"abc", "300"}) {
    Messages_Seen.Shown.clear();
    Set_Address(bad, "1", "1", "1");
    Click(FBoot, "Btn_Update");
    ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
    EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
    EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(), std::string("Error!!! Check the Ip Address\nByte 1 of the address, \"") +
                                                             bad + "\", is no number from 0 to 255.");
    // The byte at fault has the focus, selected, to be typed again.
    EXPECT_EQ(FBoot->focusWidget(), Field(1));
    EXPECT_EQ(Field(1)->selectedText(), bad);
  }
  EXPECT_EQ(Device.Calls, 0);  // no request for a text that is no address
  EXPECT_EQ(Comon.Last_IP_Address, "192.168.2.205");
  EXPECT_FALSE(File_Exists(Ethernet_Update_File(Comon.Dir_Exe)));
}

// An update with firmware needs the firmware image, known before the echo test.
TEST_F(Boot_Window, FirmwareThatIsNotThereIsRefusedBeforeTheEchoTest) {
  std::filesystem::remove(To_Path(Firmware_Image_Path(Comon.Dir_Master)));
  Tool("exit 0");
  FBoot->show();
  Set_Address("127", "0", "0", "1");
  // Both options include the firmware. Option 2 then goes through on the same window, so the
  // refusal leaves nothing behind that blocks a later update.
  for (const int option : {0, 1}) {
    Messages_Seen.Shown.clear();
    FBoot->findChild<QComboBox*>("CB_Update_Options")->setCurrentIndex(option);
    Click(FBoot, "Btn_Update");
    ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
    EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
    EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
              "The firmware image \"" + Firmware_Image_Path(Comon.Dir_Master) +
                  "\" cannot be used: the file does not exist. Put Img40215.sim into the folder \"" + Comon.Dir_Master +
                  "\", or choose \"Configuration\" to load the configuration alone.");
  }
  EXPECT_EQ(Device.Calls, 0);
  EXPECT_FALSE(File_Exists(Ethernet_Update_File(Comon.Dir_Exe)));
  FBoot->findChild<QComboBox*>("CB_Update_Options")->setCurrentIndex(2);
  Messages_Seen.Shown.clear();
  Click(FBoot, "Btn_Update");
  EXPECT_TRUE(Messages_Seen.Shown.empty());
  EXPECT_TRUE(Status().startsWith("Update finished"));  // the configuration alone needs none
}

// The address another configuration gives its converter: asked, and No stops
// before the echo test.
TEST_F(Boot_Window, AnotherConfigurationsConverterIsAskedAbout) {
  // Working on a copy keeps "P" the open configuration in Comon while "Q" is created and given the
  // address 127.0.0.1.
  Comon_State other = Comon;
  ASSERT_TRUE(Create_Project(other, "Q").Ok());
  Par_Gen_Texts q = Par_Gen_Window_Defaults();
  q[Pg::MTCPs_IP1] = "127";
  q[Pg::MTCPs_IP2] = q[Pg::MTCPs_IP3] = "0";
  q[Pg::MTCPs_IP4] = "1";
  ASSERT_TRUE(Write_Par_Gen(other.File_ParGen, q).Ok());
  Tool("exit 0");
  FBoot->show();
  Set_Address("127", "0", "0", "1");
  Click(FBoot, "Btn_Update");  // Enter's answer, No
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Confirmation);
  EXPECT_EQ(Messages_Seen.Shown[0].Default, Msg_Answer::No);
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
            "The address 127.0.0.1 is the one that the configuration \"Q\" gives its converter: the device there may be "
            "another converter than that of \"P\".\n\nUpdate it anyway?");
  EXPECT_EQ(Device.Calls, 0);
  // The queued Yes answers the second question. The messages are not cleared in between, so 2
  // means one question for each click and no other box.
  Messages_Seen.Answers.push_back(Msg_Answer::Yes);
  Click(FBoot, "Btn_Update");
  EXPECT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_TRUE(Status().startsWith("Update finished"));
  EXPECT_EQ(Device.Calls, 2);
}

// No update tool: said before the echo test, with where the tool comes from and where it goes.
TEST_F(Boot_Window, MissingToolIsRefusedBeforeTheEchoTest) {
  // No script is written here, so the path of the tool is empty. The refusal must come before any
  // request and before the hand-over file is written.
  FBoot->show();
  Set_Address("127", "0", "0", "1");
  Click(FBoot, "Btn_Update");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
            "The update tool \"" + Update_Tool_Path(Comon.Dir_Exe) +
                "\" is not there. It does not come with this program: the converter's maker supplies it with the "
                "converter (on the download page or the installation media). Put it into the folder \"" +
                Comon.Dir_Exe + "\"; the README's section \"The update tool and the firmware image\" says more.");
  EXPECT_EQ(Device.Calls, 0);
  EXPECT_FALSE(File_Exists(Ethernet_Update_File(Comon.Dir_Exe)));
  EXPECT_TRUE(FBoot->isVisible());
}

TEST_F(Boot_Window, ClicksDuringTheTestAreIgnored) {
  FBoot->show();
  Set_Address("127", "0", "0", "1");
  // Runs inside each request. A nested update would raise the count above 2, and an accepted close
  // would hide the window.
  Device.During = [] {
    FBoot->Btn_UpdateClick();  // a second click while the first test runs
    FBoot->close();
  };
  Tool("true");
  Click(FBoot, "Btn_Update");
  EXPECT_EQ(Device.Calls, 2);
  EXPECT_TRUE(FBoot->isVisible());
}

// What is tested is what is handed over: nothing can be edited while the test runs.
TEST_F(Boot_Window, InputsAreLockedWhileTheTestRuns) {
  FBoot->show();
  Set_Address("127", "0", "0", "1");
  Tool("true");
  const char* inputs[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4", "CB_Update_Options", "CB_Update_Option_Read_Back",
                          "Btn_Cancel", "Btn_Update"};
  int checked = 0;
  // The checks run in the first request only, while the counter also shows afterwards that the
  // hook ran at all.
  Device.During = [&] {
    if (checked++ > 0) return;
    for (const char* name : inputs) EXPECT_FALSE(FBoot->findChild<QWidget*>(name)->isEnabled()) << name;
    auto* status = FBoot->findChild<QLabel*>("L_Ping_Status");
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), Lang(1706));
    // A failed ASSERT leaves only this lambda, not the test; the click still runs to its end.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QTest::keyClicks(Field(4), "9");  // a user typing meanwhile
    QTest::keyClick(FBoot->findChild<QComboBox*>("CB_Update_Options"), Qt::Key_Down);
  };
  Click(FBoot, "Btn_Update");
  EXPECT_GT(checked, 0);
  EXPECT_EQ(Comon.Last_IP_Address, "127.0.0.1");
  EXPECT_EQ(Comon.Update_Option, 0);
  EXPECT_NE(Read_File(Ethernet_Update_File(Comon.Dir_Exe)).find("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>"),
            std::string::npos);
  // Everything locked for the test must be free again, and the busy cursor taken back, or the
  // window could not be used a second time.
  for (const char* name : inputs) EXPECT_TRUE(FBoot->findChild<QWidget*>(name)->isEnabled()) << name;
  EXPECT_FALSE(FBoot->findChild<QLabel*>("L_Ping_Status")->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Boot_Window, UpdateDeviceWritesTheImageFirst) {
  // The click opens the update window, and reject() closes it again without an update; what
  // remains to check is the image written before it opened.
  Answer_Modal(FBoot, [] { FBoot->reject(); }, [] { Click(FTesselleFirmWare, "Btn_CreateBin"); });
  EXPECT_EQ(Read_File(Bank_Bin_Path(Comon.Dir_Project)).size(), 2214u);

  // Without the bin folder the image cannot be written: an error, and no update window.
  std::filesystem::remove_all(To_Path(Join_Path(Comon.Dir_Project, "bin")));
  Click(FTesselleFirmWare, "Btn_CreateBin");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_TRUE(Messages_Seen.Shown[0].Text.contains("bank.bin"));
  EXPECT_FALSE(FBoot->isVisible());
}

}  // namespace
