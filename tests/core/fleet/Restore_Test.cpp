#include "core/fleet/Restore.h"

#include <gtest/gtest.h>

#include "core/image/Image_Builder.h"
#include "core/lang/Message_Text.h"
#include "core/params/Par_Gen.h"
#include "core/program/Projects.h"
#include "core/program/Startup.h"
#include "core/system/Paths.h"
#include "core/text/Sha256.h"
#include "support/Temp_Dir.h"

namespace {

// A restore whose files would not build the image it names is undone whole:
// the configuration's files are those it had, byte for byte, and it says where a copy stays.
TEST(Restore_Loaded, FilesThatWouldBuildAnotherImageAreUndone) {
  Temp_Dir dir;
  Comon_State st;
  (void)Run_Startup(st, dir.Path());
  ASSERT_TRUE(Create_Project(st, "P").Ok());
  Par_Gen_Texts v = Par_Gen_Window_Defaults();
  v[Pg::MTCPs_IP4] = "7";
  ASSERT_TRUE(Write_Par_Gen(st.File_ParGen, v).Ok());
  ASSERT_TRUE(Build_And_Save_Image(st.File_ParGen, st.File_DALI_Access, st.Dir_Project).Ok());
  const std::string par_gen = Read_File(st.File_ParGen), bank = Read_File(Bank_Bin_Path(st.Dir_Project));
  const bool had_dali = File_Exists(st.File_DALI_Access);

  const Result<Image_Configuration> read = Configuration_As_Built(st.File_ParGen, st.File_DALI_Access);
  ASSERT_TRUE(read.Ok()) << Text_Of(read);
  Image_Configuration wanted = read.Value();
  wanted.Values[Pg::MTCPs_IP4] = "8";  // files of another image than the one named
  const Result<std::string> done = Restore_Loaded(st, wanted);
  ASSERT_FALSE(done.Ok());
  const Result<std::string> kept = Newest_Previous_State(st.Dir_Project);
  ASSERT_TRUE(kept.Ok());
  EXPECT_NE(Text_Of(done).find(Sha256_Hex(std::string(wanted.Image.begin(), wanted.Image.end()))), std::string::npos)
      << Text_Of(done);
  EXPECT_NE(Text_Of(done).find("Nothing is restored: the files it had are back (a copy stays in \"" + kept.Value() + "\")."),
            std::string::npos)
      << Text_Of(done);
  EXPECT_EQ(Read_File(st.File_ParGen), par_gen);
  EXPECT_EQ(Read_File(Bank_Bin_Path(st.Dir_Project)), bank);
  EXPECT_EQ(File_Exists(st.File_DALI_Access), had_dali);  // a file it had not is not left behind
}

}  // namespace
