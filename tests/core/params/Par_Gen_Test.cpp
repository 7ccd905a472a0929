/*
 * Exercises the parameter texts from file to warning: writing and reading ParGen.xml, normalising
 * values as the editor does, checking them, and judging addresses that pass the checks. The cases
 * start from Par_Gen_Window_Defaults, change a few fields by their Pg index, and compare the
 * status, message entry or wording that comes back. A read returns a value and a status together,
 * and the value is still the full set of defaults when the file is missing or refused. Entry
 * numbers, sentences and the order of the checks are pinned here, so changing one of them in the
 * core means changing these tables too.
 */
#include "core/params/Par_Gen.h"

#include <gtest/gtest.h>

#include "core/params/Check_Parameters.h"
#include "support/Temp_Dir.h"
#include "core/text/IPv4.h"
#include "core/lang/Message_Text.h"

namespace {

// The literals join without a line break or space between elements, and the version comment
// follows the closing root tag. A new parameter, a changed default or a different element order
// must be carried over here.
const char* const Default_File =
    "<Par_Gen><MTCPs_IP1>192</MTCPs_IP1><MTCPs_IP2>168</MTCPs_IP2><MTCPs_IP3>0</MTCPs_IP3><MTCPs_IP4>10</MTCPs_IP4>"
    "<MTCPs_SUB1>255</MTCPs_SUB1><MTCPs_SUB2>255</MTCPs_SUB2><MTCPs_SUB3>255</MTCPs_SUB3><MTCPs_SUB4>0</MTCPs_SUB4>"
    "<MTCPs_EN_GAT>0</MTCPs_EN_GAT><MTCPs_GAT1>192</MTCPs_GAT1><MTCPs_GAT2>168</MTCPs_GAT2><MTCPs_GAT3>0</MTCPs_GAT3>"
    "<MTCPs_GAT4>1</MTCPs_GAT4><DNETS_ID_DEV>10</DNETS_ID_DEV><DNETS_BAUDRATE>2</DNETS_BAUDRATE>"
    "<DNETS_NB_IN>132</DNETS_NB_IN><DNETS_NB_OUT>0</DNETS_NB_OUT><DALI_CONSOLE_PORT>10001</DALI_CONSOLE_PORT>"
    "<DALI_ENABLE_DALI_2>0</DALI_ENABLE_DALI_2></Par_Gen><!--SW_VERSION = 1.100-->";

TEST(Par_Gen_File, DefaultsWrittenByteExact) {
  EXPECT_EQ(Par_Gen_Xml(Par_Gen_Window_Defaults()), Default_File);
}

TEST(Par_Gen_File, ReadingAppliesDefaultsPerElement) {
  Temp_Dir dir;
  const std::string file = dir.File("ParGen.xml");
  auto read = Read_Par_Gen(file);
  // A missing file has a status of its own, apart from a failure, and the value can be used at
  // once because it holds the defaults.
  EXPECT_TRUE(read.Status.Is_Missing());
  EXPECT_EQ(read.Value.Text, Par_Gen_Window_Defaults().Text);

  // The root's name does not matter here, since known elements stand inside it; the next test
  // refuses an <Other/> that has none.
  Write_File(file, "<Other><MTCPs_IP4> 20</MTCPs_IP4><MTCPs_EN_GAT>true</MTCPs_EN_GAT><DNETS_ID_DEV/><Extra>x</Extra></Other>");
  read = Read_Par_Gen(file);
  EXPECT_TRUE(read.Status.Ok());
  Par_Gen_Texts t = read.Value;
  // Reading keeps each text as it stands: the leading space stays, "true" is not turned into a
  // flag, and an empty element gives an empty text. Only an element that is absent, such as
  // MTCPs_IP1, takes its default.
  EXPECT_EQ(t[Pg::MTCPs_IP4], " 20");
  EXPECT_EQ(t[Pg::MTCPs_EN_GAT], "true");
  EXPECT_EQ(t[Pg::DNETS_ID_DEV], "");
  EXPECT_EQ(t[Pg::MTCPs_IP1], "192");
  // Saving what was read drops the element the editor does not know.
  ASSERT_TRUE(Write_Par_Gen(file, t).Ok());
  EXPECT_EQ(Read_File(file).find("Extra"), std::string::npos);

  // A declaration or comment ahead of the root hides nothing: the values are the file's.
  for (const char* head : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "<!-- edited by hand -->"}) {
    Write_File(file, std::string(head) + "<Par_Gen><MTCPs_IP4>20</MTCPs_IP4></Par_Gen>");
    t = Read_Par_Gen(file).Value;
    EXPECT_EQ(t[Pg::MTCPs_IP4], "20") << head;
  }

  // The closing tag of MTCPs_IP4 is missing, so the whole file is refused. The 20 that was already
  // seen must not leak into the values, which are compared with the complete defaults.
  Write_File(file, "<Par_Gen><MTCPs_IP4>20</Par_Gen>");
  const auto [values, bad] = Read_Par_Gen(file);
  EXPECT_TRUE(bad.Failed());
  EXPECT_NE(Text_Of(bad).find(file), std::string::npos);
  EXPECT_EQ(values.Text, Par_Gen_Window_Defaults().Text);
}

// Another kind of document, or one nested without end, is no set of defaults: it is refused, as a truncated file is.
TEST(Par_Gen_File, RefusesADocumentThatHoldsNoParametersNamingFileAndReason) {
  Temp_Dir dir;
  const std::string file = dir.File("ParGen.xml");
  std::string deep = "<Par_Gen>";
  // With 200000 levels against a limit of 64, the reader has to stop at the limit; following the
  // nesting by recursion to its end could exhaust the stack.
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  deep += "</Par_Gen>";
  const std::pair<std::string, const char*> cases[] = {
      {"<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0></DALI_Access>", "its root element is <DALI_Access>"},
      {"<Other/>", "its root element is <Other>"},
      {deep, "elements nested deeper than 64 levels"},
  };
  // The message is searched for the file and the reason separately, so the wording around them may
  // change without breaking the test.
  for (const auto& [bytes, reason] : cases) {
    Write_File(file, bytes);
    const auto [values, status] = Read_Par_Gen(file);
    EXPECT_EQ(status.Kind(), Failure_Kind::Malformed) << reason;
    const std::string said = Text_Of(status);
    EXPECT_NE(said.find(file), std::string::npos) << said;
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    EXPECT_EQ(values.Text, Par_Gen_Window_Defaults().Text);
  }
}

TEST(Par_Gen_File, AsEditedNormalisesFlagsBitRateAndOutputSize) {
  Par_Gen_Texts t = Par_Gen_Window_Defaults();
  t[Pg::MTCPs_EN_GAT] = " 1";
  t[Pg::DALI_ENABLE_DALI_2] = "1";
  t[Pg::DNETS_BAUDRATE] = "7";
  t[Pg::DNETS_NB_OUT] = "999";
  // The second argument sets the output size at eight for each unit: 5 gives 40, and the 999 in
  // the texts is ignored. Only an exact "1" counts as a set flag, so " 1" becomes "0", and a bit
  // rate that is no known position becomes "-1".
  const Par_Gen_Texts e = Par_Gen_As_Edited(t, 5);
  EXPECT_EQ(e[Pg::MTCPs_EN_GAT], "0");
  EXPECT_EQ(e[Pg::DALI_ENABLE_DALI_2], "1");
  EXPECT_EQ(e[Pg::DNETS_BAUDRATE], "-1");
  EXPECT_EQ(e[Pg::DNETS_NB_OUT], "40");
}

// One strict rule for what a stored choice and flag are: the reading selects a
// position exactly where the check lets the text pass.
TEST(Stored_Values, ReadingAndCheckAgreeOnEveryText) {
  // Position -1 means that nothing is selected. The texts near a valid one matter most: "01", "+1"
  // and "$1" would all pass a lenient number reader, and "99999999999" does not fit 32 bits, so it
  // must not wrap round to a valid position.
  const struct {
    const char* Text;
    int Position;
  } rates[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"", -1}, {" 1", -1}, {"1 ", -1}, {"$1", -1}, {"01", -1},
               {"+1", -1}, {"3", -1}, {"-1", -1}, {"abc", -1}, {"0x1", -1}, {"99999999999", -1}};
  for (const auto& r : rates) {
    EXPECT_EQ(Baud_Rate_Index(r.Text), r.Position) << '"' << r.Text << '"';
    Par_Gen_Texts t = Par_Gen_Window_Defaults();
    t[Pg::DNETS_BAUDRATE] = r.Text;
    EXPECT_EQ(Check_Parameters(t).Ok(), r.Position >= 0) << '"' << r.Text << '"';
  }
  // The expected result comes from Is_Stored_Flag itself, so this loop proves that the two agree,
  // not which texts are flags. The edited form is stricter about its output: whatever is not
  // exactly "1" turns into "0", "true" included.
  for (const char* text : {"1", "0", " 1", "true", "", "01"}) {
    Par_Gen_Texts t = Par_Gen_Window_Defaults();
    t[Pg::DALI_ENABLE_DALI_2] = text;
    EXPECT_EQ(Check_Parameters(t).Ok(), Is_Stored_Flag(text)) << '"' << text << '"';
    EXPECT_EQ(Par_Gen_As_Edited(t, 0)[Pg::DALI_ENABLE_DALI_2], std::string(text) == "1" ? "1" : "0");
  }
}

// Expected is the entry number of the refusal's message, or 0 when the value passes; Gateway says
// whether the gateway flag is on.
struct Check_Case {
  int Field;
  const char* Text;
  bool Gateway;
  int Expected;
};

TEST(Check_Ranges, StepsBoundariesAndOrder) {
  // Number reading is lenient in front and strict behind: " 10" passes while "10 " fails, and
  // "$FF" is read as hexadecimal 255. The gateway bytes are looked at only when the flag is on, so
  // "abc" passes with it off and gives 477 with it on. Port 10000 is the one refused value inside
  // 0 to 65535.
  const Check_Case cases[] = {
      {Pg::MTCPs_IP1, "", false, 469},       {Pg::MTCPs_IP2, "256", false, 470},
      {Pg::MTCPs_IP3, "-1", false, 471},     {Pg::MTCPs_IP4, "10 ", false, 472},
      {Pg::MTCPs_IP4, " 10", false, 0},      {Pg::MTCPs_IP4, "300", false, 472},
      {Pg::MTCPs_IP4, "$FF", false, 0},      {Pg::MTCPs_SUB1, "x", false, 473},
      {Pg::MTCPs_SUB2, "256", false, 474},   {Pg::MTCPs_SUB3, "1.0", false, 475},
      {Pg::MTCPs_SUB4, "", false, 476},      {Pg::MTCPs_SUB2, "0", false, 0},
      {Pg::MTCPs_GAT1, "abc", false, 0},     {Pg::MTCPs_GAT1, "abc", true, 477},
      {Pg::MTCPs_GAT2, "256", true, 478},    {Pg::MTCPs_GAT3, "", true, 479},
      {Pg::MTCPs_GAT4, "-5", true, 480},     {Pg::MTCPs_GAT4, "255", true, 0},
      {Pg::DALI_CONSOLE_PORT, "10000", false, 466}, {Pg::DALI_CONSOLE_PORT, "9999", false, 0},
      {Pg::DALI_CONSOLE_PORT, "10001", false, 0},   {Pg::DALI_CONSOLE_PORT, "65535", false, 0},
      {Pg::DALI_CONSOLE_PORT, "65536", false, 466}, {Pg::DALI_CONSOLE_PORT, "0", false, 0},
      {Pg::DNETS_ID_DEV, "63", false, 0},    {Pg::DNETS_ID_DEV, "64", false, 1261},
      {Pg::DNETS_ID_DEV, "-1", false, 1261},
  };
  for (const Check_Case& c : cases) {
    Par_Gen_Texts t = Par_Gen_Window_Defaults();
    t[c.Field] = c.Text;
    t[Pg::MTCPs_EN_GAT] = Flag_Text(c.Gateway);
    const Result<> checked = Check_Ranges(t);
    EXPECT_EQ(checked.Why().Entry(), c.Expected) << Par_Gen_Name(c.Field) << " = \"" << c.Text << "\"";
    EXPECT_EQ(checked.Kind(), c.Expected ? Failure_Kind::Refused : Failure_Kind::None);
  }
  // Only the first failure counts: mask byte 2 before the console port.
  Par_Gen_Texts t = Par_Gen_Window_Defaults();
  // Two fields are wrong at once. Entry 474 hides the port's 466 until the mask byte is put right,
  // which shows the order of the checks.
  t[Pg::MTCPs_SUB2] = "999";
  t[Pg::DALI_CONSOLE_PORT] = "10000";
  EXPECT_EQ(Check_Ranges(t).Why().Entry(), 474);
  t[Pg::MTCPs_SUB2] = "255";
  EXPECT_EQ(Check_Ranges(t).Why().Entry(), 466);
}

// One check for every source of values: what typed text can get wrong first,
// then the editor's checks with the field they are about, and the rule said in
// the terms of whoever gave the value.
TEST(Check_Parameters, TypedValuesAndTheEditorsChecksNameTheirFieldAndRule) {
  // Refused_Field is -1 when the value passes. A null Element or Sheet means that the wording is
  // not compared, not that no message is expected.
  const struct {
    int Field;
    const char* Text;
    int Refused_Field;
    const char* Element, *Sheet;  // what is said with the element's name, and in the sheet's terms
  } cases[] = {
      {Pg::MTCPs_EN_GAT, "yes", Pg::MTCPs_EN_GAT, "MTCPs_EN_GAT takes 0 or 1", "Gateway takes 0 or 1"},
      {Pg::MTCPs_EN_GAT, "", Pg::MTCPs_EN_GAT, "MTCPs_EN_GAT takes 0 or 1", nullptr},
      {Pg::DALI_ENABLE_DALI_2, "2", Pg::DALI_ENABLE_DALI_2, "DALI_ENABLE_DALI_2 takes 0 or 1", "DALI2 takes 0 or 1"},
      {Pg::DNETS_BAUDRATE, "3", Pg::DNETS_BAUDRATE, "DNETS_BAUDRATE takes 125K, 250K or 500K", "Baudrate takes 125K, 250K or 500K"},
      {Pg::DNETS_BAUDRATE, "500K", Pg::DNETS_BAUDRATE, nullptr, nullptr},
      {Pg::DNETS_BAUDRATE, "", Pg::DNETS_BAUDRATE, nullptr, nullptr},
      {Pg::DNETS_BAUDRATE, "0", -1, nullptr, nullptr},
      {Pg::MTCPs_IP3, "1\x01", Pg::MTCPs_IP3, "The value of MTCPs_IP3 holds a character that the file cannot store",
       "The value of IP, byte 3 of 4 holds a character that the file cannot store"},
      {Pg::MTCPs_SUB3, "256", Pg::MTCPs_SUB3,
       "Error Ethernet!! SUBNET Mask 3 must be between 0 and 255\nMTCPs_SUB3 takes a whole number from 0 to 255",
       "Error Ethernet!! SUBNET Mask 3 must be between 0 and 255\nMask, byte 3 of 4 takes a whole number from 0 to 255"},
      {Pg::DALI_CONSOLE_PORT, "10000", Pg::DALI_CONSOLE_PORT,
       "Error DALI!! DALI Console Port must be between 0 and 65535 and different from 10000\nDALI_CONSOLE_PORT takes a whole "
       "number from 0 to 65535, other than 10000",
       "Error DALI!! DALI Console Port must be between 0 and 65535 and different from 10000\nConsole_Port takes a whole number "
       "from 0 to 65535, other than 10000"},
      {Pg::DNETS_ID_DEV, "64", Pg::DNETS_ID_DEV, nullptr,
       "Error DeviceNet Slave!! ID Device must be between 0 and 63\nNode takes a whole number from 0 to 63"},
      {Pg::MTCPs_GAT2, "x", -1, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Par_Gen_Name(c.Field)) + " = \"" + c.Text + "\"");
    Par_Gen_Texts t = Par_Gen_Window_Defaults();
    t[c.Field] = c.Text;
    // First_Refusal gives the field and the sentence, Check_Parameters the plain result; both are
    // run on the same texts so that they cannot drift apart. "500K" is refused here because the
    // stored form is a position, and the name must first go through Stored_Value.
    const Parameter_Refusal refused = First_Refusal(t);
    EXPECT_EQ(refused.Field, c.Refused_Field);
    EXPECT_EQ(Check_Parameters(t).Ok(), c.Refused_Field < 0);
    if (c.Element) {
      EXPECT_EQ(Text_Of(refused.Why), c.Element);
    }
    if (c.Sheet) {
      EXPECT_EQ(Text_Of(First_Refusal(t, Field_Terms::Sheet).Why), c.Sheet);
    }
  }
  // The editor names a field by its caption.
  Par_Gen_Texts t = Par_Gen_Window_Defaults();
  t[Pg::MTCPs_IP2] = "300";
  EXPECT_EQ(Text_Of(Check_Parameters(t, Field_Terms::Caption)),
            "Error Ethernet!! IP Address 2 must be between 0 and 255\nIP address, byte 2 of 4 takes a whole number from 0 to 255");
  // The gateway bytes count when the flag is 1.
  t = Par_Gen_Window_Defaults();
  // The same "x" passed in the table above, where the default flag of 0 keeps the gateway bytes
  // out of the check.
  t[Pg::MTCPs_EN_GAT] = "1";
  t[Pg::MTCPs_GAT2] = "x";
  EXPECT_EQ(First_Refusal(t).Field, Pg::MTCPs_GAT2);

  // Rate names are matched without regard to case or surrounding spaces and become positions; a
  // position stays as it is. An unknown name comes back unchanged, which leaves it to the check to
  // refuse, and other fields are not translated at all.
  EXPECT_EQ(Stored_Value(Pg::DNETS_BAUDRATE, "250k"), "1");
  EXPECT_EQ(Stored_Value(Pg::DNETS_BAUDRATE, " 125K "), "0");
  EXPECT_EQ(Stored_Value(Pg::DNETS_BAUDRATE, "2"), "2");
  EXPECT_EQ(Stored_Value(Pg::DNETS_BAUDRATE, "1M"), "1M");
  EXPECT_EQ(Stored_Value(Pg::MTCPs_IP1, "125K"), "125K");
}

// What the checks let pass but leaves the converter unreachable, one warning a case.
TEST(Address_Warnings, Table) {
  struct Case {
    const char* Address;
    const char* Mask;
    const char* Gateway;  // nullptr: none
    const char* Says;     // "" for no warning
  };
  const Case cases[] = {
      {"192.168.0.10", "255.255.255.0", nullptr, ""},
      {"192.168.0.10", "255.255.255.0", "192.168.0.1", ""},
      {"0.0.0.0", "255.255.255.0", nullptr, "The address 0.0.0.0 leaves the converter unreachable: it is 0.0.0.0."},
      {"255.255.255.255", "255.255.255.0", nullptr, "it is the broadcast address 255.255.255.255."},
      {"192.168.0.0", "255.255.255.0", nullptr, "it is the network address of its subnet."},
      {"192.168.0.255", "255.255.255.0", nullptr, "it is the broadcast address of its subnet."},
      {"10.1.255.255", "255.255.0.0", nullptr, "it is the broadcast address of its subnet."},
      {"10.1.0.255", "255.255.0.0", nullptr, ""},  // a host of a /16
      {"192.168.0.1", "255.255.255.254", nullptr, ""},  // a /31 has no network address to avoid
      {"224.0.0.5", "255.255.255.0", nullptr, "it is a multicast address (224 to 239)."},
      {"239.255.255.1", "255.255.255.0", nullptr, "it is a multicast address (224 to 239)."},
      {"127.0.0.1", "255.0.0.0", nullptr, "it is a loopback address (127)."},
      {"0.1.2.3", "255.255.255.0", nullptr, "it lies in 0.x, which no host may take."},
      {"192.168.0.10", "255.0.255.0", nullptr, "The subnet mask 255.0.255.0 is not contiguous: its ones are not all at its start."},
      {"192.168.0.10", "255.255.255.0", "192.168.1.1",
       "The gateway 192.168.1.1 lies outside the converter's subnet (192.168.0.0, mask 255.255.255.0): the converter cannot reach it."},
      {"192.168.0.10", "255.255.255.0", "192.168.0.10", "The gateway 192.168.0.10 is the converter's own address."},
  };
  for (const Case& c : cases) {
    Par_Gen_Texts v = Par_Gen_Window_Defaults();
    std::string parts[4];
    ASSERT_TRUE(Split_Dotted(c.Address, parts));
    // This relies on the four bytes of an address having consecutive field numbers, as do the mask
    // and gateway loops below.
    for (int i = 0; i < 4; ++i) v[Pg::MTCPs_IP1 + i] = parts[i];
    ASSERT_TRUE(Split_Dotted(c.Mask, parts));
    for (int i = 0; i < 4; ++i) v[Pg::MTCPs_SUB1 + i] = parts[i];
    v[Pg::MTCPs_EN_GAT] = c.Gateway ? "1" : "0";
    if (c.Gateway) {
      ASSERT_TRUE(Split_Dotted(c.Gateway, parts));
      for (int i = 0; i < 4; ++i) v[Pg::MTCPs_GAT1 + i] = parts[i];
    }
    // Warnings are for values the checks accept, so a case refused here would be a mistake in the
    // table.
    ASSERT_TRUE(Check_Parameters(v).Ok()) << c.Address;
    const std::vector<Parameter_Warning> w = Address_Warnings(v);
    if (*c.Says == '\0') {
      EXPECT_TRUE(w.empty()) << c.Address << " " << c.Mask << ": " << (w.empty() ? "" : Text_Of(w[0].Text));
      continue;
    }
    ASSERT_EQ(w.size(), 1u) << c.Address << " " << c.Mask;
    const std::string text = Text_Of(w[0].Text);
    // Only the end of the sentence is compared, so Says may leave out the opening that repeats the
    // address. Taking the smaller length keeps the start from going below zero: a text shorter
    // than Says is compared whole and fails cleanly instead of throwing.
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), std::string(c.Says).size())), c.Says) << c.Address;
  }
}

}  // namespace
