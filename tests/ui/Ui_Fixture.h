#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QString>

#include "Fake_Messages.h"
#include "core/lang/Message_Text.h"
#include "core/program/Comon_State.h"
#include "support/Temp_Dir.h"

class QWidget;

// A program folder of its own, and the windows created on it as the program does.
class Ui_Fixture : public ::testing::Test {
 protected:
  void TearDown() override;

  // Creates the windows; call after preparing files in Dir.
  void Start();
  std::string Projects(const std::string& name = "") const;

  static QString Lang(int entry) { return QString::fromStdString(Message_Text(entry)); }
  static QString Label(QWidget* window, const char* name);
  static void Click(QWidget* window, const char* button);
  // Runs Trigger, which opens the modal dialog Expected, and answers it with
  // Answer once it is up. Every other modal dialog that appears meanwhile is
  // closed and fails the test, as does Expected never appearing or staying
  // open after Answer: no dialog is ever left waiting for a click.
  static void Answer_Modal(QWidget* expected, const std::function<void()>& answer,
                           const std::function<void()>& trigger);

  // Moves File's time of change a minute ahead: as a change by an editor by
  // hand, after every holder of a lock let it go.
  static void Changed_Later_By_Hand(const std::string& file);

  Temp_Dir Dir;
  Fake_Messages Messages_Seen;
  bool Started = false;
};
