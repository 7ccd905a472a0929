// The shared widgets know no window.
#include "ui/params/UParGen.h"
