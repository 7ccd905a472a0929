/*
 * Changes a configuration's parameters in memory and copies a configuration under a new name.
 * Copy_Configuration opens the source, lets Change_Parameters make the new values or checks the
 * file as it stands, and reads both files before it creates the destination. The paths in the
 * Comon_State are shared by all these steps: they name the source's files at first and the
 * destination's after Create_Project, so the order of the calls decides which files are read and
 * which are written.
 */
#include "core/fleet/Copy.h"

#include <algorithm>
#include <optional>

#include "core/system/Atomic_File.h"
#include "core/system/File_Read.h"
#include "core/image/Image_Builder.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/program/Projects.h"

Result<Par_Gen_Texts> Change_Parameters(const Comon_State& st, const Par_Gen_Changes& changes) {
  const Stated_Par_Gen stated = Read_Stated_Par_Gen(st.File_ParGen, st.File_DALI_Access);
  // A value the file holds that the check refuses may be the one being mended.
  if (stated.Status.Failed() && stated.Status.Kind() != Failure_Kind::Refused)
    return Result<Par_Gen_Texts>::Failure_Of(stated.Status);
  // What is not changed stays as the file has it; the sizes follow from the rest.
  Par_Gen_Texts values = stated.Has_File ? stated.Stored : stated.Values;
  // Derived from the number of selected devices, so a stale size in the file does not survive.
  Set_Output_Size(values, Count_Selected(stated.Selection));
  values = Par_Gen_As_Written(values);
  // Applied last, so the caller's text replaces stored and derived values alike; if a field is
  // given twice, the later entry wins.
  for (const auto& [field, text] : changes) values[field] = text;
  if (Parameter_Refusal refused = First_Refusal(values); refused.Field >= 0) {
    const int field = refused.Field;
    // A refusal of a field the caller changed is returned as it is; one of a field left alone is
    // attributed to the file, because the caller never gave that value.
    const bool asked = std::any_of(changes.begin(), changes.end(), [field](const auto& c) { return c.first == field; });
    const Result<> checked = Result<>::Failure(std::move(refused.Why), Failure_Kind::Refused);
    return Result<Par_Gen_Texts>::Failure_Of(asked ? checked : Refused_In_File(st.File_ParGen, checked));
  }
  return values;
}

Result<std::string> Copy_Configuration(Comon_State& st, const std::string& src, const std::string& dst,
                                       const Par_Gen_Changes& changes, int lock_wait_ms) {
  using Copied = Result<std::string>;
  if (!Configuration_Exists(st, src)) return Copied::Failure(No_Configuration(st, src), Failure_Kind::Refused);
  Open_Configuration(st, src);
  std::optional<Result<Par_Gen_Texts>> changed;
  if (!changes.empty()) {
    changed = Change_Parameters(st, changes);
    if (!changed->Ok()) return Copied::Failure_Of(*changed);
  } else if (const Result<> checked = Check_For_Image(st.File_ParGen); !checked.Ok()) {
    return Copied::Failure_Of(checked);  // a copy takes no value its image would refuse
  }
  // Both reads must come before Create_Project, after which the same two paths belong to dst.
  const Result<std::string> read_par = Read_Bounded_File(To_Path(st.File_ParGen), Config_File_Limit);
  const Result<std::string> read_dali = Read_Bounded_File(To_Path(st.File_DALI_Access), Config_File_Limit);
  // Failed is not simply the opposite of Ok: a result that is neither gets past these two lines,
  // and its file is then not written below.
  if (read_par.Failed()) return Copied::Failure_Of(read_par);
  if (read_dali.Failed()) return Copied::Failure_Of(read_dali);
  if (const Result<> created = Create_Project(st, dst); !created.Ok()) return Copied::Failure_Of(created);
  Configuration_Lock lock;
  if (const Result<> locked = Lock_Configuration(st, dst, lock, lock_wait_ms); !locked.Ok())
    return Copied::Failure_Of(locked);
  Result<> saved = Result<>::Success();
  if (changed)
    saved = Write_Par_Gen(st.File_ParGen, changed->Value());
  else if (read_par.Ok())
    saved = Atomic_Write(To_Path(st.File_ParGen), read_par.Value());
  if (saved.Ok() && read_dali.Ok()) saved = Atomic_Write(To_Path(st.File_DALI_Access), read_dali.Value());
  if (!saved.Ok()) return Copied::Failure_Of(saved);
  return st.Dir_Project;
}
