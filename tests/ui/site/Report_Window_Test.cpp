#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "Ui_Fixture.h"
#include "core/dali/DALI_Access.h"
#include "core/fleet/Report.h"
#include "core/program/Projects.h"
#include "core/program/Settings.h"
#include "core/program/Startup.h"
#include "core/update/Update_Log.h"
#include "core/system/Paths.h"
#include "support/Wait_Until.h"
#include "ui/common/Ui_Text.h"
#include "ui/shell/UComon.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/site/UReport.h"
#include "ui/site/USite.h"

namespace {

struct Report_Window : Ui_Fixture {
  void SetUp() override {
    Comon_State st;
    (void)Run_Startup(st, Dir.Path());
    for (const char* name : {"Halle 1", "Halle 2"}) ASSERT_TRUE(Create_Project(st, name).Ok());
    // Every device of one converter: the widest maps table and a full picture of the addresses.
    DALI_Selection all{};
    all.fill(true);
    ASSERT_TRUE(Write_DALI_Selection(Join_Path(Join_Path(st.Dir_Projects, "Halle 2"), "DALI_Access.xml"), all).Ok());
    // An attempt with every column filled: the appendix's widest row.
    Update_Attempt tried = Update_Attempt::Now(0, true, "10.0.0.2");
    tried.Checksum = "0x0ABC1234";
    tried.Sha256 = std::string(63, 'e') + "f";
    tried.Tool = Join_Path(Join_Path(Dir.Path(), "MASTER"), "update-tool");
    ASSERT_TRUE(Record_Update(Join_Path(st.Dir_Projects, "Halle 2"), tried, Update_Outcome::Refused,
                              Message::Verbatim("no echo"))
                    .Ok());
    Start();
    FTesselleFirmWare->Open_Site();
    ASSERT_TRUE(Wait_Until([] { return !FSite->Reading(); }, 10000, [] { QApplication::processEvents(); }));
    FSite->Select_Names({"Halle 1", "Halle 2"});
  }
  // Ctrl+P on the site's table (or its Report button); Answer runs on the record window once it is up, then it is closed.
  // False when no record window opened.
  static bool Report(const std::function<void(TFReport*)>& answer, bool by_button = false) {
    bool opened = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* report = qobject_cast<TFReport*>(QApplication::activeModalWidget());
      if (!report || opened) return;
      opened = true;
      answer(report);
      report->close();
    });
    poll.start();
    if (by_button) Click(FSite, "Btn_Report");
    else QTest::keyClick(FSite->findChild<QTableView*>("TV_Site"), Qt::Key_P, Qt::ControlModifier);
    poll.stop();
    return opened;
  }
  // The words a reader sees in a record's markup, sorted: its tags and its style left out, an
  // image given as a data address (the picture of the addresses) read as the SVG it holds.
  static std::vector<std::string> Words_Of(std::string markup) {
    const std::string image = "src=\"data:image/svg+xml;base64,";
    for (size_t at = markup.find(image); at != std::string::npos; at = markup.find(image, at)) {
      const size_t start = markup.rfind('<', at), end = markup.find('"', at + image.size());
      const QByteArray svg = QByteArray::fromBase64(QByteArray::fromStdString(markup.substr(at + image.size(), end - at - image.size())));
      markup.replace(start, markup.find('>', end) + 1 - start, svg.toStdString());
    }
    const std::string text =
        std::regex_replace(std::regex_replace(markup, std::regex("<style>[^]*?</style>"), " "), std::regex("<[^>]*>"), " ");
    std::istringstream in(text);
    std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
    std::sort(words.begin(), words.end());
    return words;
  }
  // A program's standard output, or "" where it cannot run.
  static std::string Output_Of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }
};

// The record of the chosen configurations: the site and the engineer asked once for the session, its
// pages shown, saved as PDF with "Page x of y" and everything the record holds (the maps table to its
// last column), and as the HTML the core's record writes.
TEST_F(Report_Window, ShowsPrintsAsPdfAndSavesTheCoresHtml) {
  Messages_Seen.Texts = {QStringLiteral("Werk Nord"), QStringLiteral("Anna Berg")};
  const std::string pdf = Dir.File("record.pdf"), html = Dir.File("record.html");
  std::string shown, html_made, printed_text;
  ASSERT_TRUE(Report([&](TFReport* report) {
    shown = report->findChild<QLabel*>("L_Record")->text().toStdString();
    (void)Write_Report(Comon, {"Halle 1", "Halle 2"}, report->Heading(), {}, [&](std::string_view text) {
      html_made.append(text.data(), text.size());
      return Result<>::Success();
    });
    // The pages say every word the HTML record says, and no other.
    EXPECT_EQ(Words_Of(report->Print_Markup().toStdString()), Words_Of(html_made));
    QTextDocument doc;
    doc.setHtml(report->Print_Markup());
    printed_text = doc.toPlainText().toStdString();
    Messages_Seen.File_Names = {Q_From_Path(pdf), Q_From_Path(html)};
    Click(report, "Btn_Pdf");
    Click(report, "Btn_Html");
  }));
  EXPECT_EQ(Messages_Seen.Last_Label.toStdString(), "Engineer who signs the record:");
  EXPECT_TRUE(Messages_Seen.Shown.empty()) << Messages_Seen.Shown[0].Text.toStdString();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  int pages = 0;
  const std::string info = Output_Of("pdfinfo '" + pdf + "' 2>/dev/null");
  std::smatch counted;
  if (std::regex_search(info, counted, std::regex("Pages:\\s+([0-9]+)"))) {
    pages = std::stoi(counted[1]);
  } else {  // no pdfinfo here: the file's page objects
    const std::string bytes = Read_File(pdf);
    const std::regex page("/Type\\s*/Page[^s]");
    pages = static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
  }
  // A page each configuration, the appendix after them when there is one.
  EXPECT_GE(pages, 2);
  EXPECT_EQ(shown, "The record of 2 configurations, " + std::to_string(pages) + " pages:");
  const std::string pdf_text = Output_Of("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  // Where pdftotext is missing, the text as the pages' engine lays it out.
  const std::string& text = pdf_text.empty() ? printed_text : pdf_text;
  if (!pdf_text.empty()) {
    EXPECT_NE(text.find("Page 1 of " + std::to_string(pages)), std::string::npos) << text;
    EXPECT_NE(text.find("Page " + std::to_string(pages) + " of " + std::to_string(pages)), std::string::npos);
  }
  EXPECT_NE(text.find("Werk Nord"), std::string::npos);
  EXPECT_NE(text.find("Halle 2"), std::string::npos);
  // The maps table's last column: the fourth device of each row, 3, 7 ... 63, and its four bytes.
  constexpr int Bytes = DALI_Record_Size;
  for (int device = 3; device < DALI_Devices; device += 4)
    EXPECT_NE(text.find(std::to_string(device * Bytes) + " to " + std::to_string(device * Bytes + Bytes - 1)), std::string::npos)
        << device << "\n" << text;
  // The appendix's last column, how the attempt ended, on the portrait page.
  EXPECT_NE(text.find("no echo"), std::string::npos) << text;
  // The addresses' picture is there as each address with its bytes, not a row of numbers.
  EXPECT_NE(text.find("bytes " + std::to_string(63 * Bytes) + "-" + std::to_string(64 * Bytes - 1)), std::string::npos);
  // The HTML is the core's record of the same configurations, its manifest beside it.
  EXPECT_EQ(Read_File(html), html_made);
  EXPECT_NE(Read_File(Dir.File("record.sha256")).find("  record.html"), std::string::npos);

  // Asked once: the second record asks nothing.
  Messages_Seen.Texts.clear();
  Messages_Seen.Last_Label.clear();
  FSite->Select_Names({"Halle 2"});
  EXPECT_TRUE(Report([&](TFReport* report) {
    EXPECT_EQ(report->findChild<QLabel*>("L_Record")->text().toStdString().rfind("The record of 1 configurations, ", 0), 0u);
    EXPECT_NE(report->Print_Markup().indexOf(QStringLiteral("Werk Nord")), -1);
  }, true));
  EXPECT_TRUE(Messages_Seen.Last_Label.isEmpty());
}

// The site and the engineer of the last record are kept in the settings and offered at the next
// start; one that no longer stands on a record (a settings file edited by hand) is not offered.
TEST_F(Report_Window, OffersTheLastSiteAndEngineerAtTheNextStart) {
  Messages_Seen.Texts = {QStringLiteral("Werk Nord"), QStringLiteral("Anna Berg")};
  EXPECT_TRUE(Report([](TFReport*) {}));
  FTesselleFirmWare->close();  // saves the settings
  Comon_State read;
  ASSERT_TRUE(Read_Settings(read, Settings_File(Comon)).Ok());
  EXPECT_EQ(read.Report_Site, "Werk Nord");
  EXPECT_EQ(read.Report_Engineer, "Anna Berg");

  struct Case {
    std::string Site, Engineer;
    std::string Offered_Site, Offered_Engineer;
  };
  const Case cases[] = {{"Werk Nord", "Anna Berg", "Werk Nord", "Anna Berg"},
                        {"Werk\x01Nord", "", "", Current_User_Name()}};
  for (const Case& c : cases) {
    Comon.Report_Site = c.Site;
    Comon.Report_Engineer = c.Engineer;
    TFReport next_session(FSite);
    // Each question cancelled in turn shows what it offered.
    Messages_Seen.Texts.clear();
    EXPECT_FALSE(next_session.Show_Record({"Halle 1"}));
    EXPECT_EQ(Messages_Seen.Last_Text.toStdString(), c.Offered_Site) << c.Site;
    Messages_Seen.Texts = {QString::fromStdString(c.Offered_Site.empty() ? "Werk Süd" : c.Offered_Site)};
    EXPECT_FALSE(next_session.Show_Record({"Halle 1"}));
    EXPECT_EQ(Messages_Seen.Last_Text.toStdString(), c.Offered_Engineer) << c.Site;
  }
}

// A site that cannot stand on the record as text is refused naming the question; no record opens.
TEST_F(Report_Window, RefusesASiteThatIsNoText) {
  Messages_Seen.Texts = {QString::fromUtf8("Werk\x01Nord")};
  EXPECT_FALSE(Report([](TFReport*) {}));
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString().rfind("Site named on every page of the record: \"Werk", 0), 0u)
      << Messages_Seen.Shown[0].Text.toStdString();
}

}  // namespace
