/*
 * Turns configurations on disk into rows of the site's table, in two passes. The first reads one
 * configuration into one row and puts what goes wrong into that row instead of returning it, so a
 * folder that cannot be read still has its line. The second needs the finished list, because a
 * shared address shows only across rows; it works from the addresses stored in the rows and opens
 * no file.
 */
#include "core/fleet/Site_Table.h"

#include <algorithm>
#include <map>

#include "core/image/Configuration_Addresses.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/program/Projects.h"
#include "core/system/Paths.h"

Site_Row Read_Site_Row(const Comon_State& st, const std::string& name) {
  Site_Row row;
  row.Name = name;
  row.Cells[static_cast<int>(Plan_Column::Name)] = name;
  row.Holder = Configuration_Holder(st, name);
  // A folder swapped for a link since the listing is not read through.
  if (Message refused = Configuration_Refusal(st, name); !refused.Empty()) {
    row.State.Kind = State_Kind::Files_Refused;
    row.State.Why = refused;
    row.Status = Result<>::Failure(std::move(refused), Failure_Kind::Refused);
    return row;
  }
  const std::string dir = Join_Path(st.Dir_Projects, name);
  const Stated_Par_Gen stated = Read_Stated_Par_Gen(Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"));
  if (stated.Status.Failed()) {
    row.Status = stated.Status;
  } else {
    row.Cells = Sheet_Row_Of(name, stated.Values, stated.Selection);
    row.Devices = Count_Selected(stated.Selection);
    row.Address = Address_Of(stated.Values, Pg::MTCPs_IP1);
    for (const Parameter_Warning& w : Address_Warnings(stated.Values)) row.Marks.push_back({Plan_Column_Of_Field(w.Field), Site_Mark::Kind::Unreachable, w.Text});
  }
  // Each file and the record read once, for the cells and the state alike.
  Result<Record_Seen> seen = Record_Seen{};
  // Seen starts as a success, so the callback may use its value; only after the reading can a
  // failure replace it, and State_Of is then given that failure.
  const Result<> record = Each_Update_Attempt(dir, [&seen](const Update_Attempt& a) { seen.Value().Add(a); });
  if (!record.Ok()) row.Record_Status = record, seen = Result<Record_Seen>::Failure_Of(record);
  row.State = State_Of(st, name, stated, seen);
  // Newest is moved out of the record, so this comes after State_Of, which is handed the same
  // record.
  if (seen.Ok()) row.Last_Update = std::move(seen.Value().Newest);
  return row;
}

void Mark_Shared_Addresses(std::vector<Site_Row>& rows) {
  std::map<uint32_t, std::vector<size_t>> by_address;
  for (size_t k = 0; k < rows.size(); ++k) {
    std::vector<Site_Mark>& marks = rows[k].Marks;
    marks.erase(std::remove_if(marks.begin(), marks.end(), [](const Site_Mark& m) { return m.What == Site_Mark::Kind::Shared; }),
                marks.end());
    if (rows[k].Address) by_address[*rows[k].Address].push_back(k);
  }
  for (const auto& [address, sharing] : by_address) {
    // With rows 0, 2 and 5 at one address, row 2's mark names rows 0 and 5, in the table's order.
    if (sharing.size() < 2) continue;
    for (size_t k : sharing) {
      std::vector<std::string> others;
      for (size_t other : sharing)
        if (other != k) others.push_back(rows[other].Name);
      rows[k].Marks.push_back({Plan_Column::IP, Site_Mark::Kind::Shared, Shared_Address_Warning(address, others).Text});
    }
  }
}

std::string Devices_Cell(const Site_Row& row) {
  const std::string& list = row.Cells[static_cast<int>(Plan_Column::DALI)];
  return std::to_string(row.Devices) + (list.empty() ? "" : ": " + list);
}
