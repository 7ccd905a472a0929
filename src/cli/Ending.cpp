/*
 * Turns the outcome of a command into text, JSON and an exit status. Guarded runs the command and
 * makes an ending of whatever escapes it, Ending::Of translates a failed Outcome into one, and
 * Finish writes the ending out and returns the number from Exit_Status_Of. The kind alone decides
 * the status and whether the error document replaces the command's own.
 */
#include "cli/Ending.h"

#include <ostream>
#include <system_error>

#include "core/lang/Message_Text.h"
#include "core/text/Result.h"

namespace {

const char* Kind_Name(End kind) {
  switch (kind) {
    case End::Done: return "done";
    case End::Refused: return "refused";
    case End::Differ: return "differ";
    case End::Image_Damaged: return "image_damaged";
    case End::Language_Warnings: return "language_warnings";
    case End::Not_Current: return "not_current";
    case End::Usage: return "usage";
    case End::File: return "file";
    case End::Failed: return "failed";
    case End::Internal: return "internal";
  }
  return "internal";
}

// Verdicts such as Differ are left out, so under --json they keep the command's own document. A
// new kind that is a failure must be added here as well as to both switches.
bool Is_Failure(End kind) {
  return kind == End::Refused || kind == End::Usage || kind == End::File || kind == End::Failed || kind == End::Internal;
}

}  // namespace

// An outcome that did not fail becomes Done, so a result may be passed on unchecked. Kinds other
// than Refused fall to File, status 3.
Ending Ending::Of(const Outcome& failed) {
  switch (failed.Kind()) {
    case Failure_Kind::None: return Done();
    case Failure_Kind::Refused: return Of(failed, End::Refused);
    default: return Of(failed, End::File);
  }
}

Ending Ending::Of(const Outcome& failed, End kind) { return Failure(kind, Text_Of(failed)); }

int Exit_Status_Of(End kind) {
  switch (kind) {
    case End::Done: return 0;
    case End::Refused:
    case End::Differ:
    case End::Image_Damaged:
    case End::Language_Warnings:
    case End::Not_Current: return 1;
    case End::Usage: return 2;
    case End::File: return 3;
    case End::Failed: return 4;
    case End::Internal: return 70;
  }
  return 70;
}

int Finish(const Ending& ending, bool json, std::ostream& out, std::ostream& err) {
  if (!ending.Said.empty()) err << ending.Said << "\n";
  // A verdict with a document goes to the other branch: Differ prints its list and still returns
  // 1.
  if (json && Is_Failure(ending.Kind)) {
    const size_t line_end = ending.Said.find('\n');
    // Without a line break line_end is npos, and substr then takes the whole text. "a\nb" gives
    // message "a" and rule "b".
    const std::string message = ending.Said.substr(0, line_end);
    const std::string rule = line_end == std::string::npos ? std::string() : ending.Said.substr(line_end + 1);
    out << Json_Line({{"error", {{"kind", Kind_Name(ending.Kind)}, {"message", message}, {"rule", rule}}}});
  } else if (ending.Document) {
    out << Json_Line(*ending.Document);
  }
  out.flush();
  return Exit_Status_Of(ending.Kind);
}

Ending Guarded(const std::function<Ending()>& command) {
  try {
    return command();
  } catch (const std::system_error& e) {
    return Ending::Failure(End::File, e.what());
  } catch (const std::exception& e) {
    return Ending::Failure(End::Internal, Message_Text(Msg_Cli_Internal_Error, {e.what()}));
  } catch (...) {
    return Ending::Failure(End::Internal, Message_Text(Msg_Cli_Unknown_Fault));
  }
}
