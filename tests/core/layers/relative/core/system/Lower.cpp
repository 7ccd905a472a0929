// Up and out of its folder, and into a higher layer: refused by where it leads.
#include "../fleet/Higher.h"
