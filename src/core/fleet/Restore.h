#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/image/Image_Import.h"
#include "core/fleet/Plan.h"
#include "core/fleet/Plan_Apply.h"
#include "core/program/Comon_State.h"
#include "core/program/Projects.h"
#include "core/text/Result.h"

// Bringing a configuration's files back to an earlier state: to what an image
// its converter was loaded with holds (loaded/, Loaded_Images.h), through the
// import path, so that the files build that image again byte for byte; or to
// the files a restore replaced. The files replaced are kept first, as they
// were, in previous/<YYYY-MM-DD HHMMSS>/ in the configuration's folder
// (ParGen.xml, DALI_Access.xml and bank.bin, those that were there): every
// restore can itself be undone. The caller holds the configuration's lock.

// The folder of the states a restore replaced, in a configuration's folder.
constexpr const char* Previous_Folder_Name = "previous";

// The SHA-256 of the kept image Which names: 64 hexadecimal digits (either
// case), or the number of an attempt in the record (1 the oldest, as history
// numbers them) that handed the tool a configuration image. Refused, saying
// why; a record that cannot be read is its failure.
Result<std::string> Loaded_Image_Named(const std::string& dir_project, const std::string& which);

// The newest state a restore replaced (its folder), Is_Missing when there is
// none; a link among them is Refused, named.
Result<std::string> Newest_Previous_State(const std::string& dir_project);

// The open configuration's files made those of Wanted, as import writes them,
// and its image built, after its files were kept: the folder they went to.
// The image built must be Wanted's own (Wanted.Image), byte for byte; when it
// is not, or a file cannot be written, the files kept are put back.
Result<std::string> Restore_Loaded(const Comon_State& st, const Image_Configuration& wanted);

// The open configuration's files made those kept in the folder From (a state
// Newest_Previous_State names), after its files were kept: the folder they went to.
Result<std::string> Restore_Previous(const Comon_State& st, const std::string& from);

// What a restore brings a configuration's files back to.
struct Restore_Request {
  std::string Loaded;     // a kept image: its SHA-256 or the number of its attempt in the record (Loaded_Image_Named)
  bool Previous = false;  // or the files the last restore replaced (Newest_Previous_State)
  bool Dry_Run = false;   // says what would change; writes nothing and takes no lock
};

// A restore worked out, and made unless it was a dry run or had nothing to do.
struct Restore_Outcome {
  std::string From;                   // the kept image's file, or the folder of the state
  std::vector<Named_Change> Changes;  // from the files as they build now to what they become, in the sheet's terms
  bool Nothing = false;               // the files build that image already: nothing is written
  std::string Kept;                   // the folder the files replaced went to; "" when nothing was written
  std::vector<Message> Notes;         // files that do not build (their changes cannot be named), what the image holds that files cannot
};

// The restore of the configuration open in St, as every caller makes it: its
// lock taken (held in Held, waiting up to Wait_Ms) unless it is a dry run;
// what it goes back to named and read, refused saying why; the changes worked
// out from the files as they build now; then the files kept and written
// (Restore_Loaded, Restore_Previous). An image the files build already is
// Nothing; an undo is made whatever it changes.
Result<Restore_Outcome> Restore_Configuration(const Comon_State& st, const Restore_Request& request, Configuration_Lock& held,
                                              int wait_ms = Lock_Wait_Ms);

// A configuration put away into PROJECTS/.removed (Remove_Configuration).
struct Removed_Configuration {
  std::string Name;    // the name it had
  std::string Folder;  // its folder in .removed: "Name YYYY-MM-DD HHMMSS", " (2)" on for another in the same second
  std::string When;    // when it was put away, "YYYY-MM-DD HH:MM:SS" in local time; "" for a folder named otherwise
};

// Every configuration kept in .removed, by name as people read numbers, the
// oldest first; none when nothing was removed. Links there are no such folder.
Result<std::vector<Removed_Configuration>> List_Removed(const Comon_State& st);

// The configuration removed as Name: the newest of that name, or the one
// whose folder in .removed is Name; Refused, saying so, when there is none,
// and naming it when a link there bears that name.
Result<Removed_Configuration> Find_Removed(const Comon_State& st, const std::string& name);

// Refused, saying so, while a configuration of Removed's name, or of a name
// that differs from it only in case, is in PROJECTS.
Result<> Check_Name_Free(const Comon_State& st, const Removed_Configuration& removed);

// Brings the configuration removed as Name (Find_Removed) back into PROJECTS under its name, the
// move made durable. Refused when a configuration of that name, or of a name
// that differs only in case, is there, or when none was removed as Name. The
// caller holds the program folder's lock alone.
Result<Removed_Configuration> Bring_Back_Removed(const Comon_State& st, const std::string& name);

// Bring_Back_Removed as every caller makes it: the program folder's lock taken
// alone (held in Held, waiting up to Wait_Ms) first; a dry run takes none and
// checks only that it could come back.
Result<Removed_Configuration> Restore_Removed(const Comon_State& st, const std::string& name, bool dry_run, File_Lock& held,
                                              int wait_ms = Lock_Wait_Ms);
