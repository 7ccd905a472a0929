#pragma once

#include "params/Par_Gen.h"

// Checks the editor's fields in their fixed order and returns the catalogue
// entry of the first that fails, or 0 when all pass. The gateway bytes are
// checked only when the gateway is enabled.
int Controllo_Dati(const Par_Gen_Texts& fields, bool gateway_enabled);
