/*
 * Declares the functions through which commands are created. Each returns a new command that the
 * caller owns, as the base type Command, so a command's class can stay hidden in its own source
 * file, as Build_Command does; a new command needs its maker declared here.
 */
#pragma once

#include <memory>

#include "cli/Command.h"

// Each command's maker, one file each (plan's two in Plan.cpp).
std::unique_ptr<Command> Make_List();
std::unique_ptr<Command> Make_New();
std::unique_ptr<Command> Make_Show();
std::unique_ptr<Command> Make_Set();
std::unique_ptr<Command> Make_Select();
std::unique_ptr<Command> Make_Maps();
std::unique_ptr<Command> Make_Build();
std::unique_ptr<Command> Make_Update();
std::unique_ptr<Command> Make_Check_Version();
std::unique_ptr<Command> Make_Inspect();
std::unique_ptr<Command> Make_Copy();
std::unique_ptr<Command> Make_Diff();
std::unique_ptr<Command> Make_Import();
std::unique_ptr<Command> Make_Plan_Apply();
std::unique_ptr<Command> Make_Plan_Export();
std::unique_ptr<Command> Make_Report();
std::unique_ptr<Command> Make_History();
std::unique_ptr<Command> Make_Status();
std::unique_ptr<Command> Make_Restore();
std::unique_ptr<Command> Make_Echo_Check();
std::unique_ptr<Command> Make_Lang_Check();
