#pragma once

#include <functional>
#include <string>

#include "core/system/File_Read.h"
#include "core/text/Result.h"

class QDialog;
struct Comon_State;

// An editor remembers what its file held when it read it (Read); its OK, once
// the values passed its checks, writes only over what it read. With the
// configuration locked: where another writer (a plan, the command-line tool, a
// second window) changed the file since, the user chooses, told which
// configuration and who changed it, the window's values (Write runs) or the
// file's (Reload runs, and the window shows them; Enter chooses this); never
// either in silence.
// After a good write Read is the file's new stamp and the editor is accepted.
// A lock or a write that fails is shown, and the editor stays open.
void Save_Over_Read(QDialog* editor, const Comon_State& st, File_Stamp& read, const std::string& file,
                    const std::function<Result<>()>& write, const std::function<void()>& reload);
