#pragma once

#include "core/system/Process.h"
#include "core/update/Ethernet_Update.h"

class QWidget;

// Starts the update tool and waits for it, at most Limit_Ms, behind a modal
// notice over Parent that counts the seconds: no input is taken meanwhile, but
// the windows keep painting (a nested event loop).
Tool_Run Run_Tool_Behind_Notice(QWidget* parent, const Program_File& tool, int limit_ms, const Tool_Started& started);
