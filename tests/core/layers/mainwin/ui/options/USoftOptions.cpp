// A window that calls the main window: refused (it emits a signal instead).
#include "ui/shell/UTesselleFirmWare.h"
