#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include "ui/common/Font_Warm_Up.h"
#include "core/system/Paths.h"
#include "core/lang/Message_Text.h"
#include "core/program/Data_Folder.h"
#include "ui/shell/UTesselleFirmWare.h"
#include "ui/shell/UWindows.h"

int main(int argc, char* argv[]) {
  Start_Font_Warm_Up();  // on the second core, while the toolkit starts and the windows are made
  QApplication app(argc, argv);
  // The system's own name of the folder: Qt's text form of it loses bytes that
  // are not UTF-8, and a wrong folder would put configurations anywhere.
  auto fatal = [](const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Message_Text(Msg_Title_Error)),
                    QString::fromStdString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 1;
  };
  const Result<std::string> program = Program_Folder();
  if (!program.Ok()) return fatal(Message_Text(Msg_No_Program_Folder, {Text_Of(program)}));
  const std::string& dir_exe = program.Value();
  // An installed copy without a data folder of its user has nowhere to work:
  // its own folder is never the fallback.
  if (const Data_Location where = Locate_Data(dir_exe); where.Dir_Data.empty())
    return fatal(Text_Of(Message(Msg_No_Data_Folder, {where.Why})));
  Create_Windows(dir_exe);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = FTesselleFirmWare->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    FTesselleFirmWare->move(frame.topLeft());
  }
  FTesselleFirmWare->show();
  FTesselleFirmWare->Show_Startup_Problems();
  const int rc = app.exec();
  Destroy_Windows();
  return rc;
}
