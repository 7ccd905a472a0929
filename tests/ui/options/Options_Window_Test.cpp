/*
 * Drives the options window and the About box with real clicks and keys, then checks what they
 * show, what reaches Comon and Tessel.xml, and which questions and links Messages_Seen recorded. A
 * test usually fills the language folder, calls Start(), and shows a window, which looks at the
 * folder anew at each showing. Tests about storing choices open the options window from the main
 * window's button instead, because the main window saves them after OK. The update tests point
 * FVersion_Checker at a local HTTP server before the first check and keep processing events until
 * the answer has arrived.
 */
#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "Ui_Fixture.h"
#include "core/system/Paths.h"
#include "ui/dali/UDALI_Access.h"
#include "ui/options/UAbout.h"
#include "ui/options/USoftOptions.h"
#include "ui/params/UParGen.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/options/Version_Checker.h"
#include "support/Http_Test_Server.h"
#include "support/Wait_Until.h"
#include "ui/update/UBoot.h"
#include "ui/shell/UComon.h"

namespace {

// There is no SetUp here: each test calls Start() itself, so that it can first put in place the
// files the program should find when it starts.
struct Options_Window : Ui_Fixture {
  // Needs only the test's own folder, so it can be used before Start().
  std::string Lang_Dir() const { return Dir.File("LANGUAGE"); }
  // Puts a one-line file under each name, creating the folder if needed. The tests that use it
  // look only at which names are listed, so the content is the same for all.
  void Language_Files(std::initializer_list<const char*> names) {
    std::filesystem::create_directories(To_Path(Lang_Dir()));
    for (const char* n : names) Write_File(Join_Path(Lang_Dir(), n), "; empty\n");
  }
  // The name must be that of an existing child: findChild() returns null for any other, and
  // callers such as Visible() use the result at once.
  QWidget* W(const char* name) { return FSoftOptions->findChild<QWidget*>(name); }
  // Runs the options window's check and lets the answer arrive.
  void Check_And_Wait() {
    // The click only starts the check. The answer comes in through the event loop, so events are
    // processed between polls until Checking() turns false. A failed ASSERT_TRUE leaves only this
    // helper; the calling test still goes on to its own checks.
    Click(FSoftOptions, "Btn_Check_Update");
    ASSERT_TRUE(Wait_Until([] { return !FSoftOptions->Checking(); }, 20000, [] { QApplication::processEvents(); }));
  }
  // Slots are numbered from 1, so k = 1 reads the label L_L1.
  QString Slot_Label(int k) { return Label(FSoftOptions, ("L_L" + std::to_string(k)).c_str()); }
  // isVisibleTo() tells whether the control would show with its window, so a child counts as
  // visible even while the window itself is hidden.
  bool Visible(const char* name) { return W(name)->isVisibleTo(FSoftOptions); }
  // Counts the name labels L_L1 to L_L6, not the flags. With seven languages it gives 6 on the
  // first page and 1 on the second.
  int Visible_Slots() {
    int n = 0;
    for (int k = 1; k <= 6; ++k) n += Visible(("L_L" + std::to_string(k)).c_str()) ? 1 : 0;
    return n;
  }
};

// Seven of the eight files are languages (notes.txt is not), which makes two pages of 6 and 1. The
// order ignores case: Alpha, beta, C, d, E, f, then g alone on page 2. A plain byte order would
// put C and E before beta.
TEST_F(Options_Window, PagesOfSixLanguages) {
  Language_Files({"g.lng", "beta.lng", "Alpha.lng", "d.lng", "E.lng", "f.lng", "C.lng", "notes.txt"});
  Start();
  FSoftOptions->show();
  EXPECT_EQ(FSoftOptions->size(), QSize(509, 373));
  EXPECT_EQ(Label(FSoftOptions, "L_Page_Lang"), "Page 1 / 2");
  EXPECT_EQ(Visible_Slots(), 6);
  EXPECT_EQ(Slot_Label(1), "Alpha");
  EXPECT_EQ(Slot_Label(2), "beta");
  EXPECT_EQ(Slot_Label(3), "C");
  EXPECT_FALSE(Visible("Btn_Prev"));
  EXPECT_TRUE(Visible("Btn_Next"));
  EXPECT_EQ(Label(FSoftOptions, "L_Sel_Lang"), "Selected Language : English");
  Click(FSoftOptions, "Btn_Next");
  EXPECT_EQ(Label(FSoftOptions, "L_Page_Lang"), "Page 2 / 2");
  EXPECT_EQ(Visible_Slots(), 1);
  EXPECT_EQ(Slot_Label(1), "g");
  EXPECT_TRUE(Visible("Btn_Prev"));
  EXPECT_FALSE(Visible("Btn_Next"));
  // Hidden before the folder changes, because show() on a window already visible does nothing, and
  // it is the next showing that picks up the new set of files.
  FSoftOptions->hide();

  // Six: one page, no paging buttons.
  std::filesystem::remove(To_Path(Join_Path(Lang_Dir(), "g.lng")));
  FSoftOptions->show();
  EXPECT_EQ(Label(FSoftOptions, "L_Page_Lang"), "Page 1 / 1");
  EXPECT_EQ(Visible_Slots(), 6);
  EXPECT_FALSE(Visible("Btn_Prev") || Visible("Btn_Next"));
  FSoftOptions->hide();

  // None: "Page 1 / 0", and Next changes nothing.
  std::filesystem::remove_all(To_Path(Lang_Dir()));
  FSoftOptions->show();
  EXPECT_EQ(Label(FSoftOptions, "L_Page_Lang"), "Page 1 / 0");
  EXPECT_EQ(Visible_Slots(), 0);
  EXPECT_FALSE(Visible("Btn_Prev"));
  // Unlike with a single page, Next stays visible when there are no pages, so it can be pressed;
  // Show_Page must then remain 1.
  EXPECT_TRUE(Visible("Btn_Next"));
  Click(FSoftOptions, "Btn_Next");
  EXPECT_EQ(FSoftOptions->Show_Page, 1);
}

TEST_F(Options_Window, LanguageNamesSortAsTheirReadersExpect) {
  // The literal is split after \x8C because the "e" that follows is itself a hex digit and would
  // be read as part of the escape. In UTF-8 this name starts with a byte above every ASCII letter,
  // so a byte order would list it last instead of first.
  Language_Files({"Svenska.lng", "\xC4\x8C" "e\xC5\xA1tina.lng", "deutsch.lng", "Zulu.LNG"});  // "Čeština"
  Start();
  FSoftOptions->show();
  EXPECT_EQ(Slot_Label(1), QString::fromUtf8("\xC4\x8C" "e\xC5\xA1tina"));
  EXPECT_EQ(Slot_Label(2), "deutsch");
  EXPECT_EQ(Slot_Label(3), "Svenska");
#ifdef _WIN32
  EXPECT_EQ(Visible_Slots(), 4);  // the extension in any case where folders ignore case
#else
  EXPECT_EQ(Visible_Slots(), 3);
#endif
}

TEST_F(Options_Window, ReadOnlyFilesFoldersAndFlags) {
  Language_Files({"Aaa.lng", "Bbb.lng", "Locked.lng"});
  std::filesystem::create_directories(To_Path(Join_Path(Lang_Dir(), "Folder.lng")));
  // permissions() replaces the whole set by default, so naming only read rights takes the write
  // right away.
  std::filesystem::permissions(To_Path(Join_Path(Lang_Dir(), "Locked.lng")),
                               std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  QImage flag(48, 48, QImage::Format_RGB32);
  flag.fill(Qt::red);
  flag.save(QString::fromStdString(Join_Path(Lang_Dir(), "Aaa.bmp")));
  Start();
  FSoftOptions->show();
  EXPECT_EQ(Visible_Slots(), 2);
  EXPECT_EQ(Slot_Label(2), "Bbb");
  EXPECT_TRUE(Visible("I_L1"));
  EXPECT_FALSE(Visible("I_L2"));  // no flag and no default flag: the name alone
  FSoftOptions->hide();

  flag.fill(Qt::gray);
  // This is the bottom-left pixel of the 48 by 48 image. It differs from the gray fill so that the
  // centre pixel checked below does not have the transparent colour itself.
  flag.setPixelColor(0, 47, Qt::white);  // the transparent colour
  flag.save(QString::fromStdString(Join_Path(Lang_Dir(), "DefaultFlag.bmp")));
  FSoftOptions->show();
  EXPECT_TRUE(Visible("I_L2"));
  // Gray rather than red shows that the picture came from DefaultFlag.bmp and not from Aaa.bmp.
  EXPECT_EQ(FSoftOptions->findChild<QLabel*>("I_L2")->pixmap().toImage().pixelColor(24, 24), QColor(Qt::gray));
}

// The update box can be used only while the internet box is ticked, and the check button only
// while both are ticked.
TEST_F(Options_Window, EnablingRulesAndStoredChoices) {
  Start();
  FSoftOptions->show();
  auto* internet = FSoftOptions->findChild<QCheckBox*>("CB_En_Con");
  auto* update = FSoftOptions->findChild<QCheckBox*>("CB_Update");
  QWidget* check = W("Btn_Check_Update");
  EXPECT_FALSE(update->isEnabled());
  EXPECT_FALSE(check->isEnabled());
  // setChecked() works on a disabled box, whereas click() would do nothing there.
  update->setChecked(true);  // still disabled: no internet
  EXPECT_FALSE(check->isEnabled());
  internet->click();
  EXPECT_TRUE(update->isEnabled());
  EXPECT_TRUE(check->isEnabled());
  update->click();
  EXPECT_FALSE(check->isEnabled());
  update->click();
  internet->click();
  EXPECT_FALSE(update->isEnabled());
  FSoftOptions->findChild<QCheckBox*>("CB_Soft_Set_Jump_Table")->setChecked(true);

  // OK stores the update check even while it is disabled; the main window saves at once.
  FSoftOptions->hide();
  // The window is modal here, so the click that opens it returns only once it is closed. The first
  // function acts inside the open window, the second opens it.
  Answer_Modal(FSoftOptions, [] { Click(FSoftOptions, "Btn_OK"); }, [] { Click(FTesselleFirmWare, "Btn_Opz"); });
  EXPECT_FALSE(Comon.En_Internet);
  EXPECT_FALSE(Comon.En_Update);
  EXPECT_FALSE(FTesselleFirmWare->Timer_Update->isActive());

  Answer_Modal(
      FSoftOptions,
      [] {
        // The order matters: ticking the internet box enables the update box, and click() has no
        // effect on a disabled one. Since click() toggles, both must start unticked, as the
        // previous OK stored them.
        FSoftOptions->findChild<QCheckBox*>("CB_En_Con")->click();
        FSoftOptions->findChild<QCheckBox*>("CB_Update")->click();
        FSoftOptions->findChild<QCheckBox*>("CB_Soft_Set_Jump_Table")->setChecked(true);
        Click(FSoftOptions, "Btn_OK");
      },
      [] { Click(FTesselleFirmWare, "Btn_Opz"); });
  EXPECT_TRUE(Comon.En_Internet && Comon.En_Update && Comon.En_Jump_Field);
  EXPECT_TRUE(FTesselleFirmWare->Timer_Update->isActive());
  const std::string saved = Read_File(Dir.File("Tessel.xml"));
  // Searched as one string, so the order of the three elements and their being adjacent are
  // checked too.
  EXPECT_NE(saved.find("<enable_internet>1</enable_internet><enable_update>1</enable_update>"
                       "<enable_jump_field_tables>1</enable_jump_field_tables>"),
            std::string::npos)
      << saved;

  // Cancel stores nothing.
  Answer_Modal(
      FSoftOptions,
      [] {
        // Unticks the box that the previous OK stored as ticked; after Cancel, Comon must still
        // hold true.
        FSoftOptions->findChild<QCheckBox*>("CB_En_Con")->click();
        Click(FSoftOptions, "Btn_Cancel");
      },
      [] { Click(FTesselleFirmWare, "Btn_Opz"); });
  EXPECT_TRUE(Comon.En_Internet);
}

TEST_F(Options_Window, ChoosingALanguageChangesEveryWindowButTheSettingOnlyOnOk) {
  std::filesystem::create_directories(To_Path(Lang_Dir()));
  // The byte \xB6 in STR305 marks where the page figures go, so the text becomes "Pagina 1 / 1".
  // Texts not given here stay English, as "Selected Language : " does below.
  Write_File(Join_Path(Lang_Dir(), "Italiano.lng"),
             "STR15 = Nuova configurazione\nSTR100 = Crea\nSTR200 = Apri\nSTR300 = Opzioni\nSTR305 = Pagina \xB6\n"
             "STR400 = Comunicazione\nSTR600 = Accesso DALI\nSTR802 = Aggiorna\n");
  Start();
  FSoftOptions->show();
  ASSERT_EQ(Slot_Label(1), "Italiano");
  // The answer is laid ready before the click, because the question is asked and answered while
  // the click is being handled.
  Messages_Seen.Answers = {Msg_Answer::No};
  QTest::mouseClick(FSoftOptions->findChild<QLabel*>("L_L1"), Qt::LeftButton);
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Text, "Do you want to change the Language from English to Italiano?");
  EXPECT_EQ(FSoftOptions->windowTitle(), "Software Options");

  // A language is a Tab stop too, asked for with Space or Enter.
  auto* language = FSoftOptions->findChild<QLabel*>("L_L1");
  EXPECT_EQ(language->focusPolicy(), Qt::StrongFocus);
  language->setFocus();
  Messages_Seen.Answers = {Msg_Answer::No};
  QTest::keyClick(language, Qt::Key_Return);
  ASSERT_EQ(Messages_Seen.Shown.size(), 2u);
  EXPECT_EQ(Messages_Seen.Shown[1].Text, Messages_Seen.Shown[0].Text);

  Messages_Seen.Answers = {Msg_Answer::Yes};
  QTest::keyClick(language, Qt::Key_Space);
  EXPECT_EQ(FTesselleFirmWare->findChild<QAbstractButton*>("Btn_New")->text(), "Nuova configurazione");
  EXPECT_EQ(FNew_Project->windowTitle(), "Crea");
  EXPECT_EQ(FOpenConf->windowTitle(), "Apri");
  EXPECT_EQ(FSoftOptions->windowTitle(), "Opzioni");
  EXPECT_EQ(FParGen->windowTitle(), "Comunicazione");
  EXPECT_EQ(FDALI_Access->windowTitle(), "Accesso DALI");
  EXPECT_EQ(FBoot->windowTitle(), "Aggiorna");
  EXPECT_EQ(Label(FSoftOptions, "L_Page_Lang"), "Pagina 1 / 1");
  EXPECT_EQ(Label(FSoftOptions, "L_Sel_Lang"), "Selected Language : Italiano");
  // Every window checked above is already Italian, yet the stored setting changes only with OK.
  EXPECT_EQ(Comon.Language, "English");
  // The toolkit's standard buttons follow (Debian ships Qt's own translations).
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annulla");

  // Cancel: the texts stay, the setting does not change.
  Click(FSoftOptions, "Btn_Cancel");
  // The main window is closed before Tessel.xml is read, so that whatever it saves on closing is
  // covered by the check.
  FTesselleFirmWare->close();
  EXPECT_NE(Read_File(Dir.File("Tessel.xml")).find("<language>English</language>"), std::string::npos);
  EXPECT_EQ(FTesselleFirmWare->findChild<QAbstractButton*>("Btn_New")->text(), "Nuova configurazione");

  // Yes, then OK: stored, and the next start is Italian.
  Messages_Seen.Answers = {Msg_Answer::Yes};
  Answer_Modal(
      FSoftOptions,
      [] {
        QTest::mouseClick(FSoftOptions->findChild<QLabel*>("L_L1"), Qt::LeftButton);
        Click(FSoftOptions, "Btn_OK");
      },
      [] { Click(FTesselleFirmWare, "Btn_Opz"); });
  EXPECT_EQ(Comon.Language, "Italiano");
  EXPECT_NE(Read_File(Dir.File("Tessel.xml")).find("<language>Italiano</language>"), std::string::npos);
  FTesselleFirmWare->close();
  // Ends the first run by hand so that the next Start() acts as a second one in the same process.
  // In between, the toolkit's "Cancel" must be English again, or the Italian seen afterwards would
  // prove nothing. The TearDown() that gtest calls at the end then belongs to the second Start().
  TearDown();
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  Start();
  EXPECT_EQ(FTesselleFirmWare->findChild<QAbstractButton*>("Btn_New")->text(), "Nuova configurazione");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annulla");
}

// A language change reaches the texts deep inside every window, one row each.
TEST_F(Options_Window, ANewLanguageReachesEveryWindow) {
  Start();
  // Written after Start(), so the strings come in only through the Set_Language() call below.
  Write_File(Join_Path(Comon.Dir_Language, "Italiano.lng"),
             "STR600 = Accesso DALI\nSTR610 = Dispositivo 0\nSTR400 = Comunicazione\nSTR468 = Rete\n"
             "STR814 = Opzioni\nSTR102 = Nome\n");
  // Windows opened before the change (their controls made) take it too.
  for (Lazy_Dialog* window : std::initializer_list<Lazy_Dialog*>{FDALI_Access, FParGen, FBoot, FNew_Project})
    window->Ensure_Built();
  Comon.Language = "Italiano";
  // Must come before Change_Language(), which puts the loaded strings into the windows.
  ASSERT_TRUE(Set_Language(Comon.SL_Lang, Comon.Dir_Language, Comon.Language).Ok());
  FTesselleFirmWare->Change_Language();
  const std::pair<std::function<QString()>, const char*> texts[] = {
      {[] { return FDALI_Access->windowTitle(); }, "Accesso DALI"},
      {[] { return FDALI_Access->findChild<QTableWidget*>("ACG_DALI_Device")->item(0, 0)->text(); }, "Dispositivo 0"},
      {[] { return FParGen->windowTitle(); }, "Comunicazione"},
      {[] { return FParGen->findChild<QGroupBox*>("GB_Modbus_TCP_Slave")->title(); }, "Rete"},
      {[] { return FBoot->findChild<QLabel*>("L_Update_Option")->text(); }, "Opzioni"},
      {[] { return FNew_Project->findChild<QLabel*>("Label1")->text(); }, "Nome"},
  };
  // EXPECT_EQ goes on after a failure, so one run shows every row that kept its old text.
  for (const auto& [text, expected] : texts) EXPECT_EQ(text(), expected);
}

TEST_F(Options_Window, CheckAvailableUpdateShowsTheResult) {
  // The program is version 1.100, so 1.200 counts as new, while the 1.100 served later is no
  // update.
  Http_Test_Server server(Http_Test_Server::Mode::Reply, "VER. 1.200");
  Start();
  FVersion_Checker->Host = server.Host();
  // Set before the window is shown, so that it opens with both boxes ticked and the check button
  // enabled.
  Comon.En_Internet = Comon.En_Update = true;
  FSoftOptions->show();
  auto* link = FSoftOptions->findChild<QLabel*>("LL_Check_Update");
  EXPECT_TRUE(link->isHidden());
  Check_And_Wait();
  EXPECT_FALSE(link->isHidden());
  EXPECT_TRUE(link->text().contains("New Version Available. Click Here for more Details"));
  EXPECT_TRUE(link->text().contains(QStringLiteral("http://%1/Home/download/download.asp#GX40215").arg(Web_Host)));
  // Emits the signal a click on the link would cause; the address is recorded in Opened_Urls.
  emit link->linkActivated(QStringLiteral("http://%1/Home/download/download.asp#GX40215").arg(Web_Host));
  ASSERT_EQ(Messages_Seen.Opened_Urls.size(), 1u);

  server.Set_Body("VER. 1.100");
  Check_And_Wait();
  EXPECT_EQ(link->text(), "No Update Available");

  // Nobody answers: said as such, with the reason, never as "No Update Available".
  const std::string host = FVersion_Checker->Host;
  // A local port where no server is expected to listen, so the connection fails without leaving
  // the machine. The test server's host is kept to be put back for the timer check below.
  FVersion_Checker->Host = "127.0.0.1:1";
  Check_And_Wait();
  EXPECT_TRUE(link->text().startsWith("The update server could not be asked: ")) << link->text().toStdString();
  // Longer than the fixed words alone, so a reason really follows them.
  EXPECT_GT(link->text().size(), QString("The update server could not be asked: ").size());
  FVersion_Checker->Host = host;

  // The main window's timer asks the same check.
  server.Set_Body("VER. 1.200");
  // Calls the timer's handler directly instead of waiting out its interval. Tick_Waiting stays
  // true until the answer has been dealt with.
  FTesselleFirmWare->Timer_UpdateTimer();
  ASSERT_TRUE(Wait_Until([] { return !FTesselleFirmWare->Tick_Waiting; }, 20000, [] { QApplication::processEvents(); }));
  EXPECT_TRUE(FTesselleFirmWare->findChild<QLabel*>("LL_Update")->isVisible());
}

// The main window's timer may tick while a check from the options window runs;
// the tick joins that check and takes its answer: it neither hides the notice
// on no answer of its own nor pushes the next check two hours away for nothing.
TEST_F(Options_Window, ATimerTickDuringAManualCheckIsNotLost) {
  Http_Test_Server server(Http_Test_Server::Mode::Reply, "VER. 9.000");
  server.Hold(true);  // the manual check stays in flight until released
  Start();
  FVersion_Checker->Host = server.Host();
  Comon.En_Internet = Comon.En_Update = true;
  auto* notice = FTesselleFirmWare->findChild<QLabel*>("LL_Update");
  QTimer* timer = FTesselleFirmWare->Timer_Update;
  FSoftOptions->show();
  Click(FSoftOptions, "Btn_Check_Update");
  ASSERT_TRUE(FSoftOptions->Checking());
  // While the check runs the options window takes no input; the others go on.
  EXPECT_FALSE(FSoftOptions->findChild<QWidget*>("Btn_OK")->isEnabled());
  EXPECT_TRUE(FTesselleFirmWare->isEnabled());
  // Waits until the request has reached the server, which holds back its reply; only then is the
  // tick below sure to fall inside the running check.
  ASSERT_TRUE(Wait_Until([&] { return server.Requests() == 1; }, 10000));

  FTesselleFirmWare->Timer_UpdateTimer();  // the tick, while the manual check is in flight
  EXPECT_FALSE(notice->isVisible());
  server.Hold(false);
  // Both must be done, the window's check and the tick that joined it, before the results are
  // compared.
  ASSERT_TRUE(Wait_Until([] { return !FSoftOptions->Checking() && !FTesselleFirmWare->Tick_Waiting; }, 20000,
                         [] { QApplication::processEvents(); }));
  EXPECT_EQ(server.Requests(), 1);  // one query served both
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(FSoftOptions->findChild<QLabel*>("LL_Check_Update")->text().contains("New Version Available"));
  EXPECT_TRUE(FSoftOptions->findChild<QWidget*>("Btn_OK")->isEnabled());
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), TFTesselleFirmWare::Check_Interval);
}

TEST_F(Options_Window, AboutBoxTextsAndLinks) {
  Start();
  FAbout->show();
  EXPECT_EQ(FAbout->width(), 425);
  // Below the maker's texts: the version with the data folder in use; the
  // notices line only where the notices lie beside the program.
  EXPECT_EQ(Label(FAbout, "L_Data_Folder"), QString::fromStdString("Version 1.100, data in \"" + Comon.Dir_Exe + "\""));
  EXPECT_FALSE(FAbout->findChild<QLabel*>("L_Notices")->isVisible());
  const QLabel* data = FAbout->findChild<QLabel*>("L_Data_Folder");
  // The label must end within the window's height, or its text would be cut off.
  EXPECT_LE(data->geometry().bottom(), FAbout->height());
  EXPECT_EQ(FAbout->windowTitle(), "About...");
  EXPECT_EQ(Label(FAbout, "Label2"), "DALI / DeviceNet Slave - Converter");
  EXPECT_EQ(Label(FAbout, "Label9"), "CX40215");
  EXPECT_EQ(Label(FAbout, "Label10"), "1.100");
  EXPECT_EQ(Label(FAbout, "Label12"), "DX40215");
  QTest::mouseClick(FAbout->findChild<QLabel*>("Image2"), Qt::LeftButton);
  // The web link shows the host name, not the markup around it.
  const QLabel* link = FAbout->findChild<QLabel*>("Label4");
  // A label sized for markup would be far wider than the bare host name; twice the name's width
  // leaves room for margins.
  EXPECT_LT(link->width(), link->fontMetrics().horizontalAdvance(QString::fromLatin1(Web_Host)) * 2) << link->width();
  QTest::mouseClick(FAbout->findChild<QLabel*>("Label4"), Qt::LeftButton);
  // A link the keyboard reaches, opened with Enter; plain text, never markup.
  auto* link_label = FAbout->findChild<QLabel*>("Label4");
  EXPECT_EQ(link_label->textFormat(), Qt::PlainText);
  EXPECT_EQ(link_label->text(), QString::fromLatin1(Web_Host));
  EXPECT_EQ(link_label->focusPolicy(), Qt::StrongFocus);
  link_label->setFocus();
  QTest::keyClick(link_label, Qt::Key_Return);
  // One each for the click on Image2, the click on Label4 and Enter on Label4, all leading to the
  // same address.
  ASSERT_EQ(Messages_Seen.Opened_Urls.size(), 3u);
  EXPECT_EQ(Messages_Seen.Opened_Urls[0], QStringLiteral("http://%1/HOME/default.asp?frompg=CX40215").arg(Web_Host));
  EXPECT_EQ(Messages_Seen.Opened_Urls[1], Messages_Seen.Opened_Urls[0]);
  EXPECT_EQ(Messages_Seen.Opened_Urls[2], Messages_Seen.Opened_Urls[0]);
  Click(FAbout, "LbButton1");
  EXPECT_FALSE(FAbout->isVisible());

  // The notices are looked for in Dir_Program, not in the data folder Dir_Exe shown above. The
  // file is added while the box is closed, and the next showing must notice it.
  Write_File(Join_Path(Comon.Dir_Program, "THIRD-PARTY-NOTICES"), "notices");
  FAbout->show();
  const QLabel* notices = FAbout->findChild<QLabel*>("L_Notices");
  EXPECT_TRUE(notices->isVisible());
  EXPECT_EQ(notices->text(), "Licences of the libraries it contains: THIRD-PARTY-NOTICES beside the program");
  EXPECT_LE(notices->geometry().bottom(), FAbout->height());
  FAbout->close();
}

}  // namespace
