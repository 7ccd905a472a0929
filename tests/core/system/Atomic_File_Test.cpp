#include "core/system/Atomic_File.h"

#include <filesystem>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/Temp_Dir.h"
#include "core/lang/Message_Text.h"

namespace {

size_t Entries_In(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(To_Path(dir))) ++n;
  return n;
}

TEST(Atomic_Write, ReplacesTheFileAndLeavesNoTemporary) {
  Temp_Dir dir;
  const std::string file = dir.File("a.bin");
  ASSERT_TRUE(Atomic_Write(To_Path(file), std::string("old\0x", 5)).Ok());
  ASSERT_TRUE(Atomic_Write(To_Path(file), "new").Ok());
  EXPECT_EQ(Read_File(file), "new");
  EXPECT_EQ(Entries_In(dir.Path()), 1u);
}

// A file written in pieces, small ones gathered and large ones at once, takes its
// place only when committed: a stream dropped or failed leaves the old file alone.
TEST(Atomic_Stream, PutsThePiecesInPlaceOnlyWhenCommitted) {
  Temp_Dir dir;
  const std::string file = dir.File("record.html");
  Write_File(file, "old");
  std::string expected;
  {
    Atomic_Stream stream(To_Path(file));
    ASSERT_TRUE(stream.Open().Ok());
    for (size_t size : {5u, 300000u, 7u, 1u << 20}) {
      const std::string piece(size, static_cast<char>('a' + size % 26));
      ASSERT_TRUE(stream.Write(piece).Ok());
    }
    EXPECT_EQ(Read_File(file), "old");
  }
  EXPECT_EQ(Read_File(file), "old");
  EXPECT_EQ(Entries_In(dir.Path()), 1u);
  Atomic_Stream stream(To_Path(file));
  ASSERT_TRUE(stream.Open().Ok());
  for (size_t size : {5u, 300000u, 7u, 1u << 20}) {
    const std::string piece(size, static_cast<char>('a' + size % 26));
    expected += piece;
    ASSERT_TRUE(stream.Write(piece).Ok());
  }
  ASSERT_TRUE(stream.Commit().Ok());
  EXPECT_EQ(Read_File(file), expected);
  EXPECT_EQ(Entries_In(dir.Path()), 1u);
  // Nothing more goes into a stream once it is in place.
  EXPECT_FALSE(stream.Write("more").Ok());
  EXPECT_FALSE(stream.Commit().Ok());
  EXPECT_EQ(Read_File(file), expected);
}

TEST(Atomic_Write, FailedRenameNamesTheFileKeepsTheOldContentAndCleansUp) {
  // A folder standing where the file should go makes the final rename fail,
  // also for root, after the temporary file was written.
  Temp_Dir dir;
  const std::string target = dir.File("busy");
  std::filesystem::create_directory(To_Path(target));
  Write_File(Join_Path(target, "inside"), "old");
  const Result<> r = Atomic_Write(To_Path(target), "new");
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(Text_Of(r).find(target), std::string::npos) << Text_Of(r);
  EXPECT_EQ(Read_File(Join_Path(target, "inside")), "old");
  EXPECT_EQ(Entries_In(dir.Path()), 1u);
}

TEST(Atomic_Write, MissingFolderIsAnErrorWithItsReason) {
  Temp_Dir dir;
  const std::string file = Join_Path(dir.File("no_such_folder"), "x.xml");
  const Result<> r = Atomic_Write(To_Path(file), "x");
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(Text_Of(r).find("x.xml"), std::string::npos) << Text_Of(r);
#ifdef _WIN32
  EXPECT_NE(Text_Of(r).find("not found"), std::string::npos) << Text_Of(r);
#else
  EXPECT_NE(Text_Of(r).find("No such file"), std::string::npos) << Text_Of(r);
#endif
}

#ifndef _WIN32
// Temporary names are random and locked while written: leftovers of any earlier
// writer (whatever its pid was) never block a save, stale ones are cleared, and a
// live writer's temporary file is left alone.
TEST(Atomic_Write, LeftoversNeverBlockAndOnlyStaleOnesAreCleared) {
  Temp_Dir dir;
  const std::string file = dir.File("ParGen.xml");
  Write_File(dir.File(".ParGen.xml.tmp1-0"), "left by an older writer as pid 1");
  Write_File(dir.File(".cx-0123456789abcdef.tmp"), "left by a killed writer");
  Write_File(dir.File(".cx-fedcba9876543210.tmp"), "being written right now");
  const int live = ::open(dir.File(".cx-fedcba9876543210.tmp").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  ASSERT_TRUE(Atomic_Write(To_Path(file), "new").Ok());
  EXPECT_EQ(Read_File(file), "new");
  EXPECT_FALSE(File_Exists(dir.File(".cx-0123456789abcdef.tmp")));
  EXPECT_TRUE(File_Exists(dir.File(".cx-fedcba9876543210.tmp")));
  EXPECT_TRUE(File_Exists(dir.File(".ParGen.xml.tmp1-0")));  // not of this kind: not ours to judge
  ::close(live);
}

TEST(Atomic_Write, EveryLegalNameWorks) {
  Temp_Dir dir;
  for (size_t length : {1u, 200u, 237u, 250u, 255u}) {
    const std::string file = dir.File(std::string(length, 'm'));
    const Result<> r = Atomic_Write(To_Path(file), "x");
    EXPECT_TRUE(r.Ok()) << length << ": " << Text_Of(r);
  }
}

// The replaced file keeps its permissions; a file made read-only stays as it is.
TEST(Atomic_Write, KeepsPermissionsAndRefusesAReadOnlyTarget) {
  Temp_Dir dir;
  const std::string file = dir.File("Tessel.xml");
  Write_File(file, "old");
  ::chmod(file.c_str(), 0640);
  ASSERT_TRUE(Atomic_Write(To_Path(file), "new").Ok());
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ::chmod(file.c_str(), 0444);
  const Result<> r = Atomic_Write(To_Path(file), "newer");
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(Text_Of(r).find(file), std::string::npos) << Text_Of(r);
  EXPECT_NE(Text_Of(r).find("read-only"), std::string::npos) << Text_Of(r);
  EXPECT_EQ(Read_File(file), "new");
  EXPECT_EQ(Entries_In(dir.Path()), 1u);
}
#else
// The POSIX writer's locks and permission bits; the Windows writer is tried by the CLI run under Wine.
TEST(Atomic_Write, LeftoversNeverBlockAndOnlyStaleOnesAreCleared) { GTEST_SKIP() << "uses flock and POSIX permission bits"; }
TEST(Atomic_Write, EveryLegalNameWorks) { GTEST_SKIP() << "name limits differ on Windows"; }
TEST(Atomic_Write, KeepsPermissionsAndRefusesAReadOnlyTarget) { GTEST_SKIP() << "uses POSIX permission bits"; }
#endif

}  // namespace
