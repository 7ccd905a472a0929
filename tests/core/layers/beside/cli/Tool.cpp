// The command-line tool never takes the windows.
#include "ui/shell/Window.h"
