// Every command speaks one language: the user's, with only the libraries' own
// reasons left as they wrote them.
#include <filesystem>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "Cli_Fixture.h"
#include "core/system/Paths.h"

namespace {

// Runs CLI commands in process, first with the built-in English texts and then with Italian
// settings, and checks that the same exit code comes back while the wording changes. Each test
// prepares its configurations and files, then hands a table of these rows to Expect_Each_Language,
// which runs the whole table once per language. Both passes share one root folder, so what a row
// writes is still there for later rows and for the Italian pass. The switch to Italian is never
// undone within a test.
struct Said {
  std::string Args;
  int Exit;
  std::string English;  // in what the command prints with the built-in texts
  std::string Italian;  // in what it prints with Italian settings, where English is gone
};

// Expect_Each_Language fits once into a test: a second call would begin its English pass with
// Italian already set, and copy_file throws when its target exists.
struct Cli_Languages : Cli {
  void Use_Italian() {
    // copy_file does not make the parent folder, so this comes first.
    std::filesystem::create_directories(To_Path(Root.File("LANGUAGE")));
    std::filesystem::copy_file(To_Path(Join_Path(CX_SHIPPED_LANGUAGES, "Italiano.lng")),
                               To_Path(Join_Path(Root.File("LANGUAGE"), "Italiano.lng")));
    // From here on, later Run calls in the same test speak Italian.
    Write_File(Root.File("Tessel.xml"), "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
  }

  // Each row in English, then each row in Italian.
  void Expect_Each_Language(const std::vector<Said>& table) {
    // English has to go first, as nothing here switches back. Every command therefore runs twice,
    // and its row must hold on the second run too.
    for (const bool italian : {false, true}) {
      if (italian) Use_Italian();
      for (const Said& s : table) {
        EXPECT_EQ(Run(s.Args), s.Exit) << s.Args << "\n" << Stdout << Stderr;
        // Joined so that a row need not say which stream carries its text.
        const std::string all = Stdout + Stderr;
        if (!italian) {
          EXPECT_NE(all.find(s.English), std::string::npos) << s.Args << "\n" << all;
        } else {
          EXPECT_NE(all.find(s.Italian), std::string::npos) << s.Args << "\n" << all;
          // A row's English text must not occur inside its Italian one. "Version " passes against
          // "Versione " only because of its trailing space.
          EXPECT_EQ(all.find(s.English), std::string::npos) << s.Args << "\n" << all;
        }
      }
    }
  }
};

TEST_F(Cli_Languages, EachCommandSpeaksTheLanguageInUse) {
  ASSERT_EQ(Run("new P"), 0);
  const std::string maps = Out.File("m.csv");
  // An existing target makes the maps row fail with exit 1 in both passes.
  Write_File(maps, "kept");
  const std::string lng = Out.File("t.lng");
  // One entry that is accepted and one that is ignored give the counts "1 entries set, 1 warning".
  Write_File(lng, "STR15 = x\nSTR2000 = y\n");
  ASSERT_EQ(Run("build P"), 0);
  const std::string image = Project("P", Join_Path("bin", "bank.bin"));
  const std::string damaged = Out.File("damaged.bin"), short_one = Out.File("short.bin");
  // The size is right but the checksum is not: the first 2044 bytes, each 1, add up to 2044, while
  // the four stored bytes read 0x01010101, which is 16843009.
  Write_File(damaged, std::string(2214, '\1'));
  Write_File(short_one, std::string(100, '\0'));
  Expect_Each_Language({
      {"", 2, "A subcommand is required\nRun with --help", "È richiesto un sottocomando\nEseguire con --help"},
      {"maps P \"" + maps + "\"", 1, "the file exists; give --force to overwrite it.",
       "il file esiste; indicare --force per sovrascriverlo."},
      {"select P 1-2,x", 2, "Invalid selection \"1-2,x\"", "Selezione non valida \"1-2,x\""},
      {"set P NOPE=1", 2, "Unknown element in \"NOPE=1\"", "Elemento sconosciuto in \"NOPE=1\""},
      {"set P DNETS_NB_IN=3", 2, "DNETS_NB_IN cannot be set", "DNETS_NB_IN non si può impostare"},
      // A command that works in no folder reads the language all the same.
      {"lang-check \"" + lng + "\"", 1, "line 1: entry 15 = \"x\"\nline 2: ignored: ",
       "riga 1: voce 15 = \"x\"\nriga 2: ignorata: "},
      {"lang-check \"" + lng + "\"", 1, "1 entries set, 1 warning\n", "1 voci impostate, 1 avviso\n"},
      {"--version", 0, "Version ", "Versione "},
      {"inspect \"" + image + "\"", 0, "size: 2214 bytes (as expected, 2214)\nchecksum: stored ",
       "dimensione: 2214 byte (come atteso, 2214)\nchecksum: memorizzato "},
      {"inspect \"" + damaged + "\"", 1, "computed 2044 (WRONG)\nDNetS_Baud_Rate    @   0: 16843009 (0x01010101)\n",
       "calcolato 2044 (ERRATO)\nDNetS_Baud_Rate    @   0: 16843009 (0x01010101)\n"},
      {"inspect \"" + short_one + "\"", 1, "size: 100 bytes (expected 2214)\n", "dimensione: 100 byte (attesi 2214)\n"},
  });
  // Neither pass may have overwritten the file.
  EXPECT_EQ(Read_File(maps), "kept");
}

#ifndef _WIN32
// The verdict and the sentence in the language in use, the HTTP library's own
// reason after it as that library wrote it.
TEST_F(Cli_Languages, NoAnswerIsSaidInTheLanguageInUseWithTheLibrarysReason) {
  // A port bound but not listening refuses every connection.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  // Zeroed, so the port is 0 and bind picks a free one.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Replaces port 0 with the one chosen, in network byte order, hence ntohs below. The socket
  // stays open until the table is done, which keeps the port taken.
  ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const std::string host = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  // The library's reason is the same in both languages, so the second row includes the words
  // before it; alone it would fail the check that the English is gone.
  Expect_Each_Language({
      {"check-version --host " + host, 4, "no update available\n", "nessun aggiornamento disponibile\n"},
      {"check-version --host " + host, 4, "no answer from " + host + ": Couldn't connect",
       "nessuna risposta da " + host + ": Couldn't connect"},
  });
  ::close(s);
}

// Each step of an update, said in the language in use.
TEST_F(Cli_Languages, UpdateStepsInTheLanguageInUse) {
  ASSERT_EQ(Run("new P"), 0);
  const std::string tool = Root.File("Ethernet_Update");
  Write_File(tool, "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(To_Path(tool), std::filesystem::perms::owner_all);
  // A trial run, made before the switch to Italian because it looks for the English message. Any
  // other failure is left for the table to report.
  if (Run("update P --ip 127.0.0.1 --option 2") == 1 && Stderr.find("cannot open an ICMP socket") != std::string::npos)
    GTEST_SKIP() << "this user may open no ICMP socket";
  const std::string args = "update P --ip 127.0.0.1 --option 2";
  // The history row comes last because it lists updates already run with option 2.
  Expect_Each_Language({
      {args, 0, "image written: ", "immagine scritta: "},
      {args, 0, "testing 127.0.0.1 with ICMP echo requests...\ndevice answered\nparameter file written: ",
       "verifica di 127.0.0.1 con richieste di eco ICMP...\nil dispositivo ha risposto\nfile dei parametri scritto: "},
      {args, 0, "\nstarting " + tool, "\navvio di " + tool},
      {"history P", 0, "  option 2, read back  ", "  opzione 2, con rilettura  "},
  });
}
#endif

// plan apply's table speaks the language in use; its JSON keeps its own words for scripts.
TEST_F(Cli_Languages, PlanApplysTableInTheLanguageInUseItsJsonAlike) {
  ASSERT_EQ(Run("new P"), 0);
  ASSERT_EQ(Run("new Q"), 0);
  const std::string sheet = Out.File("s.csv");
  // Q is left out so that the table has a configuration to report as kept.
  Write_File(sheet, "Name,Node\nP,5\n");
  // Order matters: the second row applies node 5 to P, so the third finds it unchanged. The sheet
  // has no IP column, so P keeps the address it was created with.
  Expect_Each_Language({
      {"plan apply \"" + sheet + "\" --dry-run", 0, "1 configuration not in the sheet is kept: Q",
       "1 configurazione assente dal foglio è conservata: Q"},
      {"plan apply \"" + sheet + "\"", 0, "name                     status    IP              node devices out  checksum\n",
       "nome                     stato     IP              nodo dispositivi uscita checksum\n"},
      {"plan apply \"" + sheet + "\"", 0, "P                        unchanged 192.168.0.10    5",
       "P                        invariata 192.168.0.10    5"},
  });
  // Italian is still in use here, yet the status reads "unchanged", not "invariata".
  ASSERT_EQ(Run("--json plan apply \"" + sheet + "\""), 0);
  EXPECT_NE(Stdout.find("\"status\":\"unchanged\""), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("\"kept\":[\"Q\"]"), std::string::npos) << Stdout;
}

}  // namespace
