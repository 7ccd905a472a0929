/*
 * Checks how Guarded_Exit turns a command's return value or escaping exception into an exit status
 * and an error text.
 */
#include "cli/Exit_Status.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

// What escapes a command becomes a status a script can tell apart, with its text.
TEST(Guarded_Exit, SystemErrorsAreFileErrorsAndTheRestInternal) {
  const struct {
    std::function<int()> Command;
    int Status;
    const char* Said;
  } cases[] = {
      {[] { return Exit_Refused; }, Exit_Refused, ""},
      {[]() -> int { throw std::system_error(std::make_error_code(std::errc::no_space_on_device), "bank.bin"); },
       Exit_File, "bank.bin: "},
      {[]() -> int { throw std::out_of_range("vector::at"); }, Exit_Internal, "internal error: vector::at\n"},
      {[]() -> int { throw 7; }, Exit_Internal, "internal error: an unknown exception\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(Guarded_Exit(c.Command, err), c.Status) << c.Said;
    // Searching back from position 0 makes this a prefix test, so the system's own wording after
    // "bank.bin: " may differ between platforms.
    EXPECT_EQ(err.str().rfind(c.Said, 0), 0u) << err.str();
  }
}

}  // namespace
