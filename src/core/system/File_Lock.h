#pragma once

#include <ctime>
#include <string>

#include "core/text/Result.h"

// An advisory lock on a small file of its own (made where missing), held while
// the object lives: shared by any number of holders, or exclusive. The system
// drops it when the holding process ends, however it ends. An exclusive holder
// writes who it is into the file, so a refused writer can say who holds it, and
// on release that it was the last to hold it, so a window can say who wrote.
//
// The lock file may lie in a folder that other users can write, so it is never
// followed: a symbolic link (a reparse point on Windows), a FIFO, a device or a
// file with a second name (a hard link) in its place is refused, naming the file
// and the reason, and opening never waits. The holder's words go only into a
// file that this process created itself (O_EXCL): an exclusive holder that
// found the file there puts a file of its own in its place by rename, where the
// folder lets it.

class File_Lock {
 public:
  File_Lock() = default;
  ~File_Lock();
  File_Lock(const File_Lock&) = delete;
  File_Lock& operator=(const File_Lock&) = delete;

  // Takes the lock, trying again until Wait_Ms have passed (0: once). On
  // failure the message is Msg_Being_Written's, naming the holder where known,
  // or Msg_Lock_Refused's for a file that is no lock file of ours.
  Result<> Acquire(const std::string& file, bool exclusive, int wait_ms);
  void Release();
  bool Held() const;

  // Who holds File exclusively now, as its words say ("" when nobody does, or
  // the holder says nothing); the lock is not taken.
  static std::string Current_Holder(const std::string& file);

  // Who last held File exclusively, as its words say once released ("user
  // alice, process 4711, until 2026-12-19 10:43:10"; "" when it does not say),
  // and from when until when it held the lock (-1 where the file does not say:
  // a holder that was killed, another program's words).
  struct Released {
    std::string Words;
    std::time_t Since = -1, Until = -1;
  };
  static Released Last_Holder(const std::string& file);

 private:
  bool Exclusive_ = false;
  std::time_t Since_ = 0;  // when it was taken
  bool Own_File_ = false;  // created by this process: its holder's words are in it, and go when it is released
#ifdef _WIN32
  void* Handle_ = nullptr;
#else
  int Fd_ = -1;
#endif
};
