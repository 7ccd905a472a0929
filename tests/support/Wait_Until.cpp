/*
 * Tries the condition before looking at the clock, so even a limit of 0 gives it a chance, and
 * once more at the deadline.
 */
#include "support/Wait_Until.h"

#include <chrono>
#include <thread>

bool Wait_Until(const std::function<bool()>& condition, int limit_ms, const std::function<void()>& pump) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return condition();
    if (pump) pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
