#include <QApplication>

#include "shell/UTesselleFirmWare.h"
#include "shell/UWindows.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  Create_Windows(QCoreApplication::applicationDirPath().toStdString());
  FTesselleFirmWare->show();
  const int rc = app.exec();
  Destroy_Windows();
  return rc;
}
