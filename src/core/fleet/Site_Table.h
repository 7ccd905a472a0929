#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/fleet/Converter_State.h"
#include "core/fleet/Plan.h"
#include "core/program/Comon_State.h"
#include "core/text/Result.h"
#include "core/update/Update_Log.h"

// One configuration as the site's table shows it: its values in the sheet's
// terms, what is wrong with its address, its last update and who writes it now.
// Read from its files alone, so rows can be read apart (off the interface
// thread, in any order) and then marked together (Mark_Shared_Addresses).

// A mark on one of the address cells: the column (IP, Mask or Gateway), what
// kind of fault it is and why.
struct Site_Mark {
  enum class Kind { Unreachable, Shared };
  Plan_Column Column = Plan_Column::IP;
  Kind What = Kind::Unreachable;
  Message Why;
};

struct Site_Row {
  std::string Name;
  // The first failure of reading ParGen.xml or DALI_Access.xml: the cells are then empty.
  Result<> Status = Result<>::Success();
  Sheet_Row Cells{};  // as plan export writes them (Name first)
  int Devices = 0;    // how many the DALI cell selects
  std::optional<uint32_t> Address;  // the converter's, when the files can be read
  std::vector<Site_Mark> Marks;     // an address that leaves it unreachable, one another converter gets too
  // The newest attempt of its update record; none when the record holds none
  // or cannot be read (Record_Status says why).
  std::optional<Update_Attempt> Last_Update;
  Result<> Record_Status = Result<>::Success();
  std::string Holder;  // who holds it to write it now ("" when nobody)
  Converter_State State;  // what the converter holds (State_Of)
};

// Reads the row of the configuration Name in St's PROJECTS.
Site_Row Read_Site_Row(const Comon_State& st, const std::string& name);

// Marks, on each row whose converter gets an address that another row's gets
// too, the others' names (as the editor warns of it before it saves). Marks of
// an earlier call go first, so rows kept from an earlier reading are marked anew.
void Mark_Shared_Addresses(std::vector<Site_Row>& rows);

// The DALI cell with its count in front: "12: 0-9 20 21" ("0" when none).
std::string Devices_Cell(const Site_Row& row);
