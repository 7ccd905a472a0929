// HTTP on Linux and other POSIX systems: libcurl, loaded on the first request.
#include "core/system/Http_Get.h"

#include <mutex>

#include <curl/curl.h>

#include <dlfcn.h>

namespace {

// The HTTP library is loaded on the first request, not at program start: its
// chain of dependencies costs every start of the command-line tool more than
// the whole of a typical command, and most runs never ask the web server.
struct Curl_Api {
  decltype(&curl_global_init) Global_Init = nullptr;
  decltype(&curl_easy_init) Easy_Init = nullptr;
  CURLcode (*Easy_Setopt)(CURL*, CURLoption, ...) = nullptr;
  decltype(&curl_easy_perform) Easy_Perform = nullptr;
  CURLcode (*Easy_Getinfo)(CURL*, CURLINFO, ...) = nullptr;
  decltype(&curl_easy_cleanup) Easy_Cleanup = nullptr;
  decltype(&curl_easy_strerror) Easy_Strerror = nullptr;
  decltype(&curl_slist_append) Slist_Append = nullptr;
  decltype(&curl_slist_free_all) Slist_Free_All = nullptr;
  bool Loaded = false;
};

template <typename F>
void Bind(void* library, F& target, const char* name) {
  target = reinterpret_cast<F>(dlsym(library, name));
}

const Curl_Api& Curl() {
  static const Curl_Api api = [] {
    Curl_Api a;
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return a;
    Bind(lib, a.Global_Init, "curl_global_init");
    Bind(lib, a.Easy_Init, "curl_easy_init");
    Bind(lib, a.Easy_Setopt, "curl_easy_setopt");
    Bind(lib, a.Easy_Perform, "curl_easy_perform");
    Bind(lib, a.Easy_Getinfo, "curl_easy_getinfo");
    Bind(lib, a.Easy_Cleanup, "curl_easy_cleanup");
    Bind(lib, a.Easy_Strerror, "curl_easy_strerror");
    Bind(lib, a.Slist_Append, "curl_slist_append");
    Bind(lib, a.Slist_Free_All, "curl_slist_free_all");
    a.Loaded = a.Global_Init && a.Easy_Init && a.Easy_Setopt && a.Easy_Perform && a.Easy_Getinfo && a.Easy_Cleanup &&
               a.Easy_Strerror && a.Slist_Append && a.Slist_Free_All;
    if (a.Loaded) a.Global_Init(CURL_GLOBAL_DEFAULT);
    return a;
  }();
  return api;
}

struct Sink {
  std::string* Body;
  size_t Limit;
  bool Too_Large = false;
};

size_t Write_Body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->Body->size() + n > sink->Limit) {
    sink->Too_Large = true;
    return 0;  // makes curl stop with a write error
  }
  sink->Body->append(data, n);
  return n;
}

}  // namespace

Result<Http_Reply> Http_Get(const Http_Request& request) {
  using Got = Result<Http_Reply>;
  Http_Reply reply;
  const Curl_Api& c = Curl();
  if (!c.Loaded) {
    return Got::Failure(Message(Msg_Http_Library_Missing));
  }
  // Handles that are released however the request ends.
  struct Easy {
    const Curl_Api& C;
    CURL* Handle;
    ~Easy() {
      if (Handle) C.Easy_Cleanup(Handle);
    }
  } easy{c, c.Easy_Init()};
  struct Header_List {
    const Curl_Api& C;
    curl_slist* List = nullptr;
    ~Header_List() {
      if (List) C.Slist_Free_All(List);
    }
  } headers{c};
  CURL* const curl = easy.Handle;
  if (!curl) {
    return Got::Failure(Message(Msg_Http_Client_Failed));
  }
  for (const std::string& h : request.Headers) {
    curl_slist* longer = c.Slist_Append(headers.List, h.c_str());
    if (!longer) {
      return Got::Failure(Message(Msg_Http_Headers_Failed));
    }
    headers.List = longer;
  }
  Sink sink{&reply.Body, request.Max_Body_Bytes};

  // Every setting must take: a library that silently dropped "http only", the
  // time limits or the size limit would make a request we never meant to make.
  const char* refused = nullptr;
  auto set = [&](CURLoption option, const char* name, auto value) {
    if (!refused && c.Easy_Setopt(curl, option, value) != CURLE_OK) refused = name;
  };
  set(CURLOPT_URL, "URL", request.Url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "PROTOCOLS_STR", "http");
  set(CURLOPT_HTTP_VERSION, "HTTP_VERSION", static_cast<long>(CURL_HTTP_VERSION_1_0));
  set(CURLOPT_HTTPGET, "HTTPGET", 1L);
  set(CURLOPT_HTTPHEADER, "HTTPHEADER", headers.List);
  set(CURLOPT_PROXY, "PROXY", "");  // no proxy, whatever the environment says
  set(CURLOPT_FOLLOWLOCATION, "FOLLOWLOCATION", 0L);
  set(CURLOPT_NOSIGNAL, "NOSIGNAL", 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, "CONNECTTIMEOUT_MS", request.Connect_Timeout_Ms);
  set(CURLOPT_TIMEOUT_MS, "TIMEOUT_MS", request.Total_Timeout_Ms);
  set(CURLOPT_MAXFILESIZE_LARGE, "MAXFILESIZE_LARGE", static_cast<curl_off_t>(request.Max_Body_Bytes));
  set(CURLOPT_WRITEFUNCTION, "WRITEFUNCTION", Write_Body);
  set(CURLOPT_WRITEDATA, "WRITEDATA", static_cast<void*>(&sink));
  if (refused) {
    return Got::Failure(Message(Msg_Http_Setting_Refused, {std::string("CURLOPT_") + refused}));
  }

  const CURLcode rc = c.Easy_Perform(curl);
  if (c.Easy_Getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status) != CURLE_OK) reply.Status = 0;
  if (rc != CURLE_OK) return Got::Failure(sink.Too_Large ? Message(Msg_Http_Reply_Too_Large) : Message::Verbatim(c.Easy_Strerror(rc)));
  if (reply.Status < 200 || reply.Status > 299) return Got::Failure(Message(Msg_Http_Status, {std::to_string(reply.Status)}));
  return reply;
}
