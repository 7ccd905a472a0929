/*
 * Runs the program's windows on a test's own folder and drives them by object name. Start resets
 * the shared Comon before it creates the windows, and TearDown destroys them only if Start got
 * that far. A modal dialog holds up the code that opens it, so Answer_Modal replies from a timer
 * that fires in the dialog's event loop.
 */
#include "Ui_Fixture.h"

#include <chrono>
#include <filesystem>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "core/system/Paths.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/shell/UWindows.h"
#include "ui/shell/UComon.h"

void Ui_Fixture::Start() {
  Comon = Comon_State{};
  Create_Windows(Dir.Path());
  Started = true;
  FTesselleFirmWare->show();
}

void Ui_Fixture::TearDown() {
  // Started stays set here, so a test that calls TearDown itself clears it, or the call gtest
  // makes at the end would destroy the windows again.
  if (Started) Destroy_Windows();
}

std::string Ui_Fixture::Projects(const std::string& name) const {
  const std::string projects = Dir.File("PROJECTS");
  return name.empty() ? projects : Join_Path(projects, name);
}

QString Ui_Fixture::Label(QWidget* window, const char* name) {
  auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
  EXPECT_NE(label, nullptr) << name;
  return label ? label->text() : QString();
}

void Ui_Fixture::Click(QWidget* window, const char* button) {
  auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
  ASSERT_NE(b, nullptr) << button;
  QTest::mouseClick(b, Qt::LeftButton);
}

void Ui_Fixture::Answer_Modal(QWidget* expected, const std::function<void()>& answer,
                              const std::function<void()>& trigger) {
  bool answered = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || answered) return;
    if (modal != expected) {
      ADD_FAILURE() << "unexpected dialog " << modal->objectName().toStdString() << " (\""
                    << modal->windowTitle().toStdString() << "\") while waiting for "
                    << expected->objectName().toStdString();
      // Closing it lets trigger go on, and the polling continues in case the expected dialog still
      // comes.
      modal->close();
      return;
    }
    // Set before answer runs: key presses and waits in it can process events, and a further tick
    // would answer a second time.
    answered = true;
    answer();
    if (expected->isVisible()) {
      ADD_FAILURE() << expected->objectName().toStdString() << " was left open by the answer";
      expected->close();
    }
  });
  poll.start();
  trigger();
  poll.stop();
  EXPECT_TRUE(answered) << expected->objectName().toStdString() << " never opened";
}

void Ui_Fixture::Changed_Later_By_Hand(const std::string& file) {
  const auto at = std::filesystem::last_write_time(To_Path(file));
  // Counted from the file's own time, not the clock: 10:00 becomes 10:01, and a second call makes
  // it 10:02.
  std::filesystem::last_write_time(To_Path(file), at + std::chrono::minutes(1));
}
