#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/system/Icmp_Echo.h"
#include "core/text/Result.h"

// What the reachability test needs from its surroundings; tests replace all three.
struct Ping_Environment {
  Echo_Client* Echo = nullptr;
  std::function<uint64_t()> Now_Ms;          // a millisecond clock
  std::function<void(int ms)> Pause;         // waits Ms, keeping the program alive
};

// A test that ran: 1 when the last reply carried data, 2 when no answer came in time.
struct Ping_Outcome {
  int Ping_Res = 2;
  bool Answered() const { return Ping_Res == 1; }
};

constexpr int Ping_Timeout_Ms = 400;
constexpr int Ping_Limit_Ms = 5000;
constexpr int Ping_Pause_Ms = 10;

// Echo requests to Address until two have been answered or 5 s have passed;
// answered when the last one was. Only a numeric IPv4 address is tried: a
// test that cannot run (no such address, no ICMP socket) is a failure saying why.
Result<Ping_Outcome> Send_Ping(const std::string& address, const Ping_Environment& env);

// Milliseconds of a steady clock.
uint64_t Steady_Ms();

// The real clock and a plain sleep, for programs without a window.
Ping_Environment Console_Ping_Environment(Echo_Client& echo);
