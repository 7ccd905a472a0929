#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/text/Result.h"

// A program file to start: its path, and where the platform allows, a
// descriptor of the very file that was checked, so that what starts is what was
// checked even if the name is changed meanwhile.
class Program_File {
 public:
  Program_File() = default;
  explicit Program_File(std::string path, int fd = -1) : Path_(std::move(path)), Fd_(fd) {}
  ~Program_File();
  Program_File(Program_File&& other) noexcept : Path_(std::move(other.Path_)), Fd_(other.Fd_) { other.Fd_ = -1; }
  Program_File& operator=(Program_File&& other) noexcept;
  Program_File(const Program_File&) = delete;
  Program_File& operator=(const Program_File&) = delete;
  const std::string& Path() const { return Path_; }
  int Fd() const { return Fd_; }  // -1: started by path

 private:
  std::string Path_;
  int Fd_ = -1;
};

// A program started without a shell and without arguments, in the caller's
// working folder: by its descriptor where it has one and is no script (a
// script's interpreter opens it by name), else by path.
class Child_Process {
 public:
  Child_Process() = default;
  ~Child_Process();  // a program still running is left running
  Child_Process(const Child_Process&) = delete;
  Child_Process& operator=(const Child_Process&) = delete;

  // The failure message names the program's path and the reason.
  Result<> Start(const std::string& path) { return Start(Program_File(path)); }
  Result<> Start(const Program_File& program);
  // True while the program runs.
  bool Running();
  // Once Running() has said false: the program's exit status (128 + the signal
  // number for a program ended by a signal, -1 when it is not known).
  int Exit_Status() const { return Status; }
  // The system's number of the program once started (0 before).
  long Id() const;

 private:
#ifdef _WIN32
  void* Handle = nullptr;
#else
  int Pid = -1;
#endif
  bool Ended = false;
  int Status = -1;
};

// What tells this run of process Id from a later process that got the same
// number: when it started, as the system counts it (and, on Linux, in which
// boot); "" when no process runs under Id (one that ended and was not yet
// reaped counts as ended).
std::string Process_Start_Mark(long id);

enum class Wait_End { Ended, Limit_Reached };

// Polls the program until it ends or Limit_Ms have passed, calling
// Pace(elapsed_ms) between two looks. The pace is the caller's: Pace must wait
// (a GUI paints for about 10 ms, a console sleeps as long); one that returns at
// once makes this loop spin a core.
Wait_End Wait_For_Process(Child_Process& process, int limit_ms, const std::function<void(int elapsed_ms)>& pace);

#ifndef _WIN32
// A short run of a helper program of ours: started by path without a shell,
// with Args, an empty environment and /dev/null as input; its standard output
// (at most 4 KiB) once it ended. A program still running after Timeout_Ms is
// killed, and the run fails.
struct Captured_Run {
  int Status = -1;  // as Child_Process::Exit_Status
  std::string Output;
};
Result<Captured_Run> Run_Captured(const std::string& path, const std::vector<std::string>& args, int timeout_ms);
#endif
