/*
 * Shows the program's message boxes, file dialogs and text prompts through one replaceable
 * service. The free functions at the end turn std::string texts into QString and call Messages(),
 * which hands out the service Current points at: the Qt one here unless Set_Message_Service put
 * another in its place. The Qt service builds each message box or text prompt on the stack, runs
 * it modally and translates Qt's result into the program's own types, so a call returns once the
 * user has answered.
 */
#include "ui/common/Message_Box.h"

#include <algorithm>

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QUrl>
#include <QMessageBox>

#include "ui/common/Window_Look.h"
#include "core/lang/Message_Text.h"

namespace {

QString Title(int entry) { return QString::fromStdString(Message_Text(entry)); }

class Qt_Message_Service : public Message_Service {
 public:
  Msg_Answer Show(QWidget* parent, Msg_Kind kind, const QString& text, Msg_Buttons buttons,
                  Msg_Answer default_answer) override {
    QMessageBox box(parent);
    box.setPalette(Program_Palette());
    // Left to itself, Qt guesses the format and would render a text that looks like HTML; as plain
    // text, a "<" in a message appears as written.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (kind) {
      case Msg_Kind::Error: box.setIcon(QMessageBox::Critical); box.setWindowTitle(Title(Msg_Title_Error)); break;
      case Msg_Kind::Warning: box.setIcon(QMessageBox::Warning); box.setWindowTitle(Title(Msg_Title_Warning)); break;
      case Msg_Kind::Information: box.setIcon(QMessageBox::Information); box.setWindowTitle(Title(Msg_Title_Information)); break;
      case Msg_Kind::Confirmation: box.setIcon(QMessageBox::Question); box.setWindowTitle(Title(Msg_Title_Confirm)); break;
    }
    // The buttons must be in the box before the default is chosen: setDefaultButton looks among
    // those present and changes nothing for one that is missing.
    switch (buttons) {
      case Msg_Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case Msg_Buttons::Yes_No: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case Msg_Buttons::Yes_No_Cancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Without a default of its own, the box would make Yes the answer of Enter.
    switch (default_answer) {
      case Msg_Answer::Ok: box.setDefaultButton(QMessageBox::Ok); break;
      case Msg_Answer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
      case Msg_Answer::No: box.setDefaultButton(QMessageBox::No); break;
      case Msg_Answer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
    }
    // Any result other than Yes, No or Ok is folded into Ok for a box with that single button, and
    // into Cancel for the other two sets.
    switch (box.exec()) {
      case QMessageBox::Yes: return Msg_Answer::Yes;
      case QMessageBox::No: return Msg_Answer::No;
      case QMessageBox::Ok: return Msg_Answer::Ok;
      default: return buttons == Msg_Buttons::Ok ? Msg_Answer::Ok : Msg_Answer::Cancel;
    }
  }

  // "Description|*.ext" becomes Qt's "Description (*.ext)", each of several parted by ";;".
  static QStringList Qt_Filters(const QString& filter) {
    QStringList filters;
    for (const QString& one : filter.split(QStringLiteral(";;"))) {
      const qsizetype bar = one.indexOf(QLatin1Char('|'));
      // For "Text|*.txt" the bar is at 4, so left(4) and mid(5) give "Text (*.txt)". A part
      // without a bar passes unchanged.
      filters.push_back(bar < 0 ? one : one.left(bar) + QStringLiteral(" (") + one.mid(bar + 1) + QLatin1Char(')'));
    }
    return filters;
  }
  static QString Qt_Filter(const QString& filter) { return Qt_Filters(filter).join(QStringLiteral(";;")); }

  QString Save_File_Name(QWidget* parent, const QString& folder, const QString& filter, int* chosen) override {
    const QStringList filters = Qt_Filters(filter);
    QString selected = filters.value(0);
    // DontConfirmOverwrite makes the dialog return an existing file's name without a question, and
    // none is asked here. A cancelled dialog returns an empty name.
    const QString name = QFileDialog::getSaveFileName(parent, QString(), folder, filters.join(QStringLiteral(";;")),
                                                      &selected, QFileDialog::DontConfirmOverwrite);
    // Position of the picked filter, counted from 0: the second of two gives 1. indexOf gives -1
    // for a filter not in the list, which becomes 0. It is written after a cancel too.
    if (chosen) *chosen = std::max(0, static_cast<int>(filters.indexOf(selected)));
    return name;
  }

  QString Open_File_Name(QWidget* parent, const QString& folder, const QString& filter) override {
    return QFileDialog::getOpenFileName(parent, QString(), folder, Qt_Filter(filter));
  }

  // Cancelling gives nullopt, while accepting an emptied field gives an empty string, so callers
  // can tell them apart.
  std::optional<QString> Ask_Text(QWidget* parent, const QString& label, const QString& text) override {
    QInputDialog dialog(parent);
    dialog.setPalette(Program_Palette());
    dialog.setWindowTitle(Title(Msg_Title_Confirm));
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
  }

  void Open_Url(const QString& url) override { QDesktopServices::openUrl(QUrl(url)); }
};

Qt_Message_Service Real_Service;
Message_Service* Current = &Real_Service;

}  // namespace

Message_Service& Messages() { return *Current; }

// Null restores the Qt service. The pointer is kept but not owned: the service must outlive its
// use here.
void Set_Message_Service(Message_Service* service) { Current = service ? service : &Real_Service; }

// True means the result was a failure and its error has already been shown, so the caller need
// only stop.
bool Shown_If_Failed(QWidget* parent, const Outcome& result) {
  if (result.Ok()) return false;
  Show_Error(parent, Text_Of(result));
  return true;
}

void Show_Error(QWidget* parent, const std::string& text) {
  Messages().Show(parent, Msg_Kind::Error, QString::fromStdString(text), Msg_Buttons::Ok, Msg_Answer::Ok);
}

void Show_Warning(QWidget* parent, const std::string& text) {
  Messages().Show(parent, Msg_Kind::Warning, QString::fromStdString(text), Msg_Buttons::Ok, Msg_Answer::Ok);
}

void Show_Information(QWidget* parent, const std::string& text) {
  Messages().Show(parent, Msg_Kind::Information, QString::fromStdString(text), Msg_Buttons::Ok, Msg_Answer::Ok);
}

Msg_Answer Ask_Question(QWidget* parent, const std::string& text, Msg_Buttons buttons, Msg_Answer default_answer) {
  return Messages().Show(parent, Msg_Kind::Confirmation, QString::fromStdString(text), buttons, default_answer);
}
