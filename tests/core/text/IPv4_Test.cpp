#include "core/text/IPv4.h"

#include <gtest/gtest.h>

#include "core/lang/Message_Text.h"

namespace {

TEST(Split_IP_Address, Table) {
  struct Case {
    const char* Text;
    bool Ok;
    const char* Parts[4];
  };
  const Case cases[] = {
      {"192.168.2.205", true, {"192", "168", "2", "205"}},
      {" 10 . 0 . 0 . 7 ", true, {"10", "0", "0", "7"}},
      {"\t1.2.3.4\r\n", true, {"1", "2", "3", "4"}},
      {"1.2.3", false, {}},
      {"1.2.3.256", false, {}},
      {"1.2.3.4.5", false, {}},  // the fourth part "4.5" is no integer
      {"a.b.c.d", false, {}},
      {"", false, {}},
      {"1..3.4", false, {}},
      {"$A.0.0.1", true, {"$A", "0", "0", "1"}},
  };
  for (const Case& c : cases) {
    std::string parts[4];
    EXPECT_EQ(Split_IP_Address(c.Text, parts), c.Ok) << c.Text;
    if (c.Ok) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(parts[i], c.Parts[i]) << c.Text;
    }
  }
}

TEST(Parse_IPv4, OnlyNumericDottedAddresses) {
  EXPECT_EQ(Parse_IPv4("127.0.0.1"), 0x7F000001u);
  EXPECT_EQ(Parse_IPv4("255.255.255.255"), 0xFFFFFFFFu);
  for (const char* bad : {"", "abc", "localhost", "300.1.1.1", "1.2.3", "1.2.3.4.", " 1.2.3.4", "1.2.3.4 ", "1.2.-3.4",
                          "1.2.3.0004", "0x7f.0.0.1", "1,2,3,4"})
    EXPECT_FALSE(Parse_IPv4(bad)) << bad;
}

// The refusal names the byte at fault as typed, blanks and all, by the same
// rule as the strict reading: an address it takes has no reason, and one it
// refuses always has one.
TEST(Address_Refusal_Reason, NamesTheByteAtFaultByTheStrictRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"10.0.0.7", ""},
      {"10.0.0", "An address is four numbers"},
      {"10.0.0.7.1", "An address is four numbers"},
      {"300.0.0.7", "Byte 1 of the address, \"300\""},
      {"10. 0.0.7", "Byte 2 of the address, \" 0\""},
      {"10.0..7", "Byte 3 of the address, \"\""},
      {"10.0.0.0007", "Byte 4 of the address, \"0007\""},
  };
  for (const auto& [text, says] : cases) {
    const std::string reason = Text_Of(Address_Refusal_Reason(text));
    EXPECT_EQ(reason.rfind(says, 0), 0u) << text << ": " << reason;
    EXPECT_EQ(reason.empty(), Parse_IPv4(text).has_value()) << text;
  }
}

}  // namespace
