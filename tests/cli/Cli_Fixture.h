#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Temp_Dir.h"

// Runs the command-line tool in this process, as its entry runs it, on a
// program folder of its own, and keeps what it printed on std::cout and std::cerr.
struct Cli : ::testing::Test {
  Temp_Dir Root;
  Temp_Dir Out;
  std::string Stdout, Stderr;

  // Args as a shell would split them: at blanks, except inside double quotes
  // (which go). With_Root puts "--root ROOT" first.
  int Run(const std::string& args, bool with_root = true);
  // The arguments as they are, bytes and all.
  int Run_Args(const std::vector<std::string>& args, bool with_root = true);

  std::string Project(const std::string& name, const std::string& file = "") const;
};

