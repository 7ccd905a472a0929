#pragma once

#include "core/text/Result.h"

#include <optional>
#include <string>

#include <QString>

class QWidget;

enum class Msg_Kind { Error, Warning, Information, Confirmation };
enum class Msg_Buttons { Ok, Yes_No, Yes_No_Cancel };
enum class Msg_Answer { Ok, Yes, No, Cancel };

// Every message box, file dialog and opened link of the program goes through this seam, so
// a test can read what would have been shown and choose the answer.
class Message_Service {
 public:
  virtual ~Message_Service() = default;
  // Default is the answer Enter gives (Ok for a box with one button).
  virtual Msg_Answer Show(QWidget* parent, Msg_Kind kind, const QString& text, Msg_Buttons buttons,
                          Msg_Answer default_answer) = 0;
  // The file name chosen in a save dialog starting in Folder, or "" when cancelled.
  // Filter is in the "Description|*.ext" form, several of them parted by ";;", the first one
  // chosen at the start; Chosen (where given) gets the index of the one the user left chosen.
  // The service does not ask about overwriting.
  virtual QString Save_File_Name(QWidget* parent, const QString& folder, const QString& filter, int* chosen = nullptr) = 0;
  // The existing file chosen in an open dialog starting in Folder (Filter as above), or "" when cancelled.
  virtual QString Open_File_Name(QWidget* parent, const QString& folder, const QString& filter) = 0;
  // A line of text asked for under Label, starting as Text: what was typed, or nothing when cancelled.
  virtual std::optional<QString> Ask_Text(QWidget* parent, const QString& label, const QString& text) = 0;
  // Opens a link with the desktop's default handler (the web browser).
  virtual void Open_Url(const QString& url) = 0;
};

// The service in use: the real message boxes unless a test installed its own.
Message_Service& Messages();
// Installs Service (not owned); nullptr goes back to the real message boxes.
void Set_Message_Service(Message_Service* service);

void Show_Error(QWidget* parent, const std::string& text);
// Shows a failure's message; true when there was one to show.
bool Shown_If_Failed(QWidget* parent, const Outcome& result);
void Show_Warning(QWidget* parent, const std::string& text);
void Show_Information(QWidget* parent, const std::string& text);
// A question; Enter gives Default, which each caller names: the answer that
// changes nothing where another one could lose or misdirect data.
Msg_Answer Ask_Question(QWidget* parent, const std::string& text, Msg_Buttons buttons, Msg_Answer default_answer);
