#pragma once

#include "core/text/Result.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

using Std_Path = std::filesystem::path;

// Paths are held as UTF-8 text in the shared state; these convert at the edge.
Std_Path To_Path(const std::string& utf8);
std::string Path_Text(const Std_Path& path);

// Dir + the platform's separator + Name.
std::string Join_Path(const std::string& dir, const std::string& name);

// The extension of the file name that ends Path: from its last dot, dot
// included, after the last folder separator ("/", on Windows "\\" too); empty
// when that name has no dot.
std::string_view File_Extension(std::string_view path);
// Whether that extension, blanks at both ends removed, is one of Extensions
// (".csv") in any letter case: the rule of every name a user gives a file.
bool Has_Extension(std::string_view path, std::initializer_list<std::string_view> extensions);

// A name that becomes one path segment (a configuration or language name), one
// that both Linux and Windows can hold as it is: no separator, no character or
// device name (CON, COM1, nul.txt...) that Windows refuses, no trailing blank or
// dot, no control character (C1 ones, U+0080-U+009F, too), no leading "." (so
// not "." or "..", and not hidden); valid UTF-8 without the bidirectional
// controls U+202A-U+202E and U+2066-U+2069.
bool Is_Safe_Segment(std::string_view name);
// Which of those rules Name breaks, in words for the user ("the character
// ":" cannot stand in a folder name"); empty when it breaks none.
Message Segment_Rule_Broken(std::string_view name);
// The rule of a name's text alone, which a name that is no folder's (a site, an
// engineer) keeps too: UTF-8 without control characters or the marks that turn
// the order of its letters round (U+202E showed "moc.live" as "evil.com"). The
// same words as Segment_Rule_Broken's; empty when it breaks none.
Message Text_Rule_Broken(std::string_view name);

// The looser rule for a name that already exists on disk (a configuration folder
// made outside the program): one folder name, that is no "/" or "\\", not "." or
// "..", no control character. Listing, opening and restoring all use it.
bool Is_Existing_Segment(std::string_view name);

// An absolute, normalised form of Dir (a relative one is taken from the working folder).
std::string Absolute_Folder(const std::string& dir);

bool Folder_Exists(const std::string& path);
bool File_Exists(const std::string& path);

// Creates the folder with every missing parent; a failure with the system's
// reason when it is not a folder afterwards.
Result<> Create_Folders(const std::string& path);

// Whether a file can be made in the folder, tried with a file of its own that
// is removed at once (permissions alone do not tell on Windows); a failure with
// the system's reason when not.
Result<> Folder_Writable(const std::string& path);
// The same asked of the system, making nothing: the folder's rights for this
// process and a read-only mount (for a check that writes nothing, a dry run).
// On Windows, where rights alone do not tell, Folder_Writable's probe.
Result<> Folder_Writable_Asked(const std::string& path);

// Folder of the running program file (no trailing separator), as the system
// names it (on Linux its bytes, whatever their encoding), or why it cannot be
// determined. Never a guess such as "/" or ".".
Result<std::string> Program_Folder();

// The name of the user this program runs as (asked of the system once).
const std::string& Current_User_Name();

// The name of the user who owns File (not followed; the user id where the
// system knows no name); "" when it cannot be told, and on Windows. Safe to
// ask from several threads at once.
std::string File_Owner_Name(const std::string& file);

// The system's own words for the last failed call (errno, or GetLastError on
// Windows), and for the error number Err, as a message shown as it is.
Message Last_Os_Error();
Message System_Reason(int err);
