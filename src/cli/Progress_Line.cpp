/*
 * Shows progress on stderr, rewriting one line on a terminal and adding lines elsewhere when
 * forced. The constructor settles which; each call then throttles itself by the time of the last
 * line shown.
 */
#include "cli/Progress_Line.h"

#include <chrono>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/lang/Message_Text.h"

Progress_Line::Progress_Line(bool forced, int entry, int start) : Entry_(entry), Start_(start) {
#ifdef _WIN32
  Terminal_ = _isatty(_fileno(stderr)) != 0;
#else
  Terminal_ = ::isatty(2) != 0;
#endif
  On_ = Terminal_ || forced;
}

Progress_Line::~Progress_Line() { Clear(); }

void Progress_Line::Clear() {
  // Off a terminal there is nothing to erase, as the lines there stay.
  if (Terminal_ && Shown_) std::cerr << "\r\033[K" << std::flush;
  Shown_ = false;
}

void Progress_Line::operator()(size_t done, size_t total) {
  if (!On_) return;
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
  // With a line shown at 1000 ms, 5 of 10 at 1200 ms is dropped, but 10 of 10 is shown.
  if (now - Last_Ms_ < 250 && done < total) return;  // a few times a second, and the end
  Last_Ms_ = now;
  const std::string text = done == 0 && Start_ ? Message_Text(Start_, {std::to_string(total)})
                                                : Message_Text(Entry_, {std::to_string(done), std::to_string(total)});
  if (Terminal_)
    std::cerr << "\r" << text << "\033[K" << std::flush;
  else
    std::cerr << text << "\n" << std::flush;
  Shown_ = true;
}
