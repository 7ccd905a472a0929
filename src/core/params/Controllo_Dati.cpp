#include "params/Controllo_Dati.h"

#include "text/Str_Util.h"
#include "text/Entries.h"
#include "shell/Identity.h"

namespace {

bool In_Range(const std::string& text, int low, int high) {
  const int32_t v = Str_To_Int_Def(text, -1);
  return v >= low && v <= high;
}

// The field a Controllo_Dati entry is about.
int Field_Of_Entry(int entry) {
  if (entry >= Msg_IP_Byte_Range && entry < Msg_IP_Byte_Range + 4) return Pg::MTCPs_IP1 + (entry - Msg_IP_Byte_Range);
  if (entry >= Msg_Mask_Byte_Range && entry < Msg_Mask_Byte_Range + 4) return Pg::MTCPs_SUB1 + (entry - Msg_Mask_Byte_Range);
  if (entry >= Msg_Gateway_Byte_Range && entry < Msg_Gateway_Byte_Range + 4)
    return Pg::MTCPs_GAT1 + (entry - Msg_Gateway_Byte_Range);
  if (entry == Msg_Console_Port_Range) return Pg::DALI_CONSOLE_PORT;
  return Pg::DNETS_ID_DEV;
}

// The entry of the first field that fails, or 0.
int First_Failing(const Par_Gen_Texts& f, bool gateway_enabled) {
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

Result<> Refused(int entry, int field) {
  return Result<>::Failure(Message(entry, {Par_Gen_Name(field)}), Failure_Kind::Refused);
}

}  // namespace

Result<> Controllo_Dati(const Par_Gen_Texts& f, bool gateway_enabled) {
  const int entry = First_Failing(f, gateway_enabled);
  return entry == 0 ? Result<>::Success() : Result<>::Failure(Message(entry), Failure_Kind::Refused);
}

Result<> Check_Parameters(const Par_Gen_Texts& v) {
  // Only what an XML file can hold: the next reading must find the same value.
  for (int i = 0; i < Pg::Count; ++i)
    if (!Is_Xml_Storable(v[i])) return Refused(Msg_Value_Not_Storable, i);
  for (const int flag : {Pg::MTCPs_EN_GAT, Pg::DALI_ENABLE_DALI_2})
    if (v[flag] != "0" && v[flag] != "1") return Refused(Msg_Flag_Takes_0_Or_1, flag);
  const std::string& baud = v[Pg::DNETS_BAUDRATE];
  if (baud != "0" && baud != "1" && baud != "2") return Refused(Msg_Baud_Rate_Names, Pg::DNETS_BAUDRATE);
  if (const int entry = First_Failing(v, v[Pg::MTCPs_EN_GAT] == "1"); entry != 0)
    return Refused(entry, Field_Of_Entry(entry));
  return Result<>::Success();
}

int Refused_Field(const Outcome& refused) {
  const std::vector<Message>& args = refused.Why().Args();
  return args.empty() ? -1 : Find_Par_Gen_Field(args.front().Text());
}

std::string Stored_Value(int field, const std::string& typed) {
  if (field == Pg::DNETS_BAUDRATE)
    for (int k = 0; k < 3; ++k)
      if (Upper_Ascii(Trim(typed)) == Baud_Rate_Items[k]) return std::to_string(k);
  return typed;
}
