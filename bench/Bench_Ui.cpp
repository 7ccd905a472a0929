// Windows on the offscreen platform.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>

#include "common/Paths.h"
#include "shell/Projects.h"
#include "shell/UComon.h"
#include "shell/UOpenConf.h"
#include "shell/UWindows.h"

namespace {

// The open dialog shown on a PROJECTS folder of 10,000 configurations.
void BM_Open_Dialog_10000(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "cx40215-bench-ui";
  std::filesystem::create_directories(dir);
  Create_Windows(Path_Text(dir));
  if (!Folder_Exists(Join_Path(Comon.Dir_Projects, "Plant9999")))
    for (int i = 0; i < 10000; ++i) Create_Folder(Join_Path(Comon.Dir_Projects, "Plant" + std::to_string(i)));
  Open_Configuration(Comon, "Plant5000");
  for (auto _ : state) {
    FOpenConf->show();
    benchmark::DoNotOptimize(FOpenConf->Name_Conf);
    FOpenConf->hide();
  }
  Destroy_Windows();
}
BENCHMARK(BM_Open_Dialog_10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
