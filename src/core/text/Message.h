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
  // An argument of an entry: a message of its own, or a text shown as it is (a
  // path, a name, a number, the system's reason).
  class Arg;

  Message() = default;  // nothing to say
  explicit Message(int entry) : Entry_(entry) {}
  Message(int entry, std::vector<Message> args) : Entry_(entry), Args_(std::move(args)) {}
  Message(int entry, std::initializer_list<Arg> args);
  // A text that is no sentence of the program's: a path, a name, a number, the
  // system's reason, shown as it is in every language. A sentence of the
  // program's is an entry of the catalogue: a message is never made from one
  // by accident, only by this name.
  static Message Verbatim(std::string text) {
    Message m;
    m.Text_ = std::move(text);
    return m;
  }
  // Messages joined by a layout that holds no words ("%1\n%2", "%1: %2").
  static Message Joined(std::string layout, std::vector<Message> parts);
  static Message Joined(std::string layout, std::initializer_list<Arg> parts);

  bool Empty() const { return Entry_ == 0 && Text_.empty(); }
  int Entry() const { return Entry_; }  // 0: Text() is the message, or its layout when there are Args
  const std::string& Text() const { return Text_; }
  const std::vector<Message>& Args() const { return Args_; }

 private:
  int Entry_ = 0;
  std::string Text_;
  std::vector<Message> Args_;
};

class Message::Arg {
 public:
  Arg(Message message) : Message_(std::move(message)) {}
  Arg(std::string text) : Message_(Message::Verbatim(std::move(text))) {}
  Arg(std::string_view text) : Message_(Message::Verbatim(std::string(text))) {}
  Arg(const char* text) : Message_(Message::Verbatim(text)) {}
  const Message& Value() const { return Message_; }

 private:
  Message Message_;
};

inline Message::Message(int entry, std::initializer_list<Arg> args) : Entry_(entry) {
  Args_.reserve(args.size());
  for (const Arg& a : args) Args_.push_back(a.Value());
}

inline Message Message::Joined(std::string layout, std::vector<Message> parts) {
  Message m;
  m.Text_ = std::move(layout);
  m.Args_ = std::move(parts);
  return m;
}

inline Message Message::Joined(std::string layout, std::initializer_list<Arg> parts) {
  std::vector<Message> args;
  args.reserve(parts.size());
  for (const Arg& a : parts) args.push_back(a.Value());
  return Joined(std::move(layout), std::move(args));
}

// Replaces %1 ... %9 in Text by Args in order; other "%" characters stay.
std::string Fill_Placeholders(std::string_view text, std::initializer_list<std::string_view> args);
std::string Fill_Placeholders(std::string_view text, const std::vector<std::string>& args);
