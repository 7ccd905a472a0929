#pragma once

#include <string>
#include <utility>

// What became of an operation that may fail. There is no default: a result is
// made as a success or as a failure, and it must be looked at ([[nodiscard]]).
// A failure's message names the file or field and the reason; the window shows
// it, the command-line tool prints it.
enum class Failure_Kind {
  None,        // success
  Missing,     // a file that is not there: its values take their defaults
  Read_Error,  // a file that is there but cannot be read
  Malformed,   // a file that was read but is not well-formed XML
  Failed,      // any other failure: a write, a start, a refusal
};

class [[nodiscard]] Result {
 public:
  static Result Success() { return Result(Failure_Kind::None, {}); }
  static Result Failure(std::string message, Failure_Kind kind = Failure_Kind::Failed) {
    return Result(kind, std::move(message));
  }
  static Result File_Missing() { return Result(Failure_Kind::Missing, {}); }

  bool Ok() const { return Kind_ == Failure_Kind::None; }
  // A missing file is no failure of a reader: the caller takes the defaults.
  bool Is_Missing() const { return Kind_ == Failure_Kind::Missing; }
  // Anything a user must be told about.
  bool Failed() const { return !Ok() && !Is_Missing(); }
  Failure_Kind Kind() const { return Kind_; }
  const std::string& Message() const { return Message_; }

 private:
  Result(Failure_Kind kind, std::string message) : Kind_(kind), Message_(std::move(message)) {}

  Failure_Kind Kind_;
  std::string Message_;
};

// A reader's value together with what became of the reading.
template <class T>
struct [[nodiscard]] Read_Of {
  T Value;
  Result Status;
};
