/*
 * Runs one blocking HTTP GET with libcurl and returns body, status and error text together. Each
 * call builds its own handle; curl passes received bytes to Write_Body, which appends them to the
 * reply through a Sink until the limit is hit. Only a 2xx status sets Ok, and every failure after
 * that point leaves the body empty.
 */
#include "common/Http_Get.h"

#include <mutex>

#include <curl/curl.h>

namespace {

struct Sink {
  std::string* Body;
  size_t Limit;
  bool Too_Large = false;
};

size_t Write_Body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // With a limit of 10 and 8 bytes held, 2 more fit, but a chunk of 3 is refused whole.
  if (sink->Body->size() + n > sink->Limit) {
    sink->Too_Large = true;
    return 0;  // makes curl stop with a write error
  }
  sink->Body->append(data, n);
  return n;
}

void Init_Curl_Once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

Http_Reply Http_Get(const Http_Request& request) {
  Http_Reply reply;
  Init_Curl_Once();
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.Error = "cannot create an HTTP client";
    return reply;
  }
  curl_slist* headers = nullptr;
  for (const std::string& h : request.Headers) headers = curl_slist_append(headers, h.c_str());
  Sink sink{&reply.Body, request.Max_Body_Bytes};

  curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
  // A redirect is not followed, so a 302 ends as the error "HTTP status 302".
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.Connect_Timeout_Ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.Total_Timeout_Ms);
  // Ends early when the server announces too long a body; Write_Body still caps one sent without a
  // length.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.Max_Body_Bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write_Body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status);
  if (rc != CURLE_OK) {
    reply.Error = sink.Too_Large ? "the reply is larger than allowed" : curl_easy_strerror(rc);
    reply.Body.clear();
  } else if (reply.Status < 200 || reply.Status > 299) {
    reply.Error = "HTTP status " + std::to_string(reply.Status);
    reply.Body.clear();
  } else {
    reply.Ok = true;
  }
  // curl does not copy the header list, so it is freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}
