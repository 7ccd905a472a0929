#include <atomic>
#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTableView>
#include <QTest>

#include "Ui_Fixture.h"
#include "core/image/Image_Builder.h"
#include "core/params/Par_Gen.h"
#include "core/program/Projects.h"
#include "core/program/Startup.h"
#include "core/system/Paths.h"
#include "core/update/Device_Update.h"
#include "core/update/Ethernet_Update.h"
#include "support/Wait_Until.h"
#include "ui/shell/UComon.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/site/USite.h"
#include "ui/site/UUpdate_Many.h"
#include "ui/update/UBoot.h"

namespace {

// Every device answers at once; asked from the window's worker.
struct Answering_Echo : Echo_Client {
  std::atomic<int> Calls{0};
  Result<Echo_Reply> Echo(const std::string&, const std::string& data, int) override {
    ++Calls;
    return Echo_Reply{true, static_cast<int>(data.size())};
  }
};

struct Update_Many_Window : Ui_Fixture {
  Answering_Echo Device;

  // A configuration whose converter gets the address 127.0.0.Last.
  void Make(const std::string& name, int last) {
    Comon_State st;
    (void)Run_Startup(st, Dir.Path());
    ASSERT_TRUE(Create_Project(st, name).Ok()) << name;
    Par_Gen_Texts v = Par_Gen_Window_Defaults();
    v[Pg::MTCPs_IP1] = "127", v[Pg::MTCPs_IP2] = "0", v[Pg::MTCPs_IP3] = "0", v[Pg::MTCPs_IP4] = std::to_string(last);
    ASSERT_TRUE(Write_Par_Gen(st.File_ParGen, v).Ok());
  }
  // The update tool: it notes the address it was handed in tool.log, then runs Then.
  void Tool(const std::string& then) {
    const std::string tool = Update_Tool_Path(Comon.Dir_Exe);
    Write_File(tool, "#!/bin/sh\nd=$(dirname \"$0\")\n"
                     "a=$(sed -n 's:.*<IP_Address_Dev>\\(.*\\)</IP_Address_Dev>.*:\\1:p' \"$d/Ethernet_Update.xml\")\n"
                     "echo \"$a\" >> \"$d/tool.log\"\n" + then + "\n");
    std::filesystem::permissions(To_Path(tool), std::filesystem::perms::owner_all);
  }
  std::string Tool_Log() const { return File_Exists(Dir.File("tool.log")) ? Read_File(Dir.File("tool.log")) : ""; }

  // The site open on every configuration, all chosen.
  static QTableView* Choose_All() {
    FTesselleFirmWare->Open_Site();
    EXPECT_TRUE(Wait_Until([] { return !FSite->Reading(); }, 10000, [] { QApplication::processEvents(); }));
    auto* table = FSite->findChild<QTableView*>("TV_Site");
    table->selectAll();
    return table;
  }
  // Button pressed on every configuration.
  TFUpdate_Many* Press_On_All(const char* button) {
    Choose_All();
    Click(FSite, button);
    auto* many = FSite->findChild<TFUpdate_Many*>();
    if (many) {
      many->Echo = &Device;
      many->Tool_Limit_Ms = 20000;
    }
    return many;
  }
  static bool Wait_Ended(TFUpdate_Many* many) {
    return Wait_Until([many] { return !many->Running(); }, 30000, [] { QApplication::processEvents(); });
  }
  // Each line's name, address, step, outcome and reason (the checksum said only as there or not).
  static std::vector<std::string> Lines(const TFUpdate_Many* many, int rows) {
    std::vector<std::string> lines;
    for (int r = 0; r < rows; ++r) {
      const QString sum = many->Cell(r, TFUpdate_Many::Checksum);
      lines.push_back((many->Cell(r, TFUpdate_Many::Name) + '|' + many->Cell(r, TFUpdate_Many::Address) + '|' +
                       many->Cell(r, TFUpdate_Many::Step) + '|' + many->Cell(r, TFUpdate_Many::Outcome) + '|' +
                       (sum.isEmpty() ? "-" : sum.startsWith("0x") ? "sum" : sum) + '|' +
                       many->Cell(r, TFUpdate_Many::Reason))
                          .toStdString());
    }
    return lines;
  }
  static std::string State_Of(const std::string& name) {
    auto* table = FSite->findChild<QTableView*>("TV_Site");
    for (int r = 0; r < table->model()->rowCount(); ++r)
      if (table->model()->index(r, 0).data().toString().toStdString() == name)
        return table->model()->index(r, 7).data().toString().toStdString();
    return "(no row)";
  }
};

// Several chosen: one after another in a window of their own, a line each; the
// first not updated stops the rest; each attempt on its record and in the table.
TEST_F(Update_Many_Window, UpdatesSeveralOneAfterAnother) {
  for (int k = 1; k <= 3; ++k) Make("H" + std::to_string(k), k);
  Start();
  Tool("if [ \"$a\" = 127.0.0.2 ]; then exit 7; fi\nexit 0");
  TFUpdate_Many* many = Press_On_All("Btn_Update");
  ASSERT_NE(many, nullptr);
  EXPECT_FALSE(FBoot->isVisible());
  EXPECT_TRUE(many->isVisible());
  EXPECT_EQ(Lines(many, 3), (std::vector<std::string>{"H1||waiting||-|", "H2||waiting||-|", "H3||waiting||-|"}));
  many->findChild<QComboBox*>("CB_Update_Options")->setCurrentIndex(Update_Configuration);
  Click(many, "Btn_Start");
  ASSERT_TRUE(Wait_Ended(many));
  EXPECT_EQ(Lines(many, 3), (std::vector<std::string>{
                                "H1|127.0.0.1|done|finished|sum|",
                                "H2|127.0.0.2|done|failed|sum|The update tool ended with status 7: the device may not "
                                "have been updated.",
                                "H3|||not tried|-|",
                            }));
  EXPECT_EQ(Tool_Log(), "127.0.0.1\n127.0.0.2\n");
  EXPECT_EQ(Device.Calls, 4);  // two requests each
  EXPECT_EQ(Label(many, "L_Status").toStdString(), "1 of 3 finished; 2 not, each line says why.");
  EXPECT_EQ(Comon.Update_Option, Update_Configuration);
  EXPECT_FALSE(many->findChild<QAbstractButton*>("Btn_Start")->isEnabled());  // a sequence runs once
  // The table shows what each record now says, once it has read them after the last one ended.
  EXPECT_TRUE(Wait_Until(
      [] { return State_Of("H1") == "current" && State_Of("H2").rfind("last attempt failed", 0) == 0; }, 10000,
      [] { QApplication::processEvents(); }))
      << State_Of("H1");
  EXPECT_EQ(State_Of("H2").rfind("last attempt failed", 0), 0u) << State_Of("H2");
  EXPECT_EQ(State_Of("H3").rfind("never loaded", 0), 0u) << State_Of("H3");

  // One chosen: the single update window, as before.
  FSite->Select_Names({"H3"});
  Answer_Modal(FBoot, [] { FBoot->reject(); }, [] { Click(FSite, "Btn_Update"); });
}

// Stop, and closing the window while it runs, end after the converter under
// way, whose tool is never stopped; the rest are not tried.
TEST_F(Update_Many_Window, StopEndsAfterTheConverterUnderWay) {
  for (int k = 1; k <= 3; ++k) Make("H" + std::to_string(k), k);
  Start();
  // The tool waits for the test to let it go (at most ten seconds).
  Tool("for i in $(seq 1 1000); do [ -f \"$d/go\" ] && break; sleep 0.01; done\nexit 0");
  for (const bool by_closing : {false, true}) {
    SCOPED_TRACE(by_closing ? "closed" : "stopped");
    std::filesystem::remove(To_Path(Dir.File("go")));
    std::filesystem::remove(To_Path(Dir.File("tool.log")));
    TFUpdate_Many* many = Press_On_All("Btn_Update");
    ASSERT_NE(many, nullptr);
    many->findChild<QComboBox*>("CB_Update_Options")->setCurrentIndex(Update_Configuration);
    Click(many, "Btn_Start");
    ASSERT_TRUE(Wait_Until([many] { return many->Cell(0, TFUpdate_Many::Step) == "update tool running"; }, 10000,
                           [] { QApplication::processEvents(); }));
    EXPECT_FALSE(many->findChild<QAbstractButton*>("Btn_Close")->isEnabled());
    if (by_closing)
      many->close();
    else
      Click(many, "Btn_Stop");
    QApplication::processEvents();
    EXPECT_TRUE(many->Running());
    EXPECT_TRUE(many->isVisible());  // until the one under way has ended
    Write_File(Dir.File("go"), "");
    ASSERT_TRUE(Wait_Ended(many));
    QApplication::processEvents();
    EXPECT_EQ(Lines(many, 3), (std::vector<std::string>{"H1|127.0.0.1|done|finished|sum|", "H2|||not tried|-|",
                                                        "H3|||not tried|-|"}));
    EXPECT_EQ(Tool_Log(), "127.0.0.1\n");
    EXPECT_EQ(many->isVisible(), !by_closing);
    many->close();
  }
}

// A converter refused before its tool: its line says why, the rest are not tried.
// A build goes on after one that could not be built.
TEST_F(Update_Many_Window, RefusedConverterSaysWhy) {
  for (int k = 1; k <= 3; ++k) Make("H" + std::to_string(k), k);
  Start();
  Tool("exit 0");
  TFUpdate_Many* many = Press_On_All("Btn_Update");
  ASSERT_NE(many, nullptr);
  many->findChild<QComboBox*>("CB_Update_Options")->setCurrentIndex(Update_Firmware_And_Configuration);
  Click(many, "Btn_Start");  // no firmware image in MASTER
  ASSERT_TRUE(Wait_Ended(many));
  const std::vector<std::string> lines = Lines(many, 3);
  EXPECT_EQ(lines[0].rfind("H1|127.0.0.1|done|refused|sum|The firmware image \"", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("cannot be used: the file does not exist."), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "H2|||not tried|-|");
  EXPECT_EQ(Tool_Log(), "");
  EXPECT_EQ(Device.Calls, 0);
  many->close();

  // Being written by someone else: that one's build is refused, naming the holder; the others are built.
  Comon_State st;
  st.Dir_Projects = Comon.Dir_Projects;
  Configuration_Lock held;
  ASSERT_TRUE(Lock_Configuration(st, "H2", held, 0).Ok());
  many = Press_On_All("Btn_Build");
  ASSERT_NE(many, nullptr);
  ASSERT_TRUE(Wait_Ended(many));
  const std::vector<std::string> built = Lines(many, 3);
  EXPECT_EQ(built[0], "H1|127.0.0.1|done|finished|sum|");
  EXPECT_EQ(built[1].rfind("H2||done|failed|-|", 0), 0u) << built[1];
  EXPECT_NE(built[1].find(Current_User_Name()), std::string::npos) << built[1];
  EXPECT_EQ(built[2], "H3|127.0.0.3|done|finished|sum|");
  EXPECT_TRUE(File_Exists(Bank_Bin_Path(Projects("H3"))));
  EXPECT_FALSE(File_Exists(Bank_Bin_Path(Projects("H2"))));
  EXPECT_EQ(Label(many, "L_Status").toStdString(), "2 of 3 finished; 1 not, each line says why.");
}

// Two chosen that give their converter one address: refused before anything
// starts, naming both and the address.
TEST_F(Update_Many_Window, SharedAddressIsRefusedBeforeAnythingStarts) {
  Make("H1", 5);
  Make("H2", 6);
  Make("H3", 5);
  Start();
  Tool("exit 0");
  TFUpdate_Many* many = Press_On_All("Btn_Update");
  ASSERT_NE(many, nullptr);
  many->findChild<QComboBox*>("CB_Update_Options")->setCurrentIndex(Update_Configuration);
  Click(many, "Btn_Start");
  ASSERT_TRUE(Wait_Ended(many));
  const std::string says = "The configurations \"H1\" and \"H3\" both give their converter the address 127.0.0.5: "
                           "updating both would load one device twice, and the other converter not at all. Give each "
                           "converter its own address, or update them one at a time.";
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(), says);
  EXPECT_EQ(Label(many, "L_Status").toStdString(), says);
  EXPECT_EQ(Lines(many, 3), (std::vector<std::string>{"H1||waiting||-|", "H2||waiting||-|", "H3||waiting||-|"}));
  EXPECT_EQ(Tool_Log(), "");
  EXPECT_EQ(Device.Calls, 0);
  EXPECT_FALSE(File_Exists(Bank_Bin_Path(Projects("H1"))));
}

// The jobs' buttons and the window's say what they do in the language in use,
// and the keys reach them: Ctrl+B builds the rows chosen.
TEST_F(Update_Many_Window, ButtonsSayTheirJobsInEachLanguage) {
  Make("H1", 1);
  Make("H2", 2);
  const struct {
    const char* Language;
    const char* Build;
    const char* Update_Tip;
  } cases[] = {
      {"English", "Build", "Update the converters chosen one after another, each at the address its configuration gives it (Ctrl+U)"},
      {"Italiano", "Crea immagini", "Aggiorna i convertitori scelti uno dopo l'altro, ciascuno all'indirizzo che gli assegna la sua configurazione (Ctrl+U)"},
      {"Deutsch", "Erstellen", "Die gewählten Umsetzer nacheinander aktualisieren, jeden an der Adresse, die seine Konfiguration ihm gibt (Strg+U)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    std::filesystem::create_directories(To_Path(Dir.File("LANGUAGE")));
    if (std::string(c.Language) != "English")
      std::filesystem::copy_file(To_Path(Join_Path(CX_SHIPPED_LANGUAGES, std::string(c.Language) + ".lng")),
                                 To_Path(Join_Path(Dir.File("LANGUAGE"), std::string(c.Language) + ".lng")),
                                 std::filesystem::copy_options::overwrite_existing);
    Write_File(Dir.File("Tessel.xml"), std::string("<Conf_Settings><lastlang><language>") + c.Language +
                                           "</language></lastlang></Conf_Settings>");
    Start();
    QTableView* table = Choose_All();
    auto* build = FSite->findChild<QAbstractButton*>("Btn_Build");
    auto* update = FSite->findChild<QAbstractButton*>("Btn_Update");
    EXPECT_EQ(build->text().toStdString(), c.Build);
    EXPECT_EQ(build->toolTip(), Lang(1382));
    EXPECT_EQ(update->text(), Lang(17));
    EXPECT_EQ(update->toolTip().toStdString(), c.Update_Tip);
    FSite->Select_Names({"H1"});
    EXPECT_EQ(update->toolTip(), Lang(1378));  // one: the single update window
    table->selectAll();
    FSite->activateWindow();
    QTest::keyClick(table, Qt::Key_B, Qt::ControlModifier);
    auto* many = FSite->findChild<TFUpdate_Many*>();
    ASSERT_NE(many, nullptr);
    ASSERT_TRUE(Wait_Ended(many));
    EXPECT_EQ(many->windowTitle(), Lang(1384));
    EXPECT_EQ(many->Cell(1, TFUpdate_Many::Outcome), Lang(1653));
    EXPECT_EQ(many->findChild<QAbstractButton*>("Btn_Stop")->toolTip(), Lang(1397));
    EXPECT_FALSE(many->findChild<QAbstractButton*>("Btn_Start")->isVisibleTo(many));  // a build starts at once
    many->close();
  }
}

}  // namespace
