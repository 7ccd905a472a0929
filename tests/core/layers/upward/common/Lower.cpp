// A lower layer reaching up: the layer check must refuse this file.
#include "fleet/Higher.h"
