#pragma once

#include <string>
#include <vector>

#include "core/params/Par_Gen.h"
#include "core/text/Message.h"

// The values a person reads as one: consecutive rows of Parameter_Table that
// share their record label and sheet column. An address is its four octets (with
// the flag that turns it on, for the gateway); any other field stands alone.
struct Parameter_Group {
  int First = 0;        // its first field
  int Count = 0;        // its fields, First to First + Count - 1
  int Octets[4] = {-1, -1, -1, -1};  // an address's fields by their Part, or -1
  int Switch = -1;      // the flag that turns the address on, or -1
  Sheet_Column Column = Sheet_Column::None;
  int Record_Label = 0;
  bool Is_Address() const { return Octets[0] >= 0; }
  // An address whose flag is off (the gateway not in use).
  bool Is_Off(const Par_Gen_Texts& values) const { return Switch >= 0 && !Flag_On(values[Switch]); }
};
const std::vector<Parameter_Group>& Parameter_Groups();
// The group a field belongs to, and the group a sheet's column shows.
const Parameter_Group& Group_Of_Field(int field);
const Parameter_Group& Group_Of_Column(Sheet_Column column);

// The group's value as a sheet shows it: an address dotted ("" where its flag is
// off), a choice by its item's name, anything else as stored.
std::string Group_Cell(const Parameter_Group& group, const Par_Gen_Texts& values);
// The group's value as the record and a window name it to a person: "none" for
// an address whose flag is off, "on" or "off" for a flag alone, else as Group_Cell.
Message Group_Reading(const Parameter_Group& group, const Par_Gen_Texts& values);
// A sheet's cell into the group's fields: an address takes four parts (empty:
// its flag off, where it has one), a choice may be named. Why not, or an empty message.
Message Put_Group_Cell(const Parameter_Group& group, const std::string& cell, Par_Gen_Texts& values);
