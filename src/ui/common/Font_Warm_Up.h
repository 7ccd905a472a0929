#pragma once

#include <thread>

// Reads the system's font configuration on another core while the toolkit
// starts: made before the application object, finished before the first
// window is made. Where the system has no such configuration (Windows) it
// does nothing. The toolkit finds the configuration read and skips its own
// reading; should it ask first, it reads its own and nothing is lost.
class Font_Warm_Up {
 public:
  Font_Warm_Up();
  ~Font_Warm_Up() { Finish(); }
  Font_Warm_Up(const Font_Warm_Up&) = delete;
  Font_Warm_Up& operator=(const Font_Warm_Up&) = delete;

  // Waits until the configuration is read.
  void Finish();

 private:
  std::thread Reader_;
};
