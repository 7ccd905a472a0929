#include "ui/common/Stale_File.h"

#include "ui/common/Message_Box.h"
#include "core/lang/Message_Text.h"
#include "core/program/Projects.h"
#include "core/program/Comon_State.h"

Stale_Choice Ask_If_Changed(QWidget* window, const Comon_State& st, const File_Stamp& read, const std::string& file) {
  if (Stamp_File(file) == read) return Stale_Choice::Write;
  const std::string who = Last_Writer(st, st.Name_Project);
  const Message by = who.empty() ? Message(Msg_Written_Elsewhere) : Message(Msg_Last_Written_By, {who});
  const std::string question = Text_Of(Message(Msg_Changed_Since_Opened, {file, st.Name_Project, by}));
  // Enter keeps what the other writer wrote.
  return Ask_Question(window, question, Msg_Buttons::Yes_No, Msg_Answer::No) == Msg_Answer::Yes ? Stale_Choice::Write
                                                                                                : Stale_Choice::Reload;
}
