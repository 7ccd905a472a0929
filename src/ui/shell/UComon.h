#pragma once

#include "core/program/Comon_State.h"

// The program's one shared state, which the windows read and write directly.
extern Comon_State Comon;
