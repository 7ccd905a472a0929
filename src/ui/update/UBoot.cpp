#include "update/UBoot.h"


#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include "common/Picture_Button.h"
#include "common/Message_Box.h"
#include "common/Window_Look.h"
#include "lang/Message_Text.h"
#include "shell/UComon.h"
#include "shell/Ui_Text.h"
#include "shell/UTesselleFirmWare.h"
#include "update/Ethernet_Update.h"
#include "update/Send_Ping.h"

TFBoot* FBoot = nullptr;

namespace {



QWidget* Panel(QWidget* parent, const char* name, int top, int height) {
  auto* p = new QWidget(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->setGeometry(0, top, 449, height);
  return p;
}

}  // namespace

TFBoot::TFBoot(QWidget* parent) : QDialog(parent) {
  Set_Dialog_Frame(this, "FBoot");
  Echo = &Real_Echo;
  Now_Ms = Steady_Ms;

  P_Title = Panel(this, "P_Title", 0, 69);
  L_SW_Code = Make_Code_Label(P_Title);
  L_SW_Desc = Make_Label(P_Title, "L_SW_Desc", 16, 42, true);

  P_IP_Address = Panel(this, "P_IP_Address", 69, 49);
  L_IP_Address = Make_Label(P_IP_Address, "L_IP_Address", 16, 4);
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

  P_Button = Panel(this, "P_Button", 190, 40);
  Btn_Cancel = new Picture_Button(P_Button, "Btn_Cancel", QRect(135, 6, 110, 28), Picture_Button::Hot_Colour::Yellow,
                             Program_Icon(Icon_Kind::Cancel, 20));
  Btn_Update = new Picture_Button(P_Button, "Btn_Update", QRect(253, 6, 180, 28), Picture_Button::Hot_Colour::Yellow,
                             Program_Icon(Icon_Kind::Update, 20));
  connect(Btn_Cancel, &QAbstractButton::clicked, this, &TFBoot::Btn_CancelClick);
  connect(Btn_Update, &QAbstractButton::clicked, this, &TFBoot::Btn_UpdateClick);

  QWidget* order[] = {E_IP[0], E_IP[1], E_IP[2], E_IP[3], CB_Update_Options, CB_Update_Option_Read_Back,
                      Btn_Cancel, Btn_Update};
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  setFixedSize(449, 230);
  Set_Lang();
}

void TFBoot::Set_Lang() {
  setWindowTitle(Lang_Q(802));
  Set_Label_Text(L_SW_Desc, Lang_Q(803));
  Set_Label_Text(L_IP_Address, Lang_Q(806));
  Set_Label_Text(L_Update_Option, Lang_Q(814));
  CB_Update_Options->clear();
  CB_Update_Options->addItems({Lang_Q(815), Lang_Q(816), Lang_Q(817)});
  CB_Update_Options->setCurrentIndex(0);
  CB_Update_Option_Read_Back->setText(Lang_Q(818));
  Btn_Cancel->setText(Lang_Q(819));
  Btn_Update->setText(Lang_Q(820));
  for (int i = 0; i < 4; ++i) E_IP[i]->setToolTip(Lang_Q(821 + i));
  CB_Update_Options->setToolTip(Lang_Q(832));
  CB_Update_Option_Read_Back->setToolTip(Lang_Q(833));
  Btn_Cancel->setToolTip(Lang_Q(834));
  Btn_Update->setToolTip(Lang_Q(835));
  L_Ping_Status->setText(Lang_Q(Msg_Echo_Test_Running));
}

void TFBoot::FormShow() {
  Set_Lang();
  Set_Label_Text(L_SW_Code, QString::fromStdString(Comon.Code_SW));
  std::string parts[4];
  if (!Comon.Last_IP_Address.empty() && Split_IP_Address(Comon.Last_IP_Address, parts))
    for (int i = 0; i < 4; ++i) E_IP[i]->setText(QString::fromStdString(parts[i]));
  CB_Update_Options->setCurrentIndex(Comon.Update_Option);
  CB_Update_Option_Read_Back->setChecked(Comon.Read_Back);
  E_IP[0]->setFocus();
}

void TFBoot::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

QString TFBoot::Address_Text() const {
  return E_IP[0]->text() + '.' + E_IP[1]->text() + '.' + E_IP[2]->text() + '.' + E_IP[3]->text();
}

bool TFBoot::Send_Ping() {
  Ping_Environment env;
  env.Echo = Echo;
  env.Now_Ms = Now_Ms;
  // Pauses keep the window painting; the buttons ignore clicks meanwhile.
  env.Pause = Pause_Painting;
  Testing = true;
  Lock_Inputs(true);
  const Ping_Outcome outcome = ::Send_Ping(Address_Text().toStdString(), env);
  Lock_Inputs(false);
  Testing = false;
  ping_res = outcome.Ping_Res;
  Ping_Error = outcome.Error;
  return outcome.Ok;
}

void TFBoot::Btn_UpdateClick() {
  if (Testing) return;
  if (!Send_Ping()) {
    if (ping_res == 2) {
      Show_Warning(this, Comon.Lang(Msg_Device_Not_Found));
    } else {
      // A valid address that still could not be tested: say why (no ICMP socket, for one).
      std::string message = Comon.Lang(Msg_Check_Address);
      if (!Ping_Error.empty() && Parse_IPv4(Address_Text().toStdString())) message += "\n\n" + Ping_Error;
      Show_Error(this, message);
    }
    return;
  }
  Comon.Last_IP_Address = Address_Text().toStdString();
  Comon.Update_Option = CB_Update_Options->currentIndex();
  Comon.Read_Back = CB_Update_Option_Read_Back->isChecked();

  Update_Parameters p;
  for (int i = 0; i < 4; ++i) p.IP_Parts[i] = E_IP[i]->text().toStdString();
  p.Option = CB_Update_Options->currentIndex();
  p.Read_Back = CB_Update_Option_Read_Back->isChecked();
  p.Dir_Master = Comon.Dir_Master;
  p.Dir_Project = Comon.Dir_Project;
  const Result written = Compile_XML_Parameter(p, Comon.Dir_Exe);
  if (!written.Ok()) {
    Show_Error(this, written.Message());
    return;
  }
  if (FTesselleFirmWare) {
    const Result started = FTesselleFirmWare->Start_Program(Update_Tool_Path(Comon.Dir_Exe));
    if (!started.Ok()) Show_Error(this, started.Message());
  }
}

void TFBoot::Lock_Inputs(bool locked) {
  QWidget* inputs[] = {E_IP[0], E_IP[1], E_IP[2], E_IP[3], CB_Update_Options, CB_Update_Option_Read_Back,
                       Btn_Cancel, Btn_Update};
  QWidget* focused = locked ? nullptr : Focus_Before_Lock;
  if (locked) Focus_Before_Lock = focusWidget();
  for (QWidget* w : inputs) w->setEnabled(!locked);
  L_Ping_Status->setVisible(locked);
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
  if (event->key() == Qt::Key_Escape && Testing) return;
  QDialog::keyPressEvent(event);
}

bool TFBoot::eventFilter(QObject* watched, QEvent* event) {
  QWidget* const* chain = reinterpret_cast<QWidget* const*>(E_IP.data());
  if (Dot_Key_In_Address_Chain(watched, event, chain, static_cast<int>(E_IP.size()))) return true;
  return QDialog::eventFilter(watched, event);
}
