/*
 * Turns images back into configurations and checks that nothing the image holds is lost on the
 * way. Files are built into an image, the image is read by Configuration_From_Image, the result is
 * written as new files, and those are built again. Further tests cover images that are refused or
 * only noted, and the order in which Compare_Configurations lists differences.
 */
#include "core/image/Compare_Configurations.h"

#include <gtest/gtest.h>

#include "core/image/Image_Builder.h"
#include "support/Temp_Dir.h"
#include "core/lang/Message_Text.h"

namespace {

// Uses a new builder for each call, so the second build of a round trip owes nothing to the first.
std::vector<uint8_t> Build(const std::string& par_gen, const std::string& dali) {
  Image_Builder b;
  EXPECT_TRUE(b.Build_Bin(par_gen, dali).Ok());
  return b.Image();
}

// Every image the files can give comes back from import as files that build
// the same image, byte for byte.
TEST(Image_Import, BuildingTheImportedFilesGivesTheSameImage) {
  // An empty string means the file is not written at all. The values include some an image cannot
  // give back as typed: port 70000 is stored as 4464, and a gateway that is off as
  // 255.255.255.255. That is why images are compared, not files.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"<Par_Gen><MTCPs_IP4> 20</MTCPs_IP4><MTCPs_EN_GAT>1</MTCPs_EN_GAT><MTCPs_GAT4>254</MTCPs_GAT4>"
       "<DNETS_BAUDRATE>0</DNETS_BAUDRATE><DNETS_ID_DEV>-1</DNETS_ID_DEV></Par_Gen>",
       "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0><DALI_ID_DEVICE_63>1</DALI_ID_DEVICE_63></DALI_Access>"},
      {"<Par_Gen><MTCPs_EN_GAT>0</MTCPs_EN_GAT><MTCPs_GAT1>10</MTCPs_GAT1><DALI_CONSOLE_PORT>70000</DALI_CONSOLE_PORT>"
       "<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2><DNETS_BAUDRATE>1</DNETS_BAUDRATE></Par_Gen>",
       "<DALI_Access><DALI_ID_DEVICE_7>1</DALI_ID_DEVICE_7>"
       "<DALI_ID_DEVICE_7_DIMMING_MODE>Start Break</DALI_ID_DEVICE_7_DIMMING_MODE>"
       "<DALI_ID_DEVICE_8_MIN_MAN_VALUE>1</DALI_ID_DEVICE_8_MIN_MAN_VALUE>"
       "<DALI_ID_DEVICE_9_RECALL_LEVEL>Recall Old Value Level for Switch</DALI_ID_DEVICE_9_RECALL_LEVEL>"
       "<DALI_ID_DEVICE_10_RECALL_LEVEL>Recall Min-Max Level for Switch</DALI_ID_DEVICE_10_RECALL_LEVEL></DALI_Access>"},
  };
  for (const auto& [par_gen, dali] : cases) {
    Temp_Dir dir;
    const std::string p = dir.File("ParGen.xml"), d = dir.File("DALI_Access.xml");
    if (*par_gen) Write_File(p, par_gen);
    if (*dali) Write_File(d, dali);
    const std::vector<uint8_t> image = Build(p, d);
    const Result<Image_Configuration> read = Configuration_From_Image(image);
    ASSERT_TRUE(read.Ok()) << Text_Of(read);
    const Image_Configuration& imported = read.Value();
    // A second folder keeps the original files out of the rebuild.
    Temp_Dir again;
    const std::string p2 = again.File("ParGen.xml"), d2 = again.File("DALI_Access.xml");
    // No ParGen.xml and an empty one give different images, so import has to tell them apart; the
    // file is then left out of the rebuild.
    EXPECT_EQ(imported.Has_Par_Gen, *par_gen != 0);
    if (imported.Has_Par_Gen) {
      ASSERT_TRUE(Write_Par_Gen(p2, imported.Values).Ok());
    }
    ASSERT_TRUE(Write_DALI_Settings(d2, imported.Devices).Ok());
    const std::vector<uint8_t> rebuilt = Build(p2, d2);
    EXPECT_EQ(rebuilt, image) << par_gen << dali;
    EXPECT_TRUE(Compare_Configurations(imported, Configuration_As_Built(p2, d2).Value()).empty());
  }
}

TEST(Image_Import, DamagedImagesAreRefusedAndOddOnesExplained) {
  Temp_Dir dir;
  std::vector<uint8_t> image = Build(dir.File("none.xml"), dir.File("none.xml"));
  std::vector<uint8_t> short_one(image.begin(), image.end() - 1);
  EXPECT_TRUE(Configuration_From_Image(short_one).Failed());
  std::vector<uint8_t> damaged = image;
  // The first address byte goes from 192 to 193, so the sum is one more than the stored checksum.
  // The change is made on a copy, as image is used again below.
  damaged[40] ^= 1;
  const Result<Image_Configuration> refused = Configuration_From_Image(damaged);
  EXPECT_TRUE(refused.Failed());
  EXPECT_NE(Text_Of(refused).find("checksum"), std::string::npos);

  // The gateway's address is not in an image with the gateway off; a word past
  // the 64 devices is set (checksum kept valid: the table lies outside it).
  image[Par_Block_Size + 4 + 2 * 70] = 1;
  const Result<Image_Configuration> read = Configuration_From_Image(image);
  ASSERT_TRUE(read.Ok());
  const Image_Configuration& odd = read.Value();
  std::string notes;
  for (const Message& n : odd.Notes) notes += Text_Of(n) + "\n";
  EXPECT_NE(notes.find("gateway is off"), std::string::npos) << notes;
  EXPECT_NE(notes.find("word 70"), std::string::npos) << notes;
}

// The node address is set before the IP byte, yet the IP byte is expected first: the order is
// fixed by the comparison, not by the assignments.
TEST(Image_Import, DifferencesInTheEditorsOrder) {
  Image_Configuration a{Par_Gen_Window_Defaults(), {}, true, {}};
  Image_Configuration b = a;
  b.Values[Pg::DNETS_ID_DEV] = "7";
  b.Values[Pg::MTCPs_IP4] = "20";
  b.Devices[3].Selected = true;
  b.Devices[3].Recall = Recall_Level::Min_Max_Level;
  const auto d = Compare_Configurations(a, b);
  // Two parameters plus two entries for device 3, whose selection and recall level are listed
  // separately.
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].Name, "MTCPs_IP4");
  // 10 is the parameters window's default for this byte; the builder's value for a missing element
  // is 5.
  EXPECT_EQ(d[0].A, "10");
  EXPECT_EQ(d[0].B, "20");
  EXPECT_EQ(d[1].Name, "DNETS_ID_DEV");
  EXPECT_EQ(d[2].Name, "DALI_ID_DEVICE_3");
  EXPECT_EQ(d[3].Name, "DALI_ID_DEVICE_3_RECALL_LEVEL");
  // Device options are reported in the wording DALI_Access.xml uses.
  EXPECT_EQ(d[3].B, "Recall Min-Max Level for Switch");
}

}  // namespace
