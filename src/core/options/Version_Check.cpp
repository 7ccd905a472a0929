#include "core/options/Version_Check.h"

#include "core/system/Http_Get.h"
#include "core/text/Str_Util.h"
#include "core/program/Identity.h"

// "Ver. 1.100" is cut after the blank to "1.100", and "1" + "100" gives 1100. The separator itself
// is not checked, and anything after the fifth character is ignored.
int Conv_Version(const std::string& ver_str) {
  const size_t blank = ver_str.find(' ');
  const std::string v = Trim(blank == std::string::npos ? ver_str : ver_str.substr(blank + 1));
  // Five characters are needed for one digit, a separator and three digits, so "1.10" gives -1.
  if (v.size() < 5) return -1;
  const std::string digits = std::string(1, v[0]) + v.substr(2, 3);
  for (char c : digits)
    if (c < '0' || c > '9') return -1;
  return std::stoi(digits);
}

bool Newer_Version_In_Reply(const std::string& reply, const std::string& own_version) {
  const std::string trimmed = Trim(reply);
  const std::string upper = Upper_Ascii(trimmed);
  if (upper.empty() || upper == "VER. 0.000") return false;
  const int own = Conv_Version(own_version);
  const int server = Conv_Version(trimmed);
  // Without this test an unreadable own version, -1, would make every readable server version look
  // newer.
  if (own < 0 || server < 0) return false;
  return server > own;
}

std::string Version_Query_Url(const std::string& host) {
  return "http://" + host + "/home/download/GetversionSW.asp?nomesw=" + Const_Code_SW;
}

std::string Download_Page_Url(const std::string& host) { return "http://" + host + "/Home/download/download.asp#GX40215"; }

std::string Home_Page_Url(const std::string& host) {
  return "http://" + host + "/HOME/default.asp?frompg=" + Const_Code_SW;
}

Version_Answer Ask_Version(const std::string& host, const Version_Check_Limits& limits) {
  Http_Request request;
  request.Url = Version_Query_Url(host);
  request.Headers = {"Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
                     std::string("User-Agent: ") + Version_Query_User_Agent};
  request.Connect_Timeout_Ms = limits.Connect_Timeout_Ms;
  request.Total_Timeout_Ms = limits.Total_Timeout_Ms;
  const Result<Http_Reply> reply = Http_Get(request);
  // The failure keeps its reason here; only Check_Version drops it.
  if (!reply.Ok()) return Version_Answer::Failure_Of(reply);
  return Newer_Version_In_Reply(reply.Value().Body, Version_SW);
}

bool Check_Version(const std::string& host, const Version_Check_Limits& limits) {
  return Ask_Version(host, limits).Value_Or(false);
}
