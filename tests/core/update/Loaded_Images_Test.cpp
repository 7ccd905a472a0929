/*
 * Checks a store that keeps images in the folder "loaded", each in a file named by the SHA-256 of
 * its bytes. Keeping an image returns that hash, and the hash is then the key for finding the path
 * and reading the bytes back. The tests change what lies on disk between those calls: the file's
 * time, its bytes, its permissions, or a link put in its place. They then check the result, the
 * message and the files left behind.
 */
#include "core/update/Loaded_Images.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "core/lang/Message_Text.h"
#include "core/system/Paths.h"
#include "core/text/Sha256.h"
#include "support/Temp_Dir.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Counts regular files directly in the folder, without entering subfolders. The folder must exist,
// or the iterator throws.
size_t Files_In(const std::string& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(To_Path(folder))) n += entry.is_regular_file() ? 1 : 0;
  return n;
}

// Kept once under its SHA-256, read back checked against its name.
TEST(Loaded_Images, KeptOnceAndReadBackChecked) {
  Temp_Dir dir;
  const Result<std::string> kept = Keep_Loaded_Image(dir.Path(), Bytes("an image"));
  ASSERT_TRUE(kept.Ok()) << Text_Of(kept);
  EXPECT_EQ(kept.Value(), Sha256_Hex("an image"));
  EXPECT_EQ(Loaded_Image_Relative(kept.Value()), Join_Path("loaded", kept.Value() + ".bin"));
  const std::string file = Loaded_Image_Path(dir.Path(), kept.Value());
  EXPECT_EQ(Read_File(file), "an image");
#ifndef _WIN32
  // Exactly mode 0644: the owner writes, everyone else only reads. A kept image with group write
  // added is refused further down.
  EXPECT_EQ(std::filesystem::status(To_Path(file)).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read |
                std::filesystem::perms::others_read);
#endif
  const auto written = std::filesystem::last_write_time(To_Path(file));
  // Setting the time back an hour makes a second write visible even where file times are coarse.
  std::filesystem::last_write_time(To_Path(file), written - std::chrono::hours(1));
  ASSERT_TRUE(Keep_Loaded_Image(dir.Path(), Bytes("an image")).Ok());
  EXPECT_EQ(std::filesystem::last_write_time(To_Path(file)), written - std::chrono::hours(1));  // not written again
  ASSERT_TRUE(Keep_Loaded_Image(dir.Path(), Bytes("another image")).Ok());
  // Three calls to keep, but two different contents, so two files.
  EXPECT_EQ(Files_In(Join_Path(dir.Path(), "loaded")), 2u);
  const Result<std::vector<uint8_t>> read = Read_Loaded_Image(dir.Path(), kept.Value());
  ASSERT_TRUE(read.Ok()) << Text_Of(read);
  EXPECT_EQ(read.Value(), Bytes("an image"));
}

// What is refused is named: the file and the reason; a changed image is
// written again when the same bytes are kept once more.
TEST(Loaded_Images, RefusesWhatIsNotTheImageItsNameSays) {
  Temp_Dir dir;
  const std::string sha = Keep_Loaded_Image(dir.Path(), Bytes("an image")).Value();
  const std::string file = Loaded_Image_Path(dir.Path(), sha);
  Write_File(file, "an altered image");
  // The file still has its old name, but its bytes now have another hash. The message must give
  // the hash found, not the one asked for.
  const Result<std::vector<uint8_t>> altered = Read_Loaded_Image(dir.Path(), sha);
  EXPECT_EQ(altered.Kind(), Failure_Kind::Read_Error);
  EXPECT_EQ(Text_Of(altered), Text_Of(Message(Msg_Cannot_Read, {file, Message(Msg_Loaded_Image_Altered,
                                                                                {Sha256_Hex("an altered image")})})));
  // Finding a file of the right name is therefore not enough to skip the write; its content has to
  // match too.
  ASSERT_TRUE(Keep_Loaded_Image(dir.Path(), Bytes("an image")).Ok());
  EXPECT_EQ(Read_File(file), "an image");

  // A well-formed hash with no file behind it counts as missing, unlike the malformed names below,
  // which are refused.
  const std::string missing = Sha256_Hex("never kept");
  const Result<std::vector<uint8_t>> none = Read_Loaded_Image(dir.Path(), missing);
  EXPECT_TRUE(none.Is_Missing());
  EXPECT_NE(Text_Of(none).find(Loaded_Image_Path(dir.Path(), missing)), std::string::npos) << Text_Of(none);

  // A name given from outside never leads elsewhere.
  for (const std::string& bad : {std::string("../../etc/passwd"), std::string(64, 'A'), sha.substr(1), sha + "0"}) {
    // The cases are a path, 64 capital letters, 63 digits and 65 digits. "A" is a hexadecimal
    // digit, but names are accepted in lower case only.
    const Result<std::vector<uint8_t>> refused = Read_Loaded_Image(dir.Path(), bad);
    EXPECT_EQ(refused.Kind(), Failure_Kind::Refused) << bad;
    EXPECT_EQ(Text_Of(refused), "\"" + bad + "\" is no SHA-256 (64 hexadecimal digits)");
  }
}

#ifndef _WIN32
// A link in the place of the folder is not followed.
TEST(Loaded_Images, NeverFollowsALinkForItsFolder) {
  Temp_Dir dir, elsewhere;
  // The link is there before the first image is kept, so the name of the folder is already taken.
  std::filesystem::create_directory_symlink(To_Path(elsewhere.Path()), To_Path(Join_Path(dir.Path(), "loaded")));
  const Result<std::string> kept = Keep_Loaded_Image(dir.Path(), Bytes("an image"));
  EXPECT_FALSE(kept.Ok());
  EXPECT_NE(Text_Of(kept).find(Join_Path(dir.Path(), "loaded")), std::string::npos) << Text_Of(kept);
  // Counting in the link's target shows that the refusal came before anything was written there.
  EXPECT_EQ(Files_In(elsewhere.Path()), 0u);
}

// Another user's file in the place of a kept image, a link to a file of this
// user's with the same bytes or a copy others may write, is refused, named:
// never read, written through or replaced.
TEST(Loaded_Images, RefusesALinkOrAnImageOthersMayWriteInItsPlace) {
  Temp_Dir dir, elsewhere;
  const std::string sha = Keep_Loaded_Image(dir.Path(), Bytes("an image")).Value();
  const std::string file = Loaded_Image_Path(dir.Path(), sha);
  const struct {
    const char* Name;
    std::function<void()> Plant;
    const char* Why;
  } cases[] = {
      {"a link", [&] {
         // The target holds the right bytes, so a check of the hash alone would accept it; the
         // refusal has to come from the file being a link.
         Write_File(elsewhere.File("mine"), "an image");
         std::filesystem::create_symlink(To_Path(elsewhere.File("mine")), To_Path(file));
       }, "it is a symbolic link"},
      {"writable by others", [&] {
         Write_File(file, "an image");
         // Write permission for the group is enough to be refused; the other permission bits stay
         // as they were.
         std::filesystem::permissions(To_Path(file), std::filesystem::perms::group_write, std::filesystem::perm_options::add);
       }, "other users may write in it"},
  };
  for (const auto& c : cases) {
    // This removes a link itself and not its target, so each case starts with the place empty and
    // "mine" stays.
    std::filesystem::remove(To_Path(file));
    c.Plant();
    // Keeping must fail with the same message as reading, since it meets the file already in that
    // place.
    const std::string said = Text_Of(Message(Msg_Cannot_Read, {file, Message::Verbatim(c.Why)}));
    EXPECT_EQ(Text_Of(Read_Loaded_Image(dir.Path(), sha)), said) << c.Name;
    EXPECT_EQ(Text_Of(Keep_Loaded_Image(dir.Path(), Bytes("an image"))), said) << c.Name;
    // The first case writes "mine" and the second only finds it again, so the order of the cases
    // matters.
    EXPECT_EQ(Read_File(elsewhere.File("mine")), "an image") << c.Name;
  }
}
#endif

}  // namespace
