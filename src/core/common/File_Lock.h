#pragma once

#include <string>

#include "text/Result.h"

// An advisory lock on a small file of its own (made where missing), held while
// the object lives: shared by any number of holders, or exclusive. The system
// drops it when the holding process ends, however it ends. An exclusive holder
// writes who it is into the file (and clears it on release), so a refused
// writer can say who holds it.
class File_Lock {
 public:
  File_Lock() = default;
  ~File_Lock();
  File_Lock(const File_Lock&) = delete;
  File_Lock& operator=(const File_Lock&) = delete;

  // Takes the lock, trying again until Wait_Ms have passed (0: once). On
  // failure the message is Msg_Being_Written's, naming the holder where known.
  Result<> Acquire(const std::string& file, bool exclusive, int wait_ms);
  void Release();
  bool Held() const;

 private:
  bool Exclusive_ = false;  // its holder's words are in the file, and go when it is released
#ifdef _WIN32
  void* Handle_ = nullptr;
#else
  int Fd_ = -1;
#endif
};
