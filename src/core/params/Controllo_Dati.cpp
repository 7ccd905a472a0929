#include "params/Controllo_Dati.h"

#include "common/Str_Util.h"
#include "lang/Entries.h"
#include "update/Ethernet_Update.h"

namespace {

bool In_Range(const std::string& text, int low, int high) {
  const int32_t v = Str_To_Int_Def(text, -1);
  return v >= low && v <= high;
}

}  // namespace

int Controllo_Dati(const Par_Gen_Texts& f, bool gateway_enabled) {
  for (int i = 0; i < 4; ++i)
    if (!In_Range(f[Pg::MTCPs_IP1 + i], 0, 255)) return Msg_IP_Byte_Range + i;
  for (int i = 0; i < 4; ++i)
    if (!In_Range(f[Pg::MTCPs_SUB1 + i], 0, 255)) return Msg_Mask_Byte_Range + i;
  if (gateway_enabled)
    for (int i = 0; i < 4; ++i)
      if (!In_Range(f[Pg::MTCPs_GAT1 + i], 0, 255)) return Msg_Gateway_Byte_Range + i;
  const std::string& port = f[Pg::DALI_CONSOLE_PORT];
  if (!In_Range(port, 0, 65535) || Str_To_Int_Def(port, -1) == Device_Application_Port) return Msg_Console_Port_Range;
  if (!In_Range(f[Pg::DNETS_ID_DEV], 0, 63)) return Msg_DeviceNet_ID_Range;
  return 0;
}
