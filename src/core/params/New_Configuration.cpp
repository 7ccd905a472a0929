#include "core/params/New_Configuration.h"

#include <filesystem>
#include <system_error>

#include "core/params/Par_Gen.h"
#include "core/system/Paths.h"
#include "core/program/Startup.h"

Result<> Create_New_Configuration(Comon_State& st, const std::string& name, int lock_wait_ms) {
  const std::string former_name = st.Name_Project, former_dir = st.Dir_Project;
  auto restore = [&] {
    st.Name_Project = former_name;
    st.Dir_Project = former_dir;
    Set_Files(st);
  };
  if (Result<> created = Create_Project(st, name); !created.Ok()) return created;
  Configuration_Lock lock;
  // Another writer took the new folder at once: it is theirs now, left as it is.
  if (Result<> locked = Lock_Configuration(st, name, lock, lock_wait_ms); !locked.Ok()) {
    restore();
    return locked;
  }
  // No DALI device is chosen yet: the output size is that of none.
  Result<> saved = Write_Par_Gen(st.File_ParGen, Par_Gen_As_Edited(Par_Gen_Window_Defaults(), 0));
  if (saved.Ok()) return saved;
  // A configuration without its parameters would build the image's own values, which no window shows.
  const std::string dir = st.Dir_Project;
  lock.Own.Release();  // its file lies in the folder that goes
  std::error_code ignored;
  std::filesystem::remove_all(To_Path(dir), ignored);
  restore();
  return saved;
}
