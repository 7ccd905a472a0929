#include "core/fleet/Converter_State.h"

#include <gtest/gtest.h>

#include "core/fleet/Site_Table.h"
#include "core/image/Image_Import.h"
#include "core/lang/Message_Text.h"
#include "core/params/Par_Gen.h"
#include "core/program/Projects.h"
#include "core/program/Startup.h"
#include "core/system/Paths.h"
#include "core/update/Ethernet_Update.h"
#include "core/update/Loaded_Images.h"
#include "support/Temp_Dir.h"

namespace {

// A program folder with the configuration Hall at 10.0.0.7, node 5, and a
// record written as an update writes it.
struct Converter_State_Fixture : ::testing::Test {
  Temp_Dir Root;
  Comon_State St;
  Par_Gen_Texts Values = Par_Gen_Window_Defaults();

  void SetUp() override {
    (void)Run_Startup(St, Root.Path());
    ASSERT_TRUE(Create_Project(St, "Hall").Ok());
    Values[Pg::MTCPs_IP1] = "10";
    Values[Pg::MTCPs_IP2] = Values[Pg::MTCPs_IP3] = "0";
    Values[Pg::MTCPs_IP4] = "7";
    Values[Pg::DNETS_ID_DEV] = "5";
    Save();
  }
  void Save() { ASSERT_TRUE(Write_Par_Gen(St.File_ParGen, Values).Ok()); }
  std::string Dir() const { return Join_Path(St.Dir_Projects, "Hall"); }

  // One attempt on record: the image the files build now, sent with Option;
  // an Outcome of "" leaves the line as a killed program leaves it.
  // The image is kept as an update keeps it.
  void Attempt(const std::string& outcome, int option = Update_Configuration, const std::string& forced = "") {
    Update_Attempt a = Update_Attempt::Now(option, true, "10.0.0.7");
    a.Forced = forced;
    if (option != Update_Firmware) {
      const Result<Image_Configuration> built = Configuration_As_Built(St.File_ParGen, St.File_DALI_Access);
      ASSERT_TRUE(built.Ok()) << Text_Of(built);
      const Result<std::string> kept = Keep_Loaded_Image(Dir(), built.Value().Image);
      ASSERT_TRUE(kept.Ok()) << Text_Of(kept);
      a.Sha256 = kept.Value();
      a.Loaded_Image = Loaded_Image_Relative(kept.Value());
    }
    if (outcome == Update_Outcome::Refused || outcome == Update_Outcome::Not_Started) {
      ASSERT_TRUE(Record_Update(Dir(), a, outcome.c_str(), Message::Verbatim("why")).Ok());
      return;
    }
    a.Tool = "/opt/tool";
    ASSERT_TRUE(Record_Update_Start(Dir(), a).Ok());
    if (!outcome.empty()) {
      ASSERT_TRUE(Record_Update_End(Dir(), a, outcome, {}).Ok());
    }
  }
  // The state as State_Of reads it, checked to be what the site table's row
  // finds from its one reading of the same files and record.
  Converter_State State() const {
    Converter_State s = State_Of(St, "Hall");
    const Converter_State row = Read_Site_Row(St, "Hall").State;
    auto said = [](const Converter_State& c) {
      std::string changes;
      for (const Named_Change& n : c.Changes) changes += n.Name + ":" + n.From + ">" + n.To + ";";
      auto time = [](const std::optional<Update_Attempt>& a) { return a ? a->Time + a->Outcome : "-"; };
      return std::to_string(static_cast<int>(c.Kind)) + "|" + c.Address + "|" + c.Node + "|" + Text_Of(c.Why) + "|" +
             changes + "|" + time(c.Last_Attempt) + "|" + time(c.Last_Load) + "|" + c.Loaded_Sha256 + "|" +
             (c.Holds_Unknown ? "unknown" : "") + "|" + c.Forced;
    };
    EXPECT_EQ(said(row), said(s));
    return s;
  }
};

TEST_F(Converter_State_Fixture, NeverLoadedUntilAConfigurationIsSentAndFinished) {
  EXPECT_EQ(State().Kind, State_Kind::Never_Loaded);
  EXPECT_EQ(State().Address, "10.0.0.7");
  EXPECT_EQ(State().Node, "5");
  // Nothing that reached no converter, and no firmware alone, loads a configuration.
  Attempt(Update_Outcome::Refused);
  Attempt(Update_Outcome::Not_Started);
  Attempt(Update_Outcome::Finished, Update_Firmware);
  const Converter_State s = State();
  EXPECT_EQ(s.Kind, State_Kind::Never_Loaded);
  EXPECT_FALSE(s.Last_Load);
  ASSERT_TRUE(s.Last_Attempt);
  EXPECT_EQ(s.Last_Attempt->Option, Update_Firmware);
  EXPECT_EQ(s.Loaded_Sha256, "");
}

TEST_F(Converter_State_Fixture, CurrentUntilTheFilesBuildAnotherImage) {
  Attempt(Update_Outcome::Finished);
  Converter_State s = State();
  EXPECT_EQ(s.Kind, State_Kind::Current);
  ASSERT_TRUE(s.Last_Load);
  EXPECT_EQ(s.Loaded_Sha256, s.Last_Load->Sha256);
  EXPECT_TRUE(s.Changes.empty());
  // Later attempts that reached nothing, and firmware alone, leave it so.
  Attempt(Update_Outcome::Refused);
  Attempt(Update_Outcome::Finished, Update_Firmware);
  EXPECT_EQ(State().Kind, State_Kind::Current);

  // A rebuilt image: the fields that differ from the image sent, in the sheet's terms.
  Values[Pg::DNETS_BAUDRATE] = "0";
  Values[Pg::MTCPs_IP4] = "8";
  Save();
  s = State();
  EXPECT_EQ(s.Kind, State_Kind::Changed_Since_Loaded);
  EXPECT_EQ(s.Loaded_Sha256, s.Last_Load->Sha256);
  ASSERT_EQ(s.Changes.size(), 2u);
  EXPECT_EQ(s.Changes[0].Name + ": " + s.Changes[0].From + " -> " + s.Changes[0].To, "IP: 10.0.0.7 -> 10.0.0.8");
  EXPECT_EQ(s.Changes[1].Name + ": " + s.Changes[1].From + " -> " + s.Changes[1].To, "Baudrate: 500K -> 125K");
  EXPECT_EQ(s.Address, "10.0.0.8");
  EXPECT_TRUE(s.Why.Empty()) << Text_Of(s.Why);
  EXPECT_TRUE(State_Detail(s).Empty());
  // Without the image kept (a load before images were kept, or one taken away) no field is named, and that says why;
  // a kept image altered since is refused, named.
  const std::string kept = Loaded_Image_Path(Dir(), s.Loaded_Sha256);
  const std::string bytes = Read_File(kept);
  Write_File(kept, bytes.substr(0, 100));
  s = State();
  EXPECT_EQ(s.Kind, State_Kind::Changed_Since_Loaded);
  EXPECT_TRUE(s.Changes.empty());
  EXPECT_NE(Text_Of(s.Why).find(kept), std::string::npos) << Text_Of(s.Why);
  std::filesystem::remove(To_Path(kept));
  s = State();
  EXPECT_TRUE(s.Changes.empty());
  EXPECT_EQ(Text_Of(State_Detail(s)),
            "the image loaded at " + s.Last_Load->Time + " is not kept, so the fields that changed cannot be named");
  Write_File(kept, bytes);
  Values[Pg::MTCPs_IP4] = "7";
  // Back as it was loaded: current again, whatever was written meanwhile.
  Values[Pg::DNETS_BAUDRATE] = "2";
  Save();
  EXPECT_EQ(State().Kind, State_Kind::Current);
}

TEST_F(Converter_State_Fixture, AFailedOrInterruptedAttemptSaysWhatTheConverterMayHold) {
  Attempt(Update_Outcome::Finished);
  const std::string loaded = State().Loaded_Sha256;
  struct Case {
    std::string Outcome;
    int Option;
    State_Kind Kind;
    bool Unknown;
  };
  const Case cases[] = {
      {"status 7", Update_Configuration, State_Kind::Last_Attempt_Failed, false},
      {"status 7", Update_Firmware, State_Kind::Last_Attempt_Failed, false},
      {Update_Outcome::Still_Running, Update_Configuration, State_Kind::Interrupted, true},
      {"", Update_Firmware_And_Configuration, State_Kind::Interrupted, true},  // the program was killed
      {"", Update_Firmware, State_Kind::Interrupted, false},                  // the configuration was not sent
  };
  for (const Case& c : cases) {
    Attempt(c.Outcome, c.Option);
    const Converter_State s = State();
    EXPECT_EQ(s.Kind, c.Kind) << c.Outcome << ", option " << c.Option;
    EXPECT_EQ(s.Holds_Unknown, c.Unknown) << c.Outcome << ", option " << c.Option;
    EXPECT_EQ(s.Loaded_Sha256, c.Unknown ? "" : loaded) << c.Outcome << ", option " << c.Option;
    ASSERT_TRUE(s.Last_Attempt);
    EXPECT_EQ(s.Last_Attempt->Option, c.Option);
  }
  // Ended by the next update, which found whether the tool still ran: the state says what it found.
  ASSERT_TRUE(Record_Update_Interrupted(Dir(), Message::Verbatim("the tool was still running at 10:43")).Ok());
  const Converter_State s = State();
  EXPECT_EQ(s.Last_Attempt->Outcome, Update_Outcome::Interrupted);
  EXPECT_EQ(Text_Of(State_Detail(s)), "interrupted: the tool was still running at 10:43; the converter may still hold "
                                      "the image of the update of " + s.Last_Load->Time);
  // The next finished load says what it holds again.
  Attempt(Update_Outcome::Finished);
  EXPECT_EQ(State().Kind, State_Kind::Current);
}

// A forced update is on record as such, and its state says so whatever it is.
TEST_F(Converter_State_Fixture, AForcedUpdateIsShownAsForced) {
  Attempt(Update_Outcome::Finished, Update_Configuration, "the address of Loop A");
  Converter_State s = State();
  EXPECT_EQ(s.Kind, State_Kind::Current);
  EXPECT_EQ(s.Forced, "the address of Loop A");
  EXPECT_EQ(Text_Of(State_Detail(s)), "forced: the address of Loop A");
  Attempt("status 3", Update_Configuration, "the address of Loop B");
  s = State();
  EXPECT_EQ(Text_Of(State_Detail(s)), "ended with status 3; the converter may still hold the image of the update of " +
                                          s.Last_Load->Time + "; forced: the address of Loop B");
  Attempt(Update_Outcome::Finished);
  EXPECT_EQ(State().Forced, "");
}

TEST_F(Converter_State_Fixture, FilesThatCannotBeBuiltOrReadAreRefusedNamingTheFile) {
  Attempt(Update_Outcome::Finished);
  const std::pair<std::string, std::string> cases[] = {
      {St.File_ParGen, "<Par_Gen><DNETS_ID_DEV>64</DNETS_ID_DEV></Par_Gen>"},  // a value the editor refuses
      {St.File_ParGen, "<Par_Gen>"},                                            // no XML
      {St.File_DALI_Access, "<DALI_Access><DALI_ID_DEVICE_0>"},
  };
  for (const auto& [file, text] : cases) {
    Save();
    std::filesystem::remove(To_Path(St.File_DALI_Access));
    Write_File(file, text);
    const Converter_State s = State();
    EXPECT_EQ(s.Kind, State_Kind::Files_Refused) << text;
    EXPECT_NE(Text_Of(s.Why).find(file), std::string::npos) << Text_Of(s.Why);
  }
  Save();
  std::filesystem::remove(To_Path(St.File_DALI_Access));
  EXPECT_EQ(State().Kind, State_Kind::Current);
  // A record that cannot be read says nothing of what was loaded.
  const std::string record = Update_Log_Path(Dir());
  std::filesystem::remove(To_Path(record));
  std::filesystem::create_directory(To_Path(record));
  const Converter_State s = State();
  EXPECT_EQ(s.Kind, State_Kind::Files_Refused);
  EXPECT_NE(Text_Of(s.Why).find(record), std::string::npos) << Text_Of(s.Why);
}

}  // namespace
