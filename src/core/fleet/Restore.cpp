/*
 * Puts a configuration's files back to an earlier state, and brings a removed configuration's
 * folder back among the projects. Restore_Configuration finds the state wanted, a loaded image or
 * a folder under previous/, compares it with what the files build now, and hands over to
 * Restore_Loaded or Restore_Previous. Both first copy the present files with Keep_State, and that
 * copy is what Put_Back writes back when a later step fails. Restore_Removed takes the program
 * folder's lock and then finds, checks and moves the folder; its dry run stops after the checks.
 * Results carry failures up to the caller with their kind.
 */
#include "core/fleet/Restore.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/dali/DALI_Access.h"
#include "core/fleet/Plan_Apply.h"
#include "core/image/Image_Builder.h"
#include "core/params/Par_Gen.h"
#include "core/program/Projects.h"
#include "core/system/Atomic_File.h"
#include "core/system/Checked_Folder.h"
#include "core/system/File_Read.h"
#include "core/system/Local_Time.h"
#include "core/system/Paths.h"
#include "core/text/Sha256.h"
#include "core/text/Str_Util.h"
#include "core/update/Loaded_Images.h"
#include "core/update/Update_Log.h"

namespace {

namespace fs = std::filesystem;

// The files a state is made of: where the configuration has each, the name it
// is kept under, and how large it may be.
struct State_File {
  std::string Path;
  const char* Kept;
  size_t Limit;
};
// Keep_State and Put_Back both walk this one table, so a file added here is kept and put back
// alike. Renaming a Kept name would make Put_Back see that file as absent in folders kept before,
// and remove the live one.
std::vector<State_File> State_Files(const Comon_State& st) {
  return {{st.File_ParGen, "ParGen.xml", Config_File_Limit},
          {st.File_DALI_Access, "DALI_Access.xml", Config_File_Limit},
          {Bank_Bin_Path(st.Dir_Project), "bank.bin", Image_File_Limit}};
}

// Removes File where it is there; a failure names it and the system's reason.
Result<> Remove_File(const std::string& file) {
  std::error_code ec;
  // fs::remove reports no error for a file that is not there, so an absent file counts as success.
  fs::remove(To_Path(file), ec);
  if (ec) return Result<>::Failure(Message(Msg_Cannot_Write, {file, Message::Verbatim(ec.message())}), Failure_Kind::Failed, ec.value());
  return Result<>::Success();
}

// Empty text is false, so "()" is no number. The unsigned char matters: isdigit is undefined for
// negative char values.
bool All_Digits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "Name YYYY-MM-DD HHMMSS" with " (N)" after it or not, as Remove_Configuration names them.
Removed_Configuration Removed_Of(const std::string& folder) {
  // The answer for a folder name of any other shape: the whole name as Name and an empty When.
  Removed_Configuration r{folder, folder, ""};
  std::string rest = folder;
  if (!rest.empty() && rest.back() == ')') {
    const size_t open = rest.rfind(" (");
    // For "Hall 2027-01-04 211503 (2)", 26 characters long, open is 22 and the text tested is the
    // one character at 24, "2"; the erase leaves "Hall 2027-01-04 211503". Brackets around
    // anything but digits stay part of the name.
    if (open != std::string::npos && All_Digits(rest.substr(open + 2, rest.size() - open - 3))) rest.erase(open);
  }
  const size_t stamp = 17;  // "YYYY-MM-DD HHMMSS"
  // At least one character of name and a space must come before the stamp. In "Hall 2027-01-04
  // 211503", 22 long, the space is looked for at index 4.
  if (rest.size() <= stamp + 1 || rest[rest.size() - stamp - 1] != ' ') return r;
  const std::string t = rest.substr(rest.size() - stamp);
  // Tests the shape alone, digits and separators in their places, not whether the numbers make a
  // real date. The short circuit on the first mismatch is harmless, as t is exactly 17 characters
  // here.
  const bool shaped = All_Digits(t.substr(0, 4)) && t[4] == '-' && All_Digits(t.substr(5, 2)) && t[7] == '-' &&
                      All_Digits(t.substr(8, 2)) && t[10] == ' ' && All_Digits(t.substr(11, 6));
  if (!shaped) return r;
  r.Name = rest.substr(0, rest.size() - stamp - 1);
  // "2027-01-04 211503" becomes "2027-01-04 21:15:03"; the first 11 characters bring the space
  // along.
  r.When = t.substr(0, 11) + t.substr(11, 2) + ":" + t.substr(13, 2) + ":" + t.substr(15, 2);
  return r;
}

// The configuration's files as they are, kept in a new previous/<time>/.
Result<std::string> Keep_State(const Comon_State& st) {
  using Kept = Result<std::string>;
  const std::string base = Join_Path(st.Dir_Project, Previous_Folder_Name);
  if (const Result<> made = Make_Checked_Folder(To_Path(base)); !made.Ok()) return Kept::Failure_Of(made);
  const std::string when = Local_Time_Text(std::time(nullptr), "%Y-%m-%d %H%M%S");
  std::string folder;
  // Takes the first free name: the bare time, then " (2)", " (3)" and so on, so an earlier state
  // is not written over. symlink_status does not follow links, so a dangling link also counts as
  // taken. A status that cannot be read ends the loop and leaves the outcome to
  // Make_Checked_Folder.
  for (int n = 1;; ++n) {
    folder = Join_Path(base, n == 1 ? when : when + " (" + std::to_string(n) + ")");
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(To_Path(folder), ec))) break;
  }
  if (const Result<> made = Make_Checked_Folder(To_Path(folder)); !made.Ok()) return Kept::Failure_Of(made);
  for (const State_File& f : State_Files(st)) {
    const Result<std::string> bytes = Read_Bounded_File(To_Path(f.Path), f.Limit);
    // A file the configuration lacks is recorded by its absence from the folder, which Put_Back
    // turns into a removal. Any other read failure ends the keeping, before the callers have
    // changed a live file.
    if (bytes.Is_Missing()) continue;
    if (!bytes.Ok()) return Kept::Failure_Of(bytes);
    if (const Result<> written = Atomic_Write(To_Path(Join_Path(folder, f.Kept)), bytes.Value(), Folder_Sync::Later);
        !written.Ok())
      return Kept::Failure_Of(written);
  }
  // The writes above put off syncing the folder, so it is done once here, then for the parent that
  // holds the new folder's entry. Both come before the callers touch the live files.
  Sync_Folder(To_Path(folder));
  Sync_Folder(To_Path(base));
  return folder;
}

// The files kept in Folder written back as they are; one it does not hold removed.
Result<> Put_Back(const Comon_State& st, const std::string& folder) {
  // Stops at the first failure, with the files before it already changed; Restore_Previous answers
  // that by putting its own kept copy back.
  for (const State_File& f : State_Files(st)) {
    const Result<std::string> bytes = Read_Bounded_File(To_Path(Join_Path(folder, f.Kept)), f.Limit);
    // Only a file known to be missing from the folder leads to a removal. One that is there but
    // cannot be read is a failure, and the live file stays.
    const Result<> done = bytes.Is_Missing() ? Remove_File(f.Path)
                          : bytes.Ok()       ? Atomic_Write(To_Path(f.Path), bytes.Value())
                                             : Result<>::Failure_Of(bytes);
    if (!done.Ok()) return done;
  }
  return Result<>::Success();
}

}  // namespace

Result<std::string> Loaded_Image_Named(const std::string& dir_project, const std::string& which) {
  using Named = Result<std::string>;
  // Up to nine digits is a line of the update record; 999999999 still fits a 32-bit unsigned long,
  // so stoul cannot throw. Longer runs of digits go on to the SHA-256 test, since a hash may
  // happen to have no letters.
  if (All_Digits(which) && which.size() <= 9) {
    const Result<std::vector<Update_Attempt>> record = Read_Update_Log(dir_project);
    if (!record.Ok()) return Named::Failure_Of(record);
    const size_t line = std::stoul(which), lines = record.Value().size();
    // Lines count from 1: "0" is refused, and "3" reads index 2.
    if (line < 1 || line > lines)
      return Named::Failure(Message(Msg_Record_Line_Missing, {which, Update_Log_Path(dir_project), std::to_string(lines)}),
                            Failure_Kind::Refused);
    const Update_Attempt& a = record.Value()[line - 1];
    if (a.Sha256.empty()) return Named::Failure(Message(Msg_Record_Line_No_Image, {which}), Failure_Kind::Refused);
    return a.Sha256;
  }
  std::string sha = which;
  // A hash typed in capitals is accepted and returned in lower case; the refusal below quotes it
  // as it was typed.
  std::transform(sha.begin(), sha.end(), sha.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!Is_Sha256_Name(sha)) return Named::Failure(Message(Msg_Not_Loaded_Image_Name, {which}), Failure_Kind::Refused);
  return sha;
}

Result<std::string> Newest_Previous_State(const std::string& dir_project) {
  const std::string base = Join_Path(dir_project, Previous_Folder_Name);
  std::string newest;
  std::error_code ec;
  // When the previous folder does not exist, ec is set, the loop does not run and the answer is
  // the Missing failure below.
  for (fs::directory_iterator it(To_Path(base), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type;
    // A link there, another user's maybe, to a folder of this user's: refused, named, never read.
    if (it->is_symlink(type))
      return Result<std::string>::Failure(Message(Msg_Folder_Refused, {Path_Text(it->path()), Message(Msg_Is_Symlink)}),
                                          Failure_Kind::Refused);
    if (!it->is_directory(type)) continue;
    const std::string name = Path_Text(it->path().filename());
    // States are named by the time alone, while Removed_Of wants a name before it, so "- " is lent
    // as one. "- 2027-01-04 211503" gives the Name "-" and passes; "- notes" has no stamp, comes
    // back whole and is skipped.
    if (Removed_Of("- " + name).Name != "-") continue;  // a folder of another name is no state a restore kept
    // "2027-01-04 211503", then " (2)" for a second in the same second: later sorts after.
    if (newest.empty() || name.size() > newest.size() || (name.size() == newest.size() && name > newest)) newest = name;
  }
  if (newest.empty())
    return Result<std::string>::Failure(Message(Msg_No_Previous_State, {base}), Failure_Kind::Missing);
  return Join_Path(base, newest);
}

Result<std::string> Restore_Loaded(const Comon_State& st, const Image_Configuration& wanted) {
  using Done = Result<std::string>;
  // Must come before the first write: undone has nothing else to go back to. When keeping fails,
  // the live files have not been touched.
  const Done previous = Keep_State(st);
  if (!previous.Ok()) return previous;
  // Undone as a whole when it cannot be made whole.
  auto undone = [&](const Outcome& why) {
    (void)Put_Back(st, previous.Value());
    return Done::Failure(Message::Joined("%1\n%2", {why.Why(), Message(Msg_Restore_Undone, {previous.Value()})}),
                         why.Kind(), why.System_Code());
  };
  // A configuration loaded without a ParGen.xml goes back to having none, rather than getting a
  // file of the image's own values.
  Result<> written = wanted.Has_Par_Gen ? Write_Par_Gen(st.File_ParGen, wanted.Values) : Remove_File(st.File_ParGen);
  if (written.Ok()) written = Write_DALI_Settings(st.File_DALI_Access, wanted.Devices);
  if (!written.Ok()) return undone(written);
  // Builds from the two files just written, so bank.bin comes from them and not from a copy of the
  // wanted image.
  const Result<Saved_Image> built = Build_And_Save_Changed_Image(st.File_ParGen, st.File_DALI_Access, st.Dir_Project);
  if (!built.Ok()) return undone(built);
  const Result<std::string> bank = Read_Bounded_File(To_Path(Bank_Bin_Path(st.Dir_Project)), Image_File_Limit);
  if (!bank.Ok()) return undone(bank);
  const std::string_view wanted_bytes(reinterpret_cast<const char*>(wanted.Image.data()), wanted.Image.size());
  // The restore counts only when bank.bin, read back from disk, equals the wanted image byte for
  // byte. Otherwise the files are put back and the refusal names both SHA-256 values.
  if (bank.Value() != wanted_bytes)
    return undone(Result<>::Failure(
        Message(Msg_Restore_Built_Other, {Sha256_Hex(wanted_bytes), Sha256_Hex(bank.Value())}), Failure_Kind::Refused));
  return previous;
}

Result<std::string> Restore_Previous(const Comon_State& st, const std::string& from) {
  using Done = Result<std::string>;
  // Keeps the present state too, so that this restore can itself be reversed. The files, bank.bin
  // included, are copied and not built, which lets a state that does not build be put back.
  const Done previous = Keep_State(st);
  if (!previous.Ok()) return previous;
  if (const Result<> back = Put_Back(st, from); !back.Ok()) {
    (void)Put_Back(st, previous.Value());
    return Done::Failure_Of(back);
  }
  return previous;
}

Result<Restore_Outcome> Restore_Configuration(const Comon_State& st, const Restore_Request& request, Configuration_Lock& held,
                                              int wait_ms) {
  using Done = Result<Restore_Outcome>;
  // A dry run writes nothing and takes no lock. Otherwise the lock comes before the first read, so
  // that what is compared is what gets replaced; held belongs to the caller and outlives this
  // call.
  if (!request.Dry_Run)
    if (const Result<> locked = Lock_Configuration(st, Active_Configuration_Name(st), held, wait_ms); !locked.Ok())
      return Done::Failure_Of(locked);
  Restore_Outcome out;
  // What the files go back to, and the file that says it.
  Image_Configuration wanted{Par_Gen_Window_Defaults(), {}, true, {}, {}};
  // Turns false only for a previous state whose files do not build. That costs the list of changes
  // and adds a note, but does not stop the restore.
  bool wanted_builds = true;
  if (request.Previous) {
    // Must be chosen before Restore_Previous runs, since that adds a folder of its own that could
    // be picked instead.
    const Result<std::string> newest = Newest_Previous_State(st.Dir_Project);
    if (!newest.Ok()) return Done::Failure(newest.Why(), Failure_Kind::Refused);
    out.From = newest.Value();
    Result<Image_Configuration> built =
        Configuration_As_Built(Join_Path(out.From, "ParGen.xml"), Join_Path(out.From, "DALI_Access.xml"));
    wanted_builds = built.Ok();
    if (wanted_builds) wanted = std::move(built.Value());
    else out.Notes.push_back(built.Why());
  } else {
    const Result<std::string> named = Loaded_Image_Named(st.Dir_Project, request.Loaded);
    if (!named.Ok()) return Done::Failure_Of(named);
    out.From = Loaded_Image_Path(st.Dir_Project, named.Value());
    Result<Image_Configuration> read = Read_Loaded_Configuration(st.Dir_Project, named.Value());
    if (!read.Ok()) return Done::Failure_Of(read);
    wanted = std::move(read.Value());
  }
  // What changes, from the files as they build now; files that do not build are said so.
  Image_Configuration now{Par_Gen_Window_Defaults(), {}, true, {}, {}};
  // Files that do not build now are no obstacle, as a restore may be what mends them; the reason
  // goes into the notes and Changes stays empty.
  Result<Image_Configuration> built = Configuration_As_Built(st.File_ParGen, st.File_DALI_Access);
  const bool now_builds = built.Ok();
  if (now_builds) now = std::move(built.Value());
  else out.Notes.push_back(built.Why());
  if (now_builds && wanted_builds) out.Changes = Configuration_Changes(now, wanted);
  // For a loaded image, equal bytes end the call before anything is kept or written. A previous
  // state is put back even if its image is the same, because its files may still differ.
  if (!request.Previous && now_builds && now.Image == wanted.Image) {
    out.Nothing = true;
    return out;
  }
  if (request.Dry_Run) return out;
  const Result<std::string> done = request.Previous ? Restore_Previous(st, out.From) : Restore_Loaded(st, wanted);
  if (!done.Ok()) return Done::Failure_Of(done);
  out.Kept = done.Value();
  out.Notes.insert(out.Notes.end(), wanted.Notes.begin(), wanted.Notes.end());
  return out;
}


Result<std::vector<Removed_Configuration>> List_Removed(const Comon_State& st) {
  using Listed = Result<std::vector<Removed_Configuration>>;
  std::vector<Removed_Configuration> out;
  const std::string removed = Removed_Folder(st);
  std::error_code ec;
  fs::directory_iterator it(To_Path(removed), ec);
  // No folder of removed configurations means an empty list, not a failure; other errors opening
  // it are reported.
  if (ec == std::errc::no_such_file_or_directory) return out;
  if (ec) return Listed::Failure(Message(Msg_Cannot_Read, {removed, Message::Verbatim(ec.message())}), Failure_Kind::Read_Error, ec.value());
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::error_code type;
    // The link test comes first because is_directory follows links. Links are passed over quietly
    // here; Find_Removed looks for them again to refuse one by name.
    if (it->is_symlink(type) || !it->is_directory(type)) continue;
    out.push_back(Removed_Of(Path_Text(it->path().filename())));
  }
  // The order matters beyond display: Find_Removed takes the last entry among those of equal Name.
  std::sort(out.begin(), out.end(), [](const Removed_Configuration& a, const Removed_Configuration& b) {
    if (a.Name != b.Name) return Natural_Less(a.Name, b.Name);
    return a.Folder.size() != b.Folder.size() ? a.Folder.size() < b.Folder.size() : a.Folder < b.Folder;
  });
  return out;
}

Result<Removed_Configuration> Find_Removed(const Comon_State& st, const std::string& name) {
  using Found = Result<Removed_Configuration>;
  const Result<std::vector<Removed_Configuration>> listed = List_Removed(st);
  if (!listed.Ok()) return Found::Failure_Of(listed);
  // Points into listed, which must live until the copy is returned. The second loop overrides the
  // first, so an exact folder name wins over a configuration name: "Hall" takes the last listed
  // Hall, "Hall 2027-01-04 211503" that very folder.
  const Removed_Configuration* chosen = nullptr;
  for (const Removed_Configuration& r : listed.Value())
    if (r.Name == name) chosen = &r;  // the newest of the name: listed last
  for (const Removed_Configuration& r : listed.Value())
    if (r.Folder == name) chosen = &r;
  // A link there of that name (another user's, maybe to a folder of this user's) is refused, named, never brought back.
  std::error_code ec;
  for (fs::directory_iterator it(To_Path(Removed_Folder(st)), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type;
    const std::string folder = Path_Text(it->path().filename());
    // Refuses even when a real folder was chosen above, so a link sharing the name blocks the
    // request until it is gone or the folder's full name is given.
    if (it->is_symlink(type) && (folder == name || Removed_Of(folder).Name == name))
      return Found::Failure(Message(Msg_Folder_Refused, {Path_Text(it->path()), Message(Msg_Is_Symlink)}),
                            Failure_Kind::Refused);
  }
  if (!chosen) return Found::Failure(Message(Msg_Not_Removed, {name, Removed_Folder(st)}), Failure_Kind::Refused);
  return *chosen;
}

Result<> Check_Name_Free(const Comon_State& st, const Removed_Configuration& removed) {
  const Result<std::vector<std::string>> there = List_Configurations(st.Dir_Projects);
  if (!there.Ok()) return Result<>::Failure_Of(there);
  // Case is ignored, so a removed "Hall" is blocked by an existing "HALL"; on file systems that
  // ignore case the two would be one folder. The message names the one in the way.
  for (const std::string& other : there.Value())
    if (Same_Name_Ignoring_Case(other, removed.Name))
      return Result<>::Failure(Message(Msg_Removed_Name_Taken, {removed.Name, other, removed.Folder}), Failure_Kind::Refused);
  return Result<>::Success();
}

Result<Removed_Configuration> Bring_Back_Removed(const Comon_State& st, const std::string& name) {
  using Back = Result<Removed_Configuration>;
  const Back found = Find_Removed(st, name);
  if (!found.Ok()) return found;
  const Removed_Configuration* chosen = &found.Value();
  if (const Result<> free = Check_Name_Free(st, *chosen); !free.Ok()) return Back::Failure_Of(free);
  if (const Result<> moved = Move_Folder(To_Path(Removed_Folder(st)), chosen->Folder, To_Path(st.Dir_Projects), chosen->Name);
      !moved.Ok()) {
    // The name can still be taken after the check above, for instance by an entry
    // List_Configurations does not list. The move's own refusal is then worded like that of
    // Check_Name_Free.
    if (moved.Why().Entry() == Msg_Name_Exists)
      return Back::Failure(Message(Msg_Removed_Name_Taken, {chosen->Name, chosen->Name, chosen->Folder}), Failure_Kind::Refused);
    return Back::Failure_Of(moved);
  }
  return *chosen;
}

Result<Removed_Configuration> Restore_Removed(const Comon_State& st, const std::string& name, bool dry_run, File_Lock& held,
                                              int wait_ms) {
  using Back = Result<Removed_Configuration>;
  // Runs the same search and name check as the real call, without the lock or the move, so its
  // answer holds only for that moment.
  if (dry_run) {
    const Back found = Find_Removed(st, name);
    if (!found.Ok()) return found;
    if (const Result<> free = Check_Name_Free(st, found.Value()); !free.Ok()) return Back::Failure_Of(free);
    return found;
  }
  // Locked before the search, so that the search, the name check and the move all run under one
  // lock.
  if (const Result<> locked = Lock_Program_Folder(st, held, wait_ms); !locked.Ok()) return Back::Failure_Of(locked);
  return Bring_Back_Removed(st, name);
}
