/*
 * Runs the tool inside the test process and captures its output. Run splits a string and passes
 * the words to Run_Args, which builds argv and calls Run_Command_Line. Each run replaces Stdout
 * and Stderr.
 */
#include "Cli_Fixture.h"

#include <iostream>
#include <sstream>

#include "cli/Command_Line.h"
#include "core/system/Paths.h"

namespace {

std::vector<std::string> Split_Like_A_Shell(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  bool in_word = false, quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      // A quote opens a word even if nothing follows inside it, so new "" gives two arguments, the
      // second empty.
      in_word = true;
    } else if (c == ' ' && !quoted) {
      if (in_word) out.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) out.push_back(word);
  return out;
}

}  // namespace

int Cli::Run(const std::string& args, bool with_root) { return Run_Args(Split_Like_A_Shell(args), with_root); }

int Cli::Run_Args(const std::vector<std::string>& args, bool with_root) {
  std::vector<std::string> all{"cx40215-cli"};
  if (with_root) all.insert(all.end(), {"--root", Root.Path()});
  all.insert(all.end(), args.begin(), args.end());
  // These pointers lead into the strings of all, which must not change from here on.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  std::streambuf* const was_out = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const was_err = std::cerr.rdbuf(err.rdbuf());
  const int status = Run_Command_Line(static_cast<int>(all.size()), argv.data());
  // Restored before out and err are destroyed, or the global streams would keep dangling buffers.
  std::cout.rdbuf(was_out);
  std::cerr.rdbuf(was_err);
  Stdout = out.str();
  Stderr = err.str();
  return status;
}

std::string Cli::Project(const std::string& name, const std::string& file) const {
  const std::string dir = Join_Path(Join_Path(Root.Path(), "PROJECTS"), name);
  return file.empty() ? dir : Join_Path(dir, file);
}
