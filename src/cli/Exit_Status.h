#pragma once

#include <functional>
#include <iosfwd>

// The tool's exit statuses, as the README lists them.
enum Exit_Code { Exit_Done = 0, Exit_Refused = 1, Exit_Usage = 2, Exit_File = 3, Exit_Failed = 4, Exit_Internal = 70 };

// Runs a command so that no exception ends the tool unsaid: a system error
// (file system, streams) is a file error, anything else the tool's own fault,
// said with its text on Err.
int Guarded_Exit(const std::function<int()>& command, std::ostream& err);
