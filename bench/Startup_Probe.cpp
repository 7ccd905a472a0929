// One start to the first paint of its window, after which it prints the time
// from CX_PROBE_START_NS (the wall clock in ns, taken by bench/run.sh before
// starting it) to the end of that paint in us, and its peak memory then in kB;
// what it does after the paint (closing its windows, saving the settings) is not timed:
//   full     the configurator: every window created as at start, the main window shown
//   floor    a minimal Qt Widgets program: one window of the main window's size
//            holding one label in the program's font
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "ui/common/Font_Warm_Up.h"
#include "ui/common/Window_Look.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/shell/UWindows.h"

namespace {

// The wall clock in ns since 1970, as `date +%s%N` gives it.
long long Now_Ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

long Peak_Kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Takes the time and the peak memory once Watched's first paint is done (the
// next turn of the event loop, after the paint has been drawn and shown), then
// ends the event loop. What quitting does (the configurator closes its windows
// and saves its settings) comes after the time is taken.
class Quit_At_First_Paint : public QObject {
 public:
  explicit Quit_At_First_Paint(QWidget* watched) : Watched_(watched) { watched->installEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == Watched_ && event->type() == QEvent::Paint && Painted_Ns == 0) {
      Painted_Ns = -1;
      QTimer::singleShot(0, this, [this] {
        Painted_Ns = Now_Ns();
        Peak_Kb_At_Paint = Peak_Kb();
        QCoreApplication::quit();
      });
    }
    return false;
  }

  long long Painted_Ns = 0;  // 0 before the paint, -1 while it is drawn
  long Peak_Kb_At_Paint = -1;

 private:
  QWidget* Watched_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "full") != 0 && std::strcmp(argv[1], "floor") != 0)) {
    std::fprintf(stderr, "usage: %s full|floor [PROGRAM_FOLDER]\n", argv[0]);
    return 2;
  }
  const bool full = std::strcmp(argv[1], "full") == 0;
  // The configurator starts as its main() does; the minimal program reads the fonts when it first needs them.
  if (full) Start_Font_Warm_Up();
  QApplication app(argc, argv);
  QWidget* shown = nullptr;
  if (full) {
    Create_Windows(argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string());
    shown = FTesselleFirmWare;
  } else {
    shown = new QWidget;
    shown->resize(694, 396);
    auto* label = new QLabel(QStringLiteral("DALI / DeviceNet Slave - Converter"), shown);
    label->setFont(Window_Font());
    label->move(16, 16);
  }
  Quit_At_First_Paint quit(shown);
  QTimer::singleShot(10000, &app, &QApplication::quit);  // never waits longer
  shown->show();
  app.exec();  // returns once the paint is done and shown
  const long long painted = quit.Painted_Ns > 0 ? quit.Painted_Ns : Now_Ns();
  const long peak = quit.Peak_Kb_At_Paint > 0 ? quit.Peak_Kb_At_Paint : Peak_Kb();
  const char* start = std::getenv("CX_PROBE_START_NS");
  std::printf("%lld %ld\n", start ? (painted - std::atoll(start)) / 1000 : -1LL, peak);
  if (full) Destroy_Windows();
  else delete shown;
  return 0;
}
