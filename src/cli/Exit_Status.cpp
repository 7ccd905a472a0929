/*
 * Turns the two ways a command can fail, an escaped exception or a failed Outcome, into the tool's
 * exit statuses.
 */
#include "cli/Exit_Status.h"

#include <ostream>
#include <system_error>

#include "core/text/Result.h"

int Guarded_Exit(const std::function<int()>& command, std::ostream& err) {
  try {
    return command();
  } catch (const std::system_error& e) {
    // std::system_error derives from std::exception, so this handler must stay first; below the
    // other, a file error would exit 70 instead of 3.
    err << e.what() << "\n";
    return Exit_File;
  } catch (const std::exception& e) {
    err << "internal error: " << e.what() << "\n";
    return Exit_Internal;
  } catch (...) {
    err << "internal error: an unknown exception\n";
    return Exit_Internal;
  }
}

int Exit_Status_Of(const Outcome& result) {
  switch (result.Kind()) {
    case Failure_Kind::None: return Exit_Done;
    case Failure_Kind::Refused: return Exit_Refused;
    default: return Exit_File;
  }
}
