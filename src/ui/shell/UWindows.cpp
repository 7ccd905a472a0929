#include "shell/UWindows.h"

#include <QApplication>

#include "common/Window_Look.h"

#include "dali/UDALI_Access.h"
#include "lang/Message_Text.h"
#include "params/UParGen.h"
#include "options/UAbout.h"
#include "options/USoftOptions.h"
#include "options/Version_Checker.h"
#include "shell/UNew_Project.h"
#include "shell/UComon.h"
#include "shell/UOpenConf.h"
#include "shell/Ui_Text.h"
#include "shell/UTesselleFirmWare.h"
#include "update/UBoot.h"

void Create_Windows(const std::string& dir_exe) {
  // Messages built below the windows speak the chosen language too.
  Use_Message_Catalogue(&Comon.SL_Lang);
  // The program's colours for what it opens beyond its windows too (file dialogs).
  QApplication::setPalette(Program_Palette());
  FTesselleFirmWare = new TFTesselleFirmWare(dir_exe);
  Apply_Toolkit_Language(Comon.SL_Lang.Loaded_Language, Comon.Dir_Program);
  FNew_Project = new TFNew_Project(FTesselleFirmWare);
  FOpenConf = new TFOpenConf(FTesselleFirmWare);
  FAbout = new TFAbout(FTesselleFirmWare);
  FSoftOptions = new TFSoftOptions(FTesselleFirmWare);
  FVersion_Checker = new Version_Checker(FTesselleFirmWare);
  QObject::connect(FVersion_Checker, &Version_Checker::Answered, FTesselleFirmWare,
                   &TFTesselleFirmWare::On_Version_Answer);
  QObject::connect(FVersion_Checker, &Version_Checker::Answered, FSoftOptions, &TFSoftOptions::Show_Version_Answer);
  FParGen = new TFParGen(FTesselleFirmWare);
  FDALI_Access = new TFDALI_Access(FTesselleFirmWare);
  FBoot = new TFBoot(FTesselleFirmWare);
}

void Destroy_Windows() {
  // The dialogs are children of the main window and go with it.
  delete FTesselleFirmWare;
  FTesselleFirmWare = nullptr;
  FNew_Project = nullptr;
  FOpenConf = nullptr;
  FAbout = nullptr;
  FSoftOptions = nullptr;
  FParGen = nullptr;
  FDALI_Access = nullptr;
  FBoot = nullptr;
  FVersion_Checker = nullptr;
  Use_Message_Catalogue(nullptr);
  Apply_Toolkit_Language("English", {});
}
