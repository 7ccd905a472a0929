/*
 * Builds the JSON pieces that commands share and writes a finished document as one line.
 */
#include "cli/Json_Output.h"

Json_Value Json_Parameters(const Par_Gen_Texts& values) {
  Json_Value out = Json_Value::object();
  for (int i = 0; i < Pg::Count; ++i) out[Par_Gen_Name(i)] = values[i];
  return out;
}

Json_Value Json_Devices(const DALI_Selection& selection) {
  // Starts as an array so that an empty selection gives [], not null; devices 0 and 3 give [0,3].
  Json_Value out = Json_Value::array();
  for (int n = 0; n < DALI_Devices; ++n)
    if (selection[static_cast<size_t>(n)]) out.push_back(n);
  return out;
}

std::string Json_Line(const Json_Value& doc) {
  return doc.dump(-1, ' ', false, Json_Value::error_handler_t::replace) + "\n";
}
