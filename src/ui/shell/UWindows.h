#pragma once

#include <string>

// Creates every window once, the main window first (its creation runs the
// start-up sequence on Dir_Exe), then the dialogs in their fixed order.
void Create_Windows(const std::string& dir_exe);
void Destroy_Windows();
