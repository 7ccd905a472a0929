#pragma once

#include <deque>
#include <vector>

#include "ui/common/Message_Box.h"

// Records every message box instead of showing it and answers from a script;
// once the script is used up, a box gets the answer Enter would give it.
class Fake_Messages : public Message_Service {
 public:
  struct Shown_Message {
    Msg_Kind Kind;
    QString Text;
    Msg_Answer Default = Msg_Answer::Ok;  // what Enter would answer
  };

  Fake_Messages();
  ~Fake_Messages() override;

  Msg_Answer Show(QWidget* parent, Msg_Kind kind, const QString& text, Msg_Buttons buttons,
                  Msg_Answer default_answer) override;
  QString Save_File_Name(QWidget* parent, const QString& folder, const QString& filter, int* chosen = nullptr) override;
  // Answered from File_Names too.
  QString Open_File_Name(QWidget* parent, const QString& folder, const QString& filter) override {
    return Save_File_Name(parent, folder, filter);
  }
  std::optional<QString> Ask_Text(QWidget* parent, const QString& label, const QString& text) override;
  std::deque<std::optional<QString>> Texts;  // answers of text questions; nothing cancels
  QString Last_Label, Last_Text;
  void Open_Url(const QString& url) override { Opened_Urls.push_back(url); }
  std::vector<QString> Opened_Urls;

  std::vector<Shown_Message> Shown;
  std::deque<Msg_Answer> Answers;
  std::deque<QString> File_Names;  // answers of save dialogs; "" cancels
  std::deque<int> Filters_Chosen;  // the filter each of them leaves chosen; the first one once these are used up
  QString Last_Folder, Last_Filter;
};
