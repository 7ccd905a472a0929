// A plan applied with a given number of workers, as the command-line tool
// applies it, so the benchmarks can see where more workers stop helping:
//   cx_bench_plan_workers PROGRAM_FOLDER PLAN WORKERS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/system/File_Read.h"
#include "core/fleet/Plan_Apply.h"
#include "core/program/Startup.h"
#include "core/program/Comon_State.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PROGRAM_FOLDER PLAN WORKERS\n", argv[0]);
    return 2;
  }
  Comon_State st;
  (void)Init_Folders(st, argv[1]);
  const Result<std::string> bytes = Read_Bounded_File(To_Path(argv[2]), Plan_File_Limit);
  if (!bytes.Ok()) return 3;
  const Result<Plan> plan = Parse_Plan(bytes.Value());
  if (!plan.Ok()) return 1;
  const Result<std::vector<Plan_Target>> checked = Check_Plan(plan.Value(), st);
  if (!checked.Ok()) return 1;
  const unsigned workers = static_cast<unsigned>(std::atoi(argv[3]));
  for (const Row_Outcome& row : Apply_Plan(checked.Value(), st, {}, {}, workers))
    if (!row.Error.Ok()) return 3;
  return 0;
}
