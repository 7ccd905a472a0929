#include "cli/Assignments.h"

#include <algorithm>
#include <vector>

#include "core/fleet/Plan.h"
#include "core/lang/Message_Text.h"
#include "core/params/Check_Parameters.h"
#include "core/params/Par_Gen.h"
#include "core/text/Str_Util.h"

namespace {

// The DeviceNet sizes follow from the device and the DALI selection.
bool Settable(int field) { return Parameter_Of(field).Settable; }

// The element a mistyped name most probably means, or -1: the one element of a
// sheet column named so ("Baudrate", "Node"), the one element that holds the
// name ("IP4", "baud"), or the nearest by letters, a few letters off at most.
int Probably_Meant_Element(const std::string& typed) {
  int in_column = -1, in_columns = 0, meant = -1, holding = -1, holders = 0;
  size_t best = 0;
  const std::string lower = Lower_Ascii(typed);
  for (int field = 0; field < Pg::Count; ++field) {
    const std::string name = Par_Gen_Name(field);
    if (Settable(field) && Same_Text_Ascii_Ci(typed, Plan_Column_Name(Plan_Column_Of_Field(field)))) {
      in_column = field;
      ++in_columns;
    }
    if (lower.size() >= 3 && Lower_Ascii(name).find(lower) != std::string::npos) {
      holding = field;
      ++holders;
    }
    const size_t d = Edit_Distance_Ci(typed, name);
    if (d <= std::max<size_t>(1, name.size() / 3) && (meant < 0 || d < best)) {
      meant = field;
      best = d;
    }
  }
  if (in_columns == 1) return in_column;
  return holders == 1 ? holding : meant;
}

}  // namespace

std::string Settable_Elements_Help() {
  // By the sheet's column each element belongs to, in file order.
  std::string help = "ELEMENT is one of these elements of ParGen.xml (by the site sheet's column):";
  Plan_Column last = Plan_Column::Count;
  std::vector<std::string> derived;
  for (const Parameter& p : Parameter_Table) {
    if (!p.Settable) {
      derived.emplace_back(p.Name);
      continue;
    }
    const Plan_Column column = Plan_Column_Of_Field(p.Field);
    if (column != last) {
      const std::string name = Plan_Column_Name(column);
      help += "\n  " + name + std::string(name.size() < 14 ? 14 - name.size() : 1, ' ');
      last = column;
    } else {
      help += " ";
    }
    help += p.Name;
    for (int k = 0; k < p.Item_Count; ++k)
      help += std::string(k == 0 ? " (" : k + 1 < p.Item_Count ? ", " : " or ") + p.Items[k] + (k + 1 == p.Item_Count ? ")" : "");
  }
  for (size_t k = 0; k < derived.size(); ++k) help += (k == 0 ? "\n" : k + 1 < derived.size() ? ", " : " and ") + derived[k];
  return help + " follow from the device and the DALI selection.";
}

Ending Parse_Changes(const std::vector<std::string>& assignments, Par_Gen_Changes& changes) {
  for (const std::string& a : assignments) {
    const size_t eq = a.find('=');
    const int field = eq == std::string::npos ? -1 : Find_Par_Gen_Field(a.substr(0, eq));
    if (field < 0) {
      const int meant = eq == std::string::npos ? -1 : Probably_Meant_Element(a.substr(0, eq));
      return Ending::Usage(Text_Of(meant < 0 ? Message(Msg_Element_Unknown, {a})
                                             : Message(Msg_Element_Did_You_Mean, {a, Par_Gen_Name(meant)})));
    }
    if (!Settable(field)) return Ending::Usage(Text_Of(Message(Msg_Element_Not_Settable, {Par_Gen_Name(field)})));
    changes.emplace_back(field, Stored_Value(field, a.substr(eq + 1)));
  }
  return Ending::Done();
}
