// A core folder named without its root says no layer: refused.
#include "fleet/Plan.h"
