#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/lang/Lang.h"
#include "core/system/File_Read.h"
#include "core/system/Paths.h"

// The developers' page lists every text the program adds to the catalogue
// beyond the windows' own blocks, with its English; translators work from that
// table, so it must say what Default_Texts.cpp holds.

namespace {

// The windows' own blocks: each window's texts, which the table leaves out.
struct Entry_Range {
  int First;
  int Last;
};
constexpr Entry_Range Window_Blocks[] = {
    {0, 32}, {100, 110}, {200, 207}, {300, 321}, {400, 599}, {600, 784}, {800, 837}, {1200, 1293},
};

bool In_Window_Block(int entry) {
  for (const Entry_Range& block : Window_Blocks)
    if (entry >= block.First && entry <= block.Last) return true;
  return false;
}

struct Table_Row {
  int Line = 0;
  std::string English;
  std::string Where;
};

// The cells of a Markdown table row, "\|" read as a bar within a cell.
std::vector<std::string> Cells_Of(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (line[i] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  for (std::string& c : cells) {
    // One blank pads each side of a cell; the text itself may end in a blank.
    if (!c.empty() && c.front() == ' ') c.erase(0, 1);
    if (!c.empty() && c.back() == ' ') c.pop_back();
  }
  return cells;
}

bool All_Digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The rows of the section "Catalogue entries" (up to the next heading), by entry.
std::map<int, Table_Row> Read_Table(const std::string& page, std::vector<std::string>& faults) {
  std::map<int, Table_Row> rows;
  std::istringstream in(page);
  std::string line;
  bool inside = false;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#", 0) == 0) {
      inside = line == "## Catalogue entries";
      continue;
    }
    if (!inside || line.rfind("| ", 0) != 0) continue;
    const std::vector<std::string> cells = Cells_Of(line);
    if (cells.empty() || !All_Digits(cells[0])) continue;  // the heading and its rule
    const int entry = std::stoi(cells[0]);
    if (cells.size() != 3) {
      faults.push_back("line " + std::to_string(number) + ": the row of entry " + cells[0] +
                       " needs three cells (entry, English, where), not " + std::to_string(cells.size()));
      continue;
    }
    if (rows.count(entry) != 0) {
      faults.push_back("line " + std::to_string(number) + ": entry " + cells[0] + " is in the table twice (also line " +
                       std::to_string(rows[entry].Line) + "): keep one row");
      continue;
    }
    rows[entry] = {number, cells[1], cells[2]};
  }
  return rows;
}

// The cell that a text takes in the table.
std::string As_Cell(const std::string& text) {
  std::string cell;
  for (char c : text) {
    if (c == '|') cell += '\\';
    cell += c;
  }
  return cell;
}

// What the page's table gets wrong against Catalogue, each fault saying the row to add or mend.
std::vector<std::string> Table_Faults(const std::string& page, const std::map<int, std::string>& catalogue) {
  std::vector<std::string> faults;
  const std::map<int, Table_Row> rows = Read_Table(page, faults);
  if (rows.empty()) faults.push_back("there is no table under \"## Catalogue entries\"");
  for (const auto& [entry, english] : catalogue) {
    if (In_Window_Block(entry)) continue;
    const auto row = rows.find(entry);
    if (row == rows.end()) {
      faults.push_back("entry " + std::to_string(entry) + " is missing: add the row | " + std::to_string(entry) + " | " +
                       As_Cell(english) + " | (where it shows) |");
    } else if (row->second.English != english) {
      faults.push_back("line " + std::to_string(row->second.Line) + ": mend the English of entry " +
                       std::to_string(entry) + " to | " + As_Cell(english) + " | (the table says | " +
                       As_Cell(row->second.English) + " |)");
    } else if (row->second.Where.empty()) {
      faults.push_back("line " + std::to_string(row->second.Line) + ": entry " + std::to_string(entry) +
                       " says nothing in its third cell: say where it shows");
    }
  }
  for (const auto& [entry, row] : rows) {
    if (catalogue.count(entry) == 0)
      faults.push_back("line " + std::to_string(row.Line) + ": entry " + std::to_string(entry) +
                       " has no text in src/core/lang/Default_Texts.cpp: remove the row, or add the entry there");
    else if (In_Window_Block(entry))
      faults.push_back("line " + std::to_string(row.Line) + ": entry " + std::to_string(entry) +
                       " is a window's own text, which the table leaves out: remove the row");
  }
  return faults;
}

TEST(Catalogue_Table, SaysWhatTheCatalogueHolds) {
  const Result<std::string> read = Read_Bounded_File(To_Path(CX_DEVELOPER_PAGE), Config_File_Limit);
  ASSERT_TRUE(read.Ok()) << CX_DEVELOPER_PAGE;
  std::map<int, std::string> catalogue;
  for (size_t i = 0; i < Default_Texts_Count; ++i) catalogue[Default_Texts[i].Entry] = Default_Texts[i].Text;
  const std::vector<std::string> faults = Table_Faults(read.Value(), catalogue);
  std::string said;
  for (const std::string& fault : faults) said += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << CX_DEVELOPER_PAGE << ", section \"Catalogue entries\":" << said;
}

// The check itself: each way the table can drift is named with the row to write.
TEST(Catalogue_Table, NamesTheRowToAddOrMend) {
  const std::string page =
      "# Page\n"
      "| 1500 | not in the section | x |\n"
      "## Catalogue entries\n"
      "| entry | English | where |\n"
      "|---|---|---|\n"
      "| 1501 | a \\| b  | kept: a bar and a trailing blank |\n"
      "| 1502 | old words | x |\n"
      "| 1503 | gone | x |\n"
      "| 1504 | twice | x |\n"
      "| 1504 | twice | x |\n"
      "| 15 | a window's | x |\n"
      "| 1505 | nowhere |  |\n"
      "## Layout\n"
      "| 1506 | after the section | x |\n";
  const std::map<int, std::string> catalogue = {{15, "New"},  {1500, "first"}, {1501, "a | b "}, {1502, "new words"},
                                                {1504, "twice"}, {1505, "nowhere"}, {1506, "later"}};
  const std::vector<std::string> expected = {
      "line 10: entry 1504 is in the table twice (also line 9): keep one row",
      "entry 1500 is missing: add the row | 1500 | first | (where it shows) |",
      "line 7: mend the English of entry 1502 to | new words | (the table says | old words |)",
      "line 12: entry 1505 says nothing in its third cell: say where it shows",
      "entry 1506 is missing: add the row | 1506 | later | (where it shows) |",
      "line 11: entry 15 is a window's own text, which the table leaves out: remove the row",
      "line 8: entry 1503 has no text in src/core/lang/Default_Texts.cpp: remove the row, or add the entry there",
  };
  EXPECT_EQ(Table_Faults(page, catalogue), expected);
}

}  // namespace
