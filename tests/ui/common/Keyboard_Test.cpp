#include <filesystem>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "Ui_Fixture.h"
#include "core/system/Paths.h"
#include "ui/dali/UDALI_Access.h"
#include "ui/options/UAbout.h"
#include "ui/options/USoftOptions.h"
#include "ui/params/UParGen.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "core/program/Projects.h"
#include "ui/common/Message_Box.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/update/UBoot.h"
#include "ui/shell/UComon.h"

namespace {

// The widget that has the focus, in the modal window when one is open. A
// window just opened gets the focus when its activation is processed, which a
// loaded machine may not have done yet: until then the focus is still where
// the window was opened from.
QWidget* Focused() {
  const auto settled = [] {
    QWidget* focused = QApplication::focusWidget();
    QWidget* modal = QApplication::activeModalWidget();
    return focused && (!modal || focused->window() == modal);
  };
  (void)QTest::qWaitFor(settled, 5000);
  return QApplication::focusWidget();
}

// Presses Key on whatever has the focus.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focused = Focused();
  ASSERT_NE(focused, nullptr);
  QTest::keyClick(focused, key, modifiers);
}

// Tabs on from the focused control until Name has the focus, at most Limit
// presses (once round the window at most); the DALI grid is one stop.
void Tab_To(const char* name, int limit = 40) {
  std::string seen;
  for (int k = 0; k <= limit; ++k) {
    QWidget* focused = Focused();
    if (focused && focused->objectName() == name) return;
    seen += (focused ? focused->objectName().toStdString() : std::string("(none)")) + " ";
    if (k < limit) Press(Qt::Key_Tab);
  }
  FAIL() << name << " is not reached with " << limit << " Tabs: " << seen;
}

struct Keyboard : Ui_Fixture {
  // Starts a step of the main window with the keyboard (Enter, or the number
  // pad's Enter) and answers its window with Keys.
  static void Step(const char* button, QWidget* window, const std::function<void()>& keys, bool keypad = false) {
    Answer_Modal(window, keys, [button, keypad] {
      FTesselleFirmWare->activateWindow();
      auto* b = FTesselleFirmWare->findChild<QWidget*>(button);
      b->setFocus();
      if (keypad) QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
      else QTest::keyClick(b, Qt::Key_Return);
    });
  }
};

// Every workflow with key presses only: a new configuration, its parameters,
// its DALI devices with the maps export, opening another one, a language
// change in the options, and the About box. The number pad's Enter does what
// Enter does, on step buttons and OK buttons alike.
TEST_F(Keyboard, EveryWorkflowWithKeyPressesOnly) {
  std::filesystem::create_directories(To_Path(Dir.File("LANGUAGE")));
  std::filesystem::copy_file(To_Path(Join_Path(CX_SHIPPED_LANGUAGES, "Italiano.lng")),
                             To_Path(Join_Path(Dir.File("LANGUAGE"), "Italiano.lng")));
  Start();
  FTesselleFirmWare->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FTesselleFirmWare));

  Step("Btn_New", FNew_Project, [] {
    QTest::keyClicks(Focused(), "Hall 1");
    Tab_To("Btn_OK");
    Press(Qt::Key_Return);
  });
  ASSERT_EQ(Comon.Name_Project, "Hall 1");

  Step("Btn_Prm_Gen", FParGen, [] {
    // The first field has the focus, its text selected: typing replaces it, Enter is OK.
    QTest::keyClicks(Focused(), "7");
    Press(Qt::Key_Enter, Qt::KeypadModifier);
  }, true);
  EXPECT_NE(Read_File(Comon.File_ParGen).find("<DNETS_ID_DEV>7</DNETS_ID_DEV>"), std::string::npos);

  Messages_Seen.File_Names = {QString::fromStdString(Dir.File("hall1-map.csv"))};
  Step("Btn_DALI_Access", FDALI_Access, [] {
    Press(Qt::Key_Space);  // device 0: the grid has the focus on opening
    Tab_To("Btn_DALI_Maps", 5);
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    Tab_To("Btn_OK", 5);
    Press(Qt::Key_Return);
  });
  EXPECT_NE(Read_File(Comon.File_DALI_Access).find("<DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>"), std::string::npos);
  EXPECT_TRUE(File_Exists(Dir.File("hall1-map.csv")));

  Step("Btn_New", FNew_Project, [] {
    QTest::keyClicks(Focused(), "Hall 2");
    Tab_To("Btn_OK");
    Press(Qt::Key_Enter, Qt::KeypadModifier);
  }, true);
  ASSERT_EQ(Comon.Name_Project, "Hall 2");
  Step("Btn_Open", FOpenConf, [] {
    Tab_To("ListBox1");
    Press(Qt::Key_Home);
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(Comon.Name_Project, "Hall 1");

  Messages_Seen.Answers = {Msg_Answer::Yes};
  Step("Btn_Opz", FSoftOptions, [] {
    Tab_To("L_L1");  // the languages of the LANGUAGE folder: Italiano
    Press(Qt::Key_Space);
    Tab_To("Btn_OK");
    Press(Qt::Key_Enter, Qt::KeypadModifier);
  });
  EXPECT_EQ(Comon.Language, "Italiano");

  Step("Btn_Info", FAbout, [] { Press(Qt::Key_Enter, Qt::KeypadModifier); }, true);
}

// Every editor opens with the focus in its first field, the second time too,
// whatever had the focus when it closed.
TEST_F(Keyboard, EveryWindowOpensInItsFirstField) {
  std::filesystem::create_directories(To_Path(Dir.File("LANGUAGE")));
  std::filesystem::copy_file(To_Path(Join_Path(CX_SHIPPED_LANGUAGES, "Italiano.lng")),
                             To_Path(Join_Path(Dir.File("LANGUAGE"), "Italiano.lng")));
  Start();
  ASSERT_TRUE(Create_Project(Comon, "P").Ok());
  ASSERT_TRUE(Create_Project(Comon, "Q").Ok());
  const std::pair<QWidget*, const char*> windows[] = {
      {FParGen, "E_ID_DNET_Slave"}, {FDALI_Access, "ACG_DALI_Device"}, {FNew_Project, "E_New_Proj"},
      {FOpenConf, "ListBox1"},      {FBoot, "E_IP1"},                  {FSoftOptions, "L_L1"},
  };
  for (const auto& [window, first] : windows) {
    for (int opening = 0; opening < 2; ++opening) {
      window->show();
      ASSERT_NE(window->focusWidget(), nullptr) << window->objectName().toStdString();
      EXPECT_EQ(window->focusWidget()->objectName(), first) << window->objectName().toStdString() << " " << opening;
      if (QWidget* cancel = window->findChild<QWidget*>("Btn_Cancel")) cancel->setFocus(Qt::TabFocusReason);
      window->hide();
    }
  }
}

// Enter, and the keypad's Enter, in a question give the answer its asker made
// the default, on the real box: for a question that can lose or misdirect data
// that is the one that changes nothing.
TEST_F(Keyboard, EnterInAQuestionGivesItsDefault) {
  Start();
  Set_Message_Service(nullptr);  // the boxes themselves
  struct Case {
    Msg_Buttons Buttons;
    Msg_Answer Default;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
  };
  const Case cases[] = {
      {Msg_Buttons::Yes_No, Msg_Answer::No, Qt::Key_Return, Qt::NoModifier},
      {Msg_Buttons::Yes_No, Msg_Answer::No, Qt::Key_Enter, Qt::KeypadModifier},
      {Msg_Buttons::Yes_No_Cancel, Msg_Answer::No, Qt::Key_Return, Qt::NoModifier},
      {Msg_Buttons::Yes_No, Msg_Answer::Yes, Qt::Key_Return, Qt::NoModifier},
  };
  for (const Case& c : cases) {
    bool pressed = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || pressed) return;
      pressed = true;
      QTest::keyClick(box, c.Key, c.Modifiers);
    });
    // A box that Enter does not close is closed by the clock, and the answer is then Cancel.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    guard.start(5000);
    poll.start();
    EXPECT_EQ(Ask_Question(FTesselleFirmWare, "Write over it?", c.Buttons, c.Default), c.Default)
        << static_cast<int>(c.Default) << " " << c.Key;
    EXPECT_TRUE(pressed);
  }
  Set_Message_Service(&Messages_Seen);
}

}  // namespace
