/*
 * Runs the device-update dialog: the user enters an address and options, and a click tests the
 * address by echo before an external tool does the update. The widgets are made late, in Build, so
 * code that can run earlier checks Is_Built or calls Ensure_Built. Values go from Comon into the
 * fields when the window is shown, and back into Comon once an echo test has passed. Testing ties
 * the handlers together: while it is set, Cancel, Escape and closing the window have no effect.
 */
#include "ui/update/UBoot.h"


#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include "ui/common/Message_Box.h"
#include "ui/common/Picture_Button.h"
#include "ui/common/Window_Look.h"
#include "ui/common/Widgets.h"
#include "ui/common/Address_Fields.h"
#include "ui/common/Nested_Event_Loop.h"
#include "ui/common/Program_Icons.h"
#include "core/lang/Message_Text.h"
#include "core/program/Comon_State.h"
#include "ui/update/Tool_Progress.h"
#include "ui/common/Ui_Text.h"
#include "core/fleet/Update_Many.h"
#include "core/update/Device_Update.h"
#include "core/update/Ethernet_Update.h"
#include "core/update/Send_Ping.h"
#include "ui/shell/UComon.h"

TFBoot* FBoot = nullptr;

namespace {



// Also how far the button row moves down and the window grows: with a status shown, the buttons go
// from 190 to 230 and the window from 230 to 270.
constexpr int Status_Height = 40;

// Panels span the window's width and are stacked by hand: 69, 49 and 72 add up to 190, where the
// hidden status line and the button row both start.
QWidget* Panel(QWidget* parent, const char* name, int top, int height) {
  auto* p = new QWidget(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->setGeometry(0, top, 449, height);
  return p;
}

}  // namespace

// Echo points at a member of this object until it is replaced; a replacement is not owned here and
// must outlive the runs that use it.
TFBoot::TFBoot(QWidget* parent) : Lazy_Dialog(parent), Tool_Limit_Ms(Update_Tool_Limit_Ms) {
  Set_Dialog_Frame(this, "FBoot");
  Echo = &Real_Echo;
  Now_Ms = Steady_Ms;
  setFixedSize(449, 230);
  Set_Lang();
}

void TFBoot::Build() {
  P_Title = Panel(this, "P_Title", 0, 69);
  L_SW_Code = Make_Code_Label(P_Title);
  L_SW_Desc = Make_Label(P_Title, "L_SW_Desc", 16, 42, true);

  P_IP_Address = Panel(this, "P_IP_Address", 69, 49);
  L_IP_Address = Make_Label(P_IP_Address, "L_IP_Address", 16, 4);
  // Steps of 66 with fields 60 wide leave room for the dot: the first field ends at 76 and the
  // next dot's label starts at 82 - 5 = 77.
  const int lefts[4] = {16, 82, 148, 214};
  for (int i = 0; i < 4; ++i) {
    E_IP[i] = new QLineEdit(QStringLiteral("0"), P_IP_Address);
    E_IP[i]->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
    E_IP[i]->setGeometry(lefts[i], 22, 60, 21);
    E_IP[i]->installEventFilter(this);
    if (i > 0) Set_Label_Text(Make_Label(P_IP_Address, "L_Dot", lefts[i] - 5, 25, true, false), QStringLiteral("."));
  }

  P_Options = Panel(this, "P_Options", 118, 72);
  L_Update_Option = Make_Label(P_Options, "L_Update_Option", 16, 4);
  CB_Update_Options = new QComboBox(P_Options);
  CB_Update_Options->setObjectName(QStringLiteral("CB_Update_Options"));
  CB_Update_Options->setGeometry(16, 22, 258, 22);
  CB_Update_Option_Read_Back = new QCheckBox(P_Options);
  CB_Update_Option_Read_Back->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
  CB_Update_Option_Read_Back->setGeometry(16, 50, 258, 17);
  CB_Update_Option_Read_Back->setChecked(true);
  L_Ping_Status = Make_Label(P_Options, "L_Ping_Status", 290, 4, true, false);
  L_Ping_Status->setWordWrap(true);
  L_Ping_Status->setGeometry(290, 4, 143, 64);
  L_Ping_Status->hide();

  // A finished update is said here, not in a box: the window stays usable for the next converter.
  P_Status = Panel(this, "P_Status", 190, Status_Height);
  L_Update_Status = Make_Label(P_Status, "L_Update_Status", 16, 2, false, false);
  L_Update_Status->setWordWrap(true);
  L_Update_Status->setGeometry(16, 2, 417, Status_Height - 4);
  L_Update_Status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette success = L_Update_Status->palette();
  success.setColor(QPalette::WindowText, Success_Text_Colour());
  L_Update_Status->setPalette(success);
  P_Status->hide();

  P_Button = Panel(this, "P_Button", 190, 40);
  Btn_Cancel = new Picture_Button(P_Button, "Btn_Cancel", QRect(135, 6, 110, 28), Picture_Button::Hot_Colour::Yellow,
                             Program_Icon(Icon_Kind::Cancel, 20));
  Btn_Update = new Picture_Button(P_Button, "Btn_Update", QRect(253, 6, 180, 28), Picture_Button::Hot_Colour::Yellow,
                             Program_Icon(Icon_Kind::Update, 20));
  connect(Btn_Cancel, &QAbstractButton::clicked, this, &TFBoot::Btn_CancelClick);
  connect(Btn_Update, &QAbstractButton::clicked, this, &TFBoot::Btn_UpdateClick);

  QWidget* order[] = {E_IP[0], E_IP[1], E_IP[2], E_IP[3], CB_Update_Options, CB_Update_Option_Read_Back,
                      Btn_Cancel, Btn_Update};
  // Eight widgets make seven neighbouring pairs; the bound on i + 1 keeps order[i + 1] inside the
  // array.
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  setFixedSize(449, 230);
  Set_Lang();
}

void TFBoot::Set_Lang() {
  setWindowTitle(Lang_Q(802));
  // The constructor calls this before the widgets exist, when the pointers used below are still
  // null.
  if (!Is_Built()) return;
  Set_Texts({
      {L_SW_Desc, 803},
      {L_IP_Address, 806},
      {L_Update_Option, 814},
      {CB_Update_Options, No_Entry, 832, 814},
      {CB_Update_Option_Read_Back, 818, 833},
      {Btn_Cancel, 819, 834},
      {Btn_Update, 820, 835},
  });
  // Refilling the list loses the selection, so FormShow has to set the stored option after its
  // call to Set_Lang, not before.
  CB_Update_Options->clear();
  CB_Update_Options->addItems({Lang_Q(815), Lang_Q(816), Lang_Q(817)});
  CB_Update_Options->setCurrentIndex(0);
  for (int i = 0; i < 4; ++i) E_IP[i]->setToolTip(Lang_Q(821 + i));
  Name_Address_Fields(E_IP.data(), Lang_Q(405));
  L_Update_Option->setBuddy(CB_Update_Options);  // where a list box's name is its value (Linux), the label names it
  L_Ping_Status->setText(Lang_Q(Msg_Echo_Test_Running));
}

void TFBoot::FormShow() {
  Set_Lang();
  Set_Label_Text(L_SW_Code, QString::fromStdString(Comon.Code_SW));
  std::string parts[4];
  // With no stored address, or one that does not split, the fields keep what they held: 0 in each
  // on a first opening.
  if (!Comon.Last_IP_Address.empty() && Split_IP_Address(Comon.Last_IP_Address, parts))
    for (int i = 0; i < 4; ++i) E_IP[i]->setText(QString::fromStdString(parts[i]));
  CB_Update_Options->setCurrentIndex(Comon.Update_Option);
  CB_Update_Option_Read_Back->setChecked(Comon.Read_Back);
  Show_Update_Status(QString());  // each opening starts without the last one's news
  E_IP[0]->setFocus();
}

void TFBoot::Show_Update_Status(const QString& text) {
  const bool shown = !text.isEmpty();
  L_Update_Status->setText(text);  // wrapped in its fixed place
  L_Update_Status->setAccessibleName(text);
  P_Status->setVisible(shown);
  // Position and size are worked out from the base layout, not added to the present one, so
  // repeated calls do not push the buttons further down.
  P_Button->move(0, 190 + (shown ? Status_Height : 0));
  setFixedSize(449, 230 + (shown ? Status_Height : 0));
  if (shown && QAccessible::isActive()) {
    QAccessibleEvent changed(L_Update_Status, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

void TFBoot::showEvent(QShowEvent* event) {
  // A spontaneous show comes from the window system, such as restoring a minimized window;
  // refilling the fields then would overwrite what the user typed.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

// Takes a copy of the fields first, then leaves the steps to Run_Device_Update, which calls back
// through env. The outcome is judged in the order address check, echo test, tool, and the first
// failure found is the one shown.
void TFBoot::Btn_UpdateClick() {
  Ensure_Built();
  // Pauses run a nested event loop, so another call can arrive while the first is still in
  // progress.
  if (Testing) return;
  Device_Update_Request request = Update_Request_For(Comon, Comon.Name_Project, Tool_Limit_Ms);
  for (int i = 0; i < 4; ++i) request.IP_Parts[i] = E_IP[i]->text().toStdString();
  request.Option = CB_Update_Options->currentIndex();
  request.Read_Back = CB_Update_Option_Read_Back->isChecked();

  Device_Update_Environment env;
  env.Ping.Echo = Echo;
  env.Ping.Now_Ms = Now_Ms;
  // Pauses keep the window painting; its inputs are locked meanwhile.
  env.Ping.Pause = Run_Nested_Event_Loop;
  env.Run_Tool = [this](const Program_File& tool, int limit_ms, const Tool_Started& started) {
    Lock_Inputs(false);  // the progress notice is modal from here on
    Testing = false;
    return Run_Tool_Behind_Notice(this, tool, limit_ms, started);
  };
  // Only Yes returns true; every other way out of the question counts as a refusal.
  env.Update_Other_Converter = [this](const Message& other) {
    const std::string question = Text_Of(other) + "\n\n" + Message_Text(Msg_Update_Anyway);
    return Ask_Question(this, question, Msg_Buttons::Yes_No, Msg_Answer::No) == Msg_Answer::Yes;
  };
  // Removes the previous success line, so it cannot stand beside the outcome of this run.
  Show_Update_Status(QString());
  Testing = true;
  Lock_Inputs(true);
  const Device_Update_Outcome outcome = Run_Device_Update(request, env);
  // Still set only if the run ended before the tool hook, which unlocks by itself. A second unlock
  // would restore a cursor that was not set.
  if (Testing) {
    Lock_Inputs(false);
    Testing = false;
  }
  // 1 means the echo test passed, 2 that the device stayed silent, 0 anything else. It is set
  // ahead of the early returns, so each ending leaves its value.
  ping_res = outcome.Echo_Passed() ? 1 : outcome.Device_Silent ? 2 : 0;

  if (!outcome.Checked.Ok()) {
    // Refused by its answer, the question said all there is to say.
    if (outcome.Checked.Why().Entry() != Msg_Address_Of_Other) Show_Error(this, Text_Of(outcome.Checked));
    return;
  }
  if (!outcome.Echo_Passed()) {
    // Silence is a warning and leaves the fields alone; another echo failure is an error and moves
    // the focus to a bad part if one is found.
    if (outcome.Device_Silent) {
      Show_Warning(this, Text_Of(outcome.Echo));
    } else {
      Show_Error(this, Text_Of(outcome.Echo));
      // The byte at fault, selected, to be typed again.
      if (const int bad = First_Bad_Address_Part(request.IP_Parts); bad >= 0) {
        E_IP[static_cast<size_t>(bad)]->setFocus(Qt::OtherFocusReason);
        E_IP[static_cast<size_t>(bad)]->selectAll();
      }
    }
    return;
  }
  // Stored as soon as the echo test has passed, so the next opening offers these values even if
  // the tool then fails.
  Comon.Last_IP_Address = Request_Address(request);
  Comon.Update_Option = request.Option;
  Comon.Read_Back = request.Read_Back;
  // What kept the tool from running, and how it ended unless it ended well.
  if (!outcome.Written->Ok())
    Show_Error(this, Text_Of(*outcome.Written));
  else if (!outcome.Tool->Started.Ok())
    Show_Error(this, Text_Of(outcome.Tool->Started));
  else if (const Message verdict = Tool_End(*outcome.Tool, request.Tool_Limit_Ms); !verdict.Empty())
    Show_Warning(this, Text_Of(verdict));
  else if (!outcome.Recorded.Ok())
    Show_Error(this, Text_Of(outcome.Recorded));
  else
    Show_Update_Status(QString::fromStdString(Text_Of(Update_Finished(request, outcome))));
}

void TFBoot::Lock_Inputs(bool locked) {
  QWidget* inputs[] = {E_IP[0], E_IP[1], E_IP[2], E_IP[3], CB_Update_Options, CB_Update_Option_Read_Back,
                       Btn_Cancel, Btn_Update};
  QWidget* focused = locked ? nullptr : Focus_Before_Lock;
  // Saved before the loop because disabling the focused widget makes Qt move the focus; given back
  // after the loop because a disabled widget cannot take it.
  if (locked) Focus_Before_Lock = focusWidget();
  for (QWidget* w : inputs) w->setEnabled(!locked);
  L_Ping_Status->setVisible(locked);
  // Qt stacks override cursors, so each lock needs exactly one unlock.
  if (locked)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
  if (focused) focused->setFocus();
  // Paint the locked state before the first request blocks.
  if (locked) repaint();
}

void TFBoot::Btn_CancelClick() {
  if (!Testing) reject();
}

void TFBoot::closeEvent(QCloseEvent* event) {
  if (Testing) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TFBoot::keyPressEvent(QKeyEvent* event) {
  // QDialog answers Escape with reject, so the key is stopped here, apart from closeEvent.
  if (event->key() == Qt::Key_Escape && Testing) return;
  QDialog::keyPressEvent(event);
}

bool TFBoot::eventFilter(QObject* watched, QEvent* event) {
  // Returning true ends the event here, and the field does not receive it.
  if (Dot_Key_In_Address_Chain(watched, event, E_IP.data(), E_IP.size())) return true;
  return QDialog::eventFilter(watched, event);
}
