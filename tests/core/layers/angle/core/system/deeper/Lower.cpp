// In angle brackets, from a folder below its layer: refused all the same.
#include <core/fleet/Plan.h>
