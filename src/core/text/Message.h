#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/Entries.h"

// What to tell a user, as data: a catalogue entry with its arguments (each a
// message of its own: an entry, or a text given as it is, such as a path or the
// system's reason), or a text as it is. Lower layers say what failed this way;
// the catalogue in use turns it into text where it is shown (Text_Of in lang/).
class Message {
 public:
  Message() = default;  // nothing to say
  Message(std::string text) : Text_(std::move(text)) {}
  Message(const char* text) : Text_(text) {}
  Message(int entry, std::vector<Message> args) : Entry_(entry), Args_(std::move(args)) {}
  // Text with %1 ... %9 taking Args, for messages joined from others ("%1\n%2").
  Message(std::string format, std::vector<Message> args) : Text_(std::move(format)), Args_(std::move(args)) {}
  explicit Message(int entry) : Entry_(entry) {}

  bool Empty() const { return Entry_ == 0 && Text_.empty(); }
  int Entry() const { return Entry_; }  // 0: Text() is the message, or its format when there are Args
  const std::string& Text() const { return Text_; }
  const std::vector<Message>& Args() const { return Args_; }

 private:
  int Entry_ = 0;
  std::string Text_;
  std::vector<Message> Args_;
};

// Replaces %1 ... %9 in Text by Args in order; other "%" characters stay.
std::string Fill_Placeholders(std::string_view text, std::initializer_list<std::string_view> args);
std::string Fill_Placeholders(std::string_view text, const std::vector<std::string>& args);
