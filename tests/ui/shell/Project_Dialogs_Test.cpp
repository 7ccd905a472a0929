#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include "Ui_Fixture.h"
#include "core/system/Paths.h"
#include "core/program/Projects.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "support/Wait_Until.h"
#include "ui/shell/UComon.h"

namespace {

using Project_Dialogs = Ui_Fixture;

TEST_F(Project_Dialogs, NewConfigurationErrorsKeepTheDialogOpen) {
  Start();
  // The "Plant1" case below needs this folder; the other cases are refused for the name itself.
  std::filesystem::create_directory(To_Path(Projects("Plant1")));
  FNew_Project->show();
  EXPECT_EQ(FNew_Project->size(), QSize(331, 162));
  EXPECT_EQ(FNew_Project->windowTitle(), "Create New Configuration");
  auto* name = FNew_Project->findChild<QLineEdit*>("E_New_Proj");
  const std::pair<const char*, const char*> cases[] = {
      {"", "Error! Name Project is not valid"},
      {"Plant1", "Error! Name project is not valid because directory already exists"},
      // The program's message, then the rule that the name breaks.
      {"a:b", "Error! Name project is not valid\nThe character : cannot stand in a folder's name (nor can < > : \" / \\ | ? *)."},
      {"a?b", "Error! Name project is not valid\nThe character ? cannot stand in a folder's name (nor can < > : \" / \\ | ? *)."},
      {"../x", "Error! Name project is not valid\nA name may not begin with a dot, which hides a folder."},
      {"CON", "Error! Name project is not valid\n\"CON\" is a name that Windows keeps for a device."},
      {"Plant/2", "Error! Name project is not valid\nThe character / cannot stand in a folder's name (nor can < > : \" / \\ | ? *)."},
  };
  for (const auto& [text, message] : cases) {
    // Without this the count of the next click would include the message of the case before.
    Messages_Seen.Shown.clear();
    name->setText(QString::fromUtf8(text));
    Click(FNew_Project, "Btn_OK");
    // An ASSERT, not an EXPECT, because the next line reads Shown[0], which an empty list does not
    // have.
    ASSERT_EQ(Messages_Seen.Shown.size(), 1u) << text;
    EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(), message) << text;
    EXPECT_EQ(FNew_Project->focusWidget(), name) << text;  // the name to mend, selected
    // For the empty name both sides are empty, so the check holds there too.
    EXPECT_EQ(name->selectedText(), QString::fromUtf8(text)) << text;
    EXPECT_TRUE(FNew_Project->isVisible()) << text;
  }
  // The empty braces make the end iterator, so this counts the entries of PROJECTS. The 1 is the
  // Plant1 folder made above: no refused name has added an entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(To_Path(Projects())), {}), 1);
  EXPECT_FALSE(Comon.Configuration_Active());

  // PROJECTS gone: the folder that cannot be made is named with the system's reason.
  std::filesystem::remove_all(To_Path(Projects()));
  Messages_Seen.Shown.clear();
  name->setText("Plant2");
  Click(FNew_Project, "Btn_OK");
  ASSERT_EQ(Messages_Seen.Shown.size(), 1u);
  // Plant2 is a valid name, so the attempt gets as far as the disk. Its parent folder is gone,
  // which the system reports as ENOENT, and strerror gives the wording to compare with.
  EXPECT_EQ(Messages_Seen.Shown[0].Text.toStdString(),
            "Cannot write \"" + Projects("Plant2") + "\": " + std::strerror(ENOENT));
  EXPECT_TRUE(FNew_Project->isVisible());

  // Every show starts with an empty field.
  FNew_Project->hide();
  // Set while the dialog is hidden, so only the next show can empty the field.
  name->setText("left over");
  FNew_Project->show();
  EXPECT_TRUE(name->text().isEmpty());
  FNew_Project->hide();
}

TEST_F(Project_Dialogs, OpenPreselectsTheActiveConfigurationRegardlessOfCase) {
  for (const char* n : {"Alpha", "plant2", "Zeta"}) std::filesystem::create_directories(To_Path(Projects(n)));
  Start();
  Comon.Dir_Project = Projects("PLANT2");
  FOpenConf->show();
  auto* list = FOpenConf->findChild<QListView*>("ListBox1");
  ASSERT_EQ(list->model()->rowCount(), 3);
  EXPECT_EQ(list->currentIndex().data().toString(), "plant2");
  EXPECT_EQ(FOpenConf->Name_Conf, "plant2");
  list->setCurrentIndex(list->model()->index(2, 0));
  EXPECT_EQ(FOpenConf->Name_Conf, "Zeta");
  FOpenConf->hide();

  // No configuration active: the first one.
  Comon.Dir_Project.clear();
  FOpenConf->show();
  EXPECT_EQ(FOpenConf->Name_Conf, "Alpha");
  FOpenConf->hide();
}

#ifndef _WIN32
// Another user's link in PROJECTS is shown, greyed, as refused, and can never be chosen.
TEST_F(Project_Dialogs, OpenShowsALinkAsRefusedAndNeverChoosesIt) {
  std::filesystem::create_directories(To_Path(Projects("Team")));
  std::filesystem::create_directory_symlink(To_Path(Projects("Team")), To_Path(Projects("Planted")));
  Start();
  FOpenConf->show();
  auto* list = FOpenConf->findChild<QListView*>("ListBox1");
  ASSERT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(list->model()->index(0, 0).data().toString(), "Team");
  EXPECT_EQ(list->model()->index(1, 0).data().toString().toStdString(),
            "Planted (refused: the folder \"" + Projects("Planted") + "\" is refused: it is a symbolic link)");
  EXPECT_FALSE(list->model()->flags(list->model()->index(1, 0)) & Qt::ItemIsEnabled);
  list->setCurrentIndex(list->model()->index(1, 0));
  EXPECT_NE(FOpenConf->Name_Conf, "Planted");
  FOpenConf->hide();
}

// A folder whose bin another user made a link is listed at once and moved
// among the refused once its bin is looked at: the pre-selection leaves it, and
// OK on one whose bin became a link since refuses it then.
TEST_F(Project_Dialogs, OpenRefusesAConfigurationWhoseBinIsALink) {
  for (const char* n : {"Team/bin", "Borrowed", "Later/bin"}) std::filesystem::create_directories(To_Path(Projects(n)));
  std::filesystem::create_directory_symlink(To_Path(Projects("Team/bin")), To_Path(Projects("Borrowed/bin")));
  std::filesystem::create_directory_symlink(To_Path(Projects("Team")), To_Path(Projects("Planted")));
  Start();
  Comon.Dir_Project = Projects("Borrowed");
  FOpenConf->show();
  ASSERT_TRUE(Wait_Until([] { return FOpenConf->Bins_Looked_At(); }, 10000, [] { QApplication::processEvents(); }));
  auto* list = FOpenConf->findChild<QListView*>("ListBox1");
  auto rows = [list] {
    std::vector<std::string> shown;
    for (int r = 0; r < list->model()->rowCount(); ++r) shown.push_back(list->model()->index(r, 0).data().toString().toStdString());
    return shown;
  };
  const std::string refused_bin =
      "Borrowed (refused: the folder \"" + Projects("Borrowed/bin") + "\" is refused: it is a symbolic link)";
  const std::string refused_link = "Planted (refused: the folder \"" + Projects("Planted") + "\" is refused: it is a symbolic link)";
  EXPECT_EQ(rows(), (std::vector<std::string>{"Later", "Team", refused_bin, refused_link}));
  EXPECT_FALSE(list->model()->flags(list->model()->index(2, 0)) & Qt::ItemIsEnabled);
  EXPECT_EQ(FOpenConf->SL, (std::vector<std::string>{"Later", "Team"}));
  EXPECT_EQ(FOpenConf->Name_Conf, "Later");  // the active one refused: the first one
  EXPECT_EQ(list->currentIndex().row(), 0);

  // Later's bin made a link after the look: OK looks again, refuses it and stays open.
  std::filesystem::remove(To_Path(Projects("Later/bin")));
  std::filesystem::create_directory_symlink(To_Path(Projects("Team/bin")), To_Path(Projects("Later/bin")));
  Click(FOpenConf, "Btn_OK");
  EXPECT_TRUE(FOpenConf->isVisible());
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        "Team", refused_bin,
                        "Later (refused: the folder \"" + Projects("Later/bin") + "\" is refused: it is a symbolic link)",
                        refused_link}));
  EXPECT_EQ(FOpenConf->Name_Conf, "Team");
  FOpenConf->hide();
}

// Linux can hold both; OK on the pre-selected entry must not switch configurations.
TEST_F(Project_Dialogs, OpenPrefersTheExactNameOverOneThatDiffersInCase) {
  for (const char* n : {"Plant1", "plant1"}) std::filesystem::create_directories(To_Path(Projects(n)));
  Start();
  Open_Configuration(Comon, "plant1");
  Answer_Modal(FOpenConf, [] { Click(FOpenConf, "Btn_OK"); }, [] { Click(FTesselleFirmWare, "Btn_Open"); });
  EXPECT_EQ(Comon.Name_Project, "plant1");
  EXPECT_EQ(Comon.Dir_Project, Projects("plant1"));
}
#endif

#ifndef _WIN32
// A folder named in Latin-1 is shown with its byte escaped and opened by its own bytes.
TEST_F(Project_Dialogs, ANameThatIsNotUtf8OpensAsItself) {
  std::filesystem::create_directories(To_Path(Projects("Caf\xE9")));
  Start();
  Answer_Modal(
      FOpenConf,
      [] {
        auto* list = FOpenConf->findChild<QListView*>("ListBox1");
        EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Caf\\xE9"));
        Click(FOpenConf, "Btn_OK");
      },
      [] { Click(FTesselleFirmWare, "Btn_Open"); });
  EXPECT_EQ(Comon.Name_Project, "Caf\xE9");
  EXPECT_EQ(Comon.Dir_Project, Projects("Caf\xE9"));
  EXPECT_TRUE(Folder_Exists(Comon.Dir_Project));
}
#endif

#ifndef _WIN32
// A folder another user named with a right-to-left override and a C1 control
// is listed, and once open named, as the terminal shows it: escaped.
TEST_F(Project_Dialogs, ANameThatSteersTheTextIsShownEscaped) {
  const std::string name = "user \xE2\x80\xAE" "deen-rood\xC2\x9B";
  std::filesystem::create_directories(To_Path(Projects(name)));
  Start();
  const QString shown = QStringLiteral("user \\u202Edeen-rood\\u009B");
  Answer_Modal(
      FOpenConf,
      [&shown] {
        auto* list = FOpenConf->findChild<QListView*>("ListBox1");
        ASSERT_EQ(list->model()->rowCount(), 1);
        EXPECT_EQ(list->model()->index(0, 0).data().toString(), shown);
        Click(FOpenConf, "Btn_OK");
      },
      [] { Click(FTesselleFirmWare, "Btn_Open"); });
  EXPECT_EQ(Comon.Name_Project, name);
  EXPECT_EQ(FTesselleFirmWare->findChild<QLabel*>("L_Name_Conf_L2")->text(), shown);
}
#endif

// A PROJECTS that cannot be read is said, not shown as an empty list.
TEST_F(Project_Dialogs, OpenSaysWhyThereIsNoList) {
  Start();
  std::filesystem::remove_all(To_Path(Projects()));
  Write_File(Projects(), "a file where the folder belongs");
  FOpenConf->show();
  ASSERT_TRUE(Wait_Until([this] { return !Messages_Seen.Shown.empty(); }, 5000, [] { QApplication::processEvents(); }));
  EXPECT_EQ(Messages_Seen.Shown[0].Kind, Msg_Kind::Error);
  EXPECT_TRUE(Messages_Seen.Shown[0].Text.startsWith(QString::fromStdString("Cannot read \"" + Projects() + "\": ")))
      << Messages_Seen.Shown[0].Text.toStdString();
  EXPECT_EQ(FOpenConf->findChild<QListView*>("ListBox1")->model()->rowCount(), 0);
  FOpenConf->hide();
}

// Folder names are shown as they are, never as markup.
TEST_F(Project_Dialogs, NamesAreShownAsPlainText) {
  std::filesystem::create_directories(To_Path(Projects("<u>under")));
  // Written before Start, because the label is checked with no configuration opened in between.
  // The markup is escaped for XML: &lt;u&gt;under reads back as the folder name <u>under.
  Write_File(Dir.File("Tessel.xml"), "<Conf_Settings><lastproj><projectname>&lt;u&gt;under</projectname>"
                                     "</lastproj></Conf_Settings>");
  Start();
  auto* label = FTesselleFirmWare->findChild<QLabel*>("L_Name_Conf_L2");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "<u>under");
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  // AutoText is the default of a QLabel, and with it Qt would take "<u>under" for rich text and
  // underline it. A label added to this window without a format of its own fails here.
  for (QLabel* l : FTesselleFirmWare->findChildren<QLabel*>()) {
    if (l->objectName().startsWith("LL_")) continue;  // the link labels carry anchors by design
    EXPECT_NE(l->textFormat(), Qt::AutoText) << l->objectName().toStdString();
  }
}

TEST_F(Project_Dialogs, OpenThroughTheMainWindow) {
  std::filesystem::create_directories(To_Path(Projects("Alpha")));
  std::filesystem::create_directories(To_Path(Projects("Beta")));
  Start();

  auto open = [](bool ok, int row) {
    Answer_Modal(
        FOpenConf,
        [ok, row] {
          auto* list = FOpenConf->findChild<QListView*>("ListBox1");
          list->setCurrentIndex(list->model()->index(row, 0));
          Click(FOpenConf, ok ? "Btn_OK" : "Btn_Cancel");
        },
        [] { Click(FTesselleFirmWare, "Btn_Open"); });
  };
  open(true, 1);
  EXPECT_EQ(Comon.Name_Project, "Beta");
  EXPECT_EQ(Comon.Dir_Project, Projects("Beta"));
  EXPECT_EQ(Comon.File_ParGen, Join_Path(Projects("Beta"), "ParGen.xml"));
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf_L2"), "Beta");

  // Another entry chosen, then Cancel: Beta stays active.
  open(false, 0);
  EXPECT_EQ(Comon.Name_Project, "Beta");

  // Enter, or a double click, on an entry does what OK does.
  Answer_Modal(
      FOpenConf,
      [] {
        auto* list = FOpenConf->findChild<QListView*>("ListBox1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
      },
      [] { Click(FTesselleFirmWare, "Btn_Open"); });
  EXPECT_EQ(Comon.Name_Project, "Alpha");
  Answer_Modal(
      FOpenConf,
      [] {
        auto* list = FOpenConf->findChild<QListView*>("ListBox1");
        list->doItemsLayout();
        const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
      },
      [] { Click(FTesselleFirmWare, "Btn_Open"); });
  EXPECT_EQ(Comon.Name_Project, "Beta");

  // An empty PROJECTS folder: OK leaves no configuration active.
  std::filesystem::remove_all(To_Path(Projects("Alpha")));
  std::filesystem::remove_all(To_Path(Projects("Beta")));
  Answer_Modal(FOpenConf, [] { Click(FOpenConf, "Btn_OK"); }, [] { Click(FTesselleFirmWare, "Btn_Open"); });
  EXPECT_FALSE(Comon.Configuration_Active());
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf"), "None Configuration Opened ");
  EXPECT_EQ(Label(FTesselleFirmWare, "L_Name_Conf_L2"), "Use Step1 to open or create new configuration");
}

}  // namespace
