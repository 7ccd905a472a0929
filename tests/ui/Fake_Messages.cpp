/*
 * Takes the place of the message service for as long as the object lives and takes each reply from
 * the front of a queue, so a test fills the queues in the order the dialogs will open.
 */
#include "Fake_Messages.h"

Fake_Messages::Fake_Messages() { Set_Message_Service(this); }

Fake_Messages::~Fake_Messages() { Set_Message_Service(nullptr); }

Msg_Answer Fake_Messages::Show(QWidget*, Msg_Kind kind, const QString& text, Msg_Buttons, Msg_Answer default_answer) {
  Shown.push_back({kind, text, default_answer});
  if (!Answers.empty()) {
    const Msg_Answer a = Answers.front();
    Answers.pop_front();
    return a;
  }
  return default_answer;
}

std::optional<QString> Fake_Messages::Ask_Text(QWidget*, const QString& label, const QString& text) {
  Last_Label = label;
  Last_Text = text;
  if (Texts.empty()) return std::nullopt;
  std::optional<QString> answer = Texts.front();
  Texts.pop_front();
  return answer;
}

QString Fake_Messages::Save_File_Name(QWidget*, const QString& folder, const QString& filter, int* chosen) {
  Last_Folder = folder;
  Last_Filter = filter;
  if (chosen) *chosen = 0;
  // Names and filters are queued apart: a caller that passes chosen uses up a filter even when no
  // name is left.
  if (chosen && !Filters_Chosen.empty()) {
    *chosen = Filters_Chosen.front();
    Filters_Chosen.pop_front();
  }
  if (File_Names.empty()) return {};
  const QString name = File_Names.front();
  File_Names.pop_front();
  return name;
}
