#pragma once

#include <string>

#include "core/system/File_Read.h"

class QWidget;
struct Comon_State;

// An editor remembers what its file held when it read it; at OK, with the
// configuration locked, it writes only over what it read. Where another writer
// (a plan, the command-line tool, a second window) changed the file since, the
// user chooses, told which configuration and who changed it: the window's values
// (Write) or the file's (Reload, and the window shows them). Never either in silence.
enum class Stale_Choice { Write, Reload };
Stale_Choice Ask_If_Changed(QWidget* window, const Comon_State& st, const File_Stamp& read, const std::string& file);
