#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// A one-connection-at-a-time HTTP server on 127.0.0.1 for the version check.
class Http_Test_Server {
 public:
  enum class Mode { Reply, Silent, Endless };

  explicit Http_Test_Server(Mode mode = Mode::Reply, std::string body = {}, int status = 200);
  ~Http_Test_Server();

  std::string Host() const;  // "127.0.0.1:PORT"
  std::string Last_Request();
  void Set_Body(const std::string& body, int status = 200);
  // While held, a request is read but not answered: the client waits in flight.
  void Hold(bool held) { Held = held; }
  int Requests() const { return Served; }

 private:
  void Serve();

  Mode Serve_Mode;
  std::string Body;
  int Status;
#ifdef _WIN32
  unsigned long long Listen_Fd = ~0ULL;  // a SOCKET
#else
  int Listen_Fd = -1;
#endif
  int Port = 0;
  std::atomic<bool> Stop{false};
  std::atomic<bool> Held{false};
  std::atomic<int> Served{0};
  std::mutex Lock;
  std::string Request;
  std::thread Worker;
};
