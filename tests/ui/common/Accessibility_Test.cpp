#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTableWidget>

#include "Ui_Fixture.h"
#include "core/system/Paths.h"
#include "ui/dali/UDALI_Access.h"
#include "ui/options/UAbout.h"
#include "ui/options/USoftOptions.h"
#include "ui/params/UParGen.h"
#include "core/program/Projects.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/update/UBoot.h"
#include "ui/site/USite.h"
#include "ui/shell/UComon.h"

namespace {

struct Accessibility : Ui_Fixture {
  // Starts the program in Language (a shipped one, or English).
  void Start_In(const std::string& language) {
    std::filesystem::create_directories(To_Path(Dir.File("LANGUAGE")));
    if (language != "English")
      std::filesystem::copy_file(To_Path(Join_Path(CX_SHIPPED_LANGUAGES, language + ".lng")),
                                 To_Path(Join_Path(Dir.File("LANGUAGE"), language + ".lng")),
                                 std::filesystem::copy_options::overwrite_existing);
    Write_File(Dir.File("Tessel.xml"),
               "<Conf_Settings><lastlang><language>" + language + "</language></lastlang></Conf_Settings>");
    Start();
    if (!Configuration_Exists(Comon, "P")) {
      ASSERT_TRUE(Create_Project(Comon, "P").Ok());
    }
    Open_Configuration(Comon, "P");
  }
  static std::vector<QWidget*> Windows() {
    return {FTesselleFirmWare, FNew_Project, FOpenConf, FAbout, FSoftOptions, FParGen, FDALI_Access, FBoot, FSite};
  }
};

// Every control the keyboard reaches has a name a screen reader can say: from
// the catalogue, in the language in use, never its value and never markup.
TEST_F(Accessibility, EveryFocusableControlHasAName) {
  for (const char* language : {"English", "Italiano", "Deutsch"}) {
    SCOPED_TRACE(language);
    Start_In(language);
    for (QWidget* window : Windows()) {
      window->show();  // as a user finds it: filled in when shown
      for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->window() != window || !w->isVisibleTo(window)) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        const QString name = a->text(QAccessible::Name).trimmed();
        const QString where = window->objectName() + "/" + w->objectName();
        EXPECT_FALSE(name.isEmpty()) << where.toStdString() << " has no name";
        EXPECT_FALSE(name.contains('<')) << where.toStdString() << ": " << name.toStdString();
        const QString value = a->text(QAccessible::Value).trimmed();
        if (qobject_cast<QComboBox*>(w)) {
          // On Linux a list box is heard by its value and named by the label that labels it.
          const auto labels = a->relations(QAccessible::Label);
          ASSERT_FALSE(labels.isEmpty()) << where.toStdString() << " has no label";
          EXPECT_FALSE(labels.first().first->text(QAccessible::Name).trimmed().isEmpty()) << where.toStdString();
          continue;
        }
        if (!value.isEmpty() && !qobject_cast<QAbstractItemView*>(w)) {
          EXPECT_NE(name, value) << where.toStdString() << " is named by its value \"" << value.toStdString() << "\"";
        }
      }
      if (window != FTesselleFirmWare) window->hide();
    }
    // The device boxes: a check state and a name each.
    auto* grid = FDALI_Access->findChild<QTableWidget*>("ACG_DALI_Device");
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    QAccessibleInterface* box = cells->cellAt(5, 1);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->state().checkable);
    EXPECT_EQ(box->text(QAccessible::Name), Lang(First_DALI_Device_Name + 5));
    TearDown();
    Started = false;
  }
}

// WCAG's contrast of two colours.
double Contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A dark desktop theme changes nothing: every text keeps at least 4.5:1 against
// what is behind it, measured from the colours the widgets paint with.
// What a screen reader follows: each language of the options window is a list
// item that takes the focus, is named by its language and says whether it is
// the one in use, and the focus moving to it is reported.
std::vector<QObject*> Focused_Objects;
void Record_Focus(QAccessibleEvent* event) {
  if (event->type() == QAccessible::Focus) Focused_Objects.push_back(event->object());
}

TEST_F(Accessibility, LanguageEntriesAreHeardWhereTheFocusIs) {
  Start_In("Italiano");
  QAccessible::setActive(true);
  const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(Record_Focus);
  Focused_Objects.clear();
  FSoftOptions->show();
  FSoftOptions->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FSoftOptions));
  auto* tab = FSoftOptions->findChild<QTabWidget*>("PC_Options")->tabBar();
  tab->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tab, Qt::Key_Tab);  // from the page's tab to its first language
  QLabel* entry = FSoftOptions->findChild<QLabel*>("L_L1");
  const bool reported = QAccessible::isActive();
  QAccessible::installUpdateHandler(before);
  QAccessible::setActive(false);
  ASSERT_EQ(QApplication::focusWidget(), entry);
  // Where the platform reports to a screen reader (not the offscreen one of these tests), the move is reported, once.
  if (reported) {
    ASSERT_FALSE(Focused_Objects.empty());
    EXPECT_EQ(Focused_Objects.back(), entry);
    EXPECT_EQ(std::count(Focused_Objects.begin(), Focused_Objects.end(), entry), 1);
  }
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::ListItem);
  EXPECT_EQ(a->text(QAccessible::Name), "Italiano");
  EXPECT_TRUE(a->state().focusable);
  EXPECT_TRUE(a->state().focused);
  EXPECT_TRUE(a->state().selected);  // the language in use
  FSoftOptions->hide();
}

// A language marks its focus as a selection is marked, and gets its own colour
// back when the focus leaves, also after a second focus-in without a focus-out
// between (the window activated again): never white on the light background.
TEST_F(Accessibility, ALanguageKeepsItsColourOnceTheFocusLeaves) {
  Start_In("Italiano");
  FSoftOptions->show();
  FSoftOptions->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FSoftOptions));
  auto* entry = FSoftOptions->findChild<QLabel*>("L_L1");
  auto* ok = FSoftOptions->findChild<QWidget*>("Btn_OK");
  ok->setFocus(Qt::TabFocusReason);  // the window opens with the focus on the first language
  const QColor own = entry->palette().color(QPalette::WindowText);
  entry->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(entry->hasFocus());
  EXPECT_NE(entry->palette().color(QPalette::WindowText), own);  // marked
  QFocusEvent again(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(entry, &again);
  ok->setFocus(Qt::TabFocusReason);
  ASSERT_FALSE(entry->hasFocus());
  EXPECT_EQ(entry->palette().color(QPalette::WindowText), own);
  EXPECT_FALSE(entry->autoFillBackground());
  EXPECT_GE(Contrast(entry->palette().color(QPalette::WindowText), entry->palette().color(QPalette::Window)), 4.5);
  FSoftOptions->hide();
}

TEST_F(Accessibility, ADarkThemeLeavesEveryTextReadable) {
  QPalette dark;
  for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
    dark.setColor(role, QColor(30, 30, 30));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(role, QColor(240, 240, 240));
  Start_In("English");
  QApplication::setPalette(dark);
  for (QWidget* window : Windows()) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
      // What shows text: captions, buttons, fields, lists, tabs.
      const bool shows_text = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                              qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                              qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTabBar*>(w) ||
                              qobject_cast<QGroupBox*>(w);
      if (w->window() != window || !shows_text) continue;
      const QPalette& p = w->palette();
      const std::string where = (window->objectName() + "/" + w->objectName()).toStdString();
      // Labels and boxes stand on the window's colour; fields and lists on their base.
      EXPECT_GE(Contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)), 4.5) << where;
      EXPECT_GE(Contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 4.5) << where;
      EXPECT_GE(Contrast(p.color(QPalette::ButtonText), p.color(QPalette::Button)), 4.5) << where;
      // Grey captions stay readable too.
      if (auto* label = qobject_cast<QLabel*>(w)) {
        EXPECT_GE(Contrast(label->palette().color(QPalette::WindowText), window->palette().color(QPalette::Window)), 4.5)
            << where;
      }
    }
  }
  QApplication::setPalette(QPalette());
}

}  // namespace
