#include "update/Send_Ping.h"

#include <chrono>
#include <thread>

#include "lang/Message_Text.h"

Ping_Outcome Send_Ping(const std::string& address, const Ping_Environment& env) {
  Ping_Outcome out;
  const uint64_t start = env.Now_Ms();
  if (!Parse_IPv4(address)) {
    out.Error = "\"" + address + "\" is not a numeric IPv4 address";
    return out;
  }
  int successes = 0;
  for (;;) {
    const Echo_Result r = env.Echo->Echo(address, address, Ping_Timeout_Ms);
    if (r.Status == Echo_Result::Error) {
      out.Error = Text_Of(r.Why);
      return out;
    }
    out.Ping_Res = (r.Status == Echo_Result::Reply && r.Bytes_Received > 0) ? 1 : 2;
    env.Pause(Ping_Pause_Ms);
    if (out.Ping_Res == 1 && ++successes >= 2) break;
    if (env.Now_Ms() - start > static_cast<uint64_t>(Ping_Limit_Ms)) break;
  }
  out.Ok = out.Ping_Res == 1;
  return out;
}

uint64_t Steady_Ms() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

Ping_Environment Console_Ping_Environment(Echo_Client& echo) {
  Ping_Environment env;
  env.Echo = &echo;
  env.Now_Ms = Steady_Ms;
  env.Pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  return env;
}
