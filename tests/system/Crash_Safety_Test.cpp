/*
 * Checks that the program's saved files stay whole when a save is killed or cannot be written. One
 * part starts the command-line tool as a child process, kills it after random delays and compares
 * the files on disk with complete versions recorded beforehand. The other part calls the writers
 * directly through a shared table: Prepare puts known old text in each target, the folder is then
 * made read-only or filled up, and each save must fail, name its file and leave the old text. None
 * of the tests is compiled on Windows.
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "core/system/Atomic_File.h"
#include "core/system/Paths.h"
#include "core/system/Xml_File.h"
#include "core/dali/DALI_Access.h"
#include "core/dali/DALI_Maps.h"
#include "core/image/Image_Builder.h"
#include "core/params/Par_Gen.h"
#include "core/program/Settings.h"
#include "support/Temp_Dir.h"
#include "core/update/Ethernet_Update.h"
#include "core/lang/Message_Text.h"

#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;

namespace {

// Counts children that a signal ended, not kills sent: a run that exits before its SIGKILL lands
// is not counted.
int Killed_Runs = 0;

// Runs the command-line tool; kills it after Kill_After_Us unless that is negative.
bool Run_Cli(const std::string& root, const std::vector<std::string>& args, long kill_after_us) {
  std::vector<std::string> all = {CX_CLI_PATH, "--root", root};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers refer to the strings' own buffers, so `all` must not grow or change from here
  // until the spawn has returned.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int err = posix_spawn(&pid, CX_CLI_PATH, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawn returns its error number directly. No child exists in that case, so there is
  // nothing to wait for.
  if (err != 0) return false;
  // The delay starts once the spawn has returned, so short ones hit the tool while it is starting.
  // A child that has already exited keeps its pid until waitpid collects it, so the kill cannot
  // reach an unrelated process.
  if (kill_after_us >= 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(kill_after_us));
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) ++Killed_Runs;
  // A killed run gives false, just like a non-zero exit; callers that kill on purpose ignore the
  // result.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Matches ".tmp" anywhere in the name and does not descend into subfolders, which is why the
// project and its bin folder are asked separately.
std::vector<std::string> Temp_Files(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(To_Path(dir))) {
    const std::string name = Path_Text(e.path().filename());
    if (name.find(".tmp") != std::string::npos) out.push_back(name);
  }
  return out;
}

TEST(Crash_Safety, KilledSavesLeaveTheOldOrTheNewFile) {
  Temp_Dir root;
  ASSERT_TRUE(Run_Cli(root.Path(), {"new", "P"}, -1));
  const std::string project = Join_Path(Join_Path(root.Path(), "PROJECTS"), "P");
  const std::string par_gen = Join_Path(project, "ParGen.xml");
  const std::string dali = Join_Path(project, "DALI_Access.xml");
  const std::string bin = Join_Path(project, "bin");
  const std::string bank = Join_Path(bin, "bank.bin");

  // Every complete version each file can have.
  const std::vector<std::vector<std::string>> commands = {
      {"select", "P", "0-3"}, {"select", "P", "4-7"}, {"set", "P", "MTCPs_IP4=1"}, {"set", "P", "MTCPs_IP4=2"},
      {"build", "P"}};
  // This unrecorded pass brings the files into the state that the command cycle leaves behind.
  // Without it, the first select below would record ParGen.xml as "new" wrote it, before either
  // set command had run.
  for (const auto& c : commands) ASSERT_TRUE(Run_Cli(root.Path(), c, -1));
  std::set<std::string> par_gens, dalis;
  for (const auto& c : commands) {
    ASSERT_TRUE(Run_Cli(root.Path(), c, -1));
    par_gens.insert(Read_File(par_gen));
    dalis.insert(Read_File(dali));
  }
  // Two select commands and two set commands give two versions of each file; a third would mean
  // that some content varies between runs.
  ASSERT_EQ(par_gens.size(), 2u);
  ASSERT_EQ(dalis.size(), 2u);

  // Kill moments spread over a whole run of the tool, start-up included.
  const auto t0 = std::chrono::steady_clock::now();
  for (const auto& c : commands) ASSERT_TRUE(Run_Cli(root.Path(), c, -1));
  // The mean time of one command. If five commands take 50000 us, run_us is 10000 and the delays
  // below range from 0 to 12000 us, so some runs can finish before their kill.
  const long run_us = static_cast<long>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() /
      static_cast<long>(commands.size()));
  std::mt19937 random(12345);
  std::uniform_int_distribution<long> delay_us(0, run_us + run_us / 5);
  const int rounds = 300;
  int left_temps = 0;
  Killed_Runs = 0;
  for (int i = 0; i < rounds; ++i) {
    // The result is ignored because a killed run reports false. A command that was cut short may
    // leave the previous version, which is in the recorded sets too.
    Run_Cli(root.Path(), commands[static_cast<size_t>(i) % commands.size()], delay_us(random));
    // A truncated or half-written file would match none of the recorded texts.
    ASSERT_EQ(par_gens.count(Read_File(par_gen)), 1u) << "round " << i;
    ASSERT_EQ(dalis.count(Read_File(dali)), 1u) << "round " << i;
    // The image is not compared with recorded copies: its exact size and its own checksum show
    // that it is whole.
    const std::string image = Read_File(bank);
    ASSERT_EQ(image.size(), 2214u) << "round " << i;
    ASSERT_TRUE(Describe_Image(std::vector<uint8_t>(image.begin(), image.end())).Checksum_Ok) << "round " << i;
    // Adds at most one per round, even if both folders hold leftovers. A leftover from an earlier
    // round counts again for as long as it stays on disk.
    left_temps += !Temp_Files(project).empty() || !Temp_Files(bin).empty();
  }
  // How the kills fell depends on the machine's speed: recorded, not asserted
  // (docs/quality.md has the typical figures); the property is what is asserted above.
  std::printf("killed runs: %d of %d; rounds that left a temporary file: %d\n", Killed_Runs, rounds, left_temps);
  RecordProperty("killed_runs", Killed_Runs);
  RecordProperty("rounds_with_temporary_files", left_temps);
  // Saves that run to the end clear what killed ones left behind.
  for (const auto& c : commands) ASSERT_TRUE(Run_Cli(root.Path(), c, -1));
  // The streamed front() is evaluated only when the expectation fails, so it is not called on an
  // empty list.
  EXPECT_TRUE(Temp_Files(project).empty()) << Temp_Files(project).front();
  EXPECT_TRUE(Temp_Files(bin).empty()) << Temp_Files(bin).front();
}

// Every writer of the program, on a prepared folder.
struct Writer {
  const char* Name;
  // Full path of the file that Write replaces; the error text of a refused save must contain it.
  std::string File;
  std::function<Result<>()> Write;
};

std::vector<Writer> Writers(const std::string& dir) {
  Comon_State st;
  st.Dir_Exe = dir;
  const std::string bin_dir = Join_Path(dir, "bin");
  // Static, so that the image writer can use it without a capture after this function has
  // returned. Each call of Writers builds the image anew.
  static Image_Builder builder;
  // Records a failure and carries on, since a fatal assertion cannot be used in a function that
  // returns a value.
  if (!builder.Build_Bin(Join_Path(dir, "none.xml"), Join_Path(dir, "none.xml")).Ok()) ADD_FAILURE() << "no image to save";
  Update_Parameters p;
  p.Image_File = Bank_Bin_Path(dir);
  DALI_Selection s{};
  s[1] = true;
  // Each entry gives its target both as File and inside the call, and the two must agree, because
  // the checks read File to see what the call left. The folder is captured by value, so the
  // entries do not depend on the caller's string.
  return {
      {"settings", Join_Path(dir, "Tessel.xml"), [st, dir]() mutable { return Write_Settings(st, Join_Path(dir, "Tessel.xml")); }},
      {"parameters", Join_Path(dir, "ParGen.xml"),
       [dir] { return Write_Par_Gen(Join_Path(dir, "ParGen.xml"), Par_Gen_Window_Defaults()); }},
      {"selection", Join_Path(dir, "DALI_Access.xml"), [dir, s] { return Write_DALI_Selection(Join_Path(dir, "DALI_Access.xml"), s); }},
      {"image", Bank_Bin_Path(dir), [dir] { return builder.Save_Bin(dir); }},
      {"maps", Join_Path(dir, "map.csv"), [dir, s] { return Write_DALI_Maps(Join_Path(dir, "map.csv"), s, "H;"); }},
      {"update parameters", Ethernet_Update_File(dir), [p, dir] { return Compile_XML_Parameter(p, dir); }},
  };
}

// Has to run while the folder can still be written. Each target gets its own text, such as "old
// settings", so a later check can tell whether it was touched.
void Prepare(const std::string& dir) {
  std::filesystem::create_directories(To_Path(Join_Path(dir, "bin")));
  for (const Writer& w : Writers(dir)) Write_File(w.File, std::string("old ") + w.Name);
}

void Expect_Refused_And_Kept(const std::string& dir, const char* why) {
  for (const Writer& w : Writers(dir)) {
    const Result<> r = w.Write();
    EXPECT_FALSE(r.Ok()) << w.Name << " (" << why << ")";
    EXPECT_NE(Text_Of(r).find(w.File), std::string::npos) << Text_Of(r);
    // A writer that emptied or shortened its target before failing would be caught here.
    EXPECT_EQ(Read_File(w.File), std::string("old ") + w.Name) << w.Name << " (" << why << ")";
  }
}

TEST(Crash_Safety, ReadOnlyFolderRefusesEveryWriterByName) {
  Temp_Dir dir;
  Prepare(dir.Path());
  if (geteuid() == 0) {
    // Root writes through permissions: a read-only bind mount stops it.
    const std::string d = dir.Path();
    // Binding the folder onto itself makes it a mount point, which the remount below needs in
    // order to have something to change.
    if (::mount(d.c_str(), d.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
      GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    // Linux does not apply the read-only flag while making a bind mount, hence this second call.
    // MS_BIND limits the change to this mount and leaves the underlying file system writable.
    const bool ro = ::mount(nullptr, d.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    if (ro) Expect_Refused_And_Kept(d, "read-only mount");
    ::umount2(d.c_str(), MNT_DETACH);
    // GTEST_SKIP returns from the test, so it has to come after the unmount.
    if (!ro) GTEST_SKIP() << "cannot remount read-only here";
  } else {
    // Read and execute stay allowed so that the old contents can still be read back. The bin
    // folder needs its own change, as permissions are not inherited.
    std::filesystem::permissions(To_Path(dir.Path()), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::permissions(To_Path(Join_Path(dir.Path(), "bin")),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Expect_Refused_And_Kept(dir.Path(), "no write permission");
  }
}

TEST(Crash_Safety, FullFileSystemRefusesEveryWriterByName) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  Temp_Dir dir;
  const std::string d = dir.Path();
  if (::mount("tmpfs", d.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  // Must follow the mount, which hides whatever the folder held before.
  Prepare(d);
  // Fill what is left, to the last byte.
  {
    FILE* f = std::fopen(Join_Path(d, "filler").c_str(), "wb");
    const std::string block(4096, 'x');
    // Flushing after each block makes a full file system show at once instead of leaving data in
    // the stdio buffer.
    while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    if (f) {
      std::fputc('x', f);
      std::fclose(f);
    }
  }
  Expect_Refused_And_Kept(d, "full file system");
  // Has to be checked before the unmount, which takes the tmpfs contents away.
  EXPECT_TRUE(Temp_Files(d).empty());
  ::umount2(d.c_str(), MNT_DETACH);
}

}  // namespace
#endif
