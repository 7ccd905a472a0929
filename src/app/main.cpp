#include <QApplication>
#include <QScreen>

#include "shell/UTesselleFirmWare.h"
#include "shell/UWindows.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  Create_Windows(QCoreApplication::applicationDirPath().toStdString());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = FTesselleFirmWare->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    FTesselleFirmWare->move(frame.topLeft());
  }
  FTesselleFirmWare->show();
  const int rc = app.exec();
  Destroy_Windows();
  return rc;
}
