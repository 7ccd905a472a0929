#include "fleet/Copy.h"

#include "common/Atomic_File.h"
#include "common/File_Read.h"
#include "image/Image_Import.h"
#include "shell/Projects.h"
#include "lang/Message_Text.h"

Changed_Parameters Change_Parameters(const Comon_State& st, const Par_Gen_Changes& changes) {
  Changed_Parameters out;
  const Stated_Par_Gen stated = Read_Stated_Par_Gen(st.File_ParGen, st.File_DALI_Access);
  if (stated.Status.Failed()) {
    out.Status = stated.Status;
    return out;
  }
  out.Values = Par_Gen_As_Written(stated.Values);
  for (const auto& [field, text] : changes) out.Values[field] = text;
  out.Refused = Check_Parameters(out.Values);
  return out;
}

Copy_Outcome Copy_Configuration(Comon_State& st, const std::string& src, const std::string& dst,
                                const Par_Gen_Changes& changes, int lock_wait_ms) {
  Copy_Outcome out;
  auto refuse = [&out](std::string why) {
    out.Refused = true;
    out.Message = std::move(why);
    return out;
  };
  auto fail = [&out](const Outcome& r) {
    out.Message = Text_Of(r);
    return out;
  };
  if (!Configuration_Exists(st, src)) return refuse(st.Lang(Msg_Project_Not_Valid));
  Open_Configuration(st, src);
  Changed_Parameters changed;
  if (!changes.empty()) {
    changed = Change_Parameters(st, changes);
    if (changed.Status.Failed()) return fail(changed.Status);
    if (changed.Refused) return refuse(Parameter_Refusal_Text(changed.Refused));
  }
  const Result<std::string> read_par = Read_Bounded_File(To_Path(st.File_ParGen), Config_File_Limit);
  const Result<std::string> read_dali = Read_Bounded_File(To_Path(st.File_DALI_Access), Config_File_Limit);
  if (read_par.Failed()) return fail(read_par);
  if (read_dali.Failed()) return fail(read_dali);
  if (const Result<> created = Create_Project(st, dst); !created.Ok())
    return created.Kind() == Failure_Kind::Refused ? refuse(Text_Of(created)) : fail(created);
  Configuration_Lock lock;
  if (Result<> locked = Lock_Configuration(st, dst, lock, lock_wait_ms); !locked.Ok()) return fail(locked);
  Result<> saved = Result<>::Success();
  if (!changes.empty())
    saved = Write_Par_Gen(st.File_ParGen, changed.Values);
  else if (read_par.Ok())
    saved = Atomic_Write(To_Path(st.File_ParGen), read_par.Value());
  if (saved.Ok() && read_dali.Ok()) saved = Atomic_Write(To_Path(st.File_DALI_Access), read_dali.Value());
  if (!saved.Ok()) return fail(saved);
  out.Done = true;
  out.Dir = st.Dir_Project;
  return out;
}
