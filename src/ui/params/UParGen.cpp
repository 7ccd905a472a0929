/*
 * Shows one project's DeviceNet slave, DALI and Modbus TCP settings in three collapsible boxes and
 * writes them back to the parameter file at OK. Field_Controls ties each parameter's number to its
 * control, and filling, reading, tab order and error focus all go through that map. FormShow
 * stamps and reads the file, keeps the values in Read_Values, fills the controls and only then
 * clears Is_Change. OK reads the controls once, checks them, asks about warnings and saves through
 * Save_Over_Read, which gets the stamp and callbacks to compare and merge by group. Folding a box
 * changes its flag and then runs the whole layout again.
 */
#include "ui/params/UParGen.h"

#include <tuple>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>

#include "ui/common/Message_Box.h"
#include "ui/common/Picture_Button.h"
#include "ui/common/Window_Look.h"
#include "ui/common/Widgets.h"
#include "ui/common/Address_Fields.h"
#include "ui/common/Program_Icons.h"
#include "core/dali/DALI_Access.h"
#include "core/text/Entries.h"
#include "core/params/Check_Parameters.h"
#include "core/params/Parameter_Groups.h"
#include "core/image/Configuration_Addresses.h"
#include "core/program/Projects.h"
#include "ui/common/Stale_File.h"
#include "core/program/Comon_State.h"
#include "ui/common/Ui_Text.h"
#include "core/lang/Message_Text.h"
#include "ui/shell/UComon.h"

TFParGen* FParGen = nullptr;

namespace {

// Index of a box in Boxes, in both toggle button arrays and in Box_Expanded. The numbers follow
// the boxes from top to bottom, and the loops from 0 to 2 count on that.
constexpr int Box_DNet = 0;
constexpr int Box_DALI = 1;
constexpr int Box_Ethernet = 2;
// Tall enough for the title and the toggle button, which sits at 10 and is 11 high, so it ends at
// 21.
constexpr int Collapsed_Height = 26;

// Reads the string as UTF-8, the encoding toStdString writes when the fields are read back.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The first row below the widget, in its parent's coordinates: a field at y 123 with height 21
// gives 144.
int Bottom(const QWidget* w) { return w->y() + w->height(); }

// The values as a person reads them, a group each (an address, the bit rate, ...),
// named as the record names them: as the window read them, as it holds them, as the file holds them now.
std::vector<Edited_Value> Edited_Groups(const Par_Gen_Texts& opened, const Par_Gen_Texts& window, const Par_Gen_Texts& file) {
  // One entry for each group, in the order of Parameter_Groups(). The merge at OK looks up
  // keep_file[i] as group i, so skipping unchanged groups here would shift the choices onto the
  // wrong groups.
  std::vector<Edited_Value> out;
  for (const Parameter_Group& g : Parameter_Groups())
    out.push_back({Message(g.Record_Label), Text_Of(Group_Reading(g, opened)), Text_Of(Group_Reading(g, window)),
                   Text_Of(Group_Reading(g, file))});
  return out;
}

}  // namespace

// The x and y are inside the box, not the window. textChanged also fires when the program sets a
// text, so filling the fields counts as a change until FormShow clears the flag.
QLineEdit* TFParGen::Make_Field(QWidget* box, const char* name, int x, int y, int w) {
  auto* e = new QLineEdit(box);
  e->setObjectName(QString::fromLatin1(name));
  e->setGeometry(x, y, w, 21);
  connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
  return e;
}

// Only the frame and the title are set here: Set_Lang stops after the title while the controls do
// not exist.
TFParGen::TFParGen(QWidget* parent) : Lazy_Dialog(parent) {
  Set_Dialog_Frame(this, "FParGen");
  Set_Lang();
}

// The order matters. The toggle buttons need their boxes, the map needs the fields, the keyboard
// order needs the map and all buttons, and the layout moves OK and Cancel. Set_Lang comes last
// because it touches nearly all of them.
void TFParGen::Build() {
  L_SW_Code = Make_Code_Label(this);
  L_SW_Desc = Make_Label(this, "L_SW_Desc", 16, 42, true);
  Set_Label_Text(L_SW_Code, Q(Comon.Code_SW));
  Make_DeviceNet_Box();
  Make_DALI_Box();
  Make_Ethernet_Box();
  Make_Box_Buttons();
  Make_Buttons();
  Map_Field_Controls();
  Set_Keyboard_Order();
  Collapse_Expand_Creation();
  Move_GroupBoxs();
  Set_Lang();
}

QGroupBox* TFParGen::Make_Box(const char* name) {
  auto* b = new QGroupBox(this);
  b->setObjectName(QString::fromLatin1(name));
  // A starting size only; RePosition_Objects_215 sets the real position and height.
  b->setGeometry(8, 70, 296, 100);
  return b;
}

void TFParGen::Make_DeviceNet_Box() {
  GB_DNET_Slave = Make_Box("GB_DNET_Slave");
  L_DNET_Slave_ID_Dev = Make_Label(GB_DNET_Slave, "L_DNET_Slave_ID_Dev", 16, 24, false, false);
  E_ID_DNET_Slave = Make_Field(GB_DNET_Slave, "E_ID_DNET_Slave", 82, 21, 192);
  L_DNET_Slave_Baud = Make_Label(GB_DNET_Slave, "L_DNET_Slave_Baud", 17, 58, false, false);
  CB_Baud_DNET_Slave = new QComboBox(GB_DNET_Slave);
  CB_Baud_DNET_Slave->setObjectName(QStringLiteral("CB_Baud_DNET_Slave"));
  CB_Baud_DNET_Slave->setGeometry(82, 55, 192, 22);
  // Filled before the signal is connected: the first item moves the index from -1 to 0, which
  // would otherwise reach On_Change.
  for (const char* item : Baud_Rate_Items) CB_Baud_DNET_Slave->addItem(QString::fromLatin1(item));
  connect(CB_Baud_DNET_Slave, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
  L_DNET_Slave_NByteIn = Make_Label(GB_DNET_Slave, "L_DNET_Slave_NByteIn", 16, 92, false, false);
  E_NB_IN_DNET_Slave = Make_Field(GB_DNET_Slave, "E_NB_IN_DNET_Slave", 148, 89, 126);
  L_DNET_Slave_NByteOut = Make_Label(GB_DNET_Slave, "L_DNET_Slave_NByteOut", 16, 126, false, false);
  E_NB_OUT_DNET_Slave = Make_Field(GB_DNET_Slave, "E_NB_OUT_DNET_Slave", 148, 123, 126);
}

void TFParGen::Make_DALI_Box() {
  GB_DALI = Make_Box("GB_DALI");
  L_DALI_Console_Port = Make_Label(GB_DALI, "L_DALI_Console_Port", 16, 24, false, false);
  E_DALI_Console_Port = Make_Field(GB_DALI, "E_DALI_Console_Port", 148, 21, 126);
  CB_DALI_En_DALI2 = new QCheckBox(GB_DALI);
  CB_DALI_En_DALI2->setObjectName(QStringLiteral("CB_DALI_En_DALI2"));
  CB_DALI_En_DALI2->setGeometry(16, 58, 257, 17);
  connect(CB_DALI_En_DALI2, &QCheckBox::toggled, this, &TFParGen::On_Change);
}

void TFParGen::Make_Ethernet_Box() {
  GB_Modbus_TCP_Slave = Make_Box("GB_Modbus_TCP_Slave");
  L_ModTCPs_IP = Make_Label(GB_Modbus_TCP_Slave, "L_ModTCPs_IP", 16, 24, false, false);
  L_ModTCPs_SM = Make_Label(GB_Modbus_TCP_Slave, "L_ModTCPs_SM", 16, 79, false, false);
  CB_ModTCPs_EN_GAT = new QCheckBox(GB_Modbus_TCP_Slave);
  CB_ModTCPs_EN_GAT->setObjectName(QStringLiteral("CB_ModTCPs_EN_GAT"));
  CB_ModTCPs_EN_GAT->setGeometry(16, 134, 256, 17);
  connect(CB_ModTCPs_EN_GAT, &QCheckBox::toggled, this, &TFParGen::On_Change);
  // Fields are 60 wide, so the first ends at 76, its dot stands at 77 and the next field starts at
  // 82. The dots sit 3 below the top of their row: 46 for the row at 43.
  const int lefts[4] = {16, 82, 148, 214};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    E_IP[i] = Make_Field(GB_Modbus_TCP_Slave, ("E_IP" + n).c_str(), lefts[i], 43, 60);
    E_SM[i] = Make_Field(GB_Modbus_TCP_Slave, ("E_SM" + n).c_str(), lefts[i], 98, 60);
    E_GAT[i] = Make_Field(GB_Modbus_TCP_Slave, ("E_GAT" + n).c_str(), lefts[i], 154, 60);
    // Twelve fields in reading order, four to an address: for i = 2 the third fields of the rows
    // go to places 2, 6 and 10.
    Address_Chain[i] = E_IP[i];
    Address_Chain[4 + i] = E_SM[i];
    Address_Chain[8 + i] = E_GAT[i];
  }
  for (int row_top : {46, 101, 157})
    for (int dot_left : {77, 143, 209}) Set_Label_Text(Make_Label(GB_Modbus_TCP_Slave, "L_Dot", dot_left, row_top, true, false), QStringLiteral("."));
  // Lets eventFilter see a key before the field does.
  for (QLineEdit* e : Address_Chain) e->installEventFilter(this);
}

void TFParGen::Map_Field_Controls() {
  // One control a field, of the kind its shape takes (a tick box for a flag, a
  // list for a choice, an entry field otherwise): the window fills and reads them by their kind.
  auto put = [this](int field, QWidget* control) { Field_Controls[static_cast<size_t>(field)] = control; };
  // Relies on the four numbers of an address having consecutive field numbers, from the one ending
  // in 1 upwards.
  for (int i = 0; i < 4; ++i) {
    put(Pg::MTCPs_IP1 + i, E_IP[static_cast<size_t>(i)]);
    put(Pg::MTCPs_SUB1 + i, E_SM[static_cast<size_t>(i)]);
    put(Pg::MTCPs_GAT1 + i, E_GAT[static_cast<size_t>(i)]);
  }
  // A parameter added to Parameter_Table needs its control put here as well, since the other
  // methods find controls only through this map.
  put(Pg::MTCPs_EN_GAT, CB_ModTCPs_EN_GAT);
  put(Pg::DNETS_ID_DEV, E_ID_DNET_Slave);
  put(Pg::DNETS_BAUDRATE, CB_Baud_DNET_Slave);
  put(Pg::DNETS_NB_IN, E_NB_IN_DNET_Slave);
  put(Pg::DNETS_NB_OUT, E_NB_OUT_DNET_Slave);
  put(Pg::DALI_CONSOLE_PORT, E_DALI_Console_Port);
  put(Pg::DALI_ENABLE_DALI_2, CB_DALI_En_DALI2);
}

void TFParGen::Make_Box_Buttons() {
  // Same order as the Box_ constants and the two name lists below.
  Boxes = {GB_DNET_Slave, GB_DALI, GB_Modbus_TCP_Slave};
  const char* collapse_names[3] = {"Btn_DNET_Slave_Collapse", "Btn_DALI_Collapse", "Btn_Modbus_TCP_Slave_Collapse"};
  const char* expand_names[3] = {"Btn_DNET_Slave_Expande", "Btn_DALI_Expande", "Btn_Modbus_TCP_Slave_Expande"};
  for (int b = 0; b < 3; ++b) {
    // Both toggles of a box share one spot and are its children, so one of them stays in view when
    // the box is collapsed. Collapse_Expand_Creation and Set_Box_Expanded keep exactly one of the
    // two shown.
    Collapse_Buttons[b] = new Picture_Button(Boxes[b], collapse_names[b], QRect(280, 10, 11, 11),
                                        Picture_Button::Hot_Colour::Sky_Blue, Program_Icon(Icon_Kind::Section_Open, 9));
    Expand_Buttons[b] = new Picture_Button(Boxes[b], expand_names[b], QRect(280, 10, 11, 11),
                                      Picture_Button::Hot_Colour::Sky_Blue, Program_Icon(Icon_Kind::Section_Closed, 9));
    connect(Collapse_Buttons[b], &QAbstractButton::clicked, this, [this, b] { Btn_GB_Collapse(b); });
    connect(Expand_Buttons[b], &QAbstractButton::clicked, this, [this, b] { Btn_GB_Expande(b); });
    // Space toggles a section; Enter, as everywhere in this window, is OK.
    Collapse_Buttons[b]->Set_Enter_Clicks(false);
    Expand_Buttons[b]->Set_Enter_Clicks(false);
  }
}

void TFParGen::Make_Buttons() {
  // The tops of 0 are placeholders: the layout moves both buttons below the last box and keeps
  // their x.
  std::tie(Btn_OK, Btn_Cancel) = Make_Ok_Cancel(this, QRect(71, 0, 112, 28), QRect(192, 0, 112, 28), 24);
  connect(Btn_OK, &QAbstractButton::clicked, this, &TFParGen::Btn_OKClick);
  connect(Btn_Cancel, &QAbstractButton::clicked, this, &TFParGen::Btn_CancelClick);
}

// The flags are listed in the order of Boxes; box must be 0 to 2.
bool TFParGen::Box_Expanded(int box) const {
  const bool expanded[3] = {GB_DNET_Slave_Visible, GB_DALI_Visible, GB_Modbus_TCP_Slave_Visible};
  return expanded[box];
}

// Finds a box's fields by parentage, so a control moved to another box follows it without a list
// to update. The order is that of Parameter_Table, and showEvent takes the first as the starting
// field.
std::vector<QWidget*> TFParGen::Box_Fields(int box) const {
  std::vector<QWidget*> fields;
  for (const Parameter& p : Parameter_Table)
    if (QWidget* w = Field_Controls[static_cast<size_t>(p.Field)]; Boxes[box]->isAncestorOf(w)) fields.push_back(w);
  return fields;
}

void TFParGen::Set_Keyboard_Order() {
  // As the window reads, top to bottom, box by box (its fields in the table's
  // order, then its collapse and expand buttons), then OK and Cancel.
  std::vector<QWidget*> order;
  for (int b = 0; b < 3; ++b) {
    for (QWidget* w : Box_Fields(b)) order.push_back(w);
    order.push_back(Collapse_Buttons[b]);
    order.push_back(Expand_Buttons[b]);
  }
  order.push_back(Btn_OK);
  order.push_back(Btn_Cancel);
  // Links each control to the next one. Both toggles of a box can stand in the chain because Qt
  // passes over hidden widgets when Tab is pressed.
  for (size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

// Can run again at any time to change the language. Before the controls are built it sets just the
// title.
void TFParGen::Set_Lang() {
  setWindowTitle(Lang_Q(400));
  if (!Is_Built()) return;
  // What a screen reader says of each control: its caption, not its box or its value.
  Set_Texts({
      {L_SW_Desc, 401},
      {Btn_OK, 402, 425},
      {Btn_Cancel, 403, 426},
      {GB_DNET_Slave, 1252},
      {L_DNET_Slave_ID_Dev, 1253},
      {E_ID_DNET_Slave, No_Entry, 1257, 1253},
      {L_DNET_Slave_Baud, 1254},
      {CB_Baud_DNET_Slave, No_Entry, 1258, 1254},
      {L_DNET_Slave_NByteIn, 1255},
      {E_NB_IN_DNET_Slave, No_Entry, 1259, 1255},
      {L_DNET_Slave_NByteOut, 1256},
      {E_NB_OUT_DNET_Slave, No_Entry, 1260, 1256},
      {GB_DALI, 463},
      {L_DALI_Console_Port, 464},
      {E_DALI_Console_Port, No_Entry, 465, 464},
      {CB_DALI_En_DALI2, 1292, 1293},
      {GB_Modbus_TCP_Slave, 468},
      {L_ModTCPs_IP, 405},
      {L_ModTCPs_SM, 406},
      {CB_ModTCPs_EN_GAT, 407, 435},
  });
  for (int b = 0; b < 3; ++b) {
    Collapse_Buttons[b]->setToolTip(Lang_Q(409));
    Expand_Buttons[b]->setToolTip(Lang_Q(410));
  }
  // Entries follow the field's place: 427 to 430, 431 to 434 and 436 to 439. The gap at 435 is the
  // entry CB_ModTCPs_EN_GAT uses above.
  for (int i = 0; i < 4; ++i) {
    E_IP[i]->setToolTip(Lang_Q(427 + i));
    E_SM[i]->setToolTip(Lang_Q(431 + i));
    E_GAT[i]->setToolTip(Lang_Q(436 + i));
  }
  Name_Address_Fields(E_IP.data(), Lang_Q(405));
  Name_Address_Fields(E_SM.data(), Lang_Q(406));
  Name_Address_Fields(E_GAT.data(), Lang_Q(407));
  L_DNET_Slave_Baud->setBuddy(CB_Baud_DNET_Slave);  // where a list box's name is its value (Linux), the label names it
  QGroupBox* const boxes[3] = {GB_DNET_Slave, GB_DALI, GB_Modbus_TCP_Slave};
  for (int b = 0; b < 3; ++b) {
    // Read back from the box, so the box titles must already be set in the new language by
    // Set_Texts above.
    const std::string title = boxes[b]->title().trimmed().toStdString();
    Collapse_Buttons[b]->setAccessibleName(QString::fromStdString(Message_Text(Msg_Collapse_Section, {title})));
    Expand_Buttons[b]->setAccessibleName(QString::fromStdString(Message_Text(Msg_Expand_Section, {title})));
  }
}

// Build calls this and FormShow does not, so sections a user collapsed are still collapsed at the
// next opening.
void TFParGen::Collapse_Expand_Creation() {
  GB_DNET_Slave_Visible = GB_DALI_Visible = GB_Modbus_TCP_Slave_Visible = true;
  for (int b = 0; b < 3; ++b) {
    Collapse_Buttons[b]->show();
    Expand_Buttons[b]->hide();
  }
}

void TFParGen::Move_GroupBoxs() {
  Ensure_Built();
  RePosition_Objects_215();
}

// Works from top to bottom, each box placed from the bottom of the one above, so the order of the
// blocks must stay. With all boxes open their heights are 159, 90 and 190 and their tops 70, 235
// and 331; the last ends at 521, the buttons stand at 534 and the window is 575 high.
void TFParGen::RePosition_Objects_215() {
  GB_DNET_Slave->move(8, 70);
  // Shown but not open to typing. Field_Texts still reads both, so their values take part in the
  // checks and the saving.
  E_NB_IN_DNET_Slave->setEnabled(false);
  E_NB_OUT_DNET_Slave->setEnabled(false);
  GB_DNET_Slave->resize(296, GB_DNET_Slave_Visible ? Bottom(E_NB_OUT_DNET_Slave) + 15 : Collapsed_Height);
  GB_DNET_Slave->show();

  CB_DALI_En_DALI2->move(16, 58);
  GB_DALI->move(8, Bottom(GB_DNET_Slave) + 6);
  GB_DALI->resize(296, GB_DALI_Visible ? Bottom(CB_DALI_En_DALI2) + 15 : Collapsed_Height);
  GB_DALI->show();

  GB_Modbus_TCP_Slave->move(8, Bottom(GB_DALI) + 6);
  GB_Modbus_TCP_Slave->resize(296, GB_Modbus_TCP_Slave_Visible ? Bottom(E_GAT[3]) + 15 : Collapsed_Height);
  GB_Modbus_TCP_Slave->show();

  Btn_OK->move(Btn_OK->x(), Bottom(GB_Modbus_TCP_Slave) + 13);
  Btn_Cancel->move(Btn_Cancel->x(), Bottom(GB_Modbus_TCP_Slave) + 13);
  // The 54 is the gap of 13 above the buttons, their height of 28 and 13 below.
  Set_Window_Size(this, QSize(312, Bottom(GB_Modbus_TCP_Slave) + 54));
}

void TFParGen::Btn_GB_Collapse(int box) {
  Boxes[box]->resize(Boxes[box]->width(), Collapsed_Height);
  Set_Box_Expanded(box, false);
}

void TFParGen::Btn_GB_Expande(int box) { Set_Box_Expanded(box, true); }

// Only what starts within the collapsed height of 26 needs hiding, such as the labels at 24 and
// fields at 21. Lower rows, such as the address fields at 43, are cut off by the box itself.
void TFParGen::Set_Box_Expanded(int box, bool expanded) {
  // The first row of a box hides with it; the box's own height follows in the layout.
  switch (box) {
    case Box_DNet:
      L_DNET_Slave_ID_Dev->setVisible(expanded);
      E_ID_DNET_Slave->setVisible(expanded);
      GB_DNET_Slave_Visible = expanded;
      break;
    case Box_DALI:
      L_DALI_Console_Port->setVisible(expanded);
      E_DALI_Console_Port->setVisible(expanded);
      GB_DALI_Visible = expanded;
      break;
    default:
      L_ModTCPs_IP->setVisible(expanded);
      GB_Modbus_TCP_Slave_Visible = expanded;
      break;
  }
  // The toggle that takes the other's place takes its focus too.
  const bool had_focus = Collapse_Buttons[box]->hasFocus() || Expand_Buttons[box]->hasFocus();
  Collapse_Buttons[box]->setVisible(expanded);
  Expand_Buttons[box]->setVisible(!expanded);
  if (had_focus) (expanded ? Collapse_Buttons[box] : Expand_Buttons[box])->setFocus(Qt::OtherFocusReason);
  // Last, since the layout reads the flag set above.
  Move_GroupBoxs();
}

// Setting a control raises its change signal, so a caller that loads values from the file must
// clear Is_Change afterwards.
void TFParGen::Fill_Fields(const Par_Gen_Texts& v) {
  for (const Parameter& p : Parameter_Table) {
    QWidget* w = Field_Controls[static_cast<size_t>(p.Field)];
    if (auto* tick = qobject_cast<QCheckBox*>(w))
      tick->setChecked(Flag_On(v[p.Field]));
    else if (auto* list = qobject_cast<QComboBox*>(w))
      list->setCurrentIndex(List_Position(v[p.Field], list->count()));
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
      edit->setText(Q(v[p.Field]));
  }
}

void TFParGen::FormShow() {
  // Taken before the reading: a change in between is asked about at OK, never written over.
  Read_Stamp = Stamp_File(Comon.File_ParGen);
  const Edited_Par_Gen edited = Read_Par_Gen_As_Edited(Comon.File_ParGen, Comon.File_DALI_Access);
  if (edited.Par_Gen.Failed()) Show_Error(this, Text_Of(edited.Par_Gen));
  // Kept as the window's starting point: at OK it tells what the user changed from what changed in
  // the file. After a failed reading the window still opens, with whatever values came back.
  Read_Values = edited.Values;
  Fill_Fields(edited.Values);
  Load_DALI_Config(edited);
  // Must follow both fillings, which set it through On_Change; otherwise Cancel would ask about
  // changes nobody made.
  Is_Change = false;
  Move_GroupBoxs();
}

// Reports a failed reading of the DALI access file, then sets the entry fields whose rule is
// Output_Size and leaves the others alone.
void TFParGen::Load_DALI_Config(const Edited_Par_Gen& edited) {
  Ensure_Built();
  if (edited.DALI_Access.Failed()) Show_Error(this, Text_Of(edited.DALI_Access));
  for (const Parameter& p : Parameter_Table)
    if (auto* edit = qobject_cast<QLineEdit*>(Field_Controls[static_cast<size_t>(p.Field)]);
        edit && p.Image.Rule == Image_Rule::Output_Size)
      edit->setText(Q(edited.Values[p.Field]));
}

// Takes the texts exactly as typed, without trimming. A list gives its position, not its caption:
// the third item becomes "2", and no selection "-1".
Par_Gen_Texts TFParGen::Field_Texts() const {
  Ensure_Built();
  Par_Gen_Texts t;
  for (const Parameter& p : Parameter_Table) {
    const QWidget* w = Field_Controls[static_cast<size_t>(p.Field)];
    if (const auto* tick = qobject_cast<const QCheckBox*>(w))
      t[p.Field] = Flag_Text(tick->isChecked());
    else if (const auto* list = qobject_cast<const QComboBox*>(w))
      t[p.Field] = std::to_string(list->currentIndex());
    else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
      t[p.Field] = edit->text().toStdString();
  }
  return t;
}

// Checks what the fields hold now and changes nothing. The merged values at OK are checked
// separately, with the default terms.
Result<> TFParGen::Controllo_Dati() const { return Check_Parameters(Field_Texts(), Field_Terms::Caption); }

// The field must be a valid number: a negative one would turn into a huge index, which is why
// Btn_OKClick tests for it first.
QWidget* TFParGen::Field_Widget(int field) const { return Field_Controls[static_cast<size_t>(field)]; }

void TFParGen::Focus_Field(int field) {
  QWidget* w = Field_Widget(field);
  // A field of a collapsed box is shown first.
  for (int box = 0; box < 3; ++box)
    if (Boxes[box]->isAncestorOf(w) && !Box_Expanded(box)) Set_Box_Expanded(box, true);
  w->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
}

void TFParGen::Btn_OKClick() {
  // A refusal leaves the focus in the field at fault, its text selected.
  if (const Result<> checked = Controllo_Dati(); !checked.Ok()) {
    Show_Error(this, Text_Of(checked));
    // A negative field means the refusal belongs to no single field, and the focus then stays
    // where it is.
    if (const int field = First_Refusal(Field_Texts()).Field; field >= 0) Focus_Field(field);
    return;
  }
  // One reading serves the warnings, the comparison and the merge, so all three work on the same
  // values.
  const Par_Gen_Texts values = Field_Texts();
  // What the checks let pass but would leave the converter unreachable: asked, No goes back to the field.
  if (const std::vector<Parameter_Warning> warnings = Parameter_Warnings(values, Comon.Dir_Projects, Comon.Name_Project);
      !warnings.empty()) {
    std::string text;
    // All warnings go into one question; on No the focus goes to the field of the first.
    for (const Parameter_Warning& w : warnings) text += Text_Of(w.Text) + "\n";
    if (Ask_Question(this, text + "\n" + Message_Text(Msg_Save_Anyway), Msg_Buttons::Yes_No, Msg_Answer::No) != Msg_Answer::Yes) {
      Focus_Field(warnings.front().Field);
      return;
    }
  }
  // Declared outside the callbacks because the first fills it and the second takes values from it.
  Par_Gen_Texts now;  // what the file holds at OK, where another writer changed it
  // The first callback reads the file again and lists the groups, the second merges and writes,
  // and the third reloads the window, which drops its edits and takes a new stamp.
  Save_Over_Read(
      this, Comon, Read_Stamp, Comon.File_ParGen,
      [&]() -> Result<std::vector<Edited_Value>> {
        const Edited_Par_Gen read = Read_Par_Gen_As_Edited(Comon.File_ParGen, Comon.File_DALI_Access);
        if (read.Par_Gen.Failed()) return Result<std::vector<Edited_Value>>::Failure_Of(read.Par_Gen);
        now = read.Values;
        return Edited_Groups(Read_Values, values, now);
      },
      [&](const std::vector<bool>& keep_file) {
        // Starts from the window's values and takes a group from the file only where keep_file
        // says so. Groups go over whole: First 4 and Count 4 copy fields 4 to 7, so an address is
        // not mixed from both sources.
        Par_Gen_Texts merged = values;
        for (size_t i = 0; i < keep_file.size(); ++i)
          if (const Parameter_Group& g = Parameter_Groups()[i]; keep_file[i])
            for (int f = g.First; f < g.First + g.Count; ++f) merged[f] = now[f];
        // The file's values beside the window's pass the one check too.
        if (const Result<> checked = Check_Parameters(merged); !checked.Ok())
          return Refused_In_File(Comon.File_ParGen, checked);
        // Reached only when the merged values pass.
        return Write_Par_Gen(Comon.File_ParGen, merged);
      },
      [this] { FormShow(); });
}

void TFParGen::Btn_CancelClick() {
  // Without changes no question is asked. Any answer but Yes keeps the window open with its edits.
  if (Is_Change && Ask_Question(this, Message_Text(Msg_Exit_Without_Saving), Msg_Buttons::Yes_No, Msg_Answer::No) != Msg_Answer::Yes)
    return;
  reject();
}

// Notes that something was touched and compares nothing: a digit typed and deleted again still
// makes Cancel ask.
void TFParGen::On_Change() { Is_Change = true; }

void TFParGen::showEvent(QShowEvent* event) {
  // A spontaneous event comes from the window system, as when a minimised window is restored.
  // Reading the file then would wipe out unsaved edits.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
  FormActivate();
  // Every opening starts in the first field of the first box that is open, never on a button.
  if (event->spontaneous()) return;
  // If all three boxes are collapsed, the loop ends without setting a focus.
  for (int box = 0; box < 3; ++box)
    if (const std::vector<QWidget*> fields = Box_Fields(box); Box_Expanded(box) && !fields.empty()) {
      fields.front()->setFocus(Qt::OtherFocusReason);
      if (auto* edit = qobject_cast<QLineEdit*>(fields.front())) edit->selectAll();
      return;
    }
}

void TFParGen::changeEvent(QEvent* event) {
  // Qt sends this event on losing activation as well; the second test keeps only the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  QDialog::changeEvent(event);
}

void TFParGen::FormActivate() {
  // For a window y() includes the frame, so one at -40 comes down until its title bar is at the
  // top edge. The x stays.
  if (y() < 0) move(x(), 0);
}

// Both keys are handled before QDialog sees them, as its own Escape would close the window without
// the question about changes.
void TFParGen::keyPressEvent(QKeyEvent* event) {
  // Escape is the Cancel button, with its question after changes.
  if (event->key() == Qt::Key_Escape) {
    Btn_CancelClick();
    return;
  }
  // Enter in a field is OK, as in the New window; a button that takes Enter
  // presses itself and never gets here.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Btn_OKClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
  // Returning true stops the event here, so a key handled by the address chain is not typed into
  // the field.
  if (Dot_Key_In_Address_Chain(watched, event, Address_Chain.data(), Address_Chain.size())) return true;
  return QDialog::eventFilter(watched, event);
}
