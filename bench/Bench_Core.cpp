// In-process operations of the core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/system/Paths.h"
#include "core/dali/DALI_Access.h"
#include "core/image/Image_Builder.h"
#include "core/lang/Lang.h"
#include "core/params/Par_Gen.h"
#include "core/program/Projects.h"

namespace {

std::string Bench_Dir() {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "cx40215-bench";
    std::filesystem::create_directories(d);
    return Path_Text(d);
  }();
  return dir;
}

void Write(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A language file that sets all 1800 entries.
void BM_Load_Language_File(benchmark::State& state) {
  const std::string file = Join_Path(Bench_Dir(), "Full.lng");
  std::string text = "\xEF\xBB\xBF; every entry\r\n";
  for (int i = 0; i < 1800; ++i) text += "STR" + std::to_string(i) + " = Testo numero " + std::to_string(i) + " /#/ nota\r\n";
  Write(file, text);
  Lang_Catalogue cat;
  for (auto _ : state) {
    Load_Default_Language(cat);
    (void)Load_Language_File(cat, To_Path(file));
    benchmark::DoNotOptimize(cat.Own.data());
  }
}
BENCHMARK(BM_Load_Language_File)->Unit(benchmark::kMicrosecond);

// Reading ParGen.xml and DALI_Access.xml and building the image in memory.
void BM_Build_Image(benchmark::State& state) {
  const std::string par_gen = Join_Path(Bench_Dir(), "ParGen.xml");
  const std::string dali = Join_Path(Bench_Dir(), "DALI_Access.xml");
  (void)Write_Par_Gen(par_gen, Par_Gen_Window_Defaults());
  DALI_Selection s{};
  for (int n = 0; n < 56; ++n) s[static_cast<size_t>(n)] = true;
  (void)Write_DALI_Selection(dali, s);
  Image_Builder b;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.Build_Bin(par_gen, dali).Ok());
    benchmark::DoNotOptimize(b.Bin_Buffer.data());
  }
}
BENCHMARK(BM_Build_Image)->Unit(benchmark::kMicrosecond);

// The configuration names of a PROJECTS folder holding 10,000 configurations.
void BM_List_10000_Configurations(benchmark::State& state) {
  const std::string projects = Join_Path(Bench_Dir(), "PROJECTS");
  if (!Folder_Exists(Join_Path(projects, "Plant9999"))) {
    std::filesystem::create_directories(To_Path(projects));
    for (int i = 0; i < 10000; ++i) std::filesystem::create_directory(To_Path(Join_Path(projects, "Plant" + std::to_string(i))));
  }
  for (auto _ : state) benchmark::DoNotOptimize(List_Configurations(projects).Value());
}
BENCHMARK(BM_List_10000_Configurations)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
