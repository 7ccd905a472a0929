/*
 * Checks the update of a device over the network, from the echo test to the start of the update
 * tool, without a network, a real tool or real waiting. A scripted echo client with its own clock
 * stands in for the device, and a lambda that notes its arguments stands in for the tool. The
 * parameter document is compared as a whole string, first by itself, then as the file that a
 * complete run leaves in a temporary folder. The run is tested step by step: each case stops at a
 * known step, and what later steps would have left must be absent. The lock tests use the test's
 * own process as the running tool.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "core/system/Icmp_Echo.h"
#include "core/system/Paths.h"
#include "core/image/Image_Builder.h"
#include "core/lang/Message_Text.h"
#include "support/Temp_Dir.h"
#include "core/text/Sha256.h"
#include "core/update/Device_Update.h"
#include "core/update/Ethernet_Update.h"
#include "core/update/Send_Ping.h"
#include "core/update/Tool_Lock.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// A device that answers the first N requests, on a clock that the test drives.
struct Fake_Echo : Echo_Client {
  // Requests up to this number are answered and later ones time out: 0 makes the device silent, 1
  // gives one answer and then silence.
  int Answers = 1000;
  int Calls = 0;
  bool Fail = false;
  // Starts above zero, so tests measure elapsed time as a difference from a saved start value.
  uint64_t Now = 1000;
  Result<Echo_Reply> Echo(const std::string&, const std::string& data, int timeout_ms) override {
    // Counted before the failure check, so a request that cannot be sent shows up in Calls too.
    ++Calls;
    if (Fail) return Result<Echo_Reply>::Failure(Message::Verbatim("no socket"));
    if (Calls <= Answers) {
      // An answer costs 1 ms, so the clock moves on even when nothing times out.
      Now += 1;
      // The reply reports as many bytes as were sent, as a device does that returns the whole
      // payload.
      return Echo_Reply{true, static_cast<int>(data.size())};
    }
    // A missing answer uses up the full timeout. Without this the time limit would be reached by
    // pauses alone.
    Now += static_cast<uint64_t>(timeout_ms);
    return Echo_Reply{false, 0};
  }
  // The environment keeps pointers to this object, so the Fake_Echo must outlive it and stay where
  // it is.
  Ping_Environment Environment() {
    Ping_Environment env;
    env.Echo = this;
    env.Now_Ms = [this] { return Now; };
    // A pause only moves the clock forward, so the five-second test finishes at once.
    env.Pause = [this](int ms) { Now += static_cast<uint64_t>(ms); };
    return env;
  }
};

TEST(Send_Ping, AnsweringDevicePassesAfterTwoReplies) {
  Fake_Echo echo;
  const Result<Ping_Outcome> r = Send_Ping("127.0.0.1", echo.Environment());
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.Value().Ping_Res, 1);
  EXPECT_EQ(echo.Calls, 2);
}

TEST(Send_Ping, SilentDeviceFailsAfterFiveSeconds) {
  Fake_Echo echo;
  echo.Answers = 0;
  const uint64_t start = echo.Now;
  const Result<Ping_Outcome> r = Send_Ping("127.0.0.1", echo.Environment());
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.Value().Ping_Res, 2);
  EXPECT_GT(echo.Now - start, 5000u);
  EXPECT_LT(echo.Now - start, 5500u);
  // Twelve tries come to 4920 ms, still under the 5000 ms limit, so a thirteenth is made and ends
  // at about 5330 ms. That is why the elapsed time is expected between 5000 and 5500.
  EXPECT_EQ(echo.Calls, 13);  // 410 ms a try
}

TEST(Send_Ping, LastTryDecides) {
  Fake_Echo echo;
  echo.Answers = 1;  // one answer, then silence until the time is up
  const Result<Ping_Outcome> r = Send_Ping("127.0.0.1", echo.Environment());
  ASSERT_TRUE(r.Ok());
  // The early answer does not count: the device has to be answering when the test ends.
  EXPECT_FALSE(r.Value().Answered());
}

// A test that cannot run is no answer of the device: it fails, saying why.
TEST(Send_Ping, BadAddressSendsNothingAndATestThatCannotRunSaysWhy) {
  Fake_Echo echo;
  // No number at all, a byte above 255, and three parts instead of four.
  for (const char* bad : {"abc", "300.1.1.1", "1.2.3"}) {
    const Result<Ping_Outcome> r = Send_Ping(bad, echo.Environment());
    // Refused marks input that was turned down beforehand; the missing socket below gives Failed
    // instead. Callers can tell the two apart by the kind.
    EXPECT_EQ(r.Kind(), Failure_Kind::Refused) << bad;
    EXPECT_NE(Text_Of(r).find(bad), std::string::npos) << Text_Of(r);
  }
  // One client serves all three addresses, so zero means that none of them led to a request.
  EXPECT_EQ(echo.Calls, 0);
  echo.Fail = true;
  const Result<Ping_Outcome> r = Send_Ping("127.0.0.1", echo.Environment());
  EXPECT_EQ(r.Kind(), Failure_Kind::Failed);
  EXPECT_EQ(Text_Of(r), "no socket");
}

Update_Parameters Parameters(int option, bool read_back) {
  Update_Parameters p;
  p.IP_Parts[0] = "192";
  p.IP_Parts[1] = "168";
  // The leading blank is deliberate: the expected document holds "192.168. 2.205", so parts are
  // written as given, without trimming.
  p.IP_Parts[2] = " 2";
  p.IP_Parts[3] = "205";
  p.Option = option;
  p.Read_Back = read_back;
  p.Firmware_File = Join_Path(Join_Path("X", "MASTER"), "Img40215.sim");
  p.Image_File = Join_Path(Join_Path(Join_Path(Join_Path("X", "PROJECTS"), "P"), "bin"), "bank.bin");
  return p;
}

// The document, literally: its head, then the operations the option asks for,
// each with the read-back and whether the device starts its application after
// it. The paths use the platform's separator (written "/" here).
TEST(Ethernet_Update_File, ByteExactForEveryOption) {
  const std::string head =
      "<Ethernet_Update><Version>1000</Version><Title>TarvexNet - CX40215 Ethernet Update</Title>"
      "<IP_Address_Dev>192.168. 2.205</IP_Address_Dev><Application_Port>10000</Application_Port>"
      "<Boot_Port>2008</Boot_Port><Boot_Port_Sec>2007</Boot_Port_Sec>"
      "<Address_Protection>0x78000</Address_Protection><Protections><Protection>0x215</Protection>"
      "</Protections><Operations>";
  const std::string tail = "</Operations></Ethernet_Update>";
  const std::string firmware =
      "<Operation><Ope_Protection_Enabled/>"
      "<Ope_GoToBoot_Before>0</Ope_GoToBoot_Before><Ope_GoToApp_Before>0</Ope_GoToApp_Before>"
      "<Ope_IP_Address/><Ope_Port>2008</Ope_Port><Ope_Port_Sec>2007</Ope_Port_Sec>"
      "<Ope_Erase_Memory>0</Ope_Erase_Memory><Ope_FileName>X/MASTER/Img40215.sim</Ope_FileName>"
      "<Ope_Start_Address>0x8000</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type>"
      "<Ope_Bank_Type>1</Ope_Bank_Type><Ope_Read_Back>READ_BACK</Ope_Read_Back>"
      "<Ope_Write_CSS>1</Ope_Write_CSS><Ope_Address_CSS>0x78100</Ope_Address_CSS>"
      "<Ope_Command_CSS>0x0B</Ope_Command_CSS><Ope_GoToApp_After>GO_TO_APP</Ope_GoToApp_After></Operation>";
  const std::string configuration =
      "<Operation><Ope_Protection_Enabled/><Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>"
      "<Ope_GoToApp_Before>0</Ope_GoToApp_Before><Ope_IP_Address/><Ope_Port>2008</Ope_Port>"
      "<Ope_Port_Sec>2007</Ope_Port_Sec><Ope_Erase_Memory>0</Ope_Erase_Memory>"
      "<Ope_FileName>X/PROJECTS/P/bin/bank.bin</Ope_FileName>"
      "<Ope_Start_Address>0x68000</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type>"
      "<Ope_Bank_Type>2</Ope_Bank_Type><Ope_Read_Back>READ_BACK</Ope_Read_Back>"
      "<Ope_Write_CSS>0</Ope_Write_CSS><Ope_Address_CSS>0x50100</Ope_Address_CSS>"
      "<Ope_Command_CSS>0x0B</Ope_Command_CSS><Ope_GoToApp_After>GO_TO_APP</Ope_GoToApp_After></Operation>";
  // Works on its own copy, so the same template can be filled with other values. Both placeholders
  // are 9 characters long, and the search is case-sensitive, so the tag names Ope_Read_Back and
  // Ope_GoToApp_After are not hit.
  auto filled = [](std::string operation, bool read_back, bool go_to_app) {
    operation.replace(operation.find("READ_BACK"), 9, read_back ? "1" : "0");
    operation.replace(operation.find("GO_TO_APP"), 9, go_to_app ? "1" : "0");
    return operation;
  };
  const struct {
    int Option;
    bool Read_Back;
    std::string Operations;
  } cases[] = {
      {0, true, filled(firmware, true, false) + filled(configuration, true, true)},  // the application starts once, at the end
      {1, true, filled(firmware, true, true)},
      {2, false, filled(configuration, false, true)},
  };
  // On Windows the preferred separator is a wide character, hence the cast to char.
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  for (const auto& c : cases) {
    std::string expected = head + c.Operations + tail;
    // Turns the slashes of the paths into the platform's separator and leaves those of the markup
    // alone: in "X/MASTER" the slash is replaced, in "</Title>" and "<Ope_IP_Address/>" it stays.
    // Searching on from at + 1 lets the loop end where the separator is itself a slash.
    for (size_t at = expected.find('/'); at != std::string::npos; at = expected.find('/', at + 1))
      if (expected.compare(at - 1, 2, "</") != 0 && expected.compare(at, 2, "/>") != 0) expected.replace(at, 1, sep);
    EXPECT_EQ(Ethernet_Update_Xml(Parameters(c.Option, c.Read_Back)), expected) << c.Option;
  }
}

TEST(Ethernet_Update_File, WrittenTwiceHoldsOneRoot) {
  Temp_Dir dir;
  ASSERT_TRUE(Compile_XML_Parameter(Parameters(0, true), dir.Path()).Ok());
  ASSERT_TRUE(Compile_XML_Parameter(Parameters(2, false), dir.Path()).Ok());
  // The second document has one operation and the first had two, so anything appended or left over
  // from the first write would show.
  EXPECT_EQ(Read_File(Ethernet_Update_File(dir.Path())), Ethernet_Update_Xml(Parameters(2, false)));
}

// The whole hand-over as the window and the command-line tool run it: where it
// stops, what it says, and what it leaves behind.
TEST(Run_Device_Update, StopsAtTheFirstStepThatFails) {
  enum Setting { Usual, No_Parameter_File, No_Tool, Installed_In_A_Shared_Folder };
  struct Case {
    const char* Name;
    int Answers;
    bool Echo_Fails;
    const char* Part4;
    Setting Set;
    Update_Step Reached;
    bool Refused, Silent;
    const char* Said;  // in what the refusal says; for a refusal before the echo test, how it starts
    bool Tool_Ran;
  };
  const std::string no_tool = "The update tool \"%1\" is not there. It does not come with this program: the converter's "
                              "maker supplies it with the converter (on the download page or the installation media). Put "
                              "it into the folder \"%2\"; the README's section \"The update tool and the firmware "
                              "image\" says more.";
  const Case cases[] = {
      {"device answers", 1000, false, "7", Usual, Update_Step::Update_Tool, false, false, "", true},
      {"silent device", 0, false, "7", Usual, Update_Step::Echo_Test, true, true, "Device Not Found!", false},
      {"no socket", 0, true, "7", Usual, Update_Step::Echo_Test, true, false, "\nno socket", false},
      {"bad address", 1000, false, "700", Usual, Update_Step::Echo_Test, true, false, "Byte 4 of the address", false},  // the byte at fault
      {"no parameter file", 1000, false, "7", No_Parameter_File, Update_Step::Parameter_File, false, false, "", false},
      // Nothing to start: said before the device is tested, with where the tool comes from and goes.
      {"no update tool", 1000, false, "7", No_Tool, Update_Step::Checks, false, false, no_tool.c_str(), false},
#ifndef _WIN32
      {"shared data folder", 1000, false, "7", Installed_In_A_Shared_Folder, Update_Step::Checks, false, false,
       "The update tool is not started: another user could change the folder \"%2\" (other users may write in it).",
       false},
#endif
  };
  for (const Case& c : cases) {
    Temp_Dir dir;
    Fake_Echo echo;
    echo.Answers = c.Answers;
    echo.Fail = c.Echo_Fails;
    Device_Update_Request request;
    const std::string parts[4] = {"10", "0", "0", c.Part4};
    for (int i = 0; i < 4; ++i) request.IP_Parts[i] = parts[i];
    request.Option = Update_Configuration;
    request.Read_Back = false;
    request.Dir_Exe = dir.Path();
    // The file only has to be there; the tool is started through env.Run_Tool, which is replaced
    // below, so the script is not run.
    if (c.Set != No_Tool) Write_File(Update_Tool_Path(dir.Path()), "#!/bin/sh\n");
    // A folder in the place of the parameter file makes writing it fail, after the echo test has
    // passed.
    if (c.Set == No_Parameter_File) std::filesystem::create_directory(To_Path(Ethernet_Update_File(dir.Path())));
    if (c.Set == Installed_In_A_Shared_Folder) {
      request.Dir_Program = Join_Path(dir.Path(), "program");
      // Opens the data folder to writing by every user, which is the condition the refusal names.
      std::filesystem::permissions(To_Path(dir.Path()), std::filesystem::perms::all);
    }
    request.Dir_Master = "M";
    request.Dir_Project = Join_Path(dir.Path(), "P");
    ASSERT_TRUE(Create_Folders(Join_Path(request.Dir_Project, "bin")).Ok());
    Write_File(Bank_Bin_Path(request.Dir_Project), "an image");
    // An arbitrary value, recognisable when it arrives at Run_Tool.
    request.Tool_Limit_Ms = 1234;
    // Stays empty unless the tool is started, and so also tells whether it was.
    std::string tool_run;
    Device_Update_Environment env;
    env.Ping = echo.Environment();
    env.Run_Tool = [&tool_run](const Program_File& tool, int limit_ms, const Tool_Started&) {
      tool_run = tool.Path() + " " + std::to_string(limit_ms);
      return Tool_Run{Result<>::Success(), Wait_End::Ended, 0};
    };
    const Device_Update_Outcome out = Run_Device_Update(request, env);
    EXPECT_EQ(out.Reached, c.Reached) << c.Name;
    EXPECT_EQ(out.Echo.Failed(), c.Refused) << c.Name;
    EXPECT_EQ(out.Device_Silent, c.Silent) << c.Name;
    if (c.Reached != Update_Step::Checks) {
      EXPECT_NE(Text_Of(out.Echo).find(c.Said), std::string::npos) << c.Name << ": " << Text_Of(out.Echo);
    }
    EXPECT_EQ(!tool_run.empty(), c.Tool_Ran) << c.Name;
    if (c.Tool_Ran) {
      EXPECT_EQ(tool_run, Update_Tool_Path(dir.Path()) + " 1234");
      Update_Parameters p;
      const std::string typed[4] = {"10", "0", "0", "7"};
      for (int i = 0; i < 4; ++i) p.IP_Parts[i] = typed[i];
      p.Option = Update_Configuration;
      p.Read_Back = false;
      // The document must name a file in HANDOVER called after the SHA-256 of the image's content,
      // not the project's own bank.bin.
      p.Image_File = Join_Path(Join_Path(dir.Path(), "HANDOVER"), Sha256_Hex("an image") + ".bin");
      EXPECT_EQ(Read_File(Ethernet_Update_File(dir.Path())), Ethernet_Update_Xml(p));
      ASSERT_TRUE(out.Tool.has_value()) << c.Name;
      EXPECT_TRUE(out.Tool->Started.Ok());
    } else if (c.Reached == Update_Step::Checks) {
      const std::string said = Fill_Placeholders(c.Said, {Update_Tool_Path(dir.Path()), dir.Path()});
      // rfind with position 0 looks at the start only, so this means "begins with"; further text
      // may follow.
      EXPECT_EQ(Text_Of(out.Checked).rfind(said, 0), 0u) << c.Name << ": " << Text_Of(out.Checked);
      EXPECT_EQ(echo.Calls, 0) << c.Name;  // refused before the echo test
      EXPECT_FALSE(File_Exists(Ethernet_Update_File(dir.Path()))) << c.Name;
    } else if (c.Reached == Update_Step::Echo_Test) {
      EXPECT_FALSE(File_Exists(Ethernet_Update_File(dir.Path()))) << c.Name;
      EXPECT_FALSE(out.Written.has_value()) << c.Name;  // a step not taken has no result
    } else {
      ASSERT_TRUE(out.Written.has_value()) << c.Name;
      // Here the step was taken and failed, so it has a result, while the tool step after it has
      // none.
      EXPECT_TRUE(out.Written->Failed()) << c.Name;
      EXPECT_FALSE(out.Tool.has_value()) << c.Name;
    }
  }
}


#ifndef _WIN32
// One update tool at a time: the update under way is named, then its tool; a
// tool left running keeps the lock, found by its process and when it started,
// so a later process that got its number is no tool; one that ended leaves nothing.
TEST(Update_Tool_Lock, AToolLeftRunningIsFoundByItsProcessAndItsStart) {
  Temp_Dir dir;
  Update_Tool_Record update;
  update.Address = "10.0.0.7";
  update.Configuration = "Halle 3";
  update.User = "alice";
  const std::string pid = std::to_string(::getpid());
  {
    Update_Tool_Lock first;
    ASSERT_TRUE(first.Acquire(dir.Path(), update, 0).Ok());
    // A second lock object in the same process is refused as well, so the lock does not depend on
    // a different process asking.
    Update_Tool_Lock second;
    const Result<> under_way = second.Acquire(dir.Path(), update, 0);
    EXPECT_EQ(Text_Of(under_way).rfind("Another update is under way (user ", 0), 0u) << Text_Of(under_way);
    EXPECT_NE(Text_Of(under_way).find("), of 10.0.0.7 with the configuration \"Halle 3\". One update tool runs at a time, "
                                      "as every update writes \"" + Ethernet_Update_File(dir.Path()) + "\""),
              std::string::npos) << Text_Of(under_way);
    // From here the refusal names the tool's process instead of the update under way.
    first.Tool_Started(::getpid());  // this test's own process stands for the tool
    const Result<> busy = second.Acquire(dir.Path(), update, 0);
    EXPECT_EQ(Text_Of(busy).rfind("An update tool is still running: process " + pid + ", started ", 0), 0u) << Text_Of(busy);
  }
  Update_Tool_Lock next;
  // Both earlier locks are gone, but Tool_Ended was not called and the recorded process still
  // runs, so the record alone keeps the folder busy.
  const Result<> kept = next.Acquire(dir.Path(), update, 200);  // waits, then names it
  EXPECT_NE(Text_Of(kept).find("process " + pid + ", started "), std::string::npos) << Text_Of(kept);
  EXPECT_NE(Text_Of(kept).find(", updating 10.0.0.7 with the configuration \"Halle 3\" for user alice."), std::string::npos)
      << Text_Of(kept);
  // The same number with another start: a process that got it later.
  const std::string record = Read_File(Update_Tool_Record_File(dir.Path()));
  const std::string mark = Process_Start_Mark(::getpid());
  // An empty mark would be found in any record, and the check after it would prove nothing.
  ASSERT_FALSE(mark.empty());
  ASSERT_NE(record.find(mark), std::string::npos) << record;
  std::string reused = record;
  // The process number stays and only the start mark grows by one character, so the record no
  // longer matches the live process.
  reused.replace(reused.find(mark), mark.size(), mark + "1");
  Write_File(Update_Tool_Record_File(dir.Path()), reused);
  // The outdated record does not block: the lock is granted without waiting.
  ASSERT_TRUE(next.Acquire(dir.Path(), update, 0).Ok());
  next.Tool_Started(::getpid());
  next.Tool_Ended();
  next.Release();
  // The record goes once the tool has ended and the lock is released, unlike above, where the tool
  // was left running.
  EXPECT_FALSE(File_Exists(Update_Tool_Record_File(dir.Path())));
  EXPECT_TRUE(next.Acquire(dir.Path(), update, 0).Ok());
}
#endif

}  // namespace
