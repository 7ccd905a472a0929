#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>

#include "core/system/Atomic_File.h"
#include "core/system/Checked_Folder.h"
#include "core/system/Local_Time.h"
#include "core/system/Parallel_Work.h"
#include "core/system/Paths.h"
#include "core/lang/Message_Text.h"
#include "core/dali/DALI_Maps.h"
#include "core/fleet/Plan_Apply.h"
#include "core/image/Image_Builder.h"
#include "core/program/Projects.h"
#include "core/update/Loaded_Images.h"
#include "core/text/Entries.h"

namespace {

// One row's work: the configuration made, renamed or opened, then only what changes written.
Row_Outcome Apply_Row(const Plan_Target& t, Comon_State& st, const std::string& maps_dir) {
  Row_Outcome d;
  d.Ran = true;
  auto failed = [&d](const Outcome& why) {
    d.Error = Result<>::Failure_Of(why);
    return d;
  };
  if (!t.Exists) {
    if (const Result<> created = Create_Listed_Project(st, t.Name); !created.Ok())
      return failed(Result<>::Failure(Message::Joined("%1: %2", {t.Name, created.Why()}), created.Kind(), created.System_Code()));
    d.Wrote = true;
  } else if (!t.Rename_To.empty()) {
    if (const Result<> renamed = Rename_Configuration(st, t.Name, t.Rename_To); !renamed.Ok()) return failed(renamed);
    Open_Configuration(st, t.Rename_To);
    d.Wrote = true;
  } else {
    Open_Configuration(st, t.Name);
  }
  // Its folder and bin opened once for the dozen files of the row.
  const Held_Folder folder(To_Path(st.Dir_Project)), bin(To_Path(Join_Path(st.Dir_Project, "bin")));
  // Both files renamed into the folder, then the folder flushed once for both;
  // the image is built from the bytes written, not from the files read back.
  // A folder just made holds no device options to keep and no image to compare.
  const bool files_change = t.Changes_Parameters() || t.Changes_Selection;
  std::string par_gen, dali_access;
  Written_Files written;
  if (t.Changes_Parameters()) {
    if (const Result<> saved = Write_Par_Gen(st.File_ParGen, t.After, Folder_Sync::Later, &par_gen); !saved.Ok())
      return failed(saved);
    written.Par_Gen = &par_gen;
  }
  if (t.Changes_Selection) {
    if (const Result<> saved =
            Write_DALI_Selection(st.File_DALI_Access, t.Selection_After, Folder_Sync::Later, &dali_access, !t.Exists);
        !saved.Ok())
      return failed(saved);
    written.DALI_Access = &dali_access;
  }
  if (files_change) {
    Sync_Folder(To_Path(st.Dir_Project));
    d.Wrote = true;
  }
  // The image is built each time, and written where bank.bin does not hold it.
  if (t.Exists) {
    const Result<Saved_Image> built =
        Build_And_Save_Changed_Image(st.File_ParGen, st.File_DALI_Access, st.Dir_Project, written);
    if (!built.Ok()) return failed(built);
    d.Checksum = built.Value().Checksum;
    d.Wrote = d.Wrote || built.Value().Written;
  } else {
    const Result<uint32_t> built = Build_And_Save_Image(st.File_ParGen, st.File_DALI_Access, st.Dir_Project, written);
    if (!built.Ok()) return failed(built);
    d.Checksum = built.Value();
  }
  if (!maps_dir.empty()) {
    const Result<bool> maps =
        Update_DALI_Maps(Join_Path(maps_dir, t.Final_Name() + ".csv"), t.Selection_After, Message_Text(Msg_Maps_Header));
    if (!maps.Ok()) return failed(maps);
    d.Maps_Written = maps.Value();
  }
  return d;
}

struct Row_Status_Words {
  const char* Word;
  int Entry;
};
constexpr Row_Status_Words Row_Status_Table[static_cast<int>(Row_Status::Count)] = {
    {"created", Msg_Plan_Status_Created},         {"renamed", Msg_Plan_Status_Renamed},
    {"updated", Msg_Plan_Status_Updated},         {"maps written", Msg_Plan_Status_Maps_Written},
    {"unchanged", Msg_Plan_Status_Unchanged},     {"already renamed", Msg_Plan_Status_Already_Renamed},
};

}  // namespace

Row_Status Status_Of(const Plan_Target& t, const Row_Outcome& done) {
  if (!t.Exists) return Row_Status::Created;
  if (!t.Rename_To.empty()) return Row_Status::Renamed;
  if (done.Wrote) return Row_Status::Updated;
  if (done.Maps_Written) return Row_Status::Maps_Written;
  return t.Renamed_From.empty() ? Row_Status::Unchanged : Row_Status::Already_Renamed;
}

const char* Row_Status_Word(Row_Status status) { return Row_Status_Table[static_cast<int>(status)].Word; }
int Row_Status_Entry(Row_Status status) { return Row_Status_Table[static_cast<int>(status)].Entry; }

std::vector<Row_Outcome> Apply_Plan(const std::vector<Plan_Target>& targets, const Comon_State& state,
                                    const std::string& maps_dir, const Progress& progress, unsigned workers,
                                    const std::atomic<bool>* stop) {
  // Most of a row's time is waiting for the disk to confirm its writes. Each
  // worker keeps its own state (the configuration it is at), made at its first row.
  std::vector<Row_Outcome> done(targets.size());
  if (workers == 0) workers = Default_Plan_Workers();
  std::vector<std::optional<Comon_State>> states(workers);
  Run_Parallel(
      targets.size(), workers,
      [&](size_t i, unsigned worker) {
        if (stop && stop->load()) return false;
        if (!states[worker]) states[worker].emplace(state);
        done[i] = Apply_Row(targets[i], *states[worker], maps_dir);
        return done[i].Error.Ok();
      },
      progress);
  // The folders made, once for them all, before any is said to be created.
  if (std::any_of(targets.begin(), targets.end(), [](const Plan_Target& t) { return !t.Exists; }))
    Sync_Folder(To_Path(state.Dir_Projects));
  return done;
}

std::string Removed_Folder(const Comon_State& st) { return Join_Path(st.Dir_Projects, ".removed"); }

std::vector<std::string> With_Loaded_Images(const Comon_State& st, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names) {
    std::error_code ec;
    const std::filesystem::path loaded = To_Path(Join_Path(Join_Path(st.Dir_Projects, name), Loaded_Folder_Name));
    for (std::filesystem::directory_iterator it(loaded, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".bin" && Is_Sha256_Name(Path_Text(it->path().stem()))) {
        out.push_back(name);
        break;
      }
  }
  return out;
}

Result<std::string> Remove_Configuration(const Comon_State& st, const std::string& name) {
  using Moved = Result<std::string>;
  // Made and used without following it: a .removed that another user made a
  // link would take the configuration wherever it leads.
  const std::string removed = Removed_Folder(st);
  if (Result<> made = Make_Checked_Folder(To_Path(removed)); !made.Ok()) return Moved::Failure_Of(made);
  const std::string when = Local_Time_Text(std::time(nullptr), "%Y-%m-%d %H%M%S");
  std::string kept = name + " " + when;
  for (int n = 2;; ++n) {
    const Result<> moved = Move_Folder(To_Path(st.Dir_Projects), name, To_Path(removed), kept);
    if (moved.Ok()) break;
    if (moved.Why().Entry() != Msg_Name_Exists || n > 1000) return Moved::Failure_Of(moved);
    kept = name + " " + when + " (" + std::to_string(n) + ")";
  }
  return Join_Path(removed, kept);
}
