// inspect, import and diff, in process.
#include <filesystem>

#include <gtest/gtest.h>

#include "Cli_Fixture.h"
#include "core/system/Paths.h"

namespace {

// An image comes back as a configuration that builds the same image; what
// differs between configurations and images is listed in the editor's order.
TEST_F(Cli, ImportAndDiffGoThroughTheImage) {
  ASSERT_EQ(Run("new A"), 0);
  ASSERT_EQ(Run("set A MTCPs_IP4=21 DNETS_BAUDRATE=125K DALI_ENABLE_DALI_2=1"), 0) << Stderr;
  ASSERT_EQ(Run("select A 5,63"), 0);
  ASSERT_EQ(Run("build A"), 0);
  const std::string image = Project("A", Join_Path("bin", "bank.bin"));
  ASSERT_EQ(Run("import \"" + image + "\" Back"), 0) << Stderr;
  EXPECT_NE(Stderr.find("note: the gateway is off"), std::string::npos) << Stderr;
  ASSERT_EQ(Run("build Back"), 0);
  EXPECT_EQ(Read_File(Project("Back", Join_Path("bin", "bank.bin"))), Read_File(image));
  EXPECT_EQ(Run("diff A \"" + image + "\""), 0) << Stdout;
  EXPECT_EQ(Stdout, "");

  ASSERT_EQ(Run("select Back 5"), 0);
  EXPECT_EQ(Run("diff Back A"), 1);
  EXPECT_EQ(Stdout, "DALI: 5 -> 5 63\n");  // the output size follows from it

  // A damaged image is refused and makes nothing.
  std::string damaged = Read_File(image);
  damaged[40] = static_cast<char>(damaged[40] ^ 1);
  Write_File(Out.File("damaged.bin"), damaged);
  EXPECT_EQ(Run("import \"" + Out.File("damaged.bin") + "\" Broken"), 1);
  EXPECT_NE(Stderr.find("checksum"), std::string::npos) << Stderr;
  EXPECT_FALSE(Folder_Exists(Project("Broken")));
  // diff: 0 equal, 1 different, 3 when a side cannot be had (a path holds a separator).
  EXPECT_EQ(Run("diff A \"" + Out.File("damaged.bin") + "\""), 3);
  EXPECT_EQ(Run("--json diff A Missing"), 3);
  EXPECT_EQ(Stdout.rfind("{\"error\":{\"kind\":\"file\",\"message\":\"Error! Project not Valid\",\"rule\":\"There is no "
                         "configuration \\\"Missing\\\"", 0), 0u) << Stdout;
  EXPECT_EQ(Run("diff A \"" + Out.File("none.bin") + "\""), 3);
  EXPECT_EQ(Run("import \"" + Out.File("none.bin") + "\" X"), 3);

  // Bytes the files cannot set: import names them, diff shows them.
  const std::pair<int, const char*> odd_bytes[] = {
      {116, "input size 100"}, {1333, "padding byte 1333"}, {1532, "DALI table address"}};
  for (const auto& [at, note] : odd_bytes) {
    std::string odd = Read_File(image);
    if (at == 116) odd[116] = 100;
    if (at == 1333) odd[1333] = 1;
    if (at == 1532) odd.replace(1532, 4, 4, '\0');
    uint32_t sum = 0;
    for (int i = 0; i < 2044; ++i) sum += static_cast<uint8_t>(odd[static_cast<size_t>(i)]);
    for (int i = 0; i < 4; ++i) odd[static_cast<size_t>(2044 + i)] = static_cast<char>(sum >> (8 * i));
    Write_File(Out.File("odd.bin"), odd);
    EXPECT_EQ(Run("import \"" + Out.File("odd.bin") + "\" Odd"), 0) << note;
    EXPECT_NE(Stderr.find(note), std::string::npos) << note << ": " << Stderr;
    EXPECT_EQ(Run("diff \"" + image + "\" \"" + Out.File("odd.bin") + "\""), 1) << note;
    EXPECT_NE(Stdout, "") << note;
    std::filesystem::remove_all(To_Path(Project("Odd")));
  }
}

}  // namespace
