#pragma once

// The whole tool on its arguments (Argv[0] its name, each argument in UTF-8):
// the command they name, run to its end; its exit status. Output goes to
// std::cout and std::cerr, so a test runs it in its own process and reads both.
int Run_Command_Line(int argc, char** argv);
