#pragma once

#include <cstddef>

// How far long work has come, on standard error: on a terminal one line
// written over a few times a second and cleared at the end; elsewhere nothing,
// unless Forced (--progress), then a line a few times a second. Entry is the
// catalogue's "%1 of %2 ..." text; Start, where given, the "%1 ..." text said
// at once for the total before anything is done ("checking 20000 rows...").
class Progress_Line {
 public:
  Progress_Line(bool forced, int entry, int start = 0);
  ~Progress_Line();
  Progress_Line(const Progress_Line&) = delete;
  Progress_Line& operator=(const Progress_Line&) = delete;
  void operator()(size_t done, size_t total);
  // Clears the line (before other text goes to standard error).
  void Clear();

 private:
  bool Terminal_ = false;
  bool On_ = false;
  bool Shown_ = false;
  int Entry_;
  int Start_;
  long long Last_Ms_ = -1000000;
};
