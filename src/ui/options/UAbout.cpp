/*
 * Shows the about window: program name, codes and version, the data folder in use and a link to
 * the web site. The constructor only frames and titles the window; Build makes the widgets, and
 * FormShow fills in the texts that do not come from Set_Lang each time the program shows it. The
 * two lines at the bottom vary, so Place_Extra_Lines measures them and sets the window's height,
 * which has to happen after their texts are set. The logo and the link are plain labels, and
 * eventFilter turns their mouse and key events into Label4Click.
 */
#include "ui/options/UAbout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>

#include "core/system/Paths.h"
#include "ui/common/Picture_Button.h"
#include "ui/common/Message_Box.h"
#include "ui/common/Window_Look.h"
#include "ui/common/Widgets.h"
#include "ui/common/Program_Icons.h"
#include "core/lang/Message_Text.h"
#include "core/options/Version_Check.h"
#include "core/text/Entries.h"
#include "core/program/Comon_State.h"
#include "ui/common/Ui_Text.h"
#include "ui/shell/UComon.h"

TFAbout* FAbout = nullptr;

TFAbout::TFAbout(QWidget* parent) : Lazy_Dialog(parent) {
  Set_Dialog_Frame(this, "FAbout");
  setFixedSize(425, 148);  // as long as there are no extra lines
  Set_Lang();
}

void TFAbout::Build() {
  Image2 = new QLabel(this);
  Image2->setTextFormat(Qt::PlainText);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setGeometry(10, 10, 81, 81);
  Image2->setPixmap(Program_Icon(Icon_Kind::Logo, 81));
  Image2->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the filter on this dialog is what makes the picture answer
  // a click.
  Image2->installEventFilter(this);

  Label1 = Make_Label(this, "Label1", 108, 8, true, false);
  Label1->setFont(Window_Font(16, true));

  Label2 = Make_Label(this, "Label2", 108, 34, false, false);
  Label6 = Make_Label(this, "Label6", 108, 58, false, false);
  Label9 = Make_Label(this, "Label9", 226, 58, true, false);
  Label3 = Make_Label(this, "Label3", 108, 76, false, false);
  Label10 = Make_Label(this, "Label10", 226, 76, true, false);
  Label8 = Make_Label(this, "Label8", 108, 94, false, false);
  Label12 = Make_Label(this, "Label12", 226, 94, true, false);

  // The web site as a link: plain text drawn as links are, a Tab stop opened with Enter or Space.
  Label4 = Make_Label(this, "Label4", 0, 124, false, false);
  QFont link_font = Label4->font();
  link_font.setUnderline(true);
  Label4->setFont(link_font);
  QPalette link = Label4->palette();
  link.setColor(QPalette::WindowText, Program_Palette().color(QPalette::Link));
  Label4->setPalette(link);
  Set_Label_Text(Label4, QString::fromLatin1(Web_Host));
  // Placed only after the text is set, since x depends on the label's width: a label 100 pixels
  // wide starts at 425 - 12 - 100 = 313 and ends 12 pixels from the window's edge.
  Label4->move(425 - 12 - Label4->width(), 124);
  Label4->setCursor(Qt::PointingHandCursor);
  // A QLabel takes no focus by default; without this the key and focus branches of eventFilter
  // would not be reached for the link.
  Label4->setFocusPolicy(Qt::StrongFocus);
  Label4->installEventFilter(this);

  LbButton1 = new Picture_Button(this, "LbButton1", QRect(10, 108, 81, 28), Picture_Button::Hot_Colour::Yellow);
  connect(LbButton1, &QAbstractButton::clicked, this, &QDialog::accept);
  setTabOrder(LbButton1, Label4);

  // The loop goes over the addresses of the members, so that each new label is stored in the
  // member itself. They get no position here: Place_Extra_Lines gives it.
  for (QLabel** label : {&L_Data_Folder, &L_Notices}) {
    *label = new QLabel(this);
    (*label)->setTextFormat(Qt::PlainText);
    (*label)->setWordWrap(true);
    (*label)->setFont(Window_Font(11, false));
  }
  L_Data_Folder->setObjectName(QStringLiteral("L_Data_Folder"));
  L_Notices->setObjectName(QStringLiteral("L_Notices"));
  Set_Lang();
  Place_Extra_Lines();
}

void TFAbout::Set_Lang() {
  setWindowTitle(Lang_Q(Msg_About_Title));
  // Before Build the label pointers are still null, so only the title can be set; Build calls this
  // again once the widgets exist.
  if (!Is_Built()) return;
  Set_Texts({
      {Label1, Msg_About_Program},
      {Label6, Msg_About_Software_Code},
      {Label3, Msg_About_Version},
      {Label8, Msg_About_Document_Code},
      {LbButton1, Msg_About_Ok},
  });
  Label4->setAccessibleName(Label4->text());
  Image2->setAccessibleName(Lang_Q(Msg_About_Program).trimmed());
}

// Stacks the non-empty extra lines from y = 146 and fits the window to them. With heights of 28
// and 14 the first sits at 146, the second at 146 + 28 + 2 = 176, y ends at 192 and the window is
// 198 high. With both empty y stays 146 and the height is the constructor's 148.
void TFAbout::Place_Extra_Lines() {
  int y = 146;
  for (QLabel* label : {L_Data_Folder, L_Notices}) {
    if (label->text().isEmpty()) {
      label->hide();
      continue;
    }
    // The lines wrap, so their height depends on the width they get: 405, which leaves 10 pixels
    // on either side of 425.
    const int h = label->heightForWidth(405);
    label->setGeometry(10, y, 405, h);
    label->show();
    y += h + 2;
  }
  setFixedSize(425, y == 146 ? 148 : y + 6);
}

void TFAbout::FormShow() {
  Image2->show();
  Label4->show();
  Set_Label_Text(Label2, QString::fromLatin1(Const_Desc_SW));
  Set_Label_Text(Label9, QString::fromLatin1(Const_Code_SW));
  Set_Label_Text(Label10, QString::fromLatin1(Version_SW));
  Set_Label_Text(Label12, QStringLiteral("DX40215"));
  L_Data_Folder->setText(QString::fromStdString(Message_Text(Msg_About_Data_Folder, {Version_SW, Comon.Dir_Exe})));
  // Looked up at each opening. Without the file the text is empty, which is what makes
  // Place_Extra_Lines hide the label and close the gap.
  const bool notices = File_Exists(Join_Path(Comon.Dir_Program, "THIRD-PARTY-NOTICES"));
  L_Notices->setText(notices ? QString::fromStdString(Message_Text(Msg_About_Notices)) : QString());
  Place_Extra_Lines();
  LbButton1->setFocus();  // OK first, then the link
}

void TFAbout::showEvent(QShowEvent* event) {
  // A spontaneous show comes from the window system, as when a minimized window is restored; the
  // texts and the focus are then left as they are. FormShow uses the labels directly, so they must
  // have been built by now.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFAbout::Label4Click() { Messages().Open_Url(QString::fromStdString(Home_Page_Url(Web_Host))); }

// Returning true ends the event here. For Enter that matters: passed on, it could reach QDialog,
// which uses that key for its default button.
bool TFAbout::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Image2 || watched == Label4) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Label4Click();
    return true;
  }
  if (watched == Label4 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      Label4Click();
      return true;
    }
  }
  // Only marks the label; the event then goes on, so that the label still handles its own change
  // of focus.
  if (watched == Label4 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    Mark_Label_Focus(Label4, event->type() == QEvent::FocusIn);
  return QDialog::eventFilter(watched, event);
}
