/*
 * Exercises Atomic_Write on real files in a temporary folder: one replacement that succeeds, then
 * two failures whose message must name the target, with directory entry counts exposing leftovers.
 */
#include "common/Atomic_File.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/Temp_Dir.h"

namespace {

// Counts direct entries only, without descending, so a folder counts as one whatever it holds.
size_t Entries_In(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(To_Path(dir))) ++n;
  return n;
}

TEST(Atomic_Write, ReplacesTheFileAndLeavesNoTemporary) {
  Temp_Dir dir;
  const std::string file = dir.File("a.bin");
  // The explicit length 5 keeps the zero byte and the x after it; without it the string would end
  // at "old".
  ASSERT_TRUE(Atomic_Write(To_Path(file), std::string("old\0x", 5)).Ok);
  ASSERT_TRUE(Atomic_Write(To_Path(file), "new").Ok);
  EXPECT_EQ(Read_File(file), "new");
  EXPECT_EQ(Entries_In(dir.Path()), 1u);
}

TEST(Atomic_Write, FailedRenameNamesTheFileKeepsTheOldContentAndCleansUp) {
  // A folder standing where the file should go makes the final rename fail,
  // also for root, after the temporary file was written.
  Temp_Dir dir;
  const std::string target = dir.File("busy");
  std::filesystem::create_directory(To_Path(target));
  Write_File(Join_Path(target, "inside"), "old");
  const Op_Result r = Atomic_Write(To_Path(target), "new");
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Message.find(target), std::string::npos) << r.Message;
  EXPECT_EQ(Read_File(Join_Path(target, "inside")), "old");
  // The one entry is the folder "busy" itself; "inside" lies a level deeper and is not counted.
  EXPECT_EQ(Entries_In(dir.Path()), 1u);
}

TEST(Atomic_Write, MissingFolderIsAnErrorWithItsReason) {
  Temp_Dir dir;
  const std::string file = Join_Path(dir.File("no_such_folder"), "x.xml");
  const Op_Result r = Atomic_Write(To_Path(file), "x");
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Message.find("x.xml"), std::string::npos) << r.Message;
  // This is the system's wording for ENOENT, so the check depends on the platform's error text.
  EXPECT_NE(r.Message.find("No such file"), std::string::npos) << r.Message;
}

}  // namespace
