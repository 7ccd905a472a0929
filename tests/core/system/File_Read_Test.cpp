/*
 * Checks the two steps by which files enter the program: a read bounded by a size limit, and the
 * parsing of the text as XML. The read tests tell a missing file from one that is refused for its
 * size or kind; the XML tests pair documents with the words their refusal must contain, or expect
 * them to load.
 */
#include "core/system/File_Read.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/system/Xml_File.h"
#include "support/Temp_Dir.h"
#include "core/lang/Message_Text.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

TEST(Read_Bounded_File, RegularFilesWithinTheLimitAreRead) {
  Temp_Dir dir;
  EXPECT_TRUE(Read_Bounded_File(To_Path(dir.File("none")), 10).Is_Missing());
  Write_File(dir.File("ten"), "0123456789");
  // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9. The failure states
  // the real size and is a Read_Error, not a missing file.
  const Result<std::string> ten = Read_Bounded_File(To_Path(dir.File("ten")), 10);
  ASSERT_TRUE(ten.Ok());
  EXPECT_EQ(ten.Value(), "0123456789");
  const Result<std::string> big = Read_Bounded_File(To_Path(dir.File("ten")), 9);
  EXPECT_TRUE(big.Failed());
  EXPECT_EQ(big.Kind(), Failure_Kind::Read_Error);
  EXPECT_NE(Text_Of(big).find("10 bytes"), std::string::npos) << Text_Of(big);
}

#ifndef _WIN32
// Anything but a regular file is refused at once, naming the file and what it
// is; only a file that is not there at all counts as missing.
TEST(Read_Bounded_File, EverythingElseIsRefusedAtOnceWithItsKind) {
  Temp_Dir dir;
  std::filesystem::create_directory(To_Path(dir.File("folder")));
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_path = dir.File("sock");
  // sun_path is a short fixed array, and a deep temporary folder may not fit. The strict
  // comparison leaves room for the closing zero; if the path is too long, the table repeats the
  // FIFO case instead.
  const bool have_socket = sock_path.size() < sizeof addr.sun_path;
  if (have_socket) {
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock_path.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  Write_File(dir.File("plain"), "x");
  {  // a sparse file far over any limit: refused by its size, never allocated
    FILE* f = std::fopen(dir.File("huge").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // 1LL << 30 is 1073741824, the size the refusal must state. ftruncate sets the length without
    // writing that much data.
    ASSERT_EQ(::ftruncate(::fileno(f), 1LL << 30), 0);
    std::fclose(f);
  }
  const std::pair<std::string, const char*> cases[] = {
      {dir.File("folder"), "it is a folder"},
      {dir.File("fifo"), "it is a FIFO"},
      {have_socket ? sock_path : dir.File("fifo"), have_socket ? "it is a socket" : "it is a FIFO"},
      {"/dev/zero", "it is a device"},
      {dir.File("huge"), "1073741824 bytes"},
      {Join_Path(dir.File("plain"), "below"), "Not a directory"},  // there, but not to be examined
  };
  for (const auto& [path, says] : cases) {
    const Result<std::string> r = Read_Bounded_File(To_Path(path), Language_File_Limit);
    EXPECT_TRUE(r.Failed()) << path;
    EXPECT_NE(Text_Of(r).find(path), std::string::npos) << Text_Of(r);
    EXPECT_NE(Text_Of(r).find(says), std::string::npos) << Text_Of(r);
  }
  ::close(sock);
  // The system's error number travels with its text.
  EXPECT_EQ(Read_Bounded_File(To_Path(Join_Path(dir.File("plain"), "below")), 10).System_Code(), ENOTDIR);
}
#else
// Keeps the same test name on Windows, so that it is reported as skipped and does not vanish from
// the list.
TEST(Read_Bounded_File, EverythingElseIsRefusedAtOnceWithItsKind) { GTEST_SKIP() << "needs FIFOs, sockets and /dev/zero"; }
#endif

// Only well-formed XML 1.0 is read; each refusal names the parser's reason and its position.
TEST(Xml_File, DocumentsThatAreNotWellFormedAreRefused) {
  const std::pair<const char*, const char*> refused[] = {
      {"<Par_Gen><a>1</a></Par_Gen>junk", "text after the root element (line 1"},
      {"<Par_Gen/><Second/>", "line 1"},
      {"<Par_Gen><a>1&foo;</a></Par_Gen>", "an entity that is not defined"},
      {"<Par_Gen><!-- a -- b --></Par_Gen>", "line 1"},
      {"<Par_Gen><a>a\x01" "b</a></Par_Gen>", "line 1"},
      {"<Par_Gen><a>&#1;</a></Par_Gen>", "line 1"},
      {"<Par_Gen>\n<a>caf\xE9</a></Par_Gen>", "line 2"},
      {"<!DOCTYPE r SYSTEM \"http://127.0.0.1:1/x.dtd\"><r>&ext;</r>", "an entity that is not defined"},
      {"<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", "an entity declaration, which is not accepted"},
      {"<Par_Gen><a>1</a>", "line 1"},
      {"<Par_Gen><a>1</b></Par_Gen>", "an end tag that does not match its start tag"},
      {"", "no element"},
  };
  for (const auto& [text, says] : refused) {
    pugi::xml_document doc;
    const Result<> r = Xml_Load_Buffer(doc, text, "ParGen.xml");
    EXPECT_TRUE(r.Failed()) << text;
    EXPECT_NE(Text_Of(r).find("ParGen.xml"), std::string::npos) << Text_Of(r);
    EXPECT_NE(Text_Of(r).find(says), std::string::npos) << text << ": " << Text_Of(r);
    // After a refusal the document has no root, so a caller cannot go on with a half-read tree.
    EXPECT_FALSE(Xml_Root(doc));
  }
  // Covers a comment after the root, the byte \xE9 under a declared ISO-8859-1 encoding, and a
  // UTF-8 byte order mark before the root.
  const char* accepted[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R><a>caf\xC3\xA9 &amp; &#233;</a></R>\n<!-- end -->",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><a>caf\xE9</a></R>",
      "\xEF\xBB\xBF<R><a>1</a></R>",
  };
  for (const char* text : accepted) {
    pugi::xml_document doc;
    EXPECT_TRUE(Xml_Load_Buffer(doc, text, "x.xml").Ok()) << text;
    EXPECT_EQ(std::string(Xml_Root(doc).name()).empty(), false) << text;
  }
}

}  // namespace
