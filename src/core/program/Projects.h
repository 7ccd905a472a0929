#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/File_Lock.h"
#include "core/text/Entries.h"
#include "core/program/Comon_State.h"

// A name a new configuration may take: a safe path segment (Is_Safe_Segment)
// that a spreadsheet would not take for a formula (no leading =, +, - or @).
bool Is_New_Configuration_Name(std::string_view name);
// Which rule of a new configuration's name Name breaks, in words; empty when none.
Message New_Name_Rule_Broken(std::string_view name);
// Entry 105 and, on a second line, the rule the name breaks.
Message Name_Refusal(std::string_view name);
// Entry 106 for Name, which Existing takes: where the two differ only in letter
// case, a second line says exactly that.
Message Name_Taken(const std::string& name, const std::string& existing);

// Creates PROJECTS/Name with its bin folder and makes it the active
// configuration. A name is Refused with its catalogue entry: 107 empty name,
// 105 a name that cannot be a folder name, 106 an existing folder or one whose
// name differs only in case (Name_Taken). A folder that cannot be made, the configuration's
// or its bin, is a failure naming it and the system's reason (1707, with the
// system's code), and nothing of it is left behind. On failure the state is unchanged.
Result<> Create_Project(Comon_State& st, const std::string& name);
// The same, without listing PROJECTS for a name that differs only in case: for
// a caller that checked its names against one listing and holds the program
// folder's lock (a plan being applied, where a listing per row would make the
// whole quadratic).
Result<> Create_Listed_Project(Comon_State& st, const std::string& name);

// A name in PROJECTS that would be a configuration but is refused: a link (to
// anything, or to nothing), or a folder whose bin folder is a link. Another
// user may have put it there to make this user's commands write elsewhere.
struct Refused_Configuration {
  std::string Name;
  Message Why;  // Msg_Folder_Refused, naming the folder and why
};

// Names of the configuration folders in PROJECTS, without hidden entries, in
// the order every listing of them shows (the Open window, list, status, plan
// export): as people read the numbers in them, "Halle 2" before "Halle 10",
// letters without case (Natural_Less); the refused ones (in the same order)
// into Refused where given, never among the names. A folder that cannot be read is a Read_Error naming it and saying why.
// With Bin_Look::Later the bin folders are not looked at (a folder whose bin is
// a link is among the names): for a window that shows the names at once and
// looks at their bins afterwards with Look_At_Bins.
enum class Bin_Look { Now, Later };
Result<std::vector<std::string>> List_Configurations(const std::string& dir_projects,
                                                     std::vector<Refused_Configuration>* refused = nullptr,
                                                     Bin_Look look = Bin_Look::Now);
// Looks at the bin folder of each of Names (configurations of PROJECTS, as
// listed), in their order, as List_Configurations does: Each(i, bin_is_link)
// for every one, which returns false to stop. False when it was stopped or
// PROJECTS could not be opened.
bool Look_At_Bins(const std::string& dir_projects, const std::vector<std::string>& names,
                  const std::function<bool(size_t, bool)>& each);
// Name as List_Configurations refuses it: its folder or its bin folder a link, named.
Refused_Configuration Refused_In_Listing(const std::string& dir_projects, std::string name);

// Why the configuration Name is refused (as in List_Configurations: its folder
// or its bin folder a link, reached only through one); empty when it is not.
Message Configuration_Refusal(const Comon_State& st, const std::string& name);

// Position of the name equal to Name; when there is none, of the first name
// equal to it when a to z are compared without regard to case; else -1.
// (Linux can hold "Plant1" beside "plant1": the exact one must win.)
int Search_Open_Conf(const std::vector<std::string>& names, const std::string& name);

// The active configuration's folder name, taken from Dir_Project ("" when none).
std::string Active_Configuration_Name(const Comon_State& st);

// True when Name is a configuration: a valid existing name whose folder exists
// and is not refused (Configuration_Refusal).
bool Configuration_Exists(const Comon_State& st, const std::string& name);

// Entry 18 and, on a second line, that PROJECTS holds no configuration Name:
// what a command says of a configuration that is not there (of a refused one,
// why it is refused).
Message No_Configuration(const Comon_State& st, const std::string& name);

// How long a writer waits for another one to finish before it says who holds the lock.
constexpr int Lock_Wait_Ms = 10000;

// Held while a configuration's files and image are written: the program
// folder's lock shared (a plan being applied holds it alone) and the
// configuration's own (".cx40215.lock" in PROJECTS and in its folder). A
// configuration that Configuration_Refusal refuses is Refused with its reason.
struct Configuration_Lock {
  File_Lock Folder;
  File_Lock Own;
};
Result<> Lock_Configuration(const Comon_State& st, const std::string& name, Configuration_Lock& lock,
                          int wait_ms = Lock_Wait_Ms);
// The program folder's lock alone, for a writer of many configurations.
Result<> Lock_Program_Folder(const Comon_State& st, File_Lock& lock, int wait_ms = Lock_Wait_Ms);

// Renames the configuration From to To (its files, image and update record go
// with its folder), the rename made durable; To must be a name Create_Project
// would take. The caller holds the program folder's lock.
Result<> Rename_Configuration(const Comon_State& st, const std::string& from, const std::string& to);

// Renames the configuration From to To as a person asks it: To is refused as
// Create_Project refuses a name (and From as Lock_Configuration refuses one);
// nobody may be writing any configuration meanwhile (the program folder's lock
// is held alone, waiting up to Wait_Ms for it).
Result<> Rename_Project(const Comon_State& st, const std::string& from, const std::string& to, int wait_ms);

// Who holds Name's own lock to write it now, as the holder says ("user alice,
// process 4711"); "" when nobody does, or the holder says nothing.
std::string Configuration_Holder(const Comon_State& st, const std::string& name);

// Who wrote File, one of Name's files, when it last changed: the last exclusive
// holder of the configuration's lock or of the program folder's, as its words
// say ("user alice, process 4711, until 2026-12-19 10:43:10"), where it held
// the lock at that moment; "" when neither did (a writer that takes no lock,
// such as an editor by hand, or one whose words a later holder's replaced).
std::string Writer_Of(const Comon_State& st, const std::string& name, const std::string& file);

// Makes Name the active configuration ("" leaves none active) and sets the file paths.
void Open_Configuration(Comon_State& st, const std::string& name);
