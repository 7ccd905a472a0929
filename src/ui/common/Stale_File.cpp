#include "ui/common/Stale_File.h"

#include <QDialog>

#include "ui/common/Message_Box.h"
#include "core/lang/Message_Text.h"
#include "core/program/Projects.h"
#include "core/program/Comon_State.h"

namespace {

// Whether the window's values go over the file: yes where the file is as read, else as the user says.
bool Write_Over(QWidget* window, const Comon_State& st, const File_Stamp& read, const std::string& file) {
  if (Stamp_File(file) == read) return true;
  const std::string who = Last_Writer(st, st.Name_Project);
  const Message by = who.empty() ? Message(Msg_Written_Elsewhere) : Message(Msg_Last_Written_By, {who});
  const std::string question = Text_Of(Message(Msg_Changed_Since_Opened, {file, st.Name_Project, by}));
  // Enter keeps what the other writer wrote.
  return Ask_Question(window, question, Msg_Buttons::Yes_No, Msg_Answer::No) == Msg_Answer::Yes;
}

}  // namespace

void Save_Over_Read(QDialog* editor, const Comon_State& st, File_Stamp& read, const std::string& file,
                    const std::function<Result<>()>& write, const std::function<void()>& reload) {
  Configuration_Lock lock;
  if (Shown_If_Failed(editor, Lock_Configuration(st, st.Name_Project, lock, 0))) return;
  if (!Write_Over(editor, st, read, file)) {
    reload();
    return;
  }
  const Result<> saved = write();
  if (!saved.Ok()) {
    Show_Error(editor, Text_Of(saved));
    return;
  }
  read = Stamp_File(file);
  editor->accept();
}
