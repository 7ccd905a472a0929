#include "core/params/Check_Parameters.h"

#include <algorithm>

#include "core/text/IPv4.h"
#include "core/text/Str_Util.h"
#include "core/text/Entries.h"
#include "core/program/Identity.h"

namespace {

// The fields with a range, in the editor's order of steps.
const std::vector<const Parameter*>& Ranges_In_Steps() {
  static const std::vector<const Parameter*> ranges = [] {
    std::vector<const Parameter*> r;
    for (const Parameter& p : Parameter_Table)
      if (p.Check.Has_Range) r.push_back(&p);
    std::stable_sort(r.begin(), r.end(), [](const Parameter* a, const Parameter* b) { return a->Check.Step < b->Check.Step; });
    return r;
  }();
  return ranges;
}

bool In_Range(const std::string& text, const Parameter::Range_Check& c) {
  const int32_t v = Str_To_Int_Def(text, -1);
  return v >= c.Low && v <= c.High && v != c.Except;
}

// The first field whose range fails, or nullptr.
const Parameter* First_Failing(const Par_Gen_Texts& f) {
  for (const Parameter* p : Ranges_In_Steps()) {
    if (p->Check.Only_When_On >= 0 && !Flag_On(f[p->Check.Only_When_On])) continue;
    if (!In_Range(f[p->Field], p->Check)) return p;
  }
  return nullptr;
}

Result<> Refused(int entry, int field) {
  return Result<>::Failure(Message(entry, {Par_Gen_Name(field)}), Failure_Kind::Refused);
}

}  // namespace

Result<> Check_Ranges(const Par_Gen_Texts& f) {
  const Parameter* failing = First_Failing(f);
  return failing ? Result<>::Failure(Message(failing->Check.Range_Entry), Failure_Kind::Refused) : Result<>::Success();
}

Result<> Check_Parameters(const Par_Gen_Texts& v) {
  // Only what an XML file can hold: the next reading must find the same value.
  for (int i = 0; i < Pg::Count; ++i)
    if (!Is_Xml_Storable(v[i])) return Refused(Msg_Value_Not_Storable, i);
  for (const Parameter& p : Parameter_Table)
    if (p.Shape == Par_Shape::Flag && !Is_Stored_Flag(v[p.Field])) return Refused(Msg_Flag_Takes_0_Or_1, p.Field);
  for (const Parameter& p : Parameter_Table)
    if (p.Shape == Par_Shape::Choice && List_Position(v[p.Field], p.Item_Count) < 0) return Refused(Msg_Baud_Rate_Names, p.Field);
  if (const Parameter* failing = First_Failing(v))
    return Refused(failing->Check.Range_Entry, failing->Field);
  return Result<>::Success();
}

int Refused_Field(const Outcome& refused) {
  const Message& why = refused.Why().Entry() == Msg_In_File && refused.Why().Args().size() == 2
                           ? refused.Why().Args()[1]
                           : refused.Why();
  return why.Args().empty() ? -1 : Find_Par_Gen_Field(why.Args().front().Text());
}

Result<> Refused_In_File(const std::string& file, const Outcome& refused) {
  return Result<>::Failure(Message(Msg_In_File, {file, refused.Why()}), Failure_Kind::Refused);
}

std::string Stored_Value(int field, const std::string& typed) {
  const Parameter& p = Parameter_Of(field);
  if (p.Shape == Par_Shape::Choice)
    for (int k = 0; k < p.Item_Count; ++k)
      if (Upper_Ascii(Trim(typed)) == p.Items[k]) return std::to_string(k);
  return typed;
}

std::string Shown_Value(int field, const std::string& stored) {
  const Parameter& p = Parameter_Of(field);
  if (p.Shape != Par_Shape::Choice) return stored;
  const int position = List_Position(stored, p.Item_Count);
  return position >= 0 ? p.Items[position] : stored;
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
    if (gateway == ip)
      out.push_back({Pg::MTCPs_GAT1, Message(Msg_Warn_Gateway_Own, {IPv4_Text(gateway)})});
    else if ((gateway & mask) != (ip & mask))
      out.push_back({Pg::MTCPs_GAT1, Message(Msg_Warn_Gateway_Outside, {IPv4_Text(gateway), IPv4_Text(ip & mask), IPv4_Text(mask)})});
  }
  return out;
}
