#include "shell/UWindows.h"

#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/UTesselleFirmWare.h"

void Create_Windows(const std::string& dir_exe) {
  FTesselleFirmWare = new TFTesselleFirmWare(dir_exe);
  FNew_Project = new TFNew_Project(FTesselleFirmWare);
  FOpenConf = new TFOpenConf(FTesselleFirmWare);
}

void Destroy_Windows() {
  // The dialogs are children of the main window and go with it.
  delete FTesselleFirmWare;
  FTesselleFirmWare = nullptr;
  FNew_Project = nullptr;
  FOpenConf = nullptr;
}
