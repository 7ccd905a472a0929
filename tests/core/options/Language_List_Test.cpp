/*
 * Builds a temporary folder of language files and near misses, then checks which are listed, in
 * what order, and how a flag and a page count are found.
 */
#include "core/options/Language_List.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/system/Paths.h"
#include "support/Temp_Dir.h"

namespace {

// What the options window offers: language files by name, each with its own
// flag or else the default one.
TEST(Language_Entries, NamesFilesAndFlags) {
  Temp_Dir dir;
  for (const char* f : {"Italiano.lng", "deutsch.lng", "notes.txt", "x.lng.bak"}) Write_File(dir.File(f), "; x\n");
  // The name ends in .lng but it is a folder, so it must stay out of the two entries expected
  // below.
  std::filesystem::create_directory(To_Path(dir.File("Folder.lng")));
  Write_File(dir.File("Italiano.bmp"), "own flag");
  const std::vector<Language_Entry> entries = Language_Entries({dir.Path()});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Name, "deutsch");
  EXPECT_EQ(entries[0].File, dir.File("deutsch.lng"));
  EXPECT_EQ(entries[1].Name, "Italiano");

  EXPECT_EQ(Language_Flag_Bytes({dir.Path()}, "Italiano"), "own flag");
  EXPECT_EQ(Language_Flag_Bytes({dir.Path()}, "deutsch"), "");
  Write_File(dir.File("DefaultFlag.bmp"), "default flag");
  EXPECT_EQ(Language_Flag_Bytes({dir.Path()}, "deutsch"), "default flag");
  // Pages round up: six entries fill one, a seventh opens a second.
  EXPECT_EQ(Language_Pages(0), 0);
  EXPECT_EQ(Language_Pages(6), 1);
  EXPECT_EQ(Language_Pages(7), 2);
}

}  // namespace
