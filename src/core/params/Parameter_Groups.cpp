/*
 * Gathers the rows of Parameter_Table into the values a person reads as one, and converts each
 * between its fields and a single cell. The groups are built once, and the lookups return
 * references into that list. Group_Cell and Put_Group_Cell mirror each other: an address whose
 * flag is off shows as an empty cell, and an empty cell turns the flag off.
 */
#include "core/params/Parameter_Groups.h"

#include "core/params/Check_Parameters.h"
#include "core/text/IPv4.h"

const std::vector<Parameter_Group>& Parameter_Groups() {
  static const std::vector<Parameter_Group> groups = [] {
    std::vector<Parameter_Group> out;
    for (const Parameter& p : Parameter_Table) {
      // Only neighbouring rows are joined, so a group's rows must stay together in the table. The
      // gateway's five rows give First and Switch MTCPs_EN_GAT, Count 5 and the four MTCPs_GAT
      // fields as Octets.
      if (out.empty() || out.back().Record_Label != p.Record_Label) {
        out.emplace_back();
        out.back().First = p.Field;
        out.back().Column = p.Column;
        out.back().Record_Label = p.Record_Label;
      }
      Parameter_Group& g = out.back();
      ++g.Count;
      if (p.Shape == Par_Shape::Octet) g.Octets[p.Part] = p.Field;
      // Set for a lone flag as well and cleared below; otherwise Is_Off would make DALI2 at "0"
      // read as "none" instead of "off".
      if (p.Shape == Par_Shape::Flag) g.Switch = p.Field;
    }
    // A flag that stands alone switches nothing.
    for (Parameter_Group& g : out)
      if (!g.Is_Address()) g.Switch = -1;
    return out;
  }();
  return groups;
}

const Parameter_Group& Group_Of_Field(int field) {
  for (const Parameter_Group& g : Parameter_Groups())
    if (field >= g.First && field < g.First + g.Count) return g;
  return Parameter_Groups().front();  // every field has its group (Parameter_Table's test)
}

const Parameter_Group& Group_Of_Column(Sheet_Column column) {
  for (const Parameter_Group& g : Parameter_Groups())
    if (g.Column == column) return g;
  return Parameter_Groups().front();  // every column shows a group (Parameter_Table's test)
}

std::string Group_Cell(const Parameter_Group& g, const Par_Gen_Texts& v) {
  if (!g.Is_Address()) return Shown_Value(g.First, v[g.First]);
  if (g.Is_Off(v)) return "";
  std::string text;
  for (int i = 0; i < 4; ++i) text += (i ? "." : "") + v[g.Octets[i]];
  return text;
}

Message Group_Reading(const Parameter_Group& g, const Par_Gen_Texts& v) {
  if (g.Is_Off(v)) return Message(Msg_Report_None);
  if (!g.Is_Address() && Parameter_Of(g.First).Shape == Par_Shape::Flag)
    return Message(Flag_On(v[g.First]) ? Msg_Report_On : Msg_Report_Off);
  return Message::Verbatim(Group_Cell(g, v));
}

Message Put_Group_Cell(const Parameter_Group& g, const std::string& cell, Par_Gen_Texts& v) {
  if (!g.Is_Address()) {
    v[g.First] = Stored_Value(g.First, cell);
    return {};
  }
  // The octets keep their old values here. An address without a flag cannot be turned off, so its
  // empty cell goes on to the split.
  if (g.Switch >= 0 && cell.empty()) {
    v[g.Switch] = Flag_Text(false);
    return {};
  }
  // Split into a local array first, so a cell that is refused leaves the fields untouched.
  std::string parts[4];
  if (!Split_Dotted(cell, parts)) return Message(Sheet_Column_Table[static_cast<int>(g.Column)].Not_Address_Entry);
  for (int i = 0; i < 4; ++i) v[g.Octets[i]] = parts[i];
  // Giving a gateway address also turns the gateway on.
  if (g.Switch >= 0) v[g.Switch] = Flag_Text(true);
  return {};
}
