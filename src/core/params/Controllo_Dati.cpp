#include "params/Controllo_Dati.h"

#include "common/Str_Util.h"

namespace {

bool In_Range(const std::string& text, int low, int high) {
  const int32_t v = Str_To_Int_Def(text, -1);
  return v >= low && v <= high;
}

}  // namespace

int Controllo_Dati(const Par_Gen_Texts& f, bool gateway_enabled) {
  for (int i = 0; i < 4; ++i)
    if (!In_Range(f[Pg::MTCPs_IP1 + i], 0, 255)) return 469 + i;
  for (int i = 0; i < 4; ++i)
    if (!In_Range(f[Pg::MTCPs_SUB1 + i], 0, 255)) return 473 + i;
  if (gateway_enabled)
    for (int i = 0; i < 4; ++i)
      if (!In_Range(f[Pg::MTCPs_GAT1 + i], 0, 255)) return 477 + i;
  const std::string& port = f[Pg::DALI_CONSOLE_PORT];
  if (!In_Range(port, 0, 65535) || Str_To_Int_Def(port, -1) == 10000) return 466;
  if (!In_Range(f[Pg::DNETS_ID_DEV], 0, 63)) return 1261;
  return 0;
}
