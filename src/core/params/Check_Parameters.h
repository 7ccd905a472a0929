#pragma once

#include <string>
#include <vector>

#include "core/params/Par_Gen.h"
#include "core/text/Result.h"

// The ranges of the editor's fields (Parameter_Table's Check), in the editor's
// order of steps: Refused with the catalogue entry of the first that fails. A
// range that depends on a flag (the gateway bytes) is checked only when Fields
// hold that flag on.
Result<> Check_Ranges(const Par_Gen_Texts& fields);

// How a refusal names the field it is about: by its element of ParGen.xml
// (set, copy, a file), by its sheet's column (a plan's row: "Baudrate", "IP,
// byte 4 of 4"), or by its caption (the editor: "IP address, byte 4 of 4").
enum class Field_Terms { Element, Sheet, Caption };
Message Field_Name(int field, Field_Terms terms);
// The rule a field's value keeps, from its row of Parameter_Table, naming the
// field in Terms: "Node takes a whole number from 0 to 63", "Baudrate takes
// 125K, 250K or 500K", "DALI2 takes 0 or 1". Empty for a field the checks
// leave alone (the sizes that follow from the device and the selection).
Message Field_Rule(int field, Field_Terms terms);

// The first value a parameter set may not hold: its field, and why.
struct Parameter_Refusal {
  int Field = -1;  // -1: none is refused
  Message Why;
};
// The one check of a parameter set, wherever its values come from: the editor,
// the command-line tool's set and copy, a plan's row, a file about to become an
// image. A text the file cannot store, a flag other than 0 or 1, a choice other
// than a position of its list (said by its rule), then the ranges in the
// editor's order (their entry, and their rule on a second line).
Parameter_Refusal First_Refusal(const Par_Gen_Texts& values, Field_Terms terms = Field_Terms::Element);
// The same as a result: Refused with the first refusal's message.
Result<> Check_Parameters(const Par_Gen_Texts& values, Field_Terms terms = Field_Terms::Element);
// A refusal of a value that File holds: the same, naming the file.
Result<> Refused_In_File(const std::string& file, const Outcome& refused);

// A value as a person types it (ELEMENT=TEXT, a plan's cell) in the form the
// file keeps: a choice (the bit rate) may be given by its item's name, in any case.
std::string Stored_Value(int field, const std::string& typed);
// A value as a person reads it (a sheet's cell, the record): a choice by its
// item's name, or as it stands where it selects none; anything else as stored.
std::string Shown_Value(int field, const std::string& stored);

// What the checks let pass but leaves the converter unreachable: an address
// that no host may take (0.0.0.0, 255.255.255.255, its subnet's network or
// broadcast address, multicast, loopback, 0.x), a mask that is not contiguous,
// a gateway outside the subnet or at the converter's own address. For values
// that Check_Parameters accepts; each warning names the first field to mend.
struct Parameter_Warning {
  int Field;
  Message Text;
};
std::vector<Parameter_Warning> Address_Warnings(const Par_Gen_Texts& values);

// The converter's address, mask or gateway from First (MTCPs_IP1, MTCPs_SUB1,
// MTCPs_GAT1) as one number, for values that Check_Parameters accepts.
uint32_t Address_Of(const Par_Gen_Texts& values, int first);
