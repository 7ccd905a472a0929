// One start to the first paint of its window, after which it prints the time
// from CX_PROBE_START_NS (the monotonic clock in ns, taken by the benchmarks'
// spawner just before it started the probe) to the end of that paint in us, and
// its peak memory then in kB; what it does after the paint (closing its windows,
// saving the settings) is not timed:
//   full              the configurator: every window created as at start, the main window shown
//   describe          the configurator's main window, not timed: each text it shows, one a
//                     line ("x y width height pixel_size bold text", tab-separated), for the floor
//   floor [TEXTS]     a minimal Qt Widgets program: one window of the main window's size holding
//                     the texts TEXTS describes as plain labels in the program's font, at their
//                     places and sizes; without TEXTS one label
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "ui/common/Font_Warm_Up.h"
#include "ui/common/Window_Look.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/shell/UWindows.h"
#include "Probe_Clock.h"

namespace {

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

// Each text the window shows, as "describe" prints it.
void Describe(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    if (text.trimmed().isEmpty()) continue;
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    std::printf("%d\t%d\t%d\t%d\t%d\t%d\t%s\n", r.x(), r.y(), r.width(), r.height(), w->font().pixelSize(),
                w->font().bold() ? 1 : 0, text.simplified().toUtf8().constData());
  }
}

// The floor's labels, from what "describe" printed.
void Put_Texts(QWidget* window, const char* file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    int x, y, width, height, pixels, bold, used = 0;
    if (std::sscanf(line.c_str(), "%d\t%d\t%d\t%d\t%d\t%d\t%n", &x, &y, &width, &height, &pixels, &bold, &used) < 6) continue;
    auto* label = new QLabel(QString::fromUtf8(line.c_str() + used), window);
    label->setFont(Window_Font(pixels, bold != 0));
    label->setGeometry(x, y, width, height);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  const bool full = std::strcmp(mode, "full") == 0, describe = std::strcmp(mode, "describe") == 0;
  if (!full && !describe && std::strcmp(mode, "floor") != 0) {
    std::fprintf(stderr, "usage: %s full|describe [PROGRAM_FOLDER] | floor [TEXTS]\n", argv[0]);
    return 2;
  }
  // The configurator starts as its main() does; the minimal program reads the fonts when it first needs them.
  if (full || describe) Start_Font_Warm_Up();
  QApplication app(argc, argv);
  QWidget* shown = nullptr;
  if (full || describe) {
    Create_Windows(argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string());
    shown = FTesselleFirmWare;
  } else {
    shown = new QWidget;
    shown->resize(694, 396);
    if (argc > 2) {
      Put_Texts(shown, argv[2]);
    } else {
      auto* label = new QLabel(QStringLiteral("DALI / DeviceNet Slave - Converter"), shown);
      label->setFont(Window_Font());
      label->move(16, 16);
    }
  }
  if (describe) {
    shown->show();
    Describe(shown);
    Destroy_Windows();
    return 0;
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
