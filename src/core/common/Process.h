#pragma once

#include <functional>
#include <string>

#include "common/Result.h"

// A program started by path, without a shell and without arguments, in the
// caller's working folder.
class Child_Process {
 public:
  Child_Process() = default;
  ~Child_Process();  // a program still running is left running
  Child_Process(const Child_Process&) = delete;
  Child_Process& operator=(const Child_Process&) = delete;

  // The failure message names the program's path and the reason.
  Result Start(const std::string& path);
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

// Polls the program at a 10 ms pace until it ends or Limit_Ms have passed.
// Pace(elapsed_ms) is called for every pause and must last about 10 ms (a GUI
// keeps painting in it, a console prints progress).
Wait_End Wait_For_Process(Child_Process& process, int limit_ms, const std::function<void(int elapsed_ms)>& pace);
