#include "ui/shell/UComon.h"

Comon_State Comon;
