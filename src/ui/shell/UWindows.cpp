/*
 * Builds the program's windows around one main window, wires them together and takes them down
 * again. Every later object gets the main window as its constructor argument, so that one has to
 * exist first, and a signal is connected once both of its ends are made. Version answers fan out
 * to the main window and the options dialog, while the options and site windows report back to the
 * main window through signals. The global window pointers are set on creation and cleared on
 * destruction.
 */
#include "ui/shell/UWindows.h"

#include <QApplication>

#include "ui/common/Window_Look.h"

#include "ui/dali/UDALI_Access.h"
#include "core/lang/Message_Text.h"
#include "ui/params/UParGen.h"
#include "ui/options/UAbout.h"
#include "ui/options/USoftOptions.h"
#include "ui/options/Version_Checker.h"
#include "ui/shell/UNew_Project.h"
#include "core/program/Comon_State.h"
#include "ui/shell/UOpenConf.h"
#include "ui/common/Ui_Text.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/update/UBoot.h"
#include "ui/site/USite.h"
#include "ui/shell/UComon.h"

void Create_Windows(const std::string& dir_exe) {
  // Messages built below the windows speak the chosen language too.
  Use_Message_Catalogue(&Comon.SL_Lang);
  // The program's colours for what it opens beyond its windows too (file dialogs).
  QApplication::setPalette(Program_Palette());
  FTesselleFirmWare = new TFTesselleFirmWare(dir_exe);
  // Reads Comon only after the constructor above has run the start-up sequence, so values set
  // during start-up are the ones used.
  Apply_Toolkit_Language(Comon.SL_Lang.Loaded_Language, Comon.Dir_Program);
  FNew_Project = new TFNew_Project(FTesselleFirmWare);
  FOpenConf = new TFOpenConf(FTesselleFirmWare);
  FAbout = new TFAbout(FTesselleFirmWare);
  FSoftOptions = new TFSoftOptions(FTesselleFirmWare);
  FVersion_Checker = new Version_Checker(FTesselleFirmWare);
  // Direct connections run in the order they were made, so the main window handles an answer
  // before the options dialog shows it.
  QObject::connect(FVersion_Checker, &Version_Checker::Answered, FTesselleFirmWare,
                   &TFTesselleFirmWare::On_Version_Answer);
  QObject::connect(FVersion_Checker, &Version_Checker::Answered, FSoftOptions, &TFSoftOptions::Show_Version_Answer);
  QObject::connect(FSoftOptions, &TFSoftOptions::Language_Loaded, FTesselleFirmWare, &TFTesselleFirmWare::Change_Language);
  QObject::connect(FSoftOptions, &TFSoftOptions::Internet_Options_Changed, FTesselleFirmWare,
                   &TFTesselleFirmWare::Apply_Timer_Rule);
  FParGen = new TFParGen(FTesselleFirmWare);
  FDALI_Access = new TFDALI_Access(FTesselleFirmWare);
  FBoot = new TFBoot(FTesselleFirmWare);
  FSite = new TFSite(FTesselleFirmWare);
  // The lambda drops Open_Named's bool result. The main window is the context object, so the
  // connection ends with it.
  QObject::connect(FSite, &TFSite::Open_Requested, FTesselleFirmWare, [](const std::string& name) { (void)FTesselleFirmWare->Open_Named(name); });
  QObject::connect(FSite, &TFSite::Parameters_Requested, FTesselleFirmWare, &TFTesselleFirmWare::Edit_Parameters_Of);
  QObject::connect(FSite, &TFSite::DALI_Requested, FTesselleFirmWare, &TFTesselleFirmWare::Edit_DALI_Of);
  QObject::connect(FSite, &TFSite::Update_Requested, FTesselleFirmWare, &TFTesselleFirmWare::Update_Of);
  QObject::connect(FSite, &TFSite::Renamed, FTesselleFirmWare, &TFTesselleFirmWare::Configuration_Renamed);
  QObject::connect(FSite, &TFSite::Removed, FTesselleFirmWare, &TFTesselleFirmWare::Configurations_Removed);
}

void Destroy_Windows() {
  // The dialogs are children of the main window and go with it.
  delete FTesselleFirmWare;
  // The delete leaves the globals holding old addresses, so each pointer assigned in
  // Create_Windows is cleared here. A window added there needs its line here too.
  FTesselleFirmWare = nullptr;
  FNew_Project = nullptr;
  FOpenConf = nullptr;
  FAbout = nullptr;
  FSoftOptions = nullptr;
  FParGen = nullptr;
  FDALI_Access = nullptr;
  FBoot = nullptr;
  FSite = nullptr;
  FVersion_Checker = nullptr;
  Use_Message_Catalogue(nullptr);
  Apply_Toolkit_Language(Default_Language, {});
}
