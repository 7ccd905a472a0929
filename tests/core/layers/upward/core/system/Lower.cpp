// A lower layer that reaches up: refused.
#include "core/fleet/Higher.h"
