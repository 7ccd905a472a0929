/*
 * Gives the same warnings as stderr lines or as a JSON list, [] when there are none.
 */
#include "cli/Warning_Lines.h"

#include <iostream>

#include "core/lang/Message_Text.h"

void Say_Warnings(const std::vector<Parameter_Warning>& warnings) {
  for (const Parameter_Warning& w : warnings) std::cerr << Message_Text(Msg_Warning_Line, {Text_Of(w.Text)}) << "\n";
}

Json_Value Json_Warnings(const std::vector<Parameter_Warning>& warnings) {
  Json_Value list = Json_Value::array();
  // The field carries the name Par_Gen_Name gives it, the same as the keys in Json_Parameters.
  for (const Parameter_Warning& w : warnings) list.push_back({{"field", Par_Gen_Name(w.Field)}, {"text", Text_Of(w.Text)}});
  return list;
}
