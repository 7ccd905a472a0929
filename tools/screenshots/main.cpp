// Renders the program's windows to PNG files, headless, for the documentation.
// Usage: cx40215-screenshots OUTPUT_FOLDER
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QThread>

#include "core/system/Paths.h"
#include "core/lang/Lang.h"
#include "ui/dali/UDALI_Access.h"
#include "ui/params/UParGen.h"
#include "core/program/Projects.h"
#include "core/program/Comon_State.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/shell/UWindows.h"
#include "ui/update/UBoot.h"
#include "ui/options/UAbout.h"
#include "ui/options/USoftOptions.h"
#include "ui/site/USite.h"
#include "core/params/Par_Gen.h"
#include "ui/shell/UComon.h"

#include <QTabWidget>

namespace {

// Leaves the window hidden, so the next call shows it afresh. A caller that needs a special state
// shows the window first and sets it up; show() then does nothing here and the state survives into
// the picture. False means that the PNG could not be written.
bool Save(QWidget* window, const std::string& folder, const char* name) {
  window->show();
  // Lets the pending layout and show events run, so the grab has the final sizes.
  QApplication::processEvents();
  const std::string file = Join_Path(folder, std::string(name) + ".png");
  const bool ok = window->grab().save(QString::fromStdString(file));
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
  window->hide();
  return ok;
}

}  // namespace

// Returns 2 for a wrong call, 1 if a checked step or picture failed, and 0 otherwise. A failure is
// collected in ok and the remaining pictures are still made.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  // Must come before QApplication, which picks its platform plugin when it is constructed. A
  // platform set by the user is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::string out = argv[1];
  std::filesystem::create_directories(To_Path(out));

  // A program folder of its own, so the pictures never show a user's configurations.
  const auto program = std::filesystem::temp_directory_path() / ("cx40215-shots-" + std::to_string(::getpid()));
  std::filesystem::create_directories(program);
  Create_Windows(Path_Text(program));

  // Taken before any configuration is created, so it shows the main window with none open.
  bool ok = Save(FTesselleFirmWare, out, "main-window");
  // Unlike &&, &= evaluates its right side even when ok is already false, so every configuration
  // is attempted.
  for (const char* name : {"Plant1", "Plant2", "Warehouse"}) ok &= Create_Project(Comon, name).Ok();
  Open_Configuration(Comon, "Plant1");
  FTesselleFirmWare->Set_Lang();
  ok &= Save(FTesselleFirmWare, out, "main-window-active");
  ok &= Save(FNew_Project, out, "new-configuration");
  ok &= Save(FOpenConf, out, "open-configuration");

  DALI_Selection selection{};
  for (int n : {0, 2, 9}) selection[static_cast<size_t>(n)] = true;
  ok &= Write_DALI_Selection(Comon.File_DALI_Access, selection).Ok();
  ok &= Save(FParGen, out, "communication-parameters");
  // Shown before the change, so that the show() in Save has no effect and entry 4 stays enabled in
  // the picture.
  FDALI_Access->show();
  FDALI_Access->Set_Enabled(4, true);
  ok &= Save(FDALI_Access, out, "dali-access");
  ok &= Save(FBoot, out, "update-device");
  ok &= Save(FAbout, out, "about");

  // The site: a few converters, one address given twice, one that no host may take.
  for (const auto& [name, last] : {std::pair<const char*, const char*>{"Plant1", "11"}, {"Plant2", "12"}, {"Plant10", "12"},
                                   {"Warehouse", "255"}}) {
    // Three of the four names exist from above; only Plant10 is created here.
    if (!Configuration_Exists(Comon, name)) ok &= Create_Project(Comon, name).Ok();
    Open_Configuration(Comon, name);
    // The whole set is read and one value replaced, so the other parameters stay as they were.
    // Plant2 and Plant10 both get 12, the address given twice.
    Par_Gen_Texts values = Read_Par_Gen(Comon.File_ParGen).Value;
    values[Pg::MTCPs_IP4] = last;
    ok &= Write_Par_Gen(Comon.File_ParGen, values).Ok();
  }
  // The loop leaves Warehouse open, so Plant1 is opened again for the pictures that follow.
  Open_Configuration(Comon, "Plant1");
  FSite->show();
  // Reading goes on while events are handled, so the loop keeps them running, for 500 rounds of 10
  // ms or about 5 s. If it has not ended by then, the && below skips the picture and the run
  // counts as failed.
  for (int k = 0; k < 500 && FSite->Reading(); ++k) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  ok &= !FSite->Reading() && Save(FSite, out, "site");

  // The options window lists the shipped languages with their flags.
  const std::filesystem::path shipped = CX_SHIPPED_LANGUAGES;
  for (const auto& f : std::filesystem::directory_iterator(shipped))
    std::filesystem::copy_file(f.path(), program / "LANGUAGE" / f.path().filename(),
                               std::filesystem::copy_options::skip_existing);
  Comon.En_Internet = true;
  const char* tabs[3] = {"options-language", "options-connection", "options-settings"};
  for (int t = 0; t < 3; ++t) {
    // Save hides the window after each picture, so every round shows it again before choosing the
    // tab.
    FSoftOptions->show();
    FSoftOptions->findChild<QTabWidget*>("PC_Options")->setCurrentIndex(t);
    ok &= Save(FSoftOptions, out, tabs[t]);
  }

  FSoftOptions->hide();

  // The shipped translations, each window at its one caption size.
  for (const auto& [language, suffix] : {std::pair<const char*, const char*>{"Italiano", "it"}, {"Deutsch", "de"}}) {
    Comon.Language = language;
    (void)Set_Language(Comon.SL_Lang, Comon.Language_Dirs(), Comon.Language);
    // Follows Set_Language, which has to load the new texts before the windows can take them over.
    FTesselleFirmWare->Change_Language();
    const std::string tail = std::string("-") + suffix;
    // The joined string lives until the end of the statement, so the pointer from c_str() stays
    // valid throughout Save.
    ok &= Save(FTesselleFirmWare, out, ("main-window-active" + tail).c_str());
    ok &= Save(FParGen, out, ("communication-parameters" + tail).c_str());
    FDALI_Access->show();
    FDALI_Access->Set_Enabled(4, true);
    ok &= Save(FDALI_Access, out, ("dali-access" + tail).c_str());
    ok &= Save(FBoot, out, ("update-device" + tail).c_str());
  }

  // The windows go while the QApplication still exists and before their program folder is removed.
  Destroy_Windows();
  std::error_code ec;
  // With an error code, a folder that cannot be removed neither throws nor changes the exit
  // status.
  std::filesystem::remove_all(program, ec);
  return ok ? 0 : 1;
}
