#pragma once

#include <functional>
#include <iosfwd>

class Outcome;

// The tool's exit statuses, as docs/command-line.md lists them.
enum Exit_Code { Exit_Done = 0, Exit_Refused = 1, Exit_Usage = 2, Exit_File = 3, Exit_Failed = 4, Exit_Internal = 70 };

// Runs a command so that no exception ends the tool unsaid: a system error
// (file system, streams) is a file error, anything else the tool's own fault,
// said with its text on Err.
int Guarded_Exit(const std::function<int()>& command, std::ostream& err);

// The one mapping from a failure to the tool's exit status: input refused 1,
// a file that cannot be read, written or made 3, success 0.
int Exit_Status_Of(const Outcome& result);
