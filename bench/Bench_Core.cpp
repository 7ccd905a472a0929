// In-process operations of the core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/system/Paths.h"
#include "core/dali/DALI_Access.h"
#include "core/image/Image_Builder.h"
#include "core/lang/Lang.h"
#include "core/params/Par_Gen.h"
#include "core/fleet/Converter_State.h"
#include "core/fleet/Site_Table.h"
#include "core/image/Image_Import.h"
#include "core/program/Projects.h"
#include "core/program/Startup.h"
#include "core/update/Loaded_Images.h"
#include "core/update/Update_Log.h"

namespace {

// The folder is made by the first call and the same text returned after that. Nothing here removes
// it, so a later run finds its files again.
std::string Bench_Dir() {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "cx40215-bench";
    std::filesystem::create_directories(d);
    return Path_Text(d);
  }();
  return dir;
}

// Binary mode keeps the bytes as given, so "\r\n" isn't translated on any platform.
void Write(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A language file that sets all 1800 entries.
void BM_Load_Language_File(benchmark::State& state) {
  const std::string file = Join_Path(Bench_Dir(), "Full.lng");
  // The text opens with the UTF-8 byte order mark and a comment line.
  std::string text = "\xEF\xBB\xBF; every entry\r\n";
  // For i = 7 the line is "STR7 = Testo numero 7 /#/ nota".
  for (int i = 0; i < 1800; ++i) text += "STR" + std::to_string(i) + " = Testo numero " + std::to_string(i) + " /#/ nota\r\n";
  Write(file, text);
  Lang_Catalogue cat;
  for (auto _ : state) {
    // The defaults are put back before each load, so no pass starts from the entries of the last
    // one. Their cost is part of the measured time.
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
  // Devices 0 to 55 are selected; the rest stay false from the {} above.
  for (int n = 0; n < 56; ++n) s[static_cast<size_t>(n)] = true;
  (void)Write_DALI_Selection(dali, s);
  // One builder serves all passes, and both files are written before the loop, so writing them
  // isn't timed.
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

// A configuration "Hall 1" in Root, its files built and kept as loaded 50 times;
// with Changed its files changed since.
void Make_Loaded(Comon_State& st, const std::string& root, bool changed) {
  std::filesystem::remove_all(To_Path(root));
  (void)Run_Startup(st, root);
  (void)Create_Project(st, "Hall 1");
  Par_Gen_Texts values = Par_Gen_Window_Defaults();
  (void)Write_Par_Gen(st.File_ParGen, values);
  DALI_Selection s{};
  for (int n = 0; n < 56; ++n) s[static_cast<size_t>(n)] = true;
  (void)Write_DALI_Selection(st.File_DALI_Access, s);
  const Result<Image_Configuration> built = Configuration_As_Built(st.File_ParGen, st.File_DALI_Access);
  const std::string sha256 = Keep_Loaded_Image(st.Dir_Project, built.Value().Image).Value();
  for (int k = 0; k < 50; ++k) {
    Update_Attempt a = Update_Attempt::Now(2, true, "10.0.0.7");
    a.Sha256 = sha256;
    a.Tool = "/opt/tool";
    (void)Record_Update_Start(st.Dir_Project, a);
    (void)Record_Update_End(st.Dir_Project, a, Update_Outcome::Finished, {});
  }
  if (changed) {
    values[Pg::DNETS_BAUDRATE] = "0";
    (void)Write_Par_Gen(st.File_ParGen, values);
  }
}

// The state of one converter: its files built in memory and a record of 50
// finished loads read; with Arg 1 its files changed since, so the kept image is
// read and decoded too.
void BM_State_Of(benchmark::State& state) {
  Comon_State st;
  Make_Loaded(st, Join_Path(Bench_Dir(), state.range(0) ? "state-changed" : "state-current"), state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(State_Of(st, "Hall 1").Kind);
}
BENCHMARK(BM_State_Of)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One row of the site's table on the same configuration: its cells, its state and its last update.
void BM_Read_Site_Row(benchmark::State& state) {
  Comon_State st;
  Make_Loaded(st, Join_Path(Bench_Dir(), state.range(0) ? "row-changed" : "row-current"), state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(Read_Site_Row(st, "Hall 1").State.Kind);
}
BENCHMARK(BM_Read_Site_Row)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
