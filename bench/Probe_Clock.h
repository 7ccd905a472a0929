#pragma once

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

// What the probes report: the monotonic clock in ns (the spawner's, so a
// probe's times and the spawner's start stamp compare), and the process's
// peak resident memory in kB.

inline long long Now_Ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline long Peak_Kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}
