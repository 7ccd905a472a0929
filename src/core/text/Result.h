#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/text/Message.h"

// What became of an operation that may fail: its value, or its failure. There
// is no default: a result is made as a success or as a failure, and it must be
// looked at ([[nodiscard]]). A failure says what failed as a Message (the file
// or field and the reason); the window shows it, the command-line tool prints
// it, each through the catalogue in use (Text_Of). A step not taken is no
// result: it is an empty std::optional.
enum class Failure_Kind {
  None,        // success
  Missing,     // a file that is not there: its values take their defaults
  Read_Error,  // a file that is there but cannot be read
  Malformed,   // a file that was read but is not well-formed XML
  Refused,     // input refused: a name, a value, a selection (the user mends it)
  Failed,      // any other failure: a write, a start
};

// What every result answers, whatever its value.
class Outcome {
 public:
  bool Ok() const { return Kind_ == Failure_Kind::None; }
  // A missing file is no failure of a reader: the caller takes the defaults.
  bool Is_Missing() const { return Kind_ == Failure_Kind::Missing; }
  // Anything a user must be told about.
  bool Failed() const { return !Ok() && !Is_Missing(); }
  Failure_Kind Kind() const { return Kind_; }
  // What failed; empty for a success.
  const Message& Why() const { return Why_; }
  // The system's error number behind the failure (errno, or GetLastError on Windows), 0 when none.
  int System_Code() const { return System_Code_; }

 protected:
  Outcome(Failure_Kind kind, Message why, int system_code)
      : Kind_(kind), Why_(std::move(why)), System_Code_(system_code) {}

 private:
  Failure_Kind Kind_;
  Message Why_;
  int System_Code_;
};

template <class T = void>
class [[nodiscard]] Result : public Outcome {
 public:
  // A success holding Value.
  Result(T value) : Outcome(Failure_Kind::None, {}, 0), Value_(std::move(value)) {}
  static Result Failure(Message why, Failure_Kind kind = Failure_Kind::Failed, int system_code = 0) {
    return Result(kind, std::move(why), system_code);
  }
  static Result File_Missing() { return Result(Failure_Kind::Missing, {}, 0); }
  // Another result's failure, carried on.
  static Result Failure_Of(const Outcome& failed) {
    return Result(failed.Kind(), failed.Why(), failed.System_Code());
  }

  // The value; only a success has one.
  T& Value() { return *Value_; }
  const T& Value() const { return *Value_; }
  T Value_Or(T otherwise) const { return Ok() ? *Value_ : std::move(otherwise); }

 private:
  Result(Failure_Kind kind, Message why, int system_code) : Outcome(kind, std::move(why), system_code) {}
  std::optional<T> Value_;
};

template <>
class [[nodiscard]] Result<void> : public Outcome {
 public:
  static Result Success() { return Result(Failure_Kind::None, {}, 0); }
  static Result Failure(Message why, Failure_Kind kind = Failure_Kind::Failed, int system_code = 0) {
    return Result(kind, std::move(why), system_code);
  }
  static Result File_Missing() { return Result(Failure_Kind::Missing, {}, 0); }
  static Result Failure_Of(const Outcome& failed) {
    return Result(failed.Kind(), failed.Why(), failed.System_Code());
  }

 private:
  Result(Failure_Kind kind, Message why, int system_code) : Outcome(kind, std::move(why), system_code) {}
};

// A reader's value, which the program goes on with (its defaults where the file
// is missing or cannot be read), together with what became of the reading.
template <class T>
struct [[nodiscard]] Read_Of {
  T Value;
  Result<> Status;
};
