#include "Ui_Fixture.h"

#include <QTest>

#include "common/Paths.h"
#include "shell/UTesselleFirmWare.h"
#include "shell/UWindows.h"

void Ui_Fixture::Start() {
  Comon = Comon_State{};
  Create_Windows(Dir.Path());
  Started = true;
  FTesselleFirmWare->show();
}

void Ui_Fixture::TearDown() {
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
