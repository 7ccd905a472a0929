// A window reaches into another window: refused (windows talk through signals).
#include "ui/dali/UDALI_Access.h"
