/*
 * Installs itself as the message service for its lifetime and takes answers from the front of
 * queues the test fills.
 */
#include "Fake_Messages.h"

Fake_Messages::Fake_Messages() { Set_Message_Service(this); }

// Clears the registration so that the service pointer does not outlive this object.
Fake_Messages::~Fake_Messages() { Set_Message_Service(nullptr); }

Msg_Answer Fake_Messages::Show(QWidget*, Msg_Kind kind, const QString& text, Msg_Buttons buttons) {
  Shown.push_back({kind, text});
  if (!Answers.empty()) {
    const Msg_Answer a = Answers.front();
    Answers.pop_front();
    return a;
  }
  return buttons == Msg_Buttons::Ok ? Msg_Answer::Ok : Msg_Answer::No;
}

QString Fake_Messages::Save_File_Name(QWidget*, const QString& folder, const QString& filter) {
  Last_Folder = folder;
  Last_Filter = filter;
  if (File_Names.empty()) return {};
  const QString name = File_Names.front();
  File_Names.pop_front();
  return name;
}
