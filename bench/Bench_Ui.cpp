// Windows on the offscreen platform.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QListView>
#include <QStringListModel>
#include <QTimer>
#include <QEvent>
#include <QWidget>

#include "core/system/Paths.h"
#include "core/dali/DALI_Access.h"
#include "ui/options/UAbout.h"
#include "ui/options/USoftOptions.h"
#include "ui/params/UParGen.h"
#include "ui/dali/UDALI_Access.h"
#include "core/program/Projects.h"
#include "core/program/Comon_State.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/shell/UWindows.h"
#include "ui/update/UBoot.h"
#include "ui/shell/UComon.h"

namespace {

// A program folder with Count configurations, all windows created on it, and
// the configuration "Plant5" open with its 64 DALI devices selected where they may be.
void Start(int count) {
  // The count is part of the folder's name, so the sets of 10, 1000 and 10,000 configurations stay
  // apart and can be reused by later runs.
  const auto dir = std::filesystem::temp_directory_path() / ("cx40215-bench-ui-" + std::to_string(count));
  std::filesystem::create_directories(dir);
  Create_Windows(Path_Text(dir));
  const std::string last = "Plant" + std::to_string(count - 1);
  // The last configuration stands for the whole set: with a count of 10, finding Plant9 skips the
  // creation.
  if (!Folder_Exists(Join_Path(Comon.Dir_Projects, last)))
    for (int i = 0; i < count; ++i) (void)Create_Project(Comon, "Plant" + std::to_string(i));
  // Plant5 needs a count of at least 6. It is opened before the selection is written, because the
  // path written to is taken from Comon.
  Open_Configuration(Comon, "Plant5");
  DALI_Selection all{};
  for (int n = 0; n < Max_Selected_Devices; ++n) all[static_cast<size_t>(n)] = true;
  (void)Write_DALI_Selection(Comon.File_DALI_Access, all);
}

// Counts the paints of one window.
class Paint_Counter : public QObject {
 public:
  // Qt drops the filter when either object is destroyed, so the counter may go before its window
  // or after it.
  explicit Paint_Counter(QWidget* w) { w->installEventFilter(this); }
  // The filter sees the event before the window does; returning false lets the window go on and
  // paint.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
  int Paints = 0;
};

// From show() to the window's first paint, then hidden again.
void Open_Until_Painted(benchmark::State& state, QWidget* window) {
  Paint_Counter counter(window);
  for (auto _ : state) {
    counter.Paints = 0;
    window->show();
    // The turns are limited to 1000, so a window that never paints can't hang the run.
    // processEvents() returns after the paint has been handled, so drawing is in the measured
    // time.
    for (int i = 0; i < 1000 && counter.Paints == 0; ++i) QCoreApplication::processEvents();
    // Hiding and the events it causes are kept out of the time, and the next pass starts from a
    // hidden window.
    state.PauseTiming();
    window->hide();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

// The window comes as a function, not a pointer, because it exists only once Start has created the
// windows. These are created once, so later passes show a window that has been open before.
void BM_Open_Window(benchmark::State& state, QWidget* (*window)(), int configurations) {
  Start(configurations);
  Open_Until_Painted(state, window());
  Destroy_Windows();
}

// The first opening after the start: a dialog makes its controls then.
void BM_First_Open(benchmark::State& state, QWidget* (*window)(), int configurations) {
  // Every pass creates all windows anew and destroys them again with the timer stopped, so the
  // time covers only a first show() up to its paint.
  for (auto _ : state) {
    state.PauseTiming();
    Start(configurations);
    QWidget* shown = window();
    Paint_Counter counter(shown);
    state.ResumeTiming();
    shown->show();
    for (int i = 0; i < 1000 && counter.Paints == 0; ++i) QCoreApplication::processEvents();
    state.PauseTiming();
    Destroy_Windows();
    // The timer has to be running again here, since the next pass begins by pausing it.
    state.ResumeTiming();
  }
}

// One row of the table main() registers from: the benchmark's name suffix, how to get the window,
// and how many configurations Start prepares.
struct Window_Case {
  const char* Name;
  QWidget* (*Window)();
  int Configurations;
};
// The lambdas read the window pointers when called, not when the table is made, which is before
// any window exists. The casts give them all the return type the field needs.
const Window_Case Window_Cases[] = {
    {"Main", [] { return static_cast<QWidget*>(FTesselleFirmWare); }, 10},
    {"New", [] { return static_cast<QWidget*>(FNew_Project); }, 10},
    {"Open_1000", [] { return static_cast<QWidget*>(FOpenConf); }, 1000},
    {"Parameters", [] { return static_cast<QWidget*>(FParGen); }, 10},
    {"DALI_64", [] { return static_cast<QWidget*>(FDALI_Access); }, 10},
    {"Options", [] { return static_cast<QWidget*>(FSoftOptions); }, 10},
    {"About", [] { return static_cast<QWidget*>(FAbout); }, 10},
    {"Update", [] { return static_cast<QWidget*>(FBoot); }, 10},
};

// The open dialog shown on a PROJECTS folder of 10,000 configurations.
void BM_Open_Dialog_10000(benchmark::State& state) {
  Start(10000);
  // This replaces the Plant5 that Start opened with a configuration from the middle of the
  // numbering.
  Open_Configuration(Comon, "Plant5000");
  for (auto _ : state) {
    // No events are processed here, so the time is that of show() and hide() themselves, without
    // waiting for a paint.
    FOpenConf->show();
    benchmark::DoNotOptimize(FOpenConf->Name_Conf);
    FOpenConf->hide();
  }
  Destroy_Windows();
}
BENCHMARK(BM_Open_Dialog_10000)->Unit(benchmark::kMillisecond);

// The open dialog on 20,000 configurations, from show() to its first paint,
// against its floor: a list view of the same size on a string model fed by
// readdir of the same PROJECTS, each name made a QString, sorted, its rows of
// one height as the dialog's are.
void BM_Open_Dialog_20000_Painted(benchmark::State& state) {
  Start(20000);
  Open_Until_Painted(state, FOpenConf);
  Destroy_Windows();
}
BENCHMARK(BM_Open_Dialog_20000_Painted)->Unit(benchmark::kMicrosecond);

// The same, from show() until every name's bin has been looked at (which the
// window does aside once the names are shown; a bin that is a link refuses its
// configuration).
void BM_Open_Dialog_20000_Bins_Looked_At(benchmark::State& state) {
  Start(20000);
  for (auto _ : state) {
    FOpenConf->show();
    // Waits as the program's event loop does (asleep until the look reports),
    // not spinning on the core the look may share; the timer bounds each wait.
    QTimer wake;
    wake.start(50);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!FOpenConf->Bins_Looked_At() && std::chrono::steady_clock::now() < limit)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.PauseTiming();
    FOpenConf->hide();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  Destroy_Windows();
}
BENCHMARK(BM_Open_Dialog_20000_Bins_Looked_At)->Unit(benchmark::kMicrosecond);

// With_Bin: each name's "bin" looked at too, as the dialog must (a link there is refused).
void BM_Open_Dialog_20000_Floor(benchmark::State& state, bool with_bin) {
  Start(20000);
  const std::string projects = Comon.Dir_Projects;
  Destroy_Windows();
  QListView view;
  view.setUniformItemSizes(true);
  view.resize(345, 211);
  QStringListModel model;
  view.setModel(&model);
  Paint_Counter counter(view.viewport());
  for (auto _ : state) {
    QStringList names;
    if (DIR* dir = opendir(projects.c_str())) {
      while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        struct stat st {};
        if (with_bin && fstatat(dirfd(dir), (std::string(e->d_name) + "/bin").c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        names.push_back(QString::fromUtf8(e->d_name));
      }
      closedir(dir);
    }
    names.sort();
    model.setStringList(names);
    counter.Paints = 0;
    view.show();
    for (int i = 0; i < 1000 && counter.Paints == 0; ++i) QCoreApplication::processEvents();
    state.PauseTiming();
    view.hide();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_Open_Dialog_20000_Floor, Names, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Open_Dialog_20000_Floor, With_Bin, true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before the QApplication is made, which picks its platform then. A value already in the
  // environment is kept, so the windows can also be timed on a real screen.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  for (const Window_Case& c : Window_Cases) {
    benchmark::RegisterBenchmark((std::string("BM_Open_Window/") + c.Name).c_str(), BM_Open_Window, c.Window,
                                 c.Configurations)
        ->Unit(benchmark::kMicrosecond);
    if (std::string(c.Name) != "Main")  // the main window is made and shown at start
      benchmark::RegisterBenchmark((std::string("BM_First_Open/") + c.Name).c_str(), BM_First_Open, c.Window,
                                   c.Configurations)
          ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  // Runs what has been registered by now: the cases from the loop above, and BM_Open_Dialog_10000,
  // which its macro registered before main() began.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
