/*
 * Checks that files, locks, update records, plans and renames refuse to go through symbolic links
 * planted in a shared PROJECTS folder. The fixture builds one real configuration, Team, beside
 * three names that involve links, and a private folder the links lead to. Tests run an operation
 * on such a path, look for a refusal that names the link, and then check that the private folder
 * was left alone. Further tests cover a folder held while it is swapped, and the modes and
 * ownership of files the program makes. On Windows none of this is compiled.
 */
#include "core/system/Checked_Folder.h"

// Links and modes as POSIX systems have them.
#ifndef _WIN32

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "core/system/Atomic_File.h"
#include "core/system/File_Lock.h"
#include "core/system/File_Read.h"
#include "core/fleet/Plan_Apply.h"
#include "core/fleet/Report.h"
#include "core/lang/Message_Text.h"
#include "core/program/Projects.h"
#include "core/program/Startup.h"
#include "core/update/Update_Log.h"
#include "support/Temp_Dir.h"

namespace fs = std::filesystem;

namespace {

// A team's PROJECTS in which another user planted links to this user's private
// configuration: Planted is one, Swapped's bin is one, Dangling leads nowhere.
struct Planted_Links : ::testing::Test {
  // Must stay above Private, whose initialiser calls Root.File(): members are initialised in the
  // order they are declared.
  Temp_Dir Root;
  Comon_State St;
  std::string Private = Root.File("private");
  // The umask belongs to the whole process, so SetUp keeps the old one here and TearDown puts it
  // back for the tests that follow.
  mode_t Umask = 0;

  void SetUp() override {
    // With 002 an ordinary new file comes out as 0666 less 002, that is 0664. Files meant for
    // their writer alone must still end up 0644, which shows that their mode does not rest on the
    // umask.
    Umask = ::umask(002);  // as a team works
    Init_Folders(St, Root.File("site"));
    fs::create_directories(To_Path(Join_Path(Project("Team"), "bin")));
    // Swapped gets no bin of its own, because the link made further down takes that name.
    fs::create_directories(To_Path(Join_Path(Project("Swapped"), "")));
    fs::create_directories(To_Path(Join_Path(Private, "bin")));
    // The file is set to 0600, unlike the 0664 of a new file here, so a mode copied through a link
    // would show.
    Write_File(Join_Path(Private, "ParGen.xml"), "private");
    ::chmod(Join_Path(Private, "ParGen.xml").c_str(), 0600);
    fs::create_directory_symlink(To_Path(Private), To_Path(Project("Planted")));
    fs::create_directory_symlink(To_Path(Join_Path(Private, "bin")), To_Path(Join_Path(Project("Swapped"), "bin")));
    fs::create_directory_symlink(To_Path(Root.File("nowhere")), To_Path(Project("Dangling")));
  }
  void TearDown() override { ::umask(Umask); }
  std::string Project(const std::string& name) const { return Join_Path(St.Dir_Projects, name); }
  // Every name and byte in the private folder.
  std::string Private_State() const {
    // Gives one line per entry, with "=" and the content added for a regular file. Comparing the
    // text before and after thus reveals an added, removed or rewritten file; modes are not part
    // of it.
    std::string out;
    for (const auto& e : fs::recursive_directory_iterator(To_Path(Private)))
      out += Path_Text(e.path()) + (e.is_regular_file() ? "=" + Read_File(Path_Text(e.path())) : "") + "\n";
    return out;
  }
};

TEST_F(Planted_Links, EveryFileBelowAGuardedFolderRefusesALinkOnTheWayNamingIt) {
  const std::string before = Private_State();
  const std::string planted = Project("Planted"), swapped_bin = Join_Path(Project("Swapped"), "bin");
  // Declared before the table because a lambda there captures it by reference and runs later, in
  // the loop.
  File_Lock lock;
  const struct {
    const char* What;
    std::string Folder;  // the link the refusal names
    std::function<Result<>()> Run;
  } cases[] = {
      {"write", planted, [&] { return Atomic_Write(To_Path(Join_Path(planted, "ParGen.xml")), "99"); }},
      {"write into bin", swapped_bin, [&] { return Atomic_Write(To_Path(Join_Path(swapped_bin, "bank.bin")), "x"); }},
      {"read", planted,
       [&] {
         // The read returns a string result, unlike the other cases. Only success or failure is
         // passed on, so that all five share one signature and the failure keeps its text for the
         // checks below.
         const Result<std::string> read = Read_Bounded_File(To_Path(Join_Path(planted, "ParGen.xml")), 100);
         return read.Ok() ? Result<>::Success() : Result<>::Failure_Of(read);
       }},
      {"lock", planted, [&] { return lock.Acquire(Join_Path(planted, ".cx40215.lock"), true, 0); }},
      {"record", planted,
       [&] { return Record_Update(planted, Update_Attempt::Now(0, true, "127.0.0.1"), "refused", Message()); }},
  };
  for (const auto& c : cases) {
    const Result<> done = c.Run();
    ASSERT_FALSE(done.Ok()) << c.What;
    const std::string said = Text_Of(done);
    EXPECT_NE(said.find(c.Folder), std::string::npos) << c.What << ": " << said;
    EXPECT_NE(said.find("symbolic link"), std::string::npos) << c.What << ": " << said;
  }
  EXPECT_EQ(Private_State(), before);
}

// A folder held for a row's files is the one that was checked: swapped for a
// link meanwhile, every file still goes into it; a link just below it is refused
// as on the walk; once the hold ends, the walk finds the link and refuses it.
TEST_F(Planted_Links, AHeldFolderKeepsLeadingWhereItWasAndRefusesALinkBelowIt) {
  const std::string team = Project("Team"), moved = Project("Moved");
  // Planted while Team is still an ordinary folder, so that the link sits inside the folder that
  // will be held.
  fs::create_directory_symlink(To_Path(Join_Path(Private, "bin")), To_Path(Join_Path(team, "planted")));
  {
    // The inner block sets the length of the hold: it ends at the closing brace, before the checks
    // on Moved and the last write.
    const Held_Folder held(To_Path(team));
    fs::rename(To_Path(team), To_Path(moved));
    // From here the path of Team names a link to Private, while the held folder lies at Moved. A
    // write that walked the path afresh would reach Private's ParGen.xml.
    fs::create_directory_symlink(To_Path(Private), To_Path(team));
    ASSERT_TRUE(Atomic_Write(To_Path(Join_Path(team, "ParGen.xml")), "held").Ok());
    ASSERT_TRUE(Atomic_Write(To_Path(Join_Path(Join_Path(team, "bin"), "bank.bin")), "image").Ok());
    const Result<std::string> read = Read_Bounded_File(To_Path(Join_Path(team, "ParGen.xml")), 100);
    ASSERT_TRUE(read.Ok()) << Text_Of(read);
    EXPECT_EQ(read.Value(), "held");
    const Result<> below = Atomic_Write(To_Path(Join_Path(Join_Path(team, "planted"), "bank.bin")), "x");
    // A file operation reports a link as Failed; the configuration and plan calls in the next test
    // report it as Refused.
    EXPECT_EQ(below.Kind(), Failure_Kind::Failed);
    EXPECT_NE(Text_Of(below).find("is refused: it is a symbolic link"), std::string::npos) << Text_Of(below);
  }
  // Read through the new name, which shows that the bytes landed in the folder that was held and
  // not behind the link.
  EXPECT_EQ(Read_File(Join_Path(moved, "ParGen.xml")), "held");
  EXPECT_EQ(Read_File(Join_Path(Join_Path(moved, "bin"), "bank.bin")), "image");
  const Result<> after = Atomic_Write(To_Path(Join_Path(team, "ParGen.xml")), "after");
  EXPECT_NE(Text_Of(after).find("is refused: it is a symbolic link"), std::string::npos) << Text_Of(after);
  EXPECT_EQ(Read_File(Join_Path(Private, "ParGen.xml")), "private");
}

TEST_F(Planted_Links, AFileThatIsALinkIsNotReadAndAnOutputReplacesTheLinkWithANewFilesMode) {
  const std::string file = Join_Path(Project("Team"), "ParGen.xml");
  fs::create_symlink(To_Path(Join_Path(Private, "ParGen.xml")), To_Path(file));
  const Result<std::string> read = Read_Bounded_File(To_Path(file), 100);
  ASSERT_TRUE(read.Failed());
  EXPECT_NE(Text_Of(read).find("symbolic link"), std::string::npos) << Text_Of(read);

  // Outside a guarded folder (a report written where the user asks) a link is
  // replaced too, and the new file never takes the mode of what it pointed to.
  for (const std::string& out : {file, Root.File("report.html")}) {
    // The link at file is still in place, since the refused read did not touch it; only the
    // report's link has to be made.
    if (out != file) fs::create_symlink(To_Path(Join_Path(Private, "ParGen.xml")), To_Path(out));
    ASSERT_TRUE(Atomic_Write(To_Path(out), "new").Ok()) << out;
    struct stat st{};
    // lstat looks at the name itself. stat would follow a leftover link to the private file and
    // report a regular file as well.
    ASSERT_EQ(::lstat(out.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << out;
    // 0666 less the umask 002, not the 0600 of the file the link pointed to.
    EXPECT_EQ(st.st_mode & 0777, 0664u) << out;
    EXPECT_EQ(Read_File(out), "new");
  }
  EXPECT_EQ(Read_File(Join_Path(Private, "ParGen.xml")), "private");
  struct stat kept{};
  ASSERT_EQ(::stat(Join_Path(Private, "ParGen.xml").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 0777, 0600u);
}

TEST_F(Planted_Links, ALinkIsNoConfigurationAndIsShownAsRefused) {
  std::vector<Refused_Configuration> refused;
  const Result<std::vector<std::string>> listed = List_Configurations(St.Dir_Projects, &refused);
  ASSERT_TRUE(listed.Ok());
  EXPECT_EQ(listed.Value(), std::vector<std::string>{"Team"});
  ASSERT_EQ(refused.size(), 3u);
  // Listed in name order, as the loop compares by index. Swapped is itself a real folder, so its
  // refusal names the bin link inside it.
  const std::pair<const char*, std::string> said[] = {{"Dangling", Project("Dangling")},
                                                      {"Planted", Project("Planted")},
                                                      {"Swapped", Join_Path(Project("Swapped"), "bin")}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(refused[i].Name, said[i].first);
    EXPECT_EQ(Text_Of(refused[i].Why), "the folder \"" + said[i].second + "\" is refused: it is a symbolic link");
    EXPECT_FALSE(Configuration_Exists(St, said[i].first));
    EXPECT_NE(Text_Of(No_Configuration(St, said[i].first)).find(said[i].second), std::string::npos);
    Configuration_Lock lock;
    const Result<> locked = Lock_Configuration(St, said[i].first, lock, 0);
    EXPECT_EQ(locked.Kind(), Failure_Kind::Refused) << said[i].first;
    // Locking and listing give the same words, so a user reads one reason whichever way the link
    // is met.
    EXPECT_EQ(Text_Of(locked), Text_Of(refused[i].Why));
  }
  // Locking Planted would have left its lock file in Private had the link been followed.
  EXPECT_FALSE(fs::exists(To_Path(Join_Path(Private, ".cx40215.lock"))));

  // A plan neither writes through one nor renames onto one, not even in its dry run.
  for (const char* plan : {"Name,Node\nPlanted,5\n", "Name,Rename_To\nTeam,Dangling\n", "Name\ndangling\n"}) {
    // The plans write to a link, rename onto a link, and name one in another case: "dangling" must
    // still be matched to the entry Dangling.
    const Result<std::vector<Plan_Target>> checked = Check_Plan(Parse_Plan(plan).Value(), St);
    ASSERT_EQ(checked.Kind(), Failure_Kind::Refused) << plan;
    EXPECT_NE(Text_Of(checked).find("is refused: it is a symbolic link"), std::string::npos) << Text_Of(checked);
  }
  // Team is a real configuration, so the refusal here comes from the target name alone.
  const Result<> renamed = Rename_Configuration(St, "Team", "Dangling");
  EXPECT_EQ(renamed.Kind(), Failure_Kind::Refused);
  EXPECT_TRUE(fs::is_symlink(To_Path(Project("Dangling"))));
  EXPECT_TRUE(fs::is_directory(To_Path(Project("Team"))));
}

TEST_F(Planted_Links, RemovedConfigurationsGoOnlyIntoARealRemovedFolder) {
  const std::string removed = Removed_Folder(St);
  // The link takes the place of the removed folder before anything has been removed, so the first
  // removal meets it.
  fs::create_directory_symlink(To_Path(Private), To_Path(removed));
  const Result<std::string> moved = Remove_Configuration(St, "Team");
  ASSERT_FALSE(moved.Ok());
  EXPECT_EQ(Text_Of(moved), "the folder \"" + removed + "\" is refused: it is a symbolic link");
  // A refused removal leaves the configuration where it was, with its bin.
  EXPECT_TRUE(fs::is_directory(To_Path(Join_Path(Project("Team"), "bin"))));
  EXPECT_EQ(fs::directory_iterator(To_Path(Private))->path().filename(), "ParGen.xml");

  // Deletes the link itself, not the folder it leads to. The next removal finds nothing at that
  // name and succeeds.
  fs::remove(To_Path(removed));
  const Result<std::string> kept = Remove_Configuration(St, "Team");
  ASSERT_TRUE(kept.Ok()) << Text_Of(kept);
  EXPECT_TRUE(fs::is_directory(To_Path(Join_Path(kept.Value(), "bin"))));
  // The returned path is where the configuration now lies, directly below the removed folder.
  EXPECT_EQ(To_Path(kept.Value()).parent_path(), To_Path(removed));
  // A planted link is never moved: it is no configuration.
  EXPECT_FALSE(Remove_Configuration(St, "Planted").Ok());
  EXPECT_TRUE(fs::is_symlink(To_Path(Project("Planted"))));
}

// The record and the locks speak for their writer: nobody else may write them, whatever the umask.
TEST_F(Planted_Links, RecordAndLockFilesAreMadeForTheirWriterAlone) {
  const std::string team = Project("Team");
  {
    // The block releases the lock before the modes are checked; the lock files stay on disk
    // afterwards.
    Configuration_Lock lock;
    ASSERT_TRUE(Lock_Configuration(St, "Team", lock, 0).Ok());
  }
  ASSERT_TRUE(Record_Update(team, Update_Attempt::Now(0, true, "127.0.0.1"), "refused", Message()).Ok());
  // Locking Team leaves two lock files, one in Team and one in PROJECTS. Under umask 002 a plain
  // file would be 0664, so 0644 shows that group writing was withheld.
  for (const std::string& file :
       {Join_Path(team, ".cx40215.lock"), Join_Path(St.Dir_Projects, ".cx40215.lock"), Update_Log_Path(team)}) {
    struct stat st{};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0644u) << file;
  }
  if (::geteuid() != 0) GTEST_SKIP() << "giving the record to another user needs root";
  // The line already in the record still names the current user, while the file now belongs to
  // 4321. That mismatch is what the report has to mark.
  ASSERT_EQ(::chown(Update_Log_Path(team).c_str(), 4321, 4321), 0);
  // A line that names another user than the file's owner is marked so in the commissioning record.
  std::string record;
  // The report is handed to this callback as text, which is appended so that it may arrive in
  // several pieces.
  const Result<std::vector<std::string>> written = Write_Report(St, {"Team"}, {}, "", [&record](std::string_view text) {
    record += text;
    return Result<>::Success();
  });
  ASSERT_TRUE(written.Ok()) << Text_Of(written);
  EXPECT_NE(record.find(Current_User_Name() + " (the record file belongs to 4321)"), std::string::npos);
  const std::string before = Read_File(Update_Log_Path(team));
  // The process is root here, so file permissions would not stop the append: the refusal comes
  // from comparing owners, and the record must stay byte for byte the same.
  const Result<> appended = Record_Update(team, Update_Attempt::Now(0, true, "127.0.0.1"), "refused", Message());
  ASSERT_FALSE(appended.Ok());
  EXPECT_NE(Text_Of(appended).find(Update_Log_Path(team)), std::string::npos);
  EXPECT_NE(Text_Of(appended).find("another user (user id 4321)"), std::string::npos) << Text_Of(appended);
  EXPECT_EQ(Read_File(Update_Log_Path(team)), before);
}

}  // namespace

#endif
