#pragma once

#include <string>
#include <vector>

#include "core/text/Result.h"

struct Http_Request {
  std::string Url;  // http:// only
  std::vector<std::string> Headers;
  long Connect_Timeout_Ms = 4000;
  long Total_Timeout_Ms = 8000;
  size_t Max_Body_Bytes = 64 * 1024;
};

struct Http_Reply {
  long Status = 0;
  std::string Body;
};

// One HTTP/1.0 GET without proxy, cookies, authentication or redirects: a
// complete 2xx reply within the limits, or why none came.
Result<Http_Reply> Http_Get(const Http_Request& request);
