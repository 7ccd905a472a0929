/*
 * Refuses a parameter set that holds a bad value, and warns about addresses that pass the checks
 * yet cannot work. First_Failing fixes the order of the range checks: Controllo_Dati reports its
 * entry bare, while Check_Parameters tests storable text, flags and bit rate before it and adds
 * the element's name, which Refused_Field later turns back into a field. Address_Warnings relies
 * on values that Check_Parameters has accepted, since it does not look for bad text itself.
 */
#include "core/params/Controllo_Dati.h"

#include "core/text/IPv4.h"
#include "core/text/Str_Util.h"
#include "core/text/Entries.h"
#include "core/program/Identity.h"

namespace {

bool In_Range(const std::string& text, int low, int high) {
  // A text that is no integer becomes -1, below the 0 at which the callers' ranges start, so it
  // fails like a number out of range.
  const int32_t v = Str_To_Int_Def(text, -1);
  return v >= low && v <= high;
}

// The field a Controllo_Dati entry is about.
int Field_Of_Entry(int entry) {
  // Counts on an address's four entries, and its four fields, being consecutive: Msg_IP_Byte_Range
  // + 2 gives MTCPs_IP3.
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
  // With the gateway off its bytes go unread, so a "300" left in one refuses nothing.
  if (gateway_enabled)
    for (int i = 0; i < 4; ++i)
      if (!In_Range(f[Pg::MTCPs_GAT1 + i], 0, 255)) return Msg_Gateway_Byte_Range + i;
  const std::string& port = f[Pg::DALI_CONSOLE_PORT];
  // Device_Application_Port is refused with the same entry as a port out of range, such as 65536.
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
  // Flags come before the ranges, because MTCPs_EN_GAT decides whether the gateway bytes are
  // checked.
  for (const int flag : {Pg::MTCPs_EN_GAT, Pg::DALI_ENABLE_DALI_2})
    if (v[flag] != "0" && v[flag] != "1") return Refused(Msg_Flag_Takes_0_Or_1, flag);
  const std::string& baud = v[Pg::DNETS_BAUDRATE];
  if (baud != "0" && baud != "1" && baud != "2") return Refused(Msg_Baud_Rate_Names, Pg::DNETS_BAUDRATE);
  if (const int entry = First_Failing(v, Flag_On(v[Pg::MTCPs_EN_GAT])); entry != 0)
    return Refused(entry, Field_Of_Entry(entry));
  return Result<>::Success();
}

int Refused_Field(const Outcome& refused) {
  // Refused_In_File puts the file first and the refusal second, so the inner message is taken out
  // before its first argument is read as an element name. A refusal without arguments, as
  // Controllo_Dati gives, yields -1.
  const Message& why = refused.Why().Entry() == Msg_In_File && refused.Why().Args().size() == 2
                           ? refused.Why().Args()[1]
                           : refused.Why();
  return why.Args().empty() ? -1 : Find_Par_Gen_Field(why.Args().front().Text());
}

Result<> Refused_In_File(const std::string& file, const Outcome& refused) {
  return Result<>::Failure(Message(Msg_In_File, {file, refused.Why()}), Failure_Kind::Refused);
}

std::string Stored_Value(int field, const std::string& typed) {
  // " 250k " becomes "250K", position 1, and is stored as "1". A text that names no item is
  // returned as typed, for Check_Parameters to judge.
  if (field == Pg::DNETS_BAUDRATE)
    for (int k = 0; k < 3; ++k)
      if (Upper_Ascii(Trim(typed)) == Baud_Rate_Items[k]) return std::to_string(k);
  return typed;
}

uint32_t Address_Of(const Par_Gen_Texts& v, int first) {
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n = n << 8 | static_cast<uint32_t>(Str_To_Int_Def(v[first + i], 0) & 0xFF);
  return n;
}

std::vector<Parameter_Warning> Address_Warnings(const Par_Gen_Texts& v) {
  std::vector<Parameter_Warning> out;
  const uint32_t ip = Address_Of(v, Pg::MTCPs_IP1), mask = Address_Of(v, Pg::MTCPs_SUB1);
  const bool contiguous = (~mask & (~mask + 1)) == 0;  // ones, then zeros only
  int reason = 0;
  if (ip == 0) reason = Msg_Address_All_Zero;
  else if (ip == 0xFFFFFFFFu) reason = Msg_Address_Broadcast;
  else if (ip >> 24 == 0) reason = Msg_Address_Zero_Net;
  else if (ip >> 24 == 127) reason = Msg_Address_Loopback;
  else if (ip >> 28 == 0xE) reason = Msg_Address_Multicast;
  else if (contiguous && mask != 0 && ~mask > 1 && (ip & ~mask) == 0) reason = Msg_Address_Network;
  else if (contiguous && mask != 0 && ~mask > 1 && (ip & ~mask) == ~mask) reason = Msg_Address_Subnet_Broadcast;
  if (reason) out.push_back({Pg::MTCPs_IP1, Message(Msg_Warn_Address, {IPv4_Text(ip), Message(reason)})});
  if (!contiguous) out.push_back({Pg::MTCPs_SUB1, Message(Msg_Warn_Mask, {IPv4_Text(mask)})});
  if (Flag_On(v[Pg::MTCPs_EN_GAT])) {
    const uint32_t gateway = Address_Of(v, Pg::MTCPs_GAT1);
    // Equality is tested first, because the converter's own address always lies in its subnet and
    // would pass the other test.
    if (gateway == ip)
      out.push_back({Pg::MTCPs_GAT1, Message(Msg_Warn_Gateway_Own, {IPv4_Text(gateway)})});
    else if ((gateway & mask) != (ip & mask))
      out.push_back({Pg::MTCPs_GAT1, Message(Msg_Warn_Gateway_Outside, {IPv4_Text(gateway), IPv4_Text(ip & mask), IPv4_Text(mask)})});
  }
  return out;
}
