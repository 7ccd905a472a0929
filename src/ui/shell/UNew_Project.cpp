#include "ui/shell/UNew_Project.h"

#include <tuple>

#include <QLabel>
#include <QLineEdit>

#include "ui/common/Message_Box.h"
#include "ui/common/Window_Look.h"
#include "ui/common/Widgets.h"
#include "core/params/New_Configuration.h"
#include "core/program/Comon_State.h"
#include "ui/common/Ui_Text.h"
#include "ui/shell/UComon.h"

TFNew_Project* FNew_Project = nullptr;

TFNew_Project::TFNew_Project(QWidget* parent) : Lazy_Dialog(parent) {
  Set_Dialog_Frame(this, "FNew_Project");
  setFixedSize(331, 162);
  Set_Lang();
}

void TFNew_Project::Build() {
  const Header_Controls header = Make_Header(this, width(), QString::fromStdString(Comon.Code_SW));
  L_SW_Code = header.L_SW_Code;
  L_SW_Desc = header.L_SW_Desc;

  Label1 = Make_Label(this, "Label1", 16, 70);
  E_New_Proj = new QLineEdit(this);
  E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
  E_New_Proj->setGeometry(16, 94, 297, 21);
  // Enter in the name field acts as OK.
  connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);

  QWidget* panel = Make_Button_Panel(this);
  std::tie(Btn_OK, Btn_Cancel) = Make_Ok_Cancel(panel, QRect(85, 6, 110, 28), QRect(203, 6, 110, 28));
  connect(Btn_OK, &QAbstractButton::clicked, this, &TFNew_Project::Btn_OKClick);
  connect(Btn_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  setTabOrder(E_New_Proj, Btn_OK);
  setTabOrder(Btn_OK, Btn_Cancel);

  Set_Lang();
}

void TFNew_Project::Set_Lang() {
  setWindowTitle(Lang_Q(100));
  if (!Is_Built()) return;
  Set_Texts({
      {L_SW_Desc, 101},
      {Label1, 102},
      {E_New_Proj, No_Entry, 108, 102},
      {Btn_OK, 103, 109},
      {Btn_Cancel, 104, 110},
  });
}

void TFNew_Project::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The same dialog object is shown again and again, so the name typed last time has to be
  // cleared.
  E_New_Proj->clear();
  E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick() {
  if (Shown_If_Failed(this, Create_New_Configuration(Comon, E_New_Proj->text().toStdString(), 0))) {
    E_New_Proj->setFocus(Qt::OtherFocusReason);  // the name to mend, selected
    E_New_Proj->selectAll();
    return;
  }
  accept();
}
