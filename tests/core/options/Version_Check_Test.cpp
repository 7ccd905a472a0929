/*
 * Checks how a version text becomes a number and how a server's answer becomes newer, not newer or
 * no answer. Conversion is tested on its own; the requests go to a local test server, or to a port
 * where nothing listens. Address building is checked as plain text.
 */
#include "core/options/Version_Check.h"

#include <cstdlib>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <gtest/gtest.h>

#include "support/Http_Test_Server.h"
#include "support/Temp_Dir.h"

namespace {

TEST(Conv_Version, Table) {
  // The number is the whole part times 1000 plus three decimals, so "VER. 1.101" gives 1101.
  // Further digits are dropped (1.1009 gives 1100), too few give -1, and a comma works as the
  // point.
  const std::pair<const char*, int> cases[] = {
      {"1.100", 1100},  {"VER. 1.101", 1101}, {"VER. 2.000", 2000}, {"ver. 0.000", 0},   {"1.200", 1200},
      {"VER. 1.2", -1}, {"VER. 1,101", 1101}, {"VER. 1.1009", 1100}, {"", -1},          {"VER.  1.101 ", 1101},
      {"a b c d e", -1}, {"VER. x.101", -1},  {"<html> <body>", -1}, {"VER. 1.-01", -1},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(Conv_Version(text), number) << text;
}

TEST(Check_Version, AnswersOfTheServer) {
  // Newer means above 1100 here: 1.101 is newer, while 1.100 and 1.1009, which also reads as 1100,
  // are not.
  const std::pair<const char*, bool> cases[] = {
      {"VER. 1.101", true},
      {"VER. 1.100", false},
      {"VER. 1.099", false},
      {"VER. 2.000", true},
      {"\r\n  ver. 0.000 \r\n", false},
      {"1.200", true},
      {"VER. 1.2", false},
      {"VER. 1,101", true},
      {"VER. 1.1009", false},
      {"<html><head><title>Page</title></head><body>Hello</body></html>", false},
      {"", false},
  };
  Http_Test_Server server;
  for (const auto& [answer, newer] : cases) {
    server.Set_Body(answer);
    EXPECT_EQ(Check_Version(server.Host()), newer) << answer;
  }
  // Read after the loop, so it holds the request of the last case. Searching back from position 0
  // demands that it begins with the request line.
  const std::string request = server.Last_Request();
  EXPECT_EQ(request.rfind("GET /home/download/GetversionSW.asp?nomesw=CX40215 HTTP/1.0\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"),
            std::string::npos)
      << request;
  EXPECT_NE(request.find("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"), std::string::npos) << request;
  EXPECT_EQ(request.find("Cookie"), std::string::npos);

  server.Set_Body("VER. 9.999", 404);  // an error status is a failure
  EXPECT_FALSE(Check_Version(server.Host()));
}

TEST(Check_Version, FailuresAreNoNewerVersion) {
  Version_Check_Limits quick;
  quick.Connect_Timeout_Ms = 500;
  quick.Total_Timeout_Ms = 800;
  Http_Test_Server silent(Http_Test_Server::Mode::Silent);
  EXPECT_FALSE(Check_Version(silent.Host(), quick));
  Http_Test_Server endless(Http_Test_Server::Mode::Endless);
  EXPECT_FALSE(Check_Version(endless.Host(), quick));
  EXPECT_FALSE(Check_Version("127.0.0.1:1", quick));  // nothing listens
}

TEST(Check_Version, AnAnswerIsToldApartFromNone) {
  Version_Check_Limits quick;
  quick.Connect_Timeout_Ms = 500;
  quick.Total_Timeout_Ms = 800;
  Http_Test_Server server(Http_Test_Server::Mode::Reply, "VER. 0.000");
  // 0.000 is a valid answer that is not newer, so Ok is true and Value false; Check_Version gives
  // false for this and for no answer alike.
  const Version_Answer answered = Ask_Version(server.Host(), quick);
  ASSERT_TRUE(answered.Ok());
  EXPECT_FALSE(answered.Value());
  const Version_Answer none = Ask_Version("127.0.0.1:1", quick);
  EXPECT_FALSE(none.Ok());
  EXPECT_FALSE(none.Why().Empty());
}

TEST(Web_Pages, AddressesOfTheMakersServer) {
  EXPECT_EQ(Version_Query_Url("h"), "http://h/home/download/GetversionSW.asp?nomesw=CX40215");
  EXPECT_EQ(Download_Page_Url("h"), "http://h/Home/download/download.asp#GX40215");
  EXPECT_EQ(Home_Page_Url("h"), "http://h/HOME/default.asp?frompg=CX40215");
}

}  // namespace
