// HTTP on Windows: WinHTTP, which every Windows has, instead of a libcurl DLL
// found somewhere on the DLL path.
#include "core/system/Http_Get.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <windows.h>
#include <winhttp.h>

namespace {

// Closes its handle on destruction, so a copy would close the same handle twice; keep it in one
// place.
struct Internet_Handle {
  HINTERNET Handle = nullptr;
  ~Internet_Handle() {
    if (Handle) WinHttpCloseHandle(Handle);
  }
};

// The first call measures, the second fills. The explicit length leaves out the terminator, so a
// two-byte UTF-8 "é" gives exactly one wide character. Empty text returns early because the
// conversion rejects a length of zero.
std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// The texts for WinHTTP's own codes are in its DLL, so that module is searched along with the
// system's table. When neither knows the code, n is 0, the buffer stays null and the message
// carries the number instead.
Message System_Message(DWORD code) {
  wchar_t* buffer = nullptr;
  const HMODULE winhttp = GetModuleHandleW(L"winhttp.dll");
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                     (winhttp ? FORMAT_MESSAGE_FROM_HMODULE : 0) | FORMAT_MESSAGE_FROM_SYSTEM,
                                 winhttp, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  // Characters beyond ASCII become question marks, which keeps the narrow text valid UTF-8.
  for (DWORD i = 0; i < n; ++i) text += buffer[i] < 128 ? static_cast<char>(buffer[i]) : '?';
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text.empty() ? Message(Msg_Http_System_Error, {std::to_string(code)}) : Message::Verbatim(text);
}

}  // namespace

Result<Http_Reply> Http_Get(const Http_Request& request) {
  auto fail = [](const Message& why) { return Result<Http_Reply>::Failure(why); };
  // The comparison is case-sensitive and also refuses an address shorter than the prefix.
  if (request.Url.compare(0, 7, "http://") != 0) return fail(Message(Msg_Http_Only_Http));
  const std::wstring url = Widen(request.Url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTP)
    return fail(Message(Msg_Http_Not_Http, {request.Url}));
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                            std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

  // The exchange runs aside, and the whole of it must end within the total
  // limit: WinHTTP's own limits are per step, and not every implementation keeps
  // them. A thread that overstays is left behind with its own share of the
  // state; its handles are closed, which ends the call where WinHTTP allows it.
  struct Exchange {
    // Members are destroyed in reverse order, so the request closes before its connection and the
    // connection before the session.
    Internet_Handle Session, Connection, Request;
    std::mutex Lock;
    std::condition_variable Done_Signal;
    bool Done = false;
    Http_Reply Reply;
    Message Error;  // why no complete 2xx reply came
  };
  auto x = std::make_shared<Exchange>();
  // No proxy, whatever the system says; no redirects.
  x->Session.Handle = WinHttpOpen(L"", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (!x->Session.Handle) return fail(System_Message(GetLastError()));
  const int connect_ms = static_cast<int>(request.Connect_Timeout_Ms);
  const int total_ms = static_cast<int>(request.Total_Timeout_Ms);
  // The four limits are for resolving, connecting, sending and receiving. With the defaults of
  // 4000 and 8000 they could add up to 24 seconds, which is why the wait below sets its own bound.
  if (!WinHttpSetTimeouts(x->Session.Handle, connect_ms, connect_ms, total_ms, total_ms))
    return fail(System_Message(GetLastError()));
  x->Connection.Handle = WinHttpConnect(x->Session.Handle, host.c_str(), parts.nPort, 0);
  if (!x->Connection.Handle) return fail(System_Message(GetLastError()));
  x->Request.Handle = WinHttpOpenRequest(x->Connection.Handle, L"GET", path.c_str(), L"HTTP/1.0", WINHTTP_NO_REFERER,
                                         WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
  if (!x->Request.Handle) return fail(System_Message(GetLastError()));
  // A redirect therefore comes back as its own 3xx status, which the worker reports as a failure.
  DWORD no_redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  if (!WinHttpSetOption(x->Request.Handle, WINHTTP_OPTION_REDIRECT_POLICY, &no_redirects, sizeof no_redirects))
    return fail(System_Message(GetLastError()));
  std::wstring headers;
  // Each header gets its line ending here, so callers pass them without one.
  for (const std::string& h : request.Headers) headers += Widen(h) + L"\r\n";

  const HINTERNET handle = x->Request.Handle;
  const size_t limit = request.Max_Body_Bytes;
  // Everything is captured by value, since a worker left behind may outlive the caller's request.
  // Its copy of x keeps the raw handle valid. Results are gathered in locals and need no lock
  // until they are published.
  std::thread worker([x, handle, headers, limit] {
    Http_Reply r;
    Message error;
    auto finish = [&error](const Message& why) { error = why; };
    if (!WinHttpSendRequest(handle, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(handle, nullptr)) {
      finish(System_Message(GetLastError()));
    } else {
      DWORD status = 0, size = sizeof status;
      if (!WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
        finish(System_Message(GetLastError()));
      } else {
        r.Status = static_cast<long>(status);
        for (;;) {
          char buffer[4096];
          DWORD read = 0;
          if (!WinHttpReadData(handle, buffer, sizeof buffer, &read)) {
            finish(System_Message(GetLastError()));
            break;
          }
          if (read == 0) {
            // The status is judged once the body has ended, so a failed read or an oversized body
            // is reported ahead of a bad status.
            if (r.Status < 200 || r.Status > 299) finish(Message(Msg_Http_Status, {std::to_string(r.Status)}));
            break;
          }
          // Tested before the append, so the body cannot exceed the limit. With the default of
          // 65536 bytes, sixteen full reads fit and one more byte is refused.
          if (r.Body.size() + read > limit) {
            finish(Message(Msg_Http_Reply_Too_Large));
            break;
          }
          r.Body.append(buffer, read);
        }
      }
    }
    // Reply, error and flag change under one lock, so a waiter that sees Done also sees the
    // finished results.
    std::lock_guard<std::mutex> g(x->Lock);
    x->Reply = std::move(r);
    x->Error = std::move(error);
    x->Done = true;
    x->Done_Signal.notify_one();
  });
  bool in_time;
  {
    std::unique_lock<std::mutex> g(x->Lock);
    // The predicate covers a worker that finished before the wait began, as well as spurious
    // wakeups. The result is false if Done is still unset when the time is up.
    in_time = x->Done_Signal.wait_for(g, std::chrono::milliseconds(request.Total_Timeout_Ms), [&] { return x->Done; });
  }
  if (!in_time) {
    // Joining here would wait for the overdue call, and destroying a thread that is still joinable
    // would end the program.
    worker.detach();
    return fail(Message(Msg_Http_No_Answer_Within, {std::to_string(request.Total_Timeout_Ms)}));
  }
  worker.join();
  std::lock_guard<std::mutex> g(x->Lock);
  // An error discards whatever status and body were gathered, so a caller gets no partial reply.
  if (!x->Error.Empty()) return fail(x->Error);
  return x->Reply;
}
