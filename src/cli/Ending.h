#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/Json_Output.h"

class Outcome;

// How a command ended. Each kind has its exit status, as docs/command-line.md
// lists them; the verdicts are no failures, only answers a script acts on.
enum class End {
  Done,               // 0
  Refused,            // 1: input refused (the user mends it)
  Differ,             // 1: diff's verdict: the two differ
  Image_Damaged,      // 1: inspect's verdict: the image has the wrong size or checksum
  Language_Warnings,  // 1: lang-check's verdict: the language file has warnings
  Not_Current,        // 1: status's verdict: not every converter named holds what its files build
  Usage,              // 2: arguments the tool does not take
  File,               // 3: a file that cannot be read, written or made
  Failed,             // 4: the device update or a tool failed, or the version server gave no answer
  Internal,           // 70: a fault of the tool itself
};

// What a command ends with: its kind, what went wrong in the user's words, and
// the command's own JSON document (with its warnings) where it makes one.
struct Ending {
  End Kind = End::Done;
  std::string Said;
  std::optional<Json_Value> Document;

  static Ending Done(std::optional<Json_Value> document = std::nullopt) { return {End::Done, {}, std::move(document)}; }
  static Ending Verdict(End kind, std::optional<Json_Value> document = std::nullopt) {
    return {kind, {}, std::move(document)};
  }
  static Ending Failure(End kind, std::string said) { return {kind, std::move(said), std::nullopt}; }
  static Ending Usage(std::string said) { return Failure(End::Usage, std::move(said)); }
  // A failure of the core: input refused is Refused, any other failure File,
  // unless Kind names what failed (a tool that would not start is Failed).
  static Ending Of(const Outcome& failed);
  static Ending Of(const Outcome& failed, End kind);

  bool Is_Done() const { return Kind == End::Done; }
};

// The exit status of an ending of that kind.
int Exit_Status_Of(End kind);

// The one way a command ends: what went wrong on Err; on Out the command's own
// document, or under --json for a failure the error document
// {"error": {"kind": ..., "message": ..., "rule": ...}} (message the first line
// of what was said, rule the rest, "" when there is none); the exit status.
int Finish(const Ending& ending, bool json, std::ostream& out, std::ostream& err);

// Runs a command so that no exception ends the tool unsaid: a system error
// (file system, streams) is a file error, anything else the tool's own fault.
Ending Guarded(const std::function<Ending()>& command);
