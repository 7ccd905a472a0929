/*
 * Drives the configurator's windows through real widgets and checks captions, geometry, the
 * messages shown and the files left on disk. A test puts settings or language files into the
 * fixture's folder first, then calls Start, acts on the global window pointers, and reads the
 * results back from the widgets, Comon, Messages_Seen or the files. Closing the main window saves
 * Tessel.xml, so tests that span two runs close it, call TearDown, prepare files if needed and
 * call Start again. Dialogs that block are handled through Answer_Modal, with one function to open
 * the dialog and one to act on it.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "Ui_Fixture.h"
#include "core/params/Parameter_Groups.h"
#include "ui/options/Version_Checker.h"
#include "core/image/Image_Import.h"
#include "core/program/Settings.h"
#include "support/Http_Test_Server.h"
#include "support/Wait_Until.h"
#include "ui/common/Picture_Button.h"
#include "core/system/Paths.h"
#include "ui/dali/UDALI_Access.h"
#include "ui/options/USoftOptions.h"
#include "ui/params/UParGen.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/update/UBoot.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/shell/UComon.h"

namespace {

using Main_Window = Ui_Fixture;

// Writes a settings file holding nothing but the two update switches. The arguments go into the
// XML unescaped, so pass plain values such as "1" and "0". Call it before Start, as the settings
// are read at start, and after any close, which would write over the file.
void Write_Options(const Temp_Dir& dir, const char* internet, const char* update) {
  Write_File(dir.File("Tessel.xml"), std::string("<Conf_Settings><lastinternet><enable_internet>") + internet +
                                         "</enable_internet><enable_update>" + update +
                                         "</enable_update></lastinternet></Conf_Settings>");
}

TEST_F(Main_Window, FirstStartInAnEmptyFolderAndClose) {
  Start();
  QWidget* w = FTesselleFirmWare;
  EXPECT_EQ(w->size(), QSize(694, 396));
  // Captions are compared whole, so the trailing space here and in "None Configuration Opened " is
  // part of the expected text.
  EXPECT_EQ(w->windowTitle(), QStringLiteral("TarvexNet - Configurator CX40215 - DALI / DeviceNet Slave "));
  EXPECT_EQ(Label(w, "L_SW_Code"), "CX40215");
  EXPECT_EQ(Label(w, "L_SW_Desc"), "DALI / DeviceNet Slave - Converter");
  EXPECT_EQ(Label(w, "L_Name_Conf"), "None Configuration Opened ");
  EXPECT_EQ(Label(w, "L_Name_Conf_L2"), "Use Step1 to open or create new configuration");
  EXPECT_EQ(Label(w, "L_Step_4"), "Step 4");
  auto* create_bin = w->findChild<QAbstractButton*>("Btn_CreateBin");
  EXPECT_EQ(create_bin->text(), "Update Device UDP");
  EXPECT_EQ(create_bin->geometry(), QRect(80, 244, 170, 36));
  EXPECT_EQ(w->findChild<QWidget*>("Shape1")->geometry(), QRect(10, 295, 674, 1));
  EXPECT_EQ(w->findChild<QWidget*>("Btn_Close")->toolTip(), "Close Configurator");
  EXPECT_FALSE(w->findChild<QWidget*>("LL_Update")->isVisible());
  EXPECT_FALSE(FTesselleFirmWare->Timer_Update->isActive());
  EXPECT_TRUE(Comon.Read_Back);

  Click(w, "Btn_Close");
  EXPECT_FALSE(w->isVisible());
  const std::string saved = Read_File(Dir.File("Tessel.xml"));
  // The search leaves off the closing bracket so that it finds the element in either form. With an
  // empty name, <projectname/> passes this check and the next one, while
  // <projectname>Plant1</projectname> passes this one and fails the next.
  EXPECT_NE(saved.find("<projectname"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("<projectname>"), std::string::npos) << "name should be empty: " << saved;
  EXPECT_NE(saved.find("<ipaddress>192.168.2.205</ipaddress>"), std::string::npos) << saved;
  EXPECT_TRUE(Messages_Seen.Shown.empty());
}

TEST_F(Main_Window, ConfigurationStepsAreRefusedWithoutAnActiveConfiguration) {
  Start();
  for (const char* button : {"Btn_Prm_Gen", "Btn_DALI_Access", "Btn_CreateBin"}) {
    // Cleared for each button, so the count of one below belongs to this click alone.
    Messages_Seen.Shown.clear();
    Click(FTesselleFirmWare, button);
    // Must be an ASSERT: the lines below index Shown[0], which does not exist if nothing was
    // reported.
    ASSERT_EQ(Messages_Seen.Shown.size(), 1u) << button;
    EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
    EXPECT_EQ(Messages_Seen.Shown[0].Text, "Error! Project not Valid\nOpen or create a configuration first (Step 1).");
    // The refusal has to come instead of the step's window, not on top of it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  EXPECT_FALSE(Comon.Configuration_Active());
  EXPECT_TRUE(std::filesystem::is_empty(To_Path(Projects())));
}

TEST_F(Main_Window, NewConfigurationIsActiveAndRememberedAcrossRuns) {
  Start();
  // The last function clicks the button that opens the dialog, and the middle one types the name
  // and confirms while the dialog is up.
  Answer_Modal(
      FNew_Project,
      [] {
        QTest::keyClicks(FNew_Project->findChild<QLineEdit*>("E_New_Proj"), "Plant1");
        QTest::keyClick(FNew_Project->findChild<QLineEdit*>("E_New_Proj"), Qt::Key_Return);  // Enter acts as OK
      },
      [] { Click(FTesselleFirmWare, "Btn_New"); });
  EXPECT_TRUE(Messages_Seen.Shown.empty());
  EXPECT_TRUE(Folder_Exists(Join_Path(Projects("Plant1"), "bin")));
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf"), "Opened Configuration of the Converter : ");
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf_L2"), "Plant1");

  // Taken straight to Step 4, it builds what Step 2 shows; OK in Step 2 with
  // nothing touched changes nothing of the image.
  const std::string image_file = Join_Path(Projects("Plant1"), Join_Path("bin", "bank.bin"));
  // Builds an image through Step 4 and returns its bytes. The old file is removed first so that a
  // build that writes nothing cannot pass off the previous image as its own; remove does not mind
  // a file that is not there yet. The upload window is rejected, as only the image is wanted.
  auto built = [&image_file] {
    std::filesystem::remove(To_Path(image_file));
    Answer_Modal(FBoot, [] { FBoot->reject(); }, [] { Click(FTesselleFirmWare, "Btn_CreateBin"); });
    return Read_File(image_file);
  };
  const std::string first = built();
  const Result<Image_Configuration> image = Configuration_From_Image(std::vector<uint8_t>(first.begin(), first.end()));
  // Value() is read on the next line, so a failed conversion has to end the test here.
  ASSERT_TRUE(image.Ok()) << Text_Of(image);
  EXPECT_EQ(Group_Cell(Group_Of_Column(Sheet_Column::IP), image.Value().Values), "192.168.0.10");
  Answer_Modal(
      FParGen,
      [] {
        EXPECT_EQ(FParGen->findChild<QLineEdit*>("E_IP4")->text(), "10");
        Click(FParGen, "Btn_OK");
      },
      [] { Click(FTesselleFirmWare, "Btn_Prm_Gen"); });
  // Compared with == inside EXPECT_TRUE, so a mismatch prints the short message and not two binary
  // images.
  EXPECT_TRUE(built() == first) << "OK in Step 2 changed the image";
  EXPECT_TRUE(Messages_Seen.Shown.empty());

  // The close saves the active project, and the new Start must find it again. TearDown is called
  // by hand here and GoogleTest calls it once more after the body, so it has to bear being run
  // repeatedly.
  FTesselleFirmWare->close();
  TearDown();
  Start();
  EXPECT_EQ(Comon.Dir_Project, Projects("Plant1"));
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf_L2"), "Plant1");
  // With a configuration active the step buttons open their windows instead of complaining.
  Answer_Modal(FParGen, [] { FParGen->close(); }, [] { Click(FTesselleFirmWare, "Btn_Prm_Gen"); });
  EXPECT_TRUE(Messages_Seen.Shown.empty());
}

TEST_F(Main_Window, LanguageFileAtStartAndLanguageChange) {
  Start();
  FTesselleFirmWare->close();
  TearDown();
  Write_File(Join_Path(Dir.File("LANGUAGE"), "Italiano.lng"),
             "STR15 = Nuova configurazione\nSTR9 = Nessuna configurazione\nSTR101 = Crea\n");
  // Has to follow the close above, which saves its own Tessel.xml and would replace this one. In
  // the language file, STR15 is the caption of Btn_New, STR9 the line for no open configuration,
  // and STR101 the heading of the new project dialog.
  Write_File(Dir.File("Tessel.xml"), "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
  Start();
  EXPECT_EQ(FTesselleFirmWare->findChild<QAbstractButton*>("Btn_New")->text(), "Nuova configurazione");
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf"), "Nessuna configurazione");
  // A dialog makes its controls when first opened, in the language then in use.
  FNew_Project->Ensure_Built();
  EXPECT_EQ(Label(FNew_Project, "L_SW_Desc"), "Crea");

  // Order matters: the language is chosen, its strings are loaded into SL_Lang, and only then does
  // Change_Language put them on the controls. FNew_Project was already built in Italian, so its
  // heading shows that existing dialogs are relabelled too.
  Comon.Language = "English";
  ASSERT_TRUE(Set_Language(Comon.SL_Lang, Comon.Dir_Language, Comon.Language).Ok());
  FTesselleFirmWare->Change_Language();
  EXPECT_EQ(FTesselleFirmWare->findChild<QAbstractButton*>("Btn_New")->text(), "New Configuration");
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf"), "None Configuration Opened ");
  EXPECT_EQ(Label(FNew_Project, "L_SW_Desc"), "Create New Configuration");
}

TEST_F(Main_Window, UpdateTimerRuleIntervalsAndNotice) {
  // Internet access alone is not enough: with updates switched off the timer must stay still.
  Write_Options(Dir, "1", "0");
  Start();
  EXPECT_FALSE(FTesselleFirmWare->Timer_Update->isActive());
  FTesselleFirmWare->close();
  TearDown();

  Write_Options(Dir, "1", "1");
  Start();
  QTimer* timer = FTesselleFirmWare->Timer_Update;
  EXPECT_TRUE(timer->isActive());
  // The first check comes 60000 ms, one minute, after the start. Once a check has been made the
  // interval becomes 7200000 ms, two hours.
  EXPECT_EQ(timer->interval(), 60000);

  Http_Test_Server server(Http_Test_Server::Mode::Reply, "VER. 9.000");
  // The checker is pointed at the local server before the first tick, so the request is answered
  // here with the chosen version text.
  FVersion_Checker->Host = server.Host();
  auto* notice = FTesselleFirmWare->findChild<QLabel*>("LL_Update");
  // Calls the timer's handler directly instead of waiting a minute for it. The reply is handled in
  // the event loop, so events are processed until Tick_Waiting drops. A failed ASSERT leaves only
  // this lambda, and the test goes on after it.
  auto tick_and_wait = [&] {
    FTesselleFirmWare->Timer_UpdateTimer();
    EXPECT_FALSE(timer->isActive());  // no second tick while checking
    ASSERT_TRUE(Wait_Until([] { return !FTesselleFirmWare->Tick_Waiting; }, 20000, [] { QApplication::processEvents(); }));
  };
  tick_and_wait();
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->text().contains("New Version Available. Click Here for more Details"));
  EXPECT_TRUE(notice->text().contains(QStringLiteral("http://%1/Home/download/download.asp#GX40215").arg(Web_Host)));
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 7200000);

  // 9.000 was newer than the program and brought up the notice; 1.000 is not, so the same notice
  // must go away again.
  server.Set_Body("VER. 1.000");
  tick_and_wait();
  EXPECT_FALSE(notice->isVisible());

  // Switched off and on again: the next check keeps the two-hour interval.
  Comon.En_Update = false;
  FTesselleFirmWare->Apply_Timer_Rule();
  EXPECT_FALSE(timer->isActive());
  Comon.En_Update = true;
  FTesselleFirmWare->Apply_Timer_Rule();
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 7200000);
}

TEST_F(Main_Window, UnwritableSettingsAtCloseIsReportedAndTheProgramStillEnds) {
  Start();
  // A folder where the settings file belongs makes the save fail for any user.
  std::filesystem::create_directory(To_Path(Dir.File("Tessel.xml")));
  // With a file in it the folder cannot be removed as an empty one, so it stays in the way of the
  // save.
  Write_File(Join_Path(Dir.File("Tessel.xml"), "x"), "");
  FTesselleFirmWare->close();
  // The window must go away even though the save failed, or the user could not leave the program.
  EXPECT_FALSE(FTesselleFirmWare->isVisible());
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
  EXPECT_TRUE(Messages_Seen.Shown[0].Text.contains(QString::fromStdString(Dir.File("Tessel.xml"))))
      << Messages_Seen.Shown[0].Text.toStdString();
}

TEST_F(Main_Window, MalformedSettingsFileStillStartsWithDefaults) {
  // Two elements are opened and never closed, so the parser must reject the file as a whole.
  Write_File(Dir.File("Tessel.xml"), "<Conf_Settings><lastproj>");
  Start();
  EXPECT_EQ(Comon.Last_IP_Address, "192.168.2.205");
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf"), "None Configuration Opened ");
  EXPECT_FALSE(Comon.File_ParGen.empty());

  // The user is told once, and what the file held is kept beside it at close.
  FTesselleFirmWare->Show_Startup_Problems();
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  const std::string told = Messages_Seen.Shown[0].Text.toStdString();
  EXPECT_NE(told.find(Dir.File("Tessel.xml") + "\" is not well-formed XML"), std::string::npos) << told;
  EXPECT_NE(told.find(Dir.File("Tessel.xml.bak")), std::string::npos) << told;
  // A second call adds nothing: the count stays at one because the problem has already been told.
  FTesselleFirmWare->Show_Startup_Problems();
  EXPECT_EQ(Messages_Seen.Shown.size(), 1u);
  FTesselleFirmWare->close();
  // The backup holds the broken text byte for byte, while Tessel.xml itself is written anew with
  // the defaults.
  EXPECT_EQ(Read_File(Dir.File("Tessel.xml.bak")), "<Conf_Settings><lastproj>");
  EXPECT_NE(Read_File(Dir.File("Tessel.xml")).find("<ipaddress>192.168.2.205</ipaddress>"), std::string::npos);
}

// A folder of the program's own that cannot be made is told once at start, in
// the language in use, with the folder and the system's reason.
TEST_F(Main_Window, FolderThatCannotBeMadeIsToldInTheLanguageInUse) {
  // A plain file takes the name of the projects folder, so the folder cannot be created.
  Write_File(Dir.File("PROJECTS"), "a file where the folder belongs");
  std::filesystem::create_directories(To_Path(Dir.File("LANGUAGE")));
  Write_File(Join_Path(Dir.File("LANGUAGE"), "Italiano.lng"), "STR1727 = Impossibile creare la cartella \"%1\": %2\n");
  // Only the language differs from the default state. It has to be in the settings file before
  // Start, since the folder problem arises during the start and is told in that language.
  Comon_State chosen;
  chosen.Language = "Italiano";
  ASSERT_TRUE(Write_Settings(chosen, Dir.File("Tessel.xml")).Ok());
  Start();
  FTesselleFirmWare->Show_Startup_Problems();
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  // In the translated text %1 becomes the folder and %2 the system's reason. The reason comes from
  // strerror, so the test does not depend on the platform's wording.
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
            "Impossibile creare la cartella \"" + Dir.File("PROJECTS") + "\": " + std::strerror(ENOTDIR));
}

// Captions of one window share one type size: the largest at which all of them fit.
TEST_F(Main_Window, PictureButtonsOfAWindowShareOneCaptionSize) {
  for (const char* language : {"English", "Italiano", "Deutsch"}) {
    SCOPED_TRACE(language);
    std::filesystem::create_directories(To_Path(Dir.File("LANGUAGE")));
    const std::string file = std::string(language) + ".lng";
    // English needs no file, as the program shows English captions even from an empty folder.
    if (std::string(language) != "English")
      std::filesystem::copy_file(To_Path(Join_Path(CX_SHIPPED_LANGUAGES, file)),
                                 To_Path(Join_Path(Dir.File("LANGUAGE"), file)),
                                 std::filesystem::copy_options::overwrite_existing);
    Write_File(Dir.File("Tessel.xml"),
               std::string("<Conf_Settings><lastlang><language>") + language + "</language></lastlang></Conf_Settings>");
    Start();
    for (QWidget* window : std::initializer_list<QWidget*>{FTesselleFirmWare, FNew_Project, FOpenConf, FSoftOptions,
                                                           FParGen, FDALI_Access, FBoot}) {
      // Takes the size of the first captioned button, and the others must match it; -1 means none
      // was found. If the captions of a window would fit at 14, 11 and 12 pixels, every button
      // must use 11.
      int shared = -1;
      for (const Picture_Button* b : window->findChildren<Picture_Button*>()) {
        // findChildren goes down through the whole tree, so buttons of another window parented to
        // this one are passed over. Buttons without a caption have no say in the size.
        if (b->text().isEmpty() || b->window() != window) continue;
        const int size = b->Caption_Pixel_Size();
        if (shared < 0) shared = size;
        EXPECT_EQ(size, shared) << b->objectName().toStdString() << " in " << window->objectName().toStdString();
        EXPECT_GE(b->Fitting_Caption_Size(), size);
        // Shrunk only as far as needed: some caption of the window needs this size.
      }
      // No caption may fit only below the shared size, as checked above, and here at least one
      // must fit no larger. Together they make the shared size the smallest of the fitting sizes.
      bool someone_needs_it = false;
      for (const Picture_Button* b : window->findChildren<Picture_Button*>())
        if (!b->text().isEmpty() && b->window() == window && b->Fitting_Caption_Size() == shared)
          someone_needs_it = true;
      EXPECT_TRUE(shared < 0 || someone_needs_it) << window->objectName().toStdString();
      // Above the smallest size nothing is cut off.
      if (shared > 8)
        for (const Picture_Button* b : window->findChildren<Picture_Button*>()) {
          if (b->text().isEmpty() || b->window() != window) continue;
          // Works on a copy of the font, so measuring at the shared size leaves the button as it
          // is.
          QFont f = b->font();
          f.setPixelSize(shared);
          EXPECT_LE(QFontMetricsF(f).horizontalAdvance(b->text()), b->Caption_Room()) << b->objectName().toStdString();
        }
    }
    // Ends this language's run completely. The close saves the settings, so the next pass writes
    // Tessel.xml again before its own Start.
    FTesselleFirmWare->close();
    TearDown();
    Started = false;
  }
}

TEST_F(Main_Window, PictureButtonsLightUpAndTurnOrangeWhilePressed) {
  Start();
  auto* button = FTesselleFirmWare->findChild<Picture_Button*>("Btn_New");
  // An invalid colour means that the idle button has no fill of its own.
  EXPECT_FALSE(button->Current_Fill().isValid());
  // setDown changes only the pressed state and emits no click, so the new project dialog does not
  // open.
  button->setDown(true);
  EXPECT_EQ(button->Current_Fill(), QColor(255, 128, 0));
  button->setDown(false);
  // The two kinds of button light up differently, and neither like a pressed one.
  const QColor sky = Picture_Button::Hot_Fill(Picture_Button::Hot_Colour::Sky_Blue);
  const QColor yellow = Picture_Button::Hot_Fill(Picture_Button::Hot_Colour::Yellow);
  EXPECT_NE(sky, yellow);
  EXPECT_NE(sky, Picture_Button::Pressed_Fill());
  EXPECT_NE(yellow, Picture_Button::Pressed_Fill());
}

}  // namespace
