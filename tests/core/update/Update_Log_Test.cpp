#include "core/update/Update_Log.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "core/system/Paths.h"
#include "core/system/Private_Folder.h"
#include "core/image/Image_Builder.h"
#include "core/lang/Message_Text.h"
#include "core/params/Par_Gen.h"
#include "core/program/Identity.h"
#include "support/Temp_Dir.h"
#include "core/text/IPv4.h"
#include "core/text/Sha256.h"
#include "core/update/Device_Update.h"
#include "core/update/Tool_Lock.h"
#include "core/system/Process.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// A site with two configurations, A and B, each with its image built; B's
// converter at 10.0.0.2. The echo test answers; the tool is a stand-in.
struct Update_Record : ::testing::Test {
  Temp_Dir Root;
  std::string Projects = Join_Path(Root.Path(), "PROJECTS");
  std::string Master = Join_Path(Root.Path(), "MASTER");
  int Echoes = 0;
  Tool_Run Ran{Result<>::Success(), Wait_End::Ended, 0};
  int Asked = 0;
  bool Answer = false;
  std::function<void()> While_Tool_Runs;  // what happens while the stand-in tool runs

  // Counts the calls through a pointer to Echoes, so a test can tell that no echo was sent. The
  // reply gives the length of the data sent, as a complete echo would.
  struct Answering : Echo_Client {
    int* Calls;
    explicit Answering(int* calls) : Calls(calls) {}
    Result<Echo_Reply> Echo(const std::string&, const std::string& data, int) override {
      ++*Calls;
      return Echo_Reply{true, static_cast<int>(data.size())};
    }
  } Device{&Echoes};

  void SetUp() override {
    for (const char* name : {"A", "B"}) {
      const std::string dir = Join_Path(Projects, name);
      ASSERT_TRUE(Create_Folders(Join_Path(dir, "bin")).Ok());
      Par_Gen_Texts v = Par_Gen_Window_Defaults();
      v[Pg::MTCPs_IP1] = "10";
      v[Pg::MTCPs_IP2] = v[Pg::MTCPs_IP3] = "0";
      v[Pg::MTCPs_IP4] = name[0] == 'A' ? "1" : "2";
      ASSERT_TRUE(Write_Par_Gen(Join_Path(dir, "ParGen.xml"), v).Ok());
      // The image is built from the ParGen.xml just written, so the order of these two steps
      // matters.
      ASSERT_TRUE(Build_And_Save_Image(Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"), dir).Ok());
    }
    ASSERT_TRUE(Create_Folders(Master).Ok());
    Write_File(Firmware_Image_Path(Master), "the device's firmware");
  }
  std::string Dir(const char* name) const { return Join_Path(Projects, name); }

  Device_Update_Outcome Update(const char* address, int option = Update_Firmware_And_Configuration) {
    Device_Update_Request r;
    Split_Dotted(address, r.IP_Parts);
    r.Option = option;
    r.Dir_Exe = Root.Path();
    r.Dir_Master = Master;
    r.Dir_Projects = Projects;
    r.Dir_Project = Dir("A");
    r.Configuration = "A";
    Device_Update_Environment env;
    env.Ping.Echo = &Device;
    uint64_t now = 0;
    env.Ping.Now_Ms = [&now] { return now; };
    env.Ping.Pause = [&now](int ms) { now += static_cast<uint64_t>(ms); };
    env.Run_Tool = [this](const Program_File&, int, const Tool_Started&) {
      if (While_Tool_Runs) While_Tool_Runs();
      return Ran;
    };
    env.Update_Other_Converter = [this](const Message& other) {
      ++Asked;
      EXPECT_EQ(Text_Of(other), "The address 10.0.0.2 is the one that the configuration \"B\" gives its converter: the "
                                "device there may be another converter than that of \"A\".");
      return Answer;
    };
    Write_File(Update_Tool_Path(Root.Path()), "#!/bin/sh\n");
    return Run_Device_Update(r, env);
  }
  std::vector<Update_Attempt> Record() {
    const Result<std::vector<Update_Attempt>> read = Read_Update_Log(Dir("A"));
    EXPECT_TRUE(read.Ok()) << Text_Of(read);
    return read.Ok() ? read.Value() : std::vector<Update_Attempt>{};
  }
};

// Every attempt is one line, with who, where, what and how it ended; the file
// opens in a spreadsheet (UTF-8 with its mark, a header).
TEST_F(Update_Record, EveryAttemptIsOneLine) {
  const std::string image = Read_File(Bank_Bin_Path(Dir("A")));
  EXPECT_TRUE(Update("10.0.0.1").Finished());
  Ran.Status = 3;
  Update("10.0.0.1", Update_Configuration);
  Ran.End = Wait_End::Limit_Reached;
  Update("10.0.0.1", Update_Firmware);
  Ran = Tool_Run{Result<>::Failure(Message::Verbatim("no such tool")), Wait_End::Ended, -1};
  Update("10.0.0.1");
  std::filesystem::remove(To_Path(Firmware_Image_Path(Master)));
  const Device_Update_Outcome refused = Update("10.0.0.1");
  EXPECT_EQ(refused.Reached, Update_Step::Checks);
  Ran = Tool_Run{Result<>::Success(), Wait_End::Ended, 0};
  EXPECT_EQ(Update("10.0.0.1", Update_Configuration).Reached, Update_Step::Update_Tool);  // the image alone needs none

  const std::vector<Update_Attempt> record = Record();
  ASSERT_EQ(record.size(), 6u);
  const struct {
    const char* Outcome;
    int Option;
    bool Has_Image;
  } expected[] = {{"finished", 0, true},    {"status 3", 2, true}, {"still running", 1, false},
                  {"not started", 0, true}, {"refused", 0, true},  {"finished", 2, true}};
  for (size_t i = 0; i < record.size(); ++i) {
    const Update_Attempt& a = record[i];
    EXPECT_EQ(a.Outcome, expected[i].Outcome) << i;
    EXPECT_EQ(a.Option, expected[i].Option) << i;
    EXPECT_EQ(a.Address, "10.0.0.1");
    EXPECT_EQ(a.Version, Version_SW);
    EXPECT_FALSE(a.User.empty());
    EXPECT_EQ(a.Time.size(), 25u) << a.Time;  // 2026-12-19T10:42:07+01:00
    EXPECT_EQ(a.Sha256.size(), expected[i].Has_Image ? 64u : 0u) << i;
    EXPECT_EQ(!a.Checksum.empty(), expected[i].Has_Image) << i;
  }
  EXPECT_EQ(record[0].Sha256, Sha256_Hex(image));
  EXPECT_EQ(record[0].Tool, Update_Tool_Path(Root.Path()));
  EXPECT_EQ(record[3].Reason, "no such tool");
  EXPECT_NE(record[4].Reason.find("Img40215.sim"), std::string::npos) << record[4].Reason;
  EXPECT_EQ(record[4].Tool, "");
  const std::string bytes = Read_File(Update_Log_Path(Dir("A")));
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBFTime,User,Computer,Version,Address,Option,Read_Back,Image_Checksum,Image_SHA256,"
                        "Tool,Outcome,Reason,Loaded_Image,Firmware_SHA256,Firmware_Size,Forced\r\n",
                        0),
            0u);
  EXPECT_FALSE(File_Exists(Update_Log_Path(Dir("B"))));  // each configuration its own
}

// The line is on disk before the tool starts; a program killed meanwhile leaves
// it without an outcome, which the next attempt ends as interrupted, with the
// image kept for it (the columns after Reason come when the tool ends).
TEST_F(Update_Record, AnAttemptCutShortIsEndedInterrupted) {
  Update_Attempt a = Update_Attempt::Now(2, false, "10.0.0.1");
  a.Tool = "tool, with a comma";
  a.Sha256 = Sha256_Hex("an image");
  ASSERT_TRUE(Record_Update_Start(Dir("A"), a).Ok());
  std::vector<Update_Attempt> record = Record();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].Outcome, "interrupted");
  EXPECT_EQ(record[0].Tool, "tool, with a comma");
  EXPECT_TRUE(Update("10.0.0.1").Finished());
  Update_Attempt firmware = Update_Attempt::Now(1, true, "10.0.0.1");  // no image: none named
  ASSERT_TRUE(Record_Update_Start(Dir("A"), firmware).Ok());
  EXPECT_TRUE(Update("10.0.0.1").Finished());
  record = Record();
  ASSERT_EQ(record.size(), 4u);
  EXPECT_EQ(record[0].Outcome, "interrupted");
  EXPECT_FALSE(record[0].Read_Back);
  EXPECT_EQ(record[0].Loaded_Image, Join_Path("loaded", a.Sha256 + ".bin"));
  EXPECT_EQ(record[1].Outcome, "finished");
  EXPECT_EQ(record[2].Outcome, "interrupted");
  EXPECT_EQ(record[2].Loaded_Image, "");
  EXPECT_EQ(record[2].Option, 1);
}

#ifndef _WIN32
// A program killed while its tool ran: the next update ends its line from
// what the tool's lock kept of the attempt, kept image, firmware and override.
TEST_F(Update_Record, AnInterruptedLineSaysWhatItsAttemptKnew) {
  Update_Attempt a = Update_Attempt::Now(0, true, "10.0.0.2");
  a.Sha256 = Sha256_Hex(Read_File(Bank_Bin_Path(Dir("A"))));
  a.Loaded_Image = Join_Path("loaded", a.Sha256 + ".bin");
  a.Firmware_Sha256 = Sha256_Hex("the device's firmware");
  a.Firmware_Size = "21";
  a.Forced = "the address of B";
  {
    Update_Tool_Lock lock;
    Update_Tool_Record update;
    update.Address = a.Address;
    update.Configuration = "A";
    update.Dir_Project = Dir("A");
    ASSERT_TRUE(lock.Acquire(Root.Path(), update, 0).Ok());
    ASSERT_TRUE(Record_Update_Start(Dir("A"), a).Ok());
    lock.Tool_Started(::getpid(), a);
  }  // killed: the tool's record stays
  // The tool has ended since: its process has another start now.
  const std::string file = Update_Tool_Record_File(Root.Path());
  std::string kept = Read_File(file);
  const std::string mark = Process_Start_Mark(::getpid());
  ASSERT_NE(kept.find(mark), std::string::npos) << kept;
  Write_File(file, kept.replace(kept.find(mark), mark.size(), mark + "1"));

  ASSERT_TRUE(Update("10.0.0.1").Finished());
  const std::vector<Update_Attempt> record = Record();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0].Outcome, "interrupted");
  EXPECT_NE(record[0].Reason.find("had ended by"), std::string::npos) << record[0].Reason;
  EXPECT_EQ(record[0].Loaded_Image, a.Loaded_Image);
  EXPECT_EQ(record[0].Firmware_Sha256, a.Firmware_Sha256);
  EXPECT_EQ(record[0].Firmware_Size, "21");
  EXPECT_EQ(record[0].Forced, "the address of B");
  EXPECT_EQ(record[1].Outcome, "finished");
}

// A record this user may not add to is refused before the device is asked,
// naming it, and nothing is written through it.
TEST_F(Update_Record, ARecordThatCannotBeAddedToIsRefusedFirst) {
  Temp_Dir elsewhere;
  const std::string victim = elsewhere.File("victim");
  const std::string log = Update_Log_Path(Dir("A"));
  const struct {
    const char* Name;
    std::function<bool()> Make;  // false: the case cannot be made here
    const char* Said;
  } cases[] = {
      {"a link", [&] { std::filesystem::create_symlink(To_Path(victim), To_Path(log)); return true; },
       "it is a symbolic link"},
      {"a second name", [&] { std::filesystem::create_hard_link(To_Path(victim), To_Path(log)); return true; },
       "it has 2 names (hard links)"},
      {"another user's", [&] {
         if (::geteuid() != 0) return false;  // only root can give a file away
         Write_File(log, "");
         return ::chown(log.c_str(), 65534, 65534) == 0;
       }, "it belongs to another user (user id 65534)"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(To_Path(log));
    Write_File(victim, "a file of its own");
    if (!c.Make()) continue;
    Echoes = 0;
    While_Tool_Runs = [&c] { ADD_FAILURE() << c.Name << ": the tool ran"; };
    const Device_Update_Outcome out = Update("10.0.0.1");
    EXPECT_EQ(out.Reached, Update_Step::Checks) << c.Name;
    EXPECT_EQ(Echoes, 0) << c.Name;
    EXPECT_EQ(Text_Of(out.Checked), "Cannot write \"" + log + "\": " + c.Said) << c.Name;
    EXPECT_EQ(Read_File(victim), "a file of its own") << c.Name;
    EXPECT_FALSE(File_Exists(Ethernet_Update_File(Root.Path()))) << c.Name;
  }
}
#endif

// The files the tool's parameter file names, in their order.
std::vector<std::string> Named_Files(const std::string& params) {
  std::vector<std::string> files;
  const std::string open = "<Ope_FileName>", close = "</Ope_FileName>";
  for (size_t at = params.find(open); at != std::string::npos; at = params.find(open, at + 1)) {
    const size_t from = at + open.size();
    files.push_back(params.substr(from, params.find(close, from) - from));
  }
  return files;
}

// Another user renames another valid image over bank.bin, and another firmware
// over Img40215.sim, right after the record was written: the tool reads copies,
// in a folder only this user can write, whose bytes are those the record names.
// They go when the tool has ended, and stay while it still runs.
TEST_F(Update_Record, TheToolGetsTheImageTheRecordNames) {
  const std::string image = Read_File(Bank_Bin_Path(Dir("A")));
  const std::string firmware = Read_File(Firmware_Image_Path(Master));
  std::vector<std::string> handed;
  std::string handed_image, handed_firmware;
  While_Tool_Runs = [&] {
    const std::string swap = Join_Path(Join_Path(Dir("A"), "bin"), "swap.bin");
    Write_File(swap, Read_File(Bank_Bin_Path(Dir("B"))));
    std::filesystem::rename(To_Path(swap), To_Path(Bank_Bin_Path(Dir("A"))));
    Write_File(Firmware_Image_Path(Master), "other firmware");
    EXPECT_EQ(Record().back().Sha256, Sha256_Hex(image));  // on record before the tool began
    handed = Named_Files(Read_File(Ethernet_Update_File(Root.Path())));
    ASSERT_EQ(handed.size(), 2u);
    handed_firmware = Read_File(handed[0]);
    handed_image = Read_File(handed[1]);
#ifndef _WIN32
    EXPECT_TRUE(Check_Private_Folder(Path_Text(To_Path(handed[1]).parent_path())).Ok());
    for (const std::string& file : handed)
      EXPECT_EQ(std::filesystem::status(To_Path(file)).permissions(),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
          << file;
#endif
  };
  const Device_Update_Outcome out = Update("10.0.0.1");
  ASSERT_TRUE(out.Finished());
  EXPECT_EQ(Sha256_Hex(handed_image), Record().back().Sha256);
  EXPECT_EQ(handed_image, image);
  EXPECT_EQ(handed_firmware, firmware);
  ASSERT_TRUE(out.Firmware_Handed && out.Image_Handed);
  EXPECT_EQ(out.Firmware_Handed->Sha256, Sha256_Hex(firmware));
  EXPECT_EQ(out.Firmware_Handed->Size, firmware.size());
  for (const std::string& file : handed) EXPECT_FALSE(File_Exists(file)) << file;  // gone once the tool ended

  // A tool still running at the limit keeps its copies; the next hand-over
  // removes only copies older than the longest wait.
  While_Tool_Runs = nullptr;
  Ran.End = Wait_End::Limit_Reached;
  const Device_Update_Outcome overran = Update("10.0.0.1");
  ASSERT_TRUE(overran.Image_Handed && overran.Firmware_Handed);
  EXPECT_TRUE(File_Exists(overran.Image_Handed->Path));
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  std::filesystem::last_write_time(To_Path(overran.Firmware_Handed->Path), old);
  Write_File(Firmware_Image_Path(Master), "newer firmware");
  Ran.End = Wait_End::Ended;
  ASSERT_TRUE(Update("10.0.0.1", Update_Firmware).Finished());
  EXPECT_FALSE(File_Exists(overran.Firmware_Handed->Path));
  EXPECT_TRUE(File_Exists(overran.Image_Handed->Path));  // its tool may still read it
}

#ifndef _WIN32
// A portable copy in a site folder that others may write hands the tool its
// copies from this user's runtime folder; one that is not private is refused.
TEST_F(Update_Record, APortableCopyInASharedFolderHandsOverFromTheUsersOwnFolder) {
  Temp_Dir run;
  struct Runtime_Folder {
    std::string Was;
    bool Had = false;
    explicit Runtime_Folder(const std::string& dir) {
      if (const char* was = std::getenv("XDG_RUNTIME_DIR")) Was = was, Had = true;
      ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ~Runtime_Folder() { Had ? ::setenv("XDG_RUNTIME_DIR", Was.c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR"); }
  } runtime_folder(run.Path());
  std::filesystem::permissions(To_Path(Root.Path()), std::filesystem::perms::group_write, std::filesystem::perm_options::add);
  std::string named;
  While_Tool_Runs = [&] { named = Named_Files(Read_File(Ethernet_Update_File(Root.Path())))[0]; };
  EXPECT_TRUE(Update("10.0.0.1", Update_Configuration).Finished());
  EXPECT_EQ(Path_Text(To_Path(named).parent_path()), Join_Path(run.Path(), "cx40215"));
  EXPECT_FALSE(File_Exists(Join_Path(Root.Path(), "HANDOVER")));

  std::filesystem::permissions(To_Path(Join_Path(run.Path(), "cx40215")), std::filesystem::perms::others_write,
                               std::filesystem::perm_options::add);
  While_Tool_Runs = [] { ADD_FAILURE() << "the tool ran"; };
  const Device_Update_Outcome refused = Update("10.0.0.1", Update_Configuration);
  ASSERT_TRUE(refused.Written.has_value());
  EXPECT_EQ(Text_Of(*refused.Written).rfind("The update tool is not started: the images it is given go into the folder \"" +
                                                Join_Path(run.Path(), "cx40215") + "\", which another user could change",
                                            0),
            0u)
      << Text_Of(*refused.Written);
  EXPECT_EQ(Record().back().Outcome, "not started");
}
#endif

// Each image the tool was handed is kept under its SHA-256 before the tool
// starts, once however often it is loaded; the line names it and the firmware
// as the tool got it. An attempt that never reached the device keeps nothing.
TEST_F(Update_Record, EveryLoadedImageIsKeptAndNamed) {
  const std::string image = Read_File(Bank_Bin_Path(Dir("A")));
  const std::string firmware = Read_File(Firmware_Image_Path(Master));
  const std::string kept = Join_Path("loaded", Sha256_Hex(image) + ".bin");
  While_Tool_Runs = [&] { EXPECT_EQ(Read_File(Join_Path(Dir("A"), kept)), image); };
  ASSERT_TRUE(Update("10.0.0.1").Finished());
  ASSERT_TRUE(Update("10.0.0.1", Update_Configuration).Finished());
  ASSERT_TRUE(Update("10.0.0.1", Update_Firmware).Finished());
  While_Tool_Runs = nullptr;
  EXPECT_EQ(Update("10.0.0.2").Reached, Update_Step::Checks);  // refused: the other converter's address
  // Rebuilt with another value: a second image, kept beside the first.
  Par_Gen_Texts v = Par_Gen_Window_Defaults();
  v[Pg::MTCPs_IP1] = "10";
  v[Pg::MTCPs_IP2] = v[Pg::MTCPs_IP3] = "0";
  v[Pg::MTCPs_IP4] = "3";
  ASSERT_TRUE(Write_Par_Gen(Join_Path(Dir("A"), "ParGen.xml"), v).Ok());
  ASSERT_TRUE(Build_And_Save_Image(Join_Path(Dir("A"), "ParGen.xml"), Join_Path(Dir("A"), "DALI_Access.xml"), Dir("A")).Ok());
  const std::string rebuilt = Read_File(Bank_Bin_Path(Dir("A")));
  ASSERT_NE(rebuilt, image);
  ASSERT_TRUE(Update("10.0.0.3", Update_Configuration).Finished());

  const std::vector<Update_Attempt> record = Record();
  ASSERT_EQ(record.size(), 5u);
  const struct {
    std::string Loaded, Firmware_Sha256, Firmware_Size;
  } expected[] = {
      {kept, Sha256_Hex(firmware), std::to_string(firmware.size())},
      {kept, "", ""},
      {"", Sha256_Hex(firmware), std::to_string(firmware.size())},
      {"", "", ""},
      {Join_Path("loaded", Sha256_Hex(rebuilt) + ".bin"), "", ""},
  };
  for (size_t i = 0; i < record.size(); ++i) {
    EXPECT_EQ(record[i].Loaded_Image, expected[i].Loaded) << i;
    EXPECT_EQ(record[i].Firmware_Sha256, expected[i].Firmware_Sha256) << i;
    EXPECT_EQ(record[i].Firmware_Size, expected[i].Firmware_Size) << i;
    EXPECT_EQ(record[i].Forced, "") << i;
    if (!record[i].Loaded_Image.empty()) {
      EXPECT_EQ(Join_Path("loaded", record[i].Sha256 + ".bin"), record[i].Loaded_Image);
    }
  }
  EXPECT_EQ(Read_File(Join_Path(Dir("A"), kept)), image);  // the image loaded first, though bank.bin was rebuilt
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(To_Path(Join_Path(Dir("A"), "loaded")))) {
    EXPECT_TRUE(entry.is_regular_file());
    ++files;
  }
  EXPECT_EQ(files, 2u);
  EXPECT_FALSE(File_Exists(Join_Path(Dir("B"), "loaded")));
}

// An image that cannot be kept is not loaded: the tool is not started, and the line says why.
TEST_F(Update_Record, AnImageThatCannotBeKeptIsNotLoaded) {
  Write_File(Join_Path(Dir("A"), "loaded"), "a file where the folder goes");
  While_Tool_Runs = [] { ADD_FAILURE() << "the tool ran"; };
  const Device_Update_Outcome out = Update("10.0.0.1", Update_Configuration);
  ASSERT_TRUE(out.Written.has_value());
  EXPECT_FALSE(out.Written->Ok());
  EXPECT_NE(Text_Of(*out.Written).find(Join_Path(Dir("A"), "loaded")), std::string::npos) << Text_Of(*out.Written);
  EXPECT_EQ(Record().back().Outcome, "not started");
  EXPECT_EQ(Record().back().Loaded_Image, "");
}

// A record begun before the columns after Reason reads them as empty, and the
// lines added to it carry them, its old columns where they were.
TEST_F(Update_Record, AnOlderRecordStaysReadable) {
  Write_File(Update_Log_Path(Dir("A")),
             "\xEF\xBB\xBFTime,User,Computer,Version,Address,Option,Read_Back,Image_Checksum,Image_SHA256,Tool,Outcome,"
             "Reason\r\n2026-12-19T10:42:07+01:00,u,c,1.0,10.0.0.1,2,1,0x01020304,ab,tool,finished,\r\n");
  Answer = true;
  ASSERT_TRUE(Update("10.0.0.2").Finished());
  const std::vector<Update_Attempt> record = Record();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0].Outcome, "finished");
  EXPECT_EQ(record[0].Sha256, "ab");
  EXPECT_EQ(record[0].Loaded_Image, "");
  EXPECT_EQ(record[0].Forced, "");
  EXPECT_EQ(record[1].Outcome, "finished");
  EXPECT_EQ(record[1].Forced, "the address of B");  // the question answered Yes
  EXPECT_EQ(record[1].Loaded_Image, Join_Path("loaded", record[1].Sha256 + ".bin"));
}

// The address another configuration gives its converter is asked about before
// the echo test; the factory address and the configuration's own are not.
TEST_F(Update_Record, AnotherConfigurationsConverterIsAskedAbout) {
  // Answer is still false, so the update ends at the checks. Echoes staying 0 proves that the
  // question comes before the echo test, and the attempt is logged even so.
  EXPECT_EQ(Update("10.0.0.2").Reached, Update_Step::Checks);
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Echoes, 0);
  EXPECT_EQ(Record().back().Outcome, "refused");
  Answer = true;
  EXPECT_TRUE(Update("10.0.0.2").Finished());
  // The same address is asked about again: an earlier answer is not remembered.
  EXPECT_EQ(Asked, 2);
  for (const char* address : {Default_IP_Address, "10.0.0.1", "10.0.0.9"}) EXPECT_TRUE(Update(address).Finished());
  EXPECT_EQ(Asked, 2);
}

}  // namespace
