/*
 * Checks how a command ends, in two steps. Guarded turns what a command returns or throws into an
 * Ending, and Finish turns an Ending into an exit status and printed text. Both tests walk a
 * table, the second trying each ending with and without --json.
 */
#include "cli/Ending.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

// What escapes a command becomes an ending a script can tell apart, with its text.
TEST(Guarded, SystemErrorsAreFileErrorsAndTheRestInternal) {
  const struct {
    std::function<Ending()> Command;
    End Kind;
    const char* Said;
  } cases[] = {
      {[] { return Ending::Failure(End::Refused, "no"); }, End::Refused, "no"},
      {[]() -> Ending { throw std::system_error(std::make_error_code(std::errc::no_space_on_device), "bank.bin"); },
       End::File, "bank.bin: "},
      {[]() -> Ending { throw std::out_of_range("vector::at"); }, End::Internal, "internal error: vector::at"},
      {[]() -> Ending { throw 7; }, End::Internal, "internal error: an unknown exception"},
  };
  for (const auto& c : cases) {
    const Ending ending = Guarded(c.Command);
    EXPECT_EQ(ending.Kind, c.Kind) << c.Said;
    // Compares the beginning only, since the system's own wording follows "bank.bin: " and differs
    // between platforms.
    EXPECT_EQ(ending.Said.rfind(c.Said, 0), 0u) << ending.Said;
  }
}

// Every kind has its documented status; under --json a failure is the error
// document on stdout (its text on stderr as well), a verdict the command's own.
TEST(Finish, StatusAndWhatIsPrinted) {
  const Json_Value doc = {{"equal", false}};
  const struct {
    Ending End_With;
    // 0 is success, 1 a verdict or a refusal, 2 usage, 3 a file error, 4 a failed action and 70 an
    // internal error.
    int Status;
    // Expected stdout under --json; empty where an ending has neither a document nor a failure to
    // report.
    const char* Json_Out;
  } cases[] = {
      {Ending::Done(), 0, ""},
      {Ending::Done(doc), 0, "{\"equal\":false}\n"},
      {Ending::Verdict(End::Differ, doc), 1, "{\"equal\":false}\n"},
      {Ending::Verdict(End::Image_Damaged), 1, ""},
      {Ending::Verdict(End::Language_Warnings), 1, ""},
      {Ending::Verdict(End::Not_Current, doc), 1, "{\"equal\":false}\n"},
      {Ending::Failure(End::Refused, "Check the address\nFour numbers 0 to 255"), 1,
       "{\"error\":{\"kind\":\"refused\",\"message\":\"Check the address\",\"rule\":\"Four numbers 0 to 255\"}}\n"},
      {Ending::Usage("bad"), 2, "{\"error\":{\"kind\":\"usage\",\"message\":\"bad\",\"rule\":\"\"}}\n"},
      {Ending::Failure(End::File, "f: gone"), 3, "{\"error\":{\"kind\":\"file\",\"message\":\"f: gone\",\"rule\":\"\"}}\n"},
      {Ending::Failure(End::Failed, "t"), 4, "{\"error\":{\"kind\":\"failed\",\"message\":\"t\",\"rule\":\"\"}}\n"},
      {Ending::Failure(End::Internal, "i"), 70, "{\"error\":{\"kind\":\"internal\",\"message\":\"i\",\"rule\":\"\"}}\n"},
  };
  for (const auto& c : cases) {
    for (const bool json : {false, true}) {
      std::ostringstream out, err;
      EXPECT_EQ(Finish(c.End_With, json, out, err), c.Status) << c.Json_Out;
      // Stderr gets the whole text in both modes, while the error document splits it at the first
      // line break into message and rule.
      EXPECT_EQ(err.str(), c.End_With.Said.empty() ? "" : c.End_With.Said + "\n");
      // A command's own document is printed even without --json. Usage("bad") has none, so without
      // --json its stdout stays empty and "bad" goes to stderr alone.
      const bool document_anyway = c.End_With.Document.has_value();
      EXPECT_EQ(out.str(), json || document_anyway ? c.Json_Out : "") << json;
    }
  }
}

}  // namespace
