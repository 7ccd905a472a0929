/*
 * Checks the 2214-byte image that Image_Builder makes from ParGen.xml and DALI_Access.xml, down to
 * single bytes. The fixture only names the two files in a temporary folder; until a test writes
 * one it is missing, and its defaults apply. Build and Build_With return the image for reading
 * back lowest byte first. Build_And_Save_Image is tested for refusing values before bank.bin is
 * touched, and Describe_Image for reading an image back into a report. The layout tests check the
 * table of fields itself.
 */
#include "core/image/Image_Builder.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "core/system/Paths.h"
#include "core/lang/Message_Text.h"
#include "support/Temp_Dir.h"

namespace {

struct Image_Fixture : ::testing::Test {
  // Stays first: members are initialised in the order of declaration, and the two paths below are
  // made from it.
  Temp_Dir Dir;
  std::string Par_Gen = Dir.File("ParGen.xml");
  std::string Dali = Dir.File("DALI_Access.xml");
  Image_Builder Builder;

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
  // build the caller still gets whatever Image() holds.
  std::vector<uint8_t> Build() {
    const Result<> r = Builder.Build_Bin(Par_Gen, Dali);
    EXPECT_TRUE(r.Ok()) << Text_Of(r);
    return Builder.Image();
  }
  // Replaces the whole ParGen.xml but keeps the same Builder, so tests that call it repeatedly
  // also rely on a build carrying nothing over from the one before.
  std::vector<uint8_t> Build_With(const std::string& par_gen_children) {
    Write_File(Par_Gen, "<Par_Gen>" + par_gen_children + "</Par_Gen>");
    return Build();
  }
  static uint32_t U32(const std::vector<uint8_t>& img, size_t at) {
    // Lowest byte first: 0x48, 0xE8, 0x01, 0 is 125000. The top byte is cast before its shift,
    // because 0x80 or more shifted by 24 does not fit a signed int.
    return img[at] | img[at + 1] << 8 | img[at + 2] << 16 | static_cast<uint32_t>(img[at + 3]) << 24;
  }
  static std::vector<uint8_t> Bytes(const std::vector<uint8_t>& img, size_t at, size_t n) {
    return {img.begin() + static_cast<long>(at), img.begin() + static_cast<long>(at + n)};
  }
};

TEST(Par_Block_Layout, FieldsTileTheBlockExceptThePadding) {
  int next = 0;
  int gaps = 0;
  // The walk needs the rows in order of offset; one that starts before the end of the last is an
  // overlap and stops the test.
  for (const Par_Field& f : Par_Block_Fields()) {
    ASSERT_GE(f.Offset, next) << "overlap at " << f.Offset;
    gaps += f.Offset - next;
    // A row has either a single default or one for each of its Count elements.
    EXPECT_TRUE(f.Defaults.size() == 1 || f.Defaults.size() == static_cast<size_t>(f.Count)) << f.Offset;
    EXPECT_TRUE(f.Width == 1 || f.Width == 2 || f.Width == 4) << f.Offset;
    next = f.Offset + f.Size();
  }
  EXPECT_EQ(next, Par_Block_Size);
  EXPECT_EQ(gaps, 4);  // 1333 and 1337 to 1339
}

TEST_F(Image_Fixture, WithoutAnyFileTheImageIsTheDefaultOneWithChecksum4825) {
  const auto img = Build();
  // The 81 DALI words of two bytes start at 2052, and 2052 + 162 = 2214.
  ASSERT_EQ(img.size(), 2214u);
  // Offsets not listed here must be 0, so a stray byte fails as well as a wrong one. The listed
  // bytes below 2044 add up to 4825, which is 0x12D9 and stands at 2044 as 0xD9, 0x12.
  const std::map<size_t, uint8_t> non_zero = {
      {0, 0x48},    {1, 0xE8},    {2, 0x01},    {4, 0x48},    {5, 0xE8},    {6, 0x01},    {12, 0x80},
      {13, 0x25},   {16, 0x08},   {40, 0xC0},   {41, 0xA8},   {42, 0x02},   {43, 0xCD},   {44, 0xFF},
      {45, 0xFF},   {46, 0xFF},   {48, 0xFF},   {49, 0xFF},   {50, 0xFF},   {51, 0xFF},   {52, 0x10},
      {53, 0x27},   {54, 0x11},   {55, 0x27},   {56, 0x11},   {57, 0x27},   {405, 0x96},  {431, 0x01},
      {436, 8},     {437, 8},     {438, 8},     {439, 8},     {440, 8},     {441, 8},     {442, 8},
      {443, 8},     {460, 0x57},  {461, 0x0E},  {468, 0x50},  {469, 0xC3},  {470, 0x51},  {471, 0xC3},
      {472, 0x52},  {473, 0xC3},  {479, 0x02},  {1533, 0x88}, {1534, 0x06}, {1896, 0x70}, {1897, 0x17},
      {1900, 0x64}, {2044, 0xD9}, {2045, 0x12},
  };
  for (size_t i = 0; i < img.size(); ++i) {
    const auto it = non_zero.find(i);
    EXPECT_EQ(img[i], it == non_zero.end() ? 0 : it->second) << "offset " << i;
  }
  EXPECT_EQ(U32(img, 2044), 4825u);
}

TEST_F(Image_Fixture, EmptyRootTakesTheMissingElementValuesWithChecksum4660) {
  const auto img = Build_With("");
  EXPECT_EQ(Bytes(img, 40, 12), (std::vector<uint8_t>{0xC0, 0xA8, 0, 5, 255, 255, 255, 0, 255, 255, 255, 255}));
  EXPECT_EQ(U32(img, 116), 132u);
  EXPECT_EQ(U32(img, 28), 10u);
  EXPECT_EQ(U32(img, 0), 500000u);
  EXPECT_EQ(img[56] | img[57] << 8, 10001);
  EXPECT_EQ(U32(img, 2044), 4660u);
}

// Shows how the builder turns text into bytes when nothing has checked the values first. A number
// too large for its field loses its upper bits, so 300 becomes 300 - 256 = 44 in an address byte.
TEST_F(Image_Fixture, CommunicationValues) {
  const std::string gateway = "<MTCPs_GAT1>10</MTCPs_GAT1><MTCPs_GAT2>0</MTCPs_GAT2><MTCPs_GAT3>0</MTCPs_GAT3>"
                              "<MTCPs_GAT4>1</MTCPs_GAT4>";
  // The gateway bytes count only when the flag is on; with the flag 0 or missing, the field is
  // four times 255.
  EXPECT_EQ(Bytes(Build_With("<MTCPs_EN_GAT>1</MTCPs_EN_GAT>" + gateway), 48, 4), (std::vector<uint8_t>{10, 0, 0, 1}));
  EXPECT_EQ(Bytes(Build_With("<MTCPs_EN_GAT>0</MTCPs_EN_GAT>" + gateway), 48, 4),
            (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(Bytes(Build_With(gateway), 48, 4), (std::vector<uint8_t>{255, 255, 255, 255}));  // flag missing
  EXPECT_EQ(Bytes(Build_With("<MTCPs_EN_GAT>yes</MTCPs_EN_GAT>" + gateway), 48, 4), (std::vector<uint8_t>{10, 0, 0, 1}));

  // Only 0, 1 and 2 choose a rate. Other numbers and text fall back to 500000, the value a missing
  // element gets.
  const std::pair<const char*, uint32_t> rates[] = {
      {"0", 125000}, {"1", 250000}, {"2", 500000}, {"7", 500000}, {"-1", 500000}, {"abc", 500000}};
  for (const auto& [text, rate] : rates)
    EXPECT_EQ(U32(Build_With(std::string("<DNETS_BAUDRATE>") + text + "</DNETS_BAUDRATE>"), 0), rate) << text;
  // 250000 is 0x03D090, stored lowest byte first.
  EXPECT_EQ(Bytes(Build_With("<DNETS_BAUDRATE>1</DNETS_BAUDRATE>"), 0, 4), (std::vector<uint8_t>{0x90, 0xD0, 0x03, 0}));

  // The builder alone keeps what fits a field; an image for the device is refused first
  // (Image_Fixture.ValuesTheEditorRefusesBuildNoImage).
  EXPECT_EQ(Build_With("<MTCPs_IP1>300</MTCPs_IP1>")[40], 44);
  EXPECT_EQ(Build_With("<MTCPs_IP4>x</MTCPs_IP4>")[43], 5);  // unconvertible: the missing-element value
  // The sign is not kept: -1 fills all 32 bits.
  EXPECT_EQ(U32(Build_With("<DNETS_ID_DEV>-1</DNETS_ID_DEV>"), 28), 0xFFFFFFFFu);
  // 70000 - 65536 leaves 4464 in the two bytes of the port.
  auto port = Build_With("<DALI_CONSOLE_PORT>70000</DALI_CONSOLE_PORT>");
  EXPECT_EQ(port[56] | port[57] << 8, 70000 & 0xFFFF);

  // The switch sets 0x00020000 in the word at 1892, hence the 2 in its third byte. Here "true"
  // does not count as on, whereas "yes" does for the gateway flag above.
  EXPECT_EQ(Bytes(Build_With("<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2>"), 1892, 4), (std::vector<uint8_t>{0, 0, 2, 0}));
  EXPECT_EQ(U32(Build_With("<DALI_ENABLE_DALI_2>true</DALI_ENABLE_DALI_2>"), 1892), 0u);
}

// A hand-edited or copied ParGen.xml with a value the parameters window would
// refuse builds no image: the window's message, and bank.bin and the file stay.
TEST_F(Image_Fixture, ValuesTheEditorRefusesBuildNoImage) {
  const std::string dir = Dir.Path();
  // Saving does not create the bin folder, so it has to be there first.
  std::filesystem::create_directories(To_Path(Join_Path(dir, "bin")));
  const std::string bank = Bank_Bin_Path(dir);
  Write_File(Par_Gen, "<Par_Gen><MTCPs_IP4>9</MTCPs_IP4></Par_Gen>");
  ASSERT_TRUE(Build_And_Save_Image(Par_Gen, Dali, dir).Ok());
  // A good image is saved first, so that each refusal below can be shown to leave its bytes alone.
  const std::string built = Read_File(bank);
  // The sentences for the four bytes of an address have consecutive numbers: the first byte uses
  // the base, and MTCPs_IP4 uses the base + 3.
  const std::pair<const char*, std::string> cases[] = {
      // The editor's sentence, then the rule by the element's name.
      {"<MTCPs_IP1>300</MTCPs_IP1>", Message_Text(Msg_IP_Byte_Range) + "\nMTCPs_IP1 takes a whole number from 0 to 255"},
      {"<MTCPs_IP4>x</MTCPs_IP4>", Message_Text(Msg_IP_Byte_Range + 3) + "\nMTCPs_IP4 takes a whole number from 0 to 255"},
      {"<MTCPs_SUB2>-1</MTCPs_SUB2>", Message_Text(Msg_Mask_Byte_Range + 1) + "\nMTCPs_SUB2 takes a whole number from 0 to 255"},
      {"<MTCPs_EN_GAT>1</MTCPs_EN_GAT><MTCPs_GAT3>256</MTCPs_GAT3>",
       Message_Text(Msg_Gateway_Byte_Range + 2) + "\nMTCPs_GAT3 takes a whole number from 0 to 255"},
      {"<DALI_CONSOLE_PORT>70000</DALI_CONSOLE_PORT>",
       Message_Text(Msg_Console_Port_Range) + "\nDALI_CONSOLE_PORT takes a whole number from 0 to 65535, other than 10000"},
      {"<DNETS_ID_DEV>64</DNETS_ID_DEV>", Message_Text(Msg_DeviceNet_ID_Range) + "\nDNETS_ID_DEV takes a whole number from 0 to 63"},
      // Values the window would show otherwise than the builder takes them.
      {"<MTCPs_EN_GAT>yes</MTCPs_EN_GAT><MTCPs_GAT1>999</MTCPs_GAT1>", "MTCPs_EN_GAT takes 0 or 1"},
      {"<MTCPs_EN_GAT/>", "MTCPs_EN_GAT takes 0 or 1"},
      {"<DALI_ENABLE_DALI_2>true</DALI_ENABLE_DALI_2>", "DALI_ENABLE_DALI_2 takes 0 or 1"},
      {"<DNETS_BAUDRATE>7</DNETS_BAUDRATE>", "DNETS_BAUDRATE takes 125K, 250K or 500K"},
  };
  for (const auto& [children, message] : cases) {
    const std::string file = std::string("<Par_Gen>") + children + "</Par_Gen>";
    Write_File(Par_Gen, file);
    const Result<uint32_t> r = Build_And_Save_Image(Par_Gen, Dali, dir);
    // The kind matters too: a refused value must not be reported as a file that could not be read
    // or written.
    EXPECT_EQ(r.Kind(), Failure_Kind::Refused) << children;
    EXPECT_EQ(Text_Of(r), "In \"" + Par_Gen + "\": " + message) << children;  // the file and the field
    EXPECT_EQ(Read_File(bank), built) << children;
    EXPECT_EQ(Read_File(Par_Gen), file) << children;
  }
  // A gateway switched off is not looked at; a missing file takes every default.
  Write_File(Par_Gen, "<Par_Gen><MTCPs_EN_GAT>0</MTCPs_EN_GAT><MTCPs_GAT1>999</MTCPs_GAT1></Par_Gen>");
  EXPECT_TRUE(Build_And_Save_Image(Par_Gen, Dali, dir).Ok());
  std::filesystem::remove(To_Path(Par_Gen));
  EXPECT_TRUE(Build_And_Save_Image(Par_Gen, Dali, dir).Ok());
}

TEST_F(Image_Fixture, DaliWordsAndOutputSize) {
  Write_File(Dali,
             "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0><DALI_ID_DEVICE_63>1</DALI_ID_DEVICE_63>"
             "<DALI_ID_DEVICE_5>01</DALI_ID_DEVICE_5>"
             "<DALI_ID_DEVICE_7_DIMMING_MODE>Start Break</DALI_ID_DEVICE_7_DIMMING_MODE>"
             "<DALI_ID_DEVICE_7_MIN_MAN_VALUE>1</DALI_ID_DEVICE_7_MIN_MAN_VALUE>"
             "<DALI_ID_DEVICE_8_RECALL_LEVEL>Recall Min-Max Level for Switch</DALI_ID_DEVICE_8_RECALL_LEVEL>"
             "<DALI_ID_DEVICE_9_RECALL_LEVEL>Recall Old Value Level for Switch</DALI_ID_DEVICE_9_RECALL_LEVEL>"
             "<DALI_ID_DEVICE_10_RECALL_LEVEL>recall old value level for switch</DALI_ID_DEVICE_10_RECALL_LEVEL>"
             "</DALI_Access>");
  const auto img = Build();
  // Word n stands at 2052 + 2n, low byte first, so word 63 is at 2178.
  auto word = [&img](int n) { return img[2052 + 2 * n] | img[2053 + 2 * n] << 8; };
  // Selecting a device sets 0x8000, which is the 0x80 in the second byte.
  EXPECT_EQ(Bytes(img, 2052, 2), (std::vector<uint8_t>{0x00, 0x80}));
  EXPECT_EQ(word(63), 0x8000);
  // Only the exact text "1" selects a device; "01" does not.
  EXPECT_EQ(word(5), 0);
  EXPECT_EQ(word(7), 0x0005);  // options of a device that is not selected
  EXPECT_EQ(word(8), 0x0008);
  EXPECT_EQ(word(9), 0x0010);
  // The recall texts are compared with their case: the lower-case form of device 9's text sets
  // nothing.
  EXPECT_EQ(word(10), 0);
  // Eight for each selected device. Devices 0 and 63 give 16; device 7 has options but is not
  // selected and adds nothing.
  EXPECT_EQ(U32(img, 120), 16u);
  EXPECT_EQ(U32(img, 2048), 0u);
  // Devices end at 63, but the table runs on to word 80; the rest must stay 0.
  for (int n = 64; n < 81; ++n) EXPECT_EQ(word(n), 0) << n;

  // The DALI table is outside the checksum; the same inputs give the same bytes.
  const uint32_t sum = U32(img, 2044);
  uint32_t expected = 0;
  // The checksum is the plain sum of the bytes before it, 0 to 2043.
  for (size_t i = 0; i < 2044; ++i) expected += img[i];
  EXPECT_EQ(sum, expected);
  EXPECT_EQ(Build(), img);
}

TEST_F(Image_Fixture, FiftySixDevicesGiveOutputSize448) {
  std::string xml = "<DALI_Access>";
  for (int n = 0; n < 56; ++n) xml += "<DALI_ID_DEVICE_" + std::to_string(n) + ">1</DALI_ID_DEVICE_" + std::to_string(n) + ">";
  Write_File(Dali, xml + "</DALI_Access>");
  // 56 times 8 is 448, or 0x01C0: the first count here that needs the second byte.
  EXPECT_EQ(Bytes(Build(), 120, 4), (std::vector<uint8_t>{0xC0, 0x01, 0, 0}));
}

TEST_F(Image_Fixture, MalformedFileStopsTheBuildAndNothingIsSaved) {
  // With the folder in place, a failed save below can only come from the failed build.
  std::filesystem::create_directory(To_Path(Dir.File("bin")));
  for (const std::string* bad : {&Par_Gen, &Dali}) {
    // Both files go first, so that only one is malformed at a time and the other, being missing,
    // takes its defaults.
    std::filesystem::remove(To_Path(Par_Gen));
    std::filesystem::remove(To_Path(Dali));
    Write_File(*bad, "<Root><a>1</Root>");
    // A new builder has no image from an earlier build that Save_Bin could still write.
    Image_Builder fresh;
    const Result<> r = fresh.Build_Bin(Par_Gen, Dali);
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(Text_Of(r).find(*bad), std::string::npos) << Text_Of(r);
    EXPECT_NE(Text_Of(r).find("line 1"), std::string::npos) << Text_Of(r);
    EXPECT_FALSE(fresh.Save_Bin(Dir.Path()).Ok());
    EXPECT_FALSE(File_Exists(Bank_Bin_Path(Dir.Path())));
  }
}

TEST_F(Image_Fixture, SaveWritesTheWholeImageOrNamesTheFile) {
  Build();
  // The bin folder does not exist yet, so the save must fail and say which file it could not
  // write.
  const Result<> missing_bin = Builder.Save_Bin(Dir.Path());
  EXPECT_FALSE(missing_bin.Ok());
  EXPECT_NE(Text_Of(missing_bin).find("bank.bin"), std::string::npos) << Text_Of(missing_bin);

  std::filesystem::create_directory(To_Path(Dir.File("bin")));
  // The old file is longer than an image; if it were overwritten without being cut, its tail would
  // stay and the size would be 5000.
  Write_File(Bank_Bin_Path(Dir.Path()), std::string(5000, 'x'));
  ASSERT_TRUE(Builder.Save_Bin(Dir.Path()).Ok());
  const std::string saved = Read_File(Bank_Bin_Path(Dir.Path()));
  EXPECT_EQ(saved, std::string(Builder.Bin_Buffer.begin(), Builder.Bin_Buffer.end()));
  EXPECT_EQ(saved.size(), 2214u);
}

TEST(Describe_Image, ReportsSizeChecksumAndWords) {
  Image_Builder b;
  // Missing files are no error, so these paths give the default image.
  ASSERT_TRUE(b.Build_Bin("/nonexistent/ParGen.xml", "/nonexistent/DALI_Access.xml").Ok());
  auto img = b.Image();
  // Sets the high byte of word 3, at 2059, which makes the word at 2058 0x8000. The table lies
  // outside the checksum, so Checksum_Ok must still hold.
  img[2052 + 2 * 3 + 1] = 0x80;
  Image_Report r = Describe_Image(img);
  EXPECT_TRUE(r.Size_Ok && r.Checksum_Ok && r.Has_Block);
  EXPECT_EQ(r.Size, 2214u);
  EXPECT_EQ(r.Stored_Checksum, r.Computed_Checksum);
  ASSERT_EQ(r.Words.size(), 1u);  // only the word that is not 0
  EXPECT_EQ(r.Words[0].Index, 3);
  EXPECT_EQ(r.Words[0].Offset, 2058);
  EXPECT_EQ(r.Words[0].Word, 0x8000);
  // Reports an unknown name with ADD_FAILURE and returns an empty field, as ASSERT cannot be used
  // where a value is returned.
  auto field = [&r](const std::string& name) {
    for (const Image_Field_Value& f : r.Fields)
      if (name == f.Name) return f;
    ADD_FAILURE() << name;
    return Image_Field_Value{};
  };
  EXPECT_EQ(field("MTCPs_IP").Width, 0);  // an address: first byte lowest
  EXPECT_EQ(field("MTCPs_IP").Value, img[40] | img[41] << 8 | img[42] << 16 | static_cast<uint32_t>(img[43]) << 24);
  EXPECT_EQ(field("DALI_Console_Port").Width, 2);
  EXPECT_EQ(field("DALI_Console_Port").Value, img[56] | img[57] << 8);
  EXPECT_EQ(field("DNetS_ID_Dev").Offset, 28);
  // Changes one bit among the summed bytes: the computed sum moves by one while the stored one
  // stays.
  img[10] ^= 1;
  r = Describe_Image(img);
  EXPECT_FALSE(r.Checksum_Ok);
  EXPECT_NE(r.Stored_Checksum, r.Computed_Checksum);
  img.pop_back();
  EXPECT_FALSE(Describe_Image(img).Size_Ok);
  // An empty image must give a report with nothing in it, not a read past its end.
  r = Describe_Image({});
  EXPECT_FALSE(r.Size_Ok || r.Has_Block || r.Checksum_Ok);
  EXPECT_TRUE(r.Fields.empty());
}

// Every handle names exactly one row of the layout.
TEST(Par_Block_Layout, EveryHandleHasItsRow) {
  for (int h = 0; h < static_cast<int>(Block_Field::Count); ++h) {
    const Block_Field handle = static_cast<Block_Field>(h);
    int rows = 0;
    // Counting shows both faults: a handle without a row gives 0, one used twice gives 2.
    for (const Par_Field& f : Par_Block_Fields()) rows += f.Handle == handle ? 1 : 0;
    EXPECT_EQ(rows, 1) << h;
    EXPECT_EQ(Par_Block_Field(handle).Handle, handle);
    EXPECT_NE(Par_Block_Field(handle).Name, nullptr);
  }
}

}  // namespace
