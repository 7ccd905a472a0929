#include "ui/dali/UDALI_Access.h"

#include <iterator>

#include <tuple>

#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>

#include "ui/common/Message_Box.h"
#include "ui/common/Picture_Button.h"
#include "core/text/Str_Util.h"
#include "ui/common/Window_Look.h"
#include "ui/common/Widgets.h"
#include "ui/common/Program_Icons.h"
#include "core/dali/DALI_Maps.h"
#include "core/text/Entries.h"
#include "core/program/Projects.h"
#include "ui/common/Stale_File.h"
#include "core/program/Comon_State.h"
#include "ui/common/Ui_Text.h"
#include "core/lang/Message_Text.h"
#include "ui/shell/UComon.h"

// Null until code outside the constructor assigns it.
TFDALI_Access* FDALI_Access = nullptr;


namespace {



}  // namespace

TFDALI_Access::TFDALI_Access(QWidget* parent) : Lazy_Dialog(parent) {
  Set_Dialog_Frame(this, "FDALI_Access");
  // Build derives the places of its controls from this size, so it must be set before.
  setFixedSize(1080, 496);
  Set_Lang();
}

void TFDALI_Access::Build() {
  const Header_Controls header = Make_Header(this, width(), QString::fromStdString(Comon.Code_SW));
  L_SW_Code = header.L_SW_Code;
  L_SW_Desc = header.L_SW_Desc;
  L_NBI_Title = Make_Label(header.P_Title, "L_NBI_Title", 880, 16, true);
  L_NBI_Value = Make_Label(header.P_Title, "L_NBI_Value", 1000, 16, true);
  L_NBO_Title = Make_Label(header.P_Title, "L_NBO_Title", 880, 40, true);
  L_NBO_Value = Make_Label(header.P_Title, "L_NBO_Value", 1000, 40, true);
  // How many are ticked, and the most that may be saved, before OK says so.
  L_Devices_Ticked = Make_Label(header.P_Title, "L_Devices_Ticked", 640, 40, true);
  Set_Label_Text(L_NBI_Value, QString::number(DNet_NB_In));
  Set_Label_Text(L_NBO_Value, QStringLiteral("0"));

  ACG_DALI_Device = new QTableWidget(DALI_Devices, 2, this);
  ACG_DALI_Device->setObjectName(QStringLiteral("ACG_DALI_Device"));
  ACG_DALI_Device->setGeometry(0, 69, width(), height() - 69 - 40);
  ACG_DALI_Device->verticalHeader()->hide();
  ACG_DALI_Device->verticalHeader()->setDefaultSectionSize(20);
  ACG_DALI_Device->setColumnWidth(0, 200);
  ACG_DALI_Device->setColumnWidth(1, 90);
  ACG_DALI_Device->setSelectionMode(QAbstractItemView::SingleSelection);
  ACG_DALI_Device->setSelectionBehavior(QAbstractItemView::SelectRows);
  ACG_DALI_Device->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One stop in the Tab chain, as spreadsheets are: the arrows move inside.
  ACG_DALI_Device->setTabKeyNavigation(false);
  for (int r = 0; r < DALI_Devices; ++r) {
    auto* name = new QTableWidgetItem;
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    ACG_DALI_Device->setItem(r, 0, name);
    auto* enable = new QTableWidgetItem(QStringLiteral("N"));
    enable->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    enable->setCheckState(Qt::Unchecked);
    ACG_DALI_Device->setItem(r, 1, enable);
  }
  connect(ACG_DALI_Device, &QTableWidget::itemChanged, this, &TFDALI_Access::Cell_Changed);
  // The current cell is always a row's tick, so a screen reader hears the device and its state.
  connect(ACG_DALI_Device, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
    if (row >= 0 && column != 1) ACG_DALI_Device->setCurrentCell(row, 1);
  });
  ACG_DALI_Device->installEventFilter(this);

  QWidget* panel = Make_Button_Panel(this);
  auto button = [panel](const char* name, int x, Icon_Kind icon) {
    return new Picture_Button(panel, name, QRect(x, 6, 110, 28), Picture_Button::Hot_Colour::Yellow, Program_Icon(icon, 20));
  };
  std::tie(Btn_OK, Btn_Cancel) = Make_Ok_Cancel(panel, QRect(16, 6, 110, 28), QRect(134, 6, 110, 28));
  Btn_SelectAll = button("Btn_SelectAll", 252, Icon_Kind::Dali);
  Btn_ClearAll = button("Btn_ClearAll", 370, Icon_Kind::Clear);
  Btn_DALI_Maps = button("Btn_DALI_Maps", 488, Icon_Kind::New);
  connect(Btn_OK, &QAbstractButton::clicked, this, &TFDALI_Access::Btn_OKClick);
  connect(Btn_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(Btn_SelectAll, &QAbstractButton::clicked, this, &TFDALI_Access::Btn_SelectAllClick);
  connect(Btn_ClearAll, &QAbstractButton::clicked, this, &TFDALI_Access::Btn_ClearAllClick);
  connect(Btn_DALI_Maps, &QAbstractButton::clicked, this, &TFDALI_Access::Btn_DALI_MapsClick);
  // Reading order: the grid, then the buttons left to right.
  QWidget* order[] = {ACG_DALI_Device, Btn_OK, Btn_Cancel, Btn_SelectAll, Btn_ClearAll, Btn_DALI_Maps};
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  Set_Window_Size(this, size());  // scrolled where the screen is too small for it
  Set_Lang();
}

void TFDALI_Access::Set_Lang() {
  setWindowTitle(Lang_Q(600));
  if (!Is_Built()) return;
  Set_Texts({
      {L_SW_Desc, 601},
      {Btn_OK, 602, 606},
      {Btn_Cancel, 603, 607},
      {Btn_SelectAll, 604, 608},
      {Btn_ClearAll, 605, 609},
      {ACG_DALI_Device, No_Entry, No_Entry, 600},
      {L_NBI_Title, 751},
      {L_NBO_Title, 752},
      {Btn_DALI_Maps, 753, 754},
  });
  // Names are not ticks: the byte count need not follow each of them.
  const QSignalBlocker names(ACG_DALI_Device);
  for (int r = 0; r < DALI_Devices; ++r) {
    ACG_DALI_Device->item(r, 0)->setText(Lang_Q(First_DALI_Device_Name + r));
    // The box is heard as the device it ticks, with its state.
    ACG_DALI_Device->item(r, 1)->setData(Qt::AccessibleTextRole, Lang_Q(First_DALI_Device_Name + r));
  }
  ACG_DALI_Device->setHorizontalHeaderLabels({Lang_Q(758), Lang_Q(759)});
}

// Device is the row, from 0 to DALI_Devices - 1; the range is not checked here.
QString TFDALI_Access::Enable_Text(int device) const {
  Ensure_Built();
  return ACG_DALI_Device->item(device, 1)->text();
}

void TFDALI_Access::Set_Enabled(int device, bool on) {
  Ensure_Built();
  // Signals are left on, so a change of state reaches Cell_Changed, which sets the letter and the
  // figures.
  ACG_DALI_Device->item(device, 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TFDALI_Access::Set_Ticks(const DALI_Selection& selection) {
  Ensure_Built();
  {
    // Each box with its "Y" or "N" at once; the figures are counted once, after all.
    const QSignalBlocker ticks(ACG_DALI_Device);
    for (int r = 0; r < DALI_Devices; ++r) {
      const bool on = selection[static_cast<size_t>(r)];
      QTableWidgetItem* box = ACG_DALI_Device->item(r, 1);
      box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
      // Cell_Changed does not run while signals are blocked, so the letter is written here with
      // the box.
      box->setText(on ? QStringLiteral("Y") : QStringLiteral("N"));
    }
  }
  Write_Byte_Used();
}

// Runs after a box changes by mouse, by Space or through Set_Enabled.
void TFDALI_Access::Cell_Changed(QTableWidgetItem* item) {
  if (item->column() != 1) return;
  // The cell reads "Y" or "N" with its box.
  const QString text = item->checkState() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
  if (item->text() != text) {
    // Writing the text would raise itemChanged for this same cell and enter this method again.
    const QSignalBlocker block(ACG_DALI_Device);
    item->setText(text);
  }
  // The figure a user needs while choosing follows every tick at once.
  Write_Byte_Used();
}

// Returning true keeps a key from the table and the dialog. That matters for Space, which the
// table could otherwise use to toggle the box a second time, and for Enter, which could press a
// default button.
bool TFDALI_Access::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ACG_DALI_Device || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const int row = ACG_DALI_Device->currentRow();
  // Home and End: the first and the last device (the arrows and PageUp/PageDown move as usual).
  if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
    ACG_DALI_Device->setCurrentCell(key->key() == Qt::Key_Home ? 0 : DALI_Devices - 1, 1);
    return true;
  }
  // Enter is OK, as in every editor.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    Btn_OKClick();
    return true;
  }
  // Space ticks the current row's device, or unticks it.
  if (key->key() == Qt::Key_Space && row >= 0) {
    QTableWidgetItem* box = ACG_DALI_Device->item(row, 1);
    // Not blocked, so Cell_Changed brings the letter and the figures into line.
    box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

DALI_Selection TFDALI_Access::Grid_Selection() const {
  // Starts with every device off.
  DALI_Selection s{};
  for (int r = 0; r < DALI_Devices; ++r)
    s[static_cast<size_t>(r)] = Upper_Ascii(Trim(Enable_Text(r).toStdString())) == "Y";
  return s;
}

void TFDALI_Access::Write_Byte_Used() {
  Ensure_Built();
  const int ticked = Count_Selected(Grid_Selection());
  Set_Label_Text(L_NBO_Value, QString::number(DALI_Output_Size(ticked)));
  Set_Label_Text(L_Devices_Ticked, QString::fromStdString(Message_Text(
                                       Msg_Devices_Ticked, {std::to_string(ticked), std::to_string(Max_Selected_Devices)})));
  // Above the limit in the error colour: OK would refuse it.
  QPalette palette = L_Devices_Ticked->palette();
  // A count equal to the limit is still allowed. Within it the colour is taken from a neighbouring
  // label, so the error colour goes away once enough devices are unticked.
  palette.setColor(QPalette::WindowText,
                   ticked > Max_Selected_Devices ? Error_Text_Colour() : L_NBO_Value->palette().color(QPalette::WindowText));
  L_Devices_Ticked->setPalette(palette);
}

void TFDALI_Access::FormShow() {
  SD_DALI_Maps_Folder = Q_From_Path(Comon.Dir_Project);
  Read_Stamp = Stamp_File(Comon.File_DALI_Access);
  const auto [selection, read] = Read_DALI_Selection(Comon.File_DALI_Access);
  if (read.Failed()) {
    Set_Ticks(DALI_Selection{});  // the grid shows no device, and its figures say so
    Read_Selection = DALI_Selection{};
    Show_Error(this, Text_Of(read));
    return;
  }
  Set_Ticks(selection);
  Read_Selection = selection;
  if (ACG_DALI_Device->currentRow() < 0) ACG_DALI_Device->setCurrentCell(0, 1);
  ACG_DALI_Device->setFocus();
  Btn_DALI_Maps->show();
}

void TFDALI_Access::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Reading the file then would throw away ticks not yet saved.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFDALI_Access::Btn_SelectAllClick() {
  DALI_Selection all;
  all.fill(true);
  // The limit is not applied here; if all devices exceed it, the count turns to the error colour
  // and OK refuses.
  Set_Ticks(all);
}

void TFDALI_Access::Btn_ClearAllClick() { Set_Ticks(DALI_Selection{}); }

bool TFDALI_Access::Controllo_dati() {
  if (Count_Selected(Grid_Selection()) <= Max_Selected_Devices) return true;
  Show_Error(this, Message_Text(Msg_Too_Many_Devices));
  ACG_DALI_Device->setFocus(Qt::OtherFocusReason);  // where the ticks are mended
  return false;
}

void TFDALI_Access::Btn_OKClick() {
  if (!Controllo_dati()) return;
  const DALI_Selection ticked = Grid_Selection();
  DALI_Selection now{};  // what the file holds at OK, where another writer changed it
  auto tick = [](bool on) { return std::string(on ? "Y" : "N"); };
  Save_Over_Read(
      this, Comon, Read_Stamp, Comon.File_DALI_Access,
      [&]() -> Result<std::vector<Edited_Value>> {
        const auto [selection, read] = Read_DALI_Selection(Comon.File_DALI_Access);
        if (read.Failed()) return Result<std::vector<Edited_Value>>::Failure_Of(read);
        now = selection;
        std::vector<Edited_Value> devices;
        for (size_t d = 0; d < DALI_Devices; ++d)
          devices.push_back({Message(First_DALI_Device_Name + static_cast<int>(d)), tick(Read_Selection[d]), tick(ticked[d]),
                             tick(now[d])});
        return devices;
      },
      [&](const std::vector<bool>& keep_file) {
        DALI_Selection merged = ticked;
        for (size_t d = 0; d < keep_file.size(); ++d)
          if (keep_file[d]) merged[d] = now[d];
        // The file's ticks beside the window's are held to the same limit.
        if (Count_Selected(merged) > Max_Selected_Devices)
          return Result<>::Failure(Message(Msg_Too_Many_Devices), Failure_Kind::Refused);
        return Write_DALI_Selection(Comon.File_DALI_Access, merged);
      },
      [this] { FormShow(); });
}

void TFDALI_Access::Btn_DALI_MapsClick() {
  const QString chosen = Messages().Save_File_Name(this, SD_DALI_Maps_Folder, Lang_Q(Msg_Maps_Filter));
  if (chosen.isEmpty()) return;
  const std::string file = DALI_Maps_File_Name(Path_From_Q(chosen));
  if (File_Exists(file) &&
      Ask_Question(this, Message_Text(Msg_Maps_Overwrite), Msg_Buttons::Yes_No_Cancel, Msg_Answer::No) != Msg_Answer::Yes)
    return;
  const Result<> saved = Write_DALI_Maps(file, Grid_Selection(), Message_Text(Msg_Maps_Header));
  if (!saved.Ok()) {
    Show_Error(this, Text_Of(saved));
    return;
  }
  // The file's first column is the grid's row, not the short address the grid shows.
  Show_Information(this, Text_Of(Message::Joined("%1\n%2", {Message(Msg_Maps_Written, {file}), Message(Msg_Maps_Numbering)})));
}
