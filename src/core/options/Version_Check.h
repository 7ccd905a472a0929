#pragma once

#include <string>

#include "core/text/Result.h"

// "1.100" -> 1100: the first character and the three after the separator of
// the text after the first blank; -1 when that is no version.
int Conv_Version(const std::string& ver_str);

// True when the server's answer names a version newer than Own_Version.
bool Newer_Version_In_Reply(const std::string& reply, const std::string& own_version);

// The query and the pages of the maker's web server on Host.
std::string Version_Query_Url(const std::string& host);
std::string Download_Page_Url(const std::string& host);
std::string Home_Page_Url(const std::string& host);

struct Version_Check_Limits {
  long Connect_Timeout_Ms = 4000;
  long Total_Timeout_Ms = 8000;
};

// Whether a complete reply that came in time names a newer version, or why no answer came.
using Version_Answer = Result<bool>;

// Asks Host for the newest version.
Version_Answer Ask_Version(const std::string& host, const Version_Check_Limits& limits = {});
// The windows' verdict: every failure counts as "no newer version".
bool Check_Version(const std::string& host, const Version_Check_Limits& limits = {});
