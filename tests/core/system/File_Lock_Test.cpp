#include "core/system/File_Lock.h"

#include <filesystem>
#include <ctime>
#include <fstream>

#include <gtest/gtest.h>

#include "core/system/Paths.h"
#include "core/lang/Message_Text.h"
#include "support/Temp_Dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Locks may lie in a folder that another user can write: whatever that user
// puts in the lock file's place, a lock never follows it, never waits on it, and
// never writes into a file it did not create.
struct File_Lock_Test : ::testing::Test {
  Temp_Dir Dir;
  std::string Lock_File = Dir.File(".cx40215.lock");
  std::string Victim = Dir.File("ParGen.xml");
  const std::string Victims_Bytes = "<ParGen>a user's own file</ParGen>";
  void SetUp() override { Write_File(Victim, Victims_Bytes); }
};

#ifndef _WIN32
TEST_F(File_Lock_Test, RefusesWhatIsNoLockFileOfOurs) {
  struct Case {
    const char* Name;
    void (*Make)(const std::string& lock, const std::string& victim);
    const char* Why;
  };
  const Case cases[] = {
      {"symbolic link", [](const std::string& l, const std::string& v) { std::filesystem::create_symlink(v, l); },
       "it is a symbolic link"},
      {"dangling link", [](const std::string& l, const std::string& v) { std::filesystem::create_symlink(v + ".new", l); },
       "it is a symbolic link"},
      {"hard link", [](const std::string& l, const std::string& v) { std::filesystem::create_hard_link(v, l); },
       "it has 2 names (hard links)"},
      {"FIFO", [](const std::string& l, const std::string&) { ASSERT_EQ(::mkfifo(l.c_str(), 0644), 0); },
       "it is a FIFO"},
      {"folder", [](const std::string& l, const std::string&) { std::filesystem::create_directory(l); },
       "it is a folder"},
  };
  for (const Case& c : cases) {
    c.Make(Lock_File, Victim);
    for (const bool exclusive : {true, false}) {
      File_Lock lock;
      // A wait of its own is no reason to wait on a FIFO: the refusal comes at once.
      const Result<> r = lock.Acquire(Lock_File, exclusive, 1000);
      EXPECT_FALSE(r.Ok()) << c.Name;
      EXPECT_FALSE(lock.Held()) << c.Name;
      EXPECT_EQ(Text_Of(r), "\"" + Lock_File + "\" is not used as a lock file: " + c.Why +
                                ". Remove it; the program makes a new one.")
          << c.Name;
    }
    EXPECT_EQ(Read_File(Victim), Victims_Bytes) << c.Name;
    EXPECT_FALSE(File_Exists(Victim + ".new")) << c.Name;
    std::filesystem::remove(To_Path(Lock_File));
  }
}
#endif

// A lock file someone else made (or a file renamed into its place) is locked
// but never written: the holder's words go into a file of its own.
TEST_F(File_Lock_Test, WritesOnlyIntoAFileItMade) {
  std::filesystem::rename(To_Path(Victim), To_Path(Lock_File));
  std::ifstream kept(To_Path(Lock_File), std::ios::binary);  // the renamed file itself, whatever the name holds later
  {
    File_Lock holder;
    ASSERT_TRUE(holder.Acquire(Lock_File, true, 0).Ok());
    File_Lock waiter;
    const Result<> refused = waiter.Acquire(Lock_File, true, 100);
    EXPECT_FALSE(refused.Ok());
#ifndef _WIN32
    EXPECT_NE(Text_Of(refused).find("(user "), std::string::npos) << Text_Of(refused);  // who holds it is still said
#endif
    EXPECT_FALSE(waiter.Acquire(Lock_File, false, 0).Ok());
  }
  const std::string first(std::istreambuf_iterator<char>(kept), {});
  EXPECT_EQ(first, Victims_Bytes);
#ifndef _WIN32
  const std::time_t before = std::time(nullptr);
#endif
  File_Lock again;
  EXPECT_TRUE(again.Acquire(Lock_File, true, 0).Ok());
  again.Release();
#ifndef _WIN32
  const std::time_t after = std::time(nullptr);
  // The file of its own keeps who held it last, and from when until when, which
  // no waiter takes for a holder.
  const File_Lock::Released was = File_Lock::Last_Holder(Lock_File);
  EXPECT_EQ(was.Words.rfind("user ", 0), 0u) << Read_File(Lock_File);
  EXPECT_NE(was.Words.find(", until 20"), std::string::npos);
  EXPECT_EQ(was.Words.find('\\'), std::string::npos) << was.Words;  // one line, nothing of the span escaped into it
  EXPECT_LE(before, was.Since);
  EXPECT_LE(was.Since, was.Until);
  EXPECT_LE(was.Until, after);
  File_Lock next;
  EXPECT_TRUE(next.Acquire(Lock_File, false, 0).Ok());
  File_Lock refused;
  EXPECT_NE(Text_Of(refused.Acquire(Lock_File, true, 0)).find("(another program; lock"), std::string::npos);
#else
  EXPECT_EQ(Read_File(Lock_File), Victims_Bytes);  // a file it did not make stays as it is
#endif
}

}  // namespace
