#include "ui/common/Stale_File.h"

#include <QDialog>

#include "ui/common/Message_Box.h"
#include "core/lang/Message_Text.h"
#include "core/program/Projects.h"
#include "core/program/Comon_State.h"

namespace {

// The most values a question lists one by one.
constexpr int Lines_Shown = 12;

// Whether the file's value of each is kept, as the user says; false when the
// window's values are not to be written at all.
bool Ask_What_To_Keep(QWidget* window, const Comon_State& st, const std::string& file, const std::string& who,
                      const std::vector<Edited_Value>& values, std::vector<bool>& keep_file) {
  keep_file.assign(values.size(), true);
  // The values that differ, a line each, as many as a box holds.
  Message listed;
  int differ = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const Edited_Value& v = values[i];
    const bool here = v.Window != v.Opened, there = v.File != v.Opened;
    keep_file[i] = !here;
    if (v.Window == v.File) continue;
    if (++differ > Lines_Shown) continue;
    const int entry = !there ? Msg_Stale_Changed_Here : !here ? Msg_Stale_Changed_There : Msg_Stale_Changed_Both;
    const Message line(entry, {v.Name, v.File, v.Window});
    listed = listed.Empty() ? line : Message::Joined("%1\n%2", {listed, line});
  }
  if (differ == 0) return true;  // changed alike, or outside the values the window shows
  if (differ > Lines_Shown)
    listed = Message::Joined("%1\n%2", {listed, Message(Msg_Stale_More, {std::to_string(differ - Lines_Shown)})});
  const Message by = who.empty() ? Message(Msg_Stale_Unknown_Writer) : Message(Msg_Stale_Written_By, {who});
  const Message question = Message::Joined(
      "%1\n%2\n\n%3", {Message(Msg_Stale_Head, {file, st.Name_Project, by}), listed, Message(Msg_Stale_Question)});
  // Enter keeps what the other writer wrote.
  if (Ask_Question(window, Text_Of(question), Msg_Buttons::Yes_No, Msg_Answer::No) != Msg_Answer::Yes) return false;
  for (size_t i = 0; i < values.size(); ++i) {
    const Edited_Value& v = values[i];
    if (v.Window == v.Opened || v.File == v.Opened || v.Window == v.File) continue;
    const std::string asked = Text_Of(Message(Msg_Stale_Ask_Both, {v.Name, file, v.File, v.Window}));
    keep_file[i] = Ask_Question(window, asked, Msg_Buttons::Yes_No, Msg_Answer::No) != Msg_Answer::Yes;
  }
  return true;
}

}  // namespace

void Save_Over_Read(QDialog* editor, const Comon_State& st, File_Stamp& read, const std::string& file,
                    const std::function<Result<std::vector<Edited_Value>>()>& now,
                    const std::function<Result<>(const std::vector<bool>& keep_file)>& write,
                    const std::function<void()>& reload) {
  // Who wrote the file, read before this window's lock puts its own words in
  // the place of the last holder's; unknown if the file changes again meanwhile.
  const File_Stamp before = Stamp_File(file);
  std::string who = before != read ? Writer_Of(st, st.Name_Project, file) : std::string();
  Configuration_Lock lock;
  if (Shown_If_Failed(editor, Lock_Configuration(st, st.Name_Project, lock, 0))) return;
  std::vector<bool> keep_file;
  if (const File_Stamp locked = Stamp_File(file); locked != read) {
    if (locked != before) who.clear();
    const Result<std::vector<Edited_Value>> values = now();
    if (!values.Ok()) {
      Show_Error(editor, Text_Of(values));
      return;
    }
    if (!Ask_What_To_Keep(editor, st, file, who, values.Value(), keep_file)) {
      reload();
      return;
    }
  }
  const Result<> saved = write(keep_file);
  if (!saved.Ok()) {
    Show_Error(editor, Text_Of(saved));
    return;
  }
  read = Stamp_File(file);
  editor->accept();
}
