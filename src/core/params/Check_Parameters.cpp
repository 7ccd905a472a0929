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

// "125K, 250K or 500K": a choice's items as its rule lists them.
Message Items_Listed(const Parameter& p) {
  if (p.Item_Count < 2) return Message::Verbatim(p.Item_Count ? p.Items[0] : "");
  std::string first;
  for (int k = 0; k + 1 < p.Item_Count; ++k) first += (k ? ", " : "") + std::string(p.Items[k]);
  return Message(Msg_Rule_Last_Item, {first, p.Items[p.Item_Count - 1]});
}

}  // namespace

Message Field_Name(int field, Field_Terms terms) {
  const Parameter& p = Parameter_Of(field);
  Message whole;
  switch (terms) {
    case Field_Terms::Element: return Message::Verbatim(p.Name);
    case Field_Terms::Sheet:
      if (p.Column == Sheet_Column::None) return Message::Verbatim(p.Name);
      whole = Message::Verbatim(Sheet_Column_Name(p.Column));
      break;
    case Field_Terms::Caption: whole = Message(p.Record_Label); break;
  }
  // An octet is one of the four numbers its address shows as one.
  return p.Shape == Par_Shape::Octet ? Message(Msg_Address_Byte, {whole, std::to_string(p.Part + 1)}) : whole;
}

Message Field_Rule(int field, Field_Terms terms) {
  const Parameter& p = Parameter_Of(field);
  const Message name = Field_Name(field, terms);
  if (p.Shape == Par_Shape::Flag) return Message(Msg_Flag_Takes_0_Or_1, {name});
  if (p.Shape == Par_Shape::Choice) return Message(Msg_Rule_Items, {name, Items_Listed(p)});
  if (!p.Check.Has_Range) return {};
  const std::string low = std::to_string(p.Check.Low), high = std::to_string(p.Check.High);
  if (p.Check.Except >= 0) return Message(Msg_Rule_Range_Except, {name, low, high, std::to_string(p.Check.Except)});
  return Message(Msg_Rule_Range, {name, low, high});
}

Result<> Check_Ranges(const Par_Gen_Texts& f) {
  const Parameter* failing = First_Failing(f);
  return failing ? Result<>::Failure(Message(failing->Check.Range_Entry), Failure_Kind::Refused) : Result<>::Success();
}

Parameter_Refusal First_Refusal(const Par_Gen_Texts& v, Field_Terms terms) {
  // Only what an XML file can hold: the next reading must find the same value.
  for (int i = 0; i < Pg::Count; ++i)
    if (!Is_Xml_Storable(v[i])) return {i, Message(Msg_Value_Not_Storable, {Field_Name(i, terms)})};
  for (const Parameter& p : Parameter_Table)
    if (p.Shape == Par_Shape::Flag && !Is_Stored_Flag(v[p.Field])) return {p.Field, Field_Rule(p.Field, terms)};
  for (const Parameter& p : Parameter_Table)
    if (p.Shape == Par_Shape::Choice && List_Position(v[p.Field], p.Item_Count) < 0)
      return {p.Field, Field_Rule(p.Field, terms)};
  // The editor's own sentence, then the rule in the caller's terms.
  if (const Parameter* failing = First_Failing(v))
    return {failing->Field,
            Message::Joined("%1\n%2", {Message(failing->Check.Range_Entry), Field_Rule(failing->Field, terms)})};
  return {};
}

Result<> Check_Parameters(const Par_Gen_Texts& v, Field_Terms terms) {
  Parameter_Refusal refused = First_Refusal(v, terms);
  if (refused.Field < 0) return Result<>::Success();
  return Result<>::Failure(std::move(refused.Why), Failure_Kind::Refused);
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
