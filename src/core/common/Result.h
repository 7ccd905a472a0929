#pragma once

#include <string>

// What an operation that may fail hands back to its caller: the window shows
// Message, the command-line tool prints it. Message names the file and the reason.
struct Op_Result {
  bool Ok = true;
  std::string Message;

  static Op_Result Success() { return {}; }
  static Op_Result Failure(std::string message) { return {false, std::move(message)}; }
};
