#pragma once

#include <functional>
#include <string>

#include "text/Result.h"

// A program started by path, without a shell and without arguments, in the
// caller's working folder.
class Child_Process {
 public:
  Child_Process() = default;
  ~Child_Process();  // a program still running is left running
  Child_Process(const Child_Process&) = delete;
  Child_Process& operator=(const Child_Process&) = delete;

  // The failure message names the program's path and the reason.
  Result<> Start(const std::string& path);
  // True while the program runs.
  bool Running();
  // Once Running() has said false: the program's exit status (128 + the signal
  // number for a program ended by a signal, -1 when it is not known).
  int Exit_Status() const { return Status; }

 private:
#ifdef _WIN32
  void* Handle = nullptr;
#else
  int Pid = -1;
#endif
  bool Ended = false;
  int Status = -1;
};

enum class Wait_End { Ended, Limit_Reached };

// Polls the program until it ends or Limit_Ms have passed, calling
// Pace(elapsed_ms) between two looks. The pace is the caller's: Pace must wait
// (a GUI paints for about 10 ms, a console sleeps as long); one that returns at
// once makes this loop spin a core.
Wait_End Wait_For_Process(Child_Process& process, int limit_ms, const std::function<void(int elapsed_ms)>& pace);
