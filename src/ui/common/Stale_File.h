#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/system/File_Read.h"
#include "core/text/Message.h"
#include "core/text/Result.h"

class QDialog;
struct Comon_State;

// One value of an editor as a person reads it (an address, a bit rate, a
// device's tick), named as the window names it, in the three versions an
// editor knows once another writer changed its file.
struct Edited_Value {
  Message Name;
  std::string Opened;  // what the file held when the window opened
  std::string Window;  // what the window holds
  std::string File;    // what the file holds now
};

// An editor remembers what its file held when it read it (Read); its OK, once
// the values passed its checks, writes only over what it read. With the
// configuration locked:
// - where the file is as read, Write runs with Keep_File empty: the window's values;
// - where another writer (a plan, the command-line tool, a second window, an
//   editor by hand) changed it since, Now reads it again, value by value; the
//   values changed in the window go on top of the file's, the others keep the
//   file's. Where any of them differ, the user is asked first, shown each
//   value that differs with the file's and the window's, and told who changed
//   the file (or that nobody known did): Yes goes on (a value changed on both
//   sides is asked about by name, and keeps the file's unless told otherwise),
//   No (Enter's) takes the file's values (Reload runs, and the window shows
//   them). Write is given, value by value, whether the file's is kept.
// After a good write Read is the file's new stamp and the editor is accepted.
// A lock, a reading or a write that fails is shown, and the editor stays open.
void Save_Over_Read(QDialog* editor, const Comon_State& st, File_Stamp& read, const std::string& file,
                    const std::function<Result<std::vector<Edited_Value>>()>& now,
                    const std::function<Result<>(const std::vector<bool>& keep_file)>& write,
                    const std::function<void()>& reload);
