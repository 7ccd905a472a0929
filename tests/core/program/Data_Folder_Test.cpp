#include "core/program/Data_Folder.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/system/Paths.h"
#include "core/options/Language_List.h"
#include "core/program/Settings.h"
#include "core/program/Startup.h"
#include "support/Temp_Dir.h"
#include "core/update/Ethernet_Update.h"
#include "core/lang/Message_Text.h"

namespace {

#ifndef _WIN32
// Sets an environment variable for one test and puts the old value back.
class Scoped_Env {
 public:
  Scoped_Env(const char* name, const char* value) : Name(name) {
    if (const char* old = std::getenv(name)) Old = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~Scoped_Env() {
    if (Old) setenv(Name, Old->c_str(), 1);
    else unsetenv(Name);
  }
  Scoped_Env(const Scoped_Env&) = delete;
  Scoped_Env& operator=(const Scoped_Env&) = delete;

 private:
  const char* Name;
  std::optional<std::string> Old;
};

// Every file below Dir with its bytes.
std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(To_Path(dir)))
    out[Path_Text(e.path())] = e.is_regular_file() ? Read_File(Path_Text(e.path())) : "<folder>";
  return out;
}

TEST(Data_Folder, PortableUnlessMarked) {
  Temp_Dir home;
  const Scoped_Env h("HOME", home.Path().c_str());
  struct Case {
    bool Marker;
    const char* Xdg;  // nullptr: unset; "-": relative (to be ignored)
    std::string Expected;
  };
  Temp_Dir program, xdg;
  const std::string from_home = Join_Path(Join_Path(Join_Path(home.Path(), ".local"), "share"), "cx40215");
  for (const Case& c : {Case{false, xdg.Path().c_str(), program.Path()},
                        Case{true, xdg.Path().c_str(), Join_Path(xdg.Path(), "cx40215")},
                        Case{true, nullptr, from_home}, Case{true, "relative/data", from_home}}) {
    std::filesystem::remove(To_Path(program.File(Installed_Marker)));
    if (c.Marker) Write_File(program.File(Installed_Marker), "");
    const Scoped_Env x("XDG_DATA_HOME", c.Xdg);
    const Data_Location where = Locate_Data(program.Path());
    EXPECT_EQ(where.Installed, c.Marker);
    EXPECT_EQ(where.Dir_Data, c.Expected) << (c.Xdg ? c.Xdg : "unset");
    EXPECT_EQ(where.Dir_Program, program.Path());
  }
}

// An installed copy: everything in the user's folder, made with its parents;
// the program folder is read (marker, shipped languages), never written.
TEST(Data_Folder, InstalledCopyKeepsItsDataInTheUsersFolder) {
  Temp_Dir program, xdg;
  Write_File(program.File(Installed_Marker), "");
  std::filesystem::create_directories(To_Path(program.File("LANGUAGE")));
  Write_File(Join_Path(program.File("LANGUAGE"), "Italiano.lng"), "STR15 = Nuova configurazione\n");
  Write_File(Join_Path(program.File("LANGUAGE"), "Deutsch.lng"), "STR15 = Neue Konfiguration\n");
  const auto program_before = Tree(program.Path());
  const std::string data_home = Join_Path(xdg.Path(), "deep/er");
  const Scoped_Env x("XDG_DATA_HOME", data_home.c_str());
  const std::string data = Join_Path(data_home, "cx40215");

  Comon_State st;
  st.Language = "Italiano";
  EXPECT_TRUE(Run_Startup(st, program.Path()).empty());
  EXPECT_TRUE(st.Installed);
  EXPECT_EQ(st.Dir_Exe, data);
  EXPECT_EQ(st.Dir_Program, program.Path());
  for (const char* sub : {"MASTER", "PROJECTS", "LANGUAGE"}) EXPECT_TRUE(Folder_Exists(Join_Path(data, sub))) << sub;

  // Shipped languages are offered and read; the user's own file of a name wins.
  st.Language = "Deutsch";
  ASSERT_TRUE(Set_Language(st.SL_Lang, st.Language_Dirs(), st.Language).Ok());
  EXPECT_EQ(st.SL_Lang.Text(15), "Neue Konfiguration");
  Write_File(Join_Path(st.Dir_Language, "Deutsch.lng"), "STR15 = Meine Konfiguration\n");
  ASSERT_TRUE(Set_Language(st.SL_Lang, st.Language_Dirs(), st.Language).Ok());
  EXPECT_EQ(st.SL_Lang.Text(15), "Meine Konfiguration");
  const std::vector<Language_Entry> offered = Language_Entries(st.Language_Dirs());
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].Name, "Deutsch");
  EXPECT_EQ(offered[0].File, Join_Path(st.Dir_Language, "Deutsch.lng"));
  EXPECT_EQ(offered[1].File, Join_Path(program.File("LANGUAGE"), "Italiano.lng"));

  ASSERT_TRUE(Write_Settings(st, Settings_File(st)).Ok());
  EXPECT_TRUE(File_Exists(Join_Path(data, "Tessel.xml")));
  Comon_State again;
  (void)Run_Startup(again, program.Path());
  EXPECT_EQ(again.Language, "Deutsch");
  EXPECT_EQ(Tree(program.Path()), program_before);
}

TEST(Data_Folder, FoldersThatCannotBeMadeAreNamedOnce) {
  Temp_Dir dir;
  Write_File(dir.File("a_file"), "");
  Comon_State st;
  const std::string root = Join_Path(dir.File("a_file"), "root");
  const std::vector<Folder_Problem> problems = Init_Folders(st, root);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(Text_Of(Folder_Problem_Message(problems[0])), "Cannot create the folder \"" + root + "\": Not a directory");

  // PROJECTS alone cannot be made: named by itself.
  Write_File(dir.File("PROJECTS"), "");
  const std::vector<Folder_Problem> one = Init_Folders(st, dir.Path());
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Folder, dir.File("PROJECTS"));
  EXPECT_TRUE(one[0].Cannot_Create);
}

#endif  // the Windows side takes the known folder, tried under Wine with the installer

// The update tool of an installed copy lies beside its parameter file in the
// user's folder, copied from beside the program when an administrator put it there.
TEST(Data_Folder, UpdateToolIsPlacedBesideItsParameterFile) {
  Temp_Dir program, data;
  const std::string beside = Update_Tool_Path(program.Path());
  const std::string here = Update_Tool_Path(data.Path());

  Result<Program_File> placed = Place_Update_Tool(data.Path(), program.Path());
  EXPECT_FALSE(placed.Ok());
  EXPECT_EQ(Text_Of(placed), "The update tool is neither in \"" + here + "\" nor in \"" + beside + "\"");

  Write_File(beside, "tool v1");
  placed = Place_Update_Tool(data.Path(), program.Path());
  ASSERT_TRUE(placed.Ok()) << Text_Of(placed);
  EXPECT_EQ(placed.Value().Path(), here);
  EXPECT_EQ(Read_File(here), "tool v1");
#ifndef _WIN32
  const auto perms = std::filesystem::status(To_Path(here)).permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
#endif

  Write_File(beside, "tool v2, newer");  // an administrator's upgrade reaches the copy
  ASSERT_TRUE(Place_Update_Tool(data.Path(), program.Path()).Ok());
  EXPECT_EQ(Read_File(here), "tool v2, newer");

  std::filesystem::remove(To_Path(beside));  // the user's own copy alone is enough
  EXPECT_TRUE(Place_Update_Tool(data.Path(), program.Path()).Ok());
  // A portable copy starts what lies beside it, and reports a missing one when it starts.
  EXPECT_EQ(Place_Update_Tool(program.Path(), program.Path()).Value().Path(), beside);
  EXPECT_TRUE(Place_Update_Tool(program.Path(), {}).Ok());
}

#ifndef _WIN32
// Another user who can write where the copy goes could put their own tool there
// first, or swap the copy before it starts: such a folder is refused, naming it.
TEST(Data_Folder, UpdateToolIsCopiedAndStartedOnlyWhereNoOtherUserCanChangeIt) {
  Temp_Dir program, top;
  Write_File(Update_Tool_Path(program.Path()), "#!/bin/sh\nexit 0\n");
  const std::string parent = Join_Path(top.Path(), "share"), data = Join_Path(parent, "cx40215");
  ASSERT_TRUE(Create_Folders(data).Ok());
  const auto refused = [&](const std::string& folder, const std::string& why) {
    const Result<Program_File> placed = Place_Update_Tool(data, program.Path());
    EXPECT_EQ(placed.Kind(), Failure_Kind::Refused) << folder;
    EXPECT_EQ(Text_Of(placed).rfind("The update tool is not started: another user could change the folder \"" + folder +
                                        "\" (" + why + ").",
                                    0),
              0u)
        << Text_Of(placed);
    EXPECT_FALSE(File_Exists(Update_Tool_Path(data)));
  };
  namespace fs = std::filesystem;
  fs::permissions(To_Path(data), fs::perms(0777));
  refused(data, "other users may write in it");
  fs::permissions(To_Path(data), fs::perms(0755));
  fs::permissions(To_Path(parent), fs::perms(0777));  // a folder above, without the sticky bit
  refused(parent, "other users may write in it");
  fs::permissions(To_Path(parent), fs::perms(01777));  // as /tmp is: others cannot rename what is ours
  EXPECT_TRUE(Place_Update_Tool(data, program.Path()).Ok());
  fs::remove(To_Path(Update_Tool_Path(data)));
  fs::permissions(To_Path(parent), fs::perms(0755));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    refused(data, "it belongs to another user (user id 65534)");
    ASSERT_EQ(::chown(data.c_str(), 0, 0), 0);
  }
  // A link to a folder elsewhere is judged by where it leads.
  const std::string link = Join_Path(top.Path(), "link");
  fs::create_symlink(To_Path(parent), To_Path(link));
  fs::permissions(To_Path(data), fs::perms(0777));
  const Result<Program_File> through = Place_Update_Tool(Join_Path(link, "cx40215"), program.Path());
  EXPECT_EQ(through.Kind(), Failure_Kind::Refused) << Text_Of(through);
  fs::permissions(To_Path(data), fs::perms(0755));
}

// The copy is made anew under a name of its own and renamed into place: what
// lay there (a link to another file, a copy others may write) is never
// followed, and what starts is the very file that was checked.
TEST(Data_Folder, TheUpdateToolThatStartsIsTheCopyThatWasChecked) {
  Temp_Dir program, data, elsewhere;
  const std::string beside = Update_Tool_Path(program.Path()), here = Update_Tool_Path(data.Path());
  std::filesystem::copy_file("/bin/true", To_Path(beside));
  const std::string victim = elsewhere.File("victim");
  Write_File(victim, "not a program");
  std::filesystem::create_symlink(To_Path(victim), To_Path(here));
  Result<Program_File> placed = Place_Update_Tool(data.Path(), program.Path());
  ASSERT_TRUE(placed.Ok()) << Text_Of(placed);
  EXPECT_EQ(Read_File(victim), "not a program");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(To_Path(here))));
  EXPECT_EQ(std::filesystem::status(To_Path(here)).permissions(), std::filesystem::perms::owner_all);
  EXPECT_GE(placed.Value().Fd(), 0);

  // Swapped after the check: the checked file still starts (true ends with 0, false with 1).
  std::filesystem::copy_file("/bin/false", To_Path(elsewhere.File("false")));
  std::filesystem::rename(To_Path(elsewhere.File("false")), To_Path(here));
  const Tool_Run run = Run_Update_Tool(placed.Value(), 10000, [](int) { ::usleep(10000); });
  ASSERT_TRUE(run.Started.Ok()) << Text_Of(run.Started);
  EXPECT_EQ(run.Status, 0);

  // A copy that others may write is replaced by one of its own.
  std::filesystem::permissions(To_Path(here), std::filesystem::perms::all);
  placed = Place_Update_Tool(data.Path(), program.Path());
  ASSERT_TRUE(placed.Ok()) << Text_Of(placed);
  EXPECT_EQ(std::filesystem::status(To_Path(here)).permissions(), std::filesystem::perms::owner_all);
  EXPECT_EQ(Read_File(here), Read_File(beside));
}
#endif

}  // namespace
