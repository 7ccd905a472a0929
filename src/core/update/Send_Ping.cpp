/*
 * Tests whether a device answers echo requests, with the clock, the pause and the echo client
 * taken from Ping_Environment.
 */
#include "core/update/Send_Ping.h"

#include <chrono>
#include <thread>

Result<Ping_Outcome> Send_Ping(const std::string& address, const Ping_Environment& env) {
  const uint64_t start = env.Now_Ms();
  if (!Parse_IPv4(address))
    return Result<Ping_Outcome>::Failure(Not_Numeric_Address(address), Failure_Kind::Refused);
  Ping_Outcome out;
  int successes = 0;
  for (;;) {
    const Result<Echo_Reply> r = env.Echo->Echo(address, address, Ping_Timeout_Ms);
    if (!r.Ok()) return Result<Ping_Outcome>::Failure_Of(r);
    out.Ping_Res = (r.Value().Answered && r.Value().Bytes_Received > 0) ? 1 : 2;
    env.Pause(Ping_Pause_Ms);
    // The two answers need not follow each other: answer, silence, answer also ends the test.
    if (out.Answered() && ++successes >= 2) break;
    // Looked at only after an echo and its pause, so at least one request is tried and the total
    // can run past the limit.
    if (env.Now_Ms() - start > static_cast<uint64_t>(Ping_Limit_Ms)) break;
  }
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
