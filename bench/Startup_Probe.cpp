// One start of the configurator (all windows, main window shown) or of a
// minimal Qt Widgets program with one empty window, then exit. Whole runs are
// timed by bench/run.sh; the peak memory is printed in kB.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "shell/UTesselleFirmWare.h"
#include "shell/UWindows.h"

namespace {

long Peak_Kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "full") != 0 && std::strcmp(argv[1], "minimal") != 0)) {
    std::fprintf(stderr, "usage: %s full|minimal [PROGRAM_FOLDER]\n", argv[0]);
    return 2;
  }
  const bool full = std::strcmp(argv[1], "full") == 0;
  QApplication app(argc, argv);
  QWidget* shown = nullptr;
  if (full) {
    Create_Windows(argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string());
    shown = FTesselleFirmWare;
  } else {
    shown = new QWidget;
    shown->resize(694, 396);
  }
  shown->show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  app.exec();
  std::printf("%ld\n", Peak_Kb());
  if (full) Destroy_Windows();
  else delete shown;
  return 0;
}
