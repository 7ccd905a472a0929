/*
 * Compares two Markdown pages with the built-in texts and turns each difference into a sentence
 * saying what to write. For_Each_Row hands over the table rows of one section; Read_Ranges and
 * Read_Table make ranges and entries of them, which Range_Faults and Table_Faults hold against the
 * catalogue. Range_Faults has to run first, because Table_Faults uses its ranges to tell a
 * window's entries from the program's own. Faults are collected rather than stopping at the first,
 * so one run names them all. The last two tests try the checks on small made-up pages.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/lang/Lang.h"
#include "core/system/File_Read.h"
#include "core/system/Paths.h"

// The translators' page gives the ranges of the catalogue, each a window's or
// the program's own; the developers' page lists every entry of the program's
// own with its English. Translators work from both, so they must say what
// Default_Texts.cpp holds.

namespace {

// Both ends belong to the range: 0 to 32 holds 0 and 32.
struct Entry_Range {
  int First;
  int Last;
  bool Window;  // a window's own texts, which the developers' table leaves out
};

// An entry outside the ranges counts as the program's own, so Table_Faults still asks for its row.
bool In_Window_Block(int entry, const std::vector<Entry_Range>& ranges) {
  for (const Entry_Range& range : ranges)
    if (range.Window && entry >= range.First && entry <= range.Last) return true;
  return false;
}

struct Table_Row {
  // Counted from 1 over the whole page, for use in the fault messages.
  int Line = 0;
  std::string English;
  std::string Where;
};

// The cells of a Markdown table row, "\|" read as a bar within a cell.
std::vector<std::string> Cells_Of(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  // Starts after the opening bar. A cell is stored when its closing bar comes, so anything after
  // the last bar is dropped.
  for (size_t i = 1; i < line.size(); ++i) {
    // Only a backslash directly before a bar is taken away; any other backslash stays in the text.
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
    // Tests for empty again, because a cell of a single blank is already empty by now. Only one
    // blank goes, so " a | b  " becomes "a | b " and keeps the blank that belongs to the text.
    if (!c.empty() && c.back() == ' ') c.pop_back();
  }
  return cells;
}

// Guards the calls to std::stoi, which throws on text without a number; for that reason an empty
// string is not digits.
bool All_Digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Calls Row with the cells and line number of each table row in Section (up to the next heading).
template <typename Row_Fn>
void For_Each_Row(const std::string& page, const std::string& section, Row_Fn row) {
  std::istringstream in(page);
  std::string line;
  bool inside = false;
  int number = 0;
  while (std::getline(in, line)) {
    // Counts lines outside the section too, so the number is the one an editor shows.
    ++number;
    // A page with Windows line ends leaves a carriage return here, and the heading would then not
    // match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A heading of any level ends the section, and the one sought must match as a whole line, with
    // its marks.
    if (line.rfind("#", 0) == 0) {
      inside = line == section;
      continue;
    }
    // The blank after the bar keeps out the rule under the heading, which begins "|---".
    if (inside && line.rfind("| ", 0) == 0) row(Cells_Of(line), number);
  }
}

// The ranges of the translators' section "The catalogue's ranges": rows
// "| 600 to 784 | window: DALI Access |" or "| 1500 to 1599 | program: ... |".
std::vector<Entry_Range> Read_Ranges(const std::string& page, std::vector<std::string>& faults) {
  std::vector<Entry_Range> ranges;
  For_Each_Row(page, "## The catalogue's ranges", [&](const std::vector<std::string>& cells, int number) {
    // A row that does not begin with a digit is passed over without a fault; one that does must be
    // written properly.
    if (cells.empty() || cells[0].empty() || cells[0][0] < '0' || cells[0][0] > '9') return;  // heading, rule
    const size_t to = cells[0].find(" to ");
    const bool window = cells.size() == 2 && cells[1].rfind("window: ", 0) == 0;
    const bool program = cells.size() == 2 && cells[1].rfind("program: ", 0) == 0;
    // The test for npos comes first because the cuts after it need a valid position. " to " is
    // four characters long: in "600 to 784" it is at 3, and the second number starts at 7.
    if (to == std::string::npos || !All_Digits(cells[0].substr(0, to)) || !All_Digits(cells[0].substr(to + 4)) ||
        (!window && !program)) {
      faults.push_back("line " + std::to_string(number) +
                       ": a range is written | FIRST to LAST | window: WHICH | or | FIRST to LAST | program: WHAT |");
      return;
    }
    ranges.push_back({std::stoi(cells[0].substr(0, to)), std::stoi(cells[0].substr(to + 4)), window});
  });
  return ranges;
}

// What the translators' ranges get wrong against Catalogue: an entry outside
// every range, or in two.
std::vector<std::string> Range_Faults(const std::string& page, const std::map<int, std::string>& catalogue,
                                      std::vector<Entry_Range>& ranges) {
  std::vector<std::string> faults;
  // Replaces whatever the caller's list held; badly written rows become faults and do not enter
  // it.
  ranges = Read_Ranges(page, faults);
  if (ranges.empty()) faults.push_back("there is no table under \"## The catalogue's ranges\"");
  for (const auto& entry : catalogue) {
    int in = 0;
    // Each comparison adds 0 or 1. With 0 to 32 and 30 to 40, entry 31 counts 2 and is a fault,
    // while 35 counts 1.
    for (const Entry_Range& range : ranges) in += entry.first >= range.First && entry.first <= range.Last;
    if (in != 1)
      faults.push_back("entry " + std::to_string(entry.first) + " lies in " + std::to_string(in) +
                       " of the ranges: give it one");
  }
  return faults;
}

// The rows of the section "Catalogue entries", by entry.
std::map<int, Table_Row> Read_Table(const std::string& page, std::vector<std::string>& faults) {
  std::map<int, Table_Row> rows;
  For_Each_Row(page, "## Catalogue entries", [&](const std::vector<std::string>& cells, int number) {
    if (cells.empty() || !All_Digits(cells[0])) return;  // the heading and its rule
    const int entry = std::stoi(cells[0]);
    if (cells.size() != 3) {
      faults.push_back("line " + std::to_string(number) + ": the row of entry " + cells[0] +
                       " needs three cells (entry, English, where), not " + std::to_string(cells.size()));
      return;
    }
    // The first row of an entry is kept and compared later; a repeated one is only reported, with
    // the line of the first.
    if (rows.count(entry) != 0) {
      faults.push_back("line " + std::to_string(number) + ": entry " + cells[0] + " is in the table twice (also line " +
                       std::to_string(rows[entry].Line) + "): keep one row");
      return;
    }
    rows[entry] = {number, cells[1], cells[2]};
  });
  return rows;
}

// The cell that a text takes in the table.
std::string As_Cell(const std::string& text) {
  // Undoes what Cells_Of does to bars: "a | b" becomes "a \| b". A row copied from a fault message
  // would otherwise split into too many cells.
  std::string cell;
  for (char c : text) {
    if (c == '|') cell += '\\';
    cell += c;
  }
  return cell;
}

// What the page's table gets wrong against Catalogue, each fault saying the row to add or mend.
std::vector<std::string> Table_Faults(const std::string& page, const std::map<int, std::string>& catalogue,
                                      const std::vector<Entry_Range>& ranges) {
  // The faults come in a fixed order: those from reading, then those by catalogue entry, then
  // those by table row. The test below compares the whole list and depends on it.
  std::vector<std::string> faults;
  const std::map<int, Table_Row> rows = Read_Table(page, faults);
  if (rows.empty()) faults.push_back("there is no table under \"## Catalogue entries\"");
  for (const auto& [entry, english] : catalogue) {
    // A window's entry needs no row; if it has one, the second loop reports it.
    if (In_Window_Block(entry, ranges)) continue;
    const auto row = rows.find(entry);
    if (row == rows.end()) {
      faults.push_back("entry " + std::to_string(entry) + " is missing: add the row | " + std::to_string(entry) + " | " +
                       As_Cell(english) + " | (where it shows) |");
    } else if (row->second.English != english) {
      // The English must match exactly, a blank at its end included.
      faults.push_back("line " + std::to_string(row->second.Line) + ": mend the English of entry " +
                       std::to_string(entry) + " to | " + As_Cell(english) + " | (the table says | " +
                       As_Cell(row->second.English) + " |)");
    } else if (row->second.Where.empty()) {
      faults.push_back("line " + std::to_string(row->second.Line) + ": entry " + std::to_string(entry) +
                       " says nothing in its third cell: say where it shows");
    }
  }
  // The second pass finds what the first cannot: rows that should not be there. A row without a
  // text is reported as that alone, even when its number lies in a window's range.
  for (const auto& [entry, row] : rows) {
    if (catalogue.count(entry) == 0)
      faults.push_back("line " + std::to_string(row.Line) + ": entry " + std::to_string(entry) +
                       " has no text in src/core/lang/Default_Texts.cpp: remove the row, or add the entry there");
    else if (In_Window_Block(entry, ranges))
      faults.push_back("line " + std::to_string(row.Line) + ": entry " + std::to_string(entry) +
                       " is a window's own text, which the table leaves out: remove the row");
  }
  return faults;
}

// Puts each fault on an indented line of its own; no faults give an empty string.
std::string Lines_Of(const std::vector<std::string>& faults) {
  std::string said;
  for (const std::string& fault : faults) said += "\n  " + fault;
  return said;
}

TEST(Catalogue_Table, SaysWhatTheCatalogueHolds) {
  const Result<std::string> ranges_page = Read_Bounded_File(To_Path(CX_TRANSLATORS_PAGE), Config_File_Limit);
  const Result<std::string> table_page = Read_Bounded_File(To_Path(CX_DEVELOPER_PAGE), Config_File_Limit);
  ASSERT_TRUE(ranges_page.Ok()) << CX_TRANSLATORS_PAGE;
  ASSERT_TRUE(table_page.Ok()) << CX_DEVELOPER_PAGE;
  std::map<int, std::string> catalogue;
  // Should an entry occur twice among the texts, the later one is the one compared.
  for (size_t i = 0; i < Default_Texts_Count; ++i) catalogue[Default_Texts[i].Entry] = Default_Texts[i].Text;
  std::vector<Entry_Range> ranges;
  // Also fills ranges, which Table_Faults needs below.
  const std::vector<std::string> range_faults = Range_Faults(ranges_page.Value(), catalogue, ranges);
  EXPECT_TRUE(range_faults.empty()) << CX_TRANSLATORS_PAGE << ", section \"The catalogue's ranges\":"
                                    << Lines_Of(range_faults);
  const std::vector<std::string> faults = Table_Faults(table_page.Value(), catalogue, ranges);
  EXPECT_TRUE(faults.empty()) << CX_DEVELOPER_PAGE << ", section \"Catalogue entries\":" << Lines_Of(faults);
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
  // Entry 1501 agrees with its row once the bar is unescaped and the padding removed, so no fault
  // is expected for it.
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
  // The first range makes 15 a window's entry, and the second leaves the 1500s to the program.
  EXPECT_EQ(Table_Faults(page, catalogue, {{0, 32, true}, {1500, 1599, false}}), expected);
}

TEST(Catalogue_Table, NamesTheEntryOutsideTheRanges) {
  const std::string page =
      "## The catalogue's ranges\n"
      "| entries | whose |\n"
      "|---|---|\n"
      "| 0 to 32 | window: the main window |\n"
      "| 30 to 40 | program: overlapping |\n"
      "| 50 - 60 | program: badly written |\n"
      "| 70 to 80 | neither |\n"
      "## Next\n"
      "| 90 to 99 | program: after the section |\n";
  std::vector<Entry_Range> ranges;
  const std::vector<std::string> expected = {
      "line 6: a range is written | FIRST to LAST | window: WHICH | or | FIRST to LAST | program: WHAT |",
      "line 7: a range is written | FIRST to LAST | window: WHICH | or | FIRST to LAST | program: WHAT |",
      "entry 31 lies in 2 of the ranges: give it one",
      "entry 95 lies in 0 of the ranges: give it one",
  };
  EXPECT_EQ(Range_Faults(page, {{5, "in one"}, {31, "in two"}, {35, "in one"}, {95, "in none"}}, ranges), expected);
  // Only the two well-written rows are kept, overlapping as they are.
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_TRUE(ranges[0].Window);
  EXPECT_FALSE(ranges[1].Window);
}

}  // namespace
