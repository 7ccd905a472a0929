#pragma once

#include <functional>

// Polls Condition every few milliseconds until it holds or Limit_Ms have
// passed; true when it held. Tests wait with this, never with a fixed sleep.
// Pump (optional) runs between polls, for example to let a window's events run.
bool Wait_Until(const std::function<bool()>& condition, int limit_ms, const std::function<void()>& pump = {});
