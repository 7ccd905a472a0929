/*
 * Fills a table with the update record of one configuration and writes an earlier state of its
 * files back. Show_Record reads the record, puts the newest attempt in the first row and stores
 * each attempt's line number in its row, which a restore later passes on as its request. Both
 * buttons end in Restore: a dry run on the interface thread, a question, then the real write on
 * Worker_, whose result is queued back to Restore_Ended. Busy_ spans that write; while it is set
 * the buttons are off and the window does not close.
 */
#include "ui/site/UHistory.h"

#include <map>

#include <QAccessible>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lang/Message_Text.h"
#include "core/program/Projects.h"
#include "core/text/Str_Util.h"
#include "core/update/Loaded_Images.h"
#include "core/update/Update_Log.h"
#include "ui/common/Message_Box.h"
#include "ui/common/Ui_Text.h"
#include "ui/common/Widgets.h"
#include "ui/common/Window_Look.h"
#include "ui/shell/UComon.h"
#include "ui/site/Site_Model.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Time, address, engineer, option, checksum, SHA-256, loaded image, outcome, reason.
constexpr int Headers[] = {1362, 1363, 1364, 1365, 1366, 1367, 1800, 1368, 1369};
// Nine headers give nine columns. The cell list in Show_Record must keep the same order and count,
// and the two indexes below are positions in it.
constexpr int Columns = sizeof(Headers) / sizeof(Headers[0]);
constexpr int Sha_Column = 5;
constexpr int Loaded_Column = 6;
// A SHA-256 as a table shows it: its first digits (the whole one is its tool tip).
constexpr int Short_Sha = 12;
// Where each row keeps its line of the record.
constexpr int Line_Role = Qt::UserRole;

// Whether the image kept under Sha is there and checks against its name: the
// cell's words, and the file or why not.
struct Kept_Check {
  // The number of the message the cell shows. The cell keeps it too, so that Set_Lang can say it
  // again in another language.
  int Entry;
  // The image's path when it checks, otherwise the reason it does not.
  std::string Said;
};
Kept_Check Check_Kept(const std::string& dir_project, const std::string& sha) {
  // The bytes are dropped; only whether the read succeeds counts here.
  const Result<std::vector<uint8_t>> read = Read_Loaded_Image(dir_project, sha);
  if (read.Ok()) return {1801, Loaded_Image_Path(dir_project, sha)};
  // An image that is not there (1802) is told apart from every other failure (1803).
  return {read.Is_Missing() ? 1802 : 1803, Text_Of(read)};
}

// The changes a restore makes, a line each, in the sheet's terms; then its notes.
std::string Change_Lines(const Restore_Outcome& r) {
  // Each line begins with its own line break, so the result is appended straight to a heading, and
  // no changes and no notes give an empty text.
  std::string lines;
  for (const Named_Change& c : r.Changes) lines += "\n  " + c.Name + ": " + Printable(c.From) + " -> " + Printable(c.To);
  for (const Message& note : r.Notes) lines += "\n" + Printable(Text_Of(Message(Msg_Note_Line, {note})));
  return lines;
}

}  // namespace

TFHistory::TFHistory(QWidget* parent) : QDialog(parent) {
  Set_Dialog_Frame(this, "FHistory");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  L_Record = new QLabel(this);
  L_Record->setObjectName(QStringLiteral("L_Record"));
  L_Record->setTextFormat(Qt::PlainText);
  Model = new QStandardItemModel(0, Columns, this);
  TV_History = new QTableView(this);
  Set_Read_Only_Table(TV_History, "TV_History", Model, QAbstractItemView::SelectRows);
  TV_History->setSelectionMode(QAbstractItemView::SingleSelection);
  L_Record->setBuddy(TV_History);
  auto button = [this](const char* name, void (TFHistory::*click)()) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default, so without this Enter pressed in the table could
    // start a restore.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, click);
    return b;
  };
  Btn_Restore = button("Btn_Restore", &TFHistory::Btn_RestoreClick);
  Btn_Undo = button("Btn_Undo", &TFHistory::Btn_UndoClick);
  Btn_Close = new QPushButton(this);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  // Close accepts and so does not pass through reject; Set_Busy disables the button during a write
  // instead.
  connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
  // The selection model belongs to the model the table shows, so this connection comes after
  // Set_Read_Only_Table. Passing Busy_ back unchanged only works out the buttons again for the new
  // selection.
  connect(TV_History->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Set_Busy(Busy_); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Btn_Restore);
  buttons->addWidget(Btn_Undo);
  buttons->addStretch(1);
  buttons->addWidget(Btn_Close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(L_Record);
  layout->addWidget(TV_History, 1);
  layout->addLayout(buttons);
  Resize_To_Fit(this, QSize(960, 360));
  Set_Busy(false);
  Set_Lang();
}

TFHistory::~TFHistory() {
  // A restore being written ends first: it holds a pointer to the window.
  if (Worker_.joinable()) Worker_.join();
}

void TFHistory::Set_Lang() {
  setWindowTitle(Lang_Q(1361));
  Set_Texts({{TV_History, No_Entry, No_Entry, 1361}, {Btn_Restore, 1804, 1805}, {Btn_Undo, 1806, 1807}, {Btn_Close, 1352}});
  for (int c = 0; c < Columns; ++c) Model->setHeaderData(c, Qt::Horizontal, Lang_Q(Headers[c]));
  for (int r = 0; r < Model->rowCount(); ++r) {
    QStandardItem* kept = Model->item(r, Loaded_Column);
    // Only cells of attempts with an image carry a message number; the others stay empty.
    if (const QVariant entry = kept->data(Line_Role + 1); entry.isValid()) kept->setText(Lang_Q(entry.toInt()));
  }
  if (!Name_.empty()) L_Record->setText(Q(Printable(Message_Text(1370, {Name_}))));
}

void TFHistory::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (At_Restore_) Btn_Restore->setFocus(Qt::OtherFocusReason);
  else TV_History->setFocus(Qt::OtherFocusReason);
}

void TFHistory::reject() {
  // Closing waits for nothing: the window stays until the restore being written has ended.
  if (!Busy_) QDialog::reject();
}

bool TFHistory::Show_Record(const std::string& name, const std::string& dir_project, bool at_restore) {
  const Result<std::vector<Update_Attempt>> record = Read_Update_Log(dir_project);
  // Returns before any member changes, so a record that cannot be read leaves the earlier table
  // and name in place.
  if (Shown_If_Failed(parentWidget(), record)) return false;
  Name_ = name;
  Dir_Project_ = dir_project;
  Model->removeRows(0, Model->rowCount());
  const std::vector<Update_Attempt>& attempts = record.Value();
  std::map<std::string, Kept_Check> checked;  // each image read once, however many attempts loaded it
  int newest_kept = -1;
  for (size_t line = attempts.size(); line > 0; --line) {
    const Update_Attempt& a = attempts[line - 1];
    const std::string option = Message_Text(a.Read_Back ? Msg_Cli_Option_Read_Back : Msg_Cli_Option, {std::to_string(a.Option)});
    QList<QStandardItem*> row;
    // The two empty cells are the SHA-256 and the loaded image, filled below when the attempt has
    // one.
    for (const QString& cell : {Local_Time(a.Time), Q(Printable(a.Address)), Q(Printable(a.User + "@" + a.Computer)), Q(option),
                                Q(Printable(a.Checksum)), QString(), QString(), Q(Printable(a.Outcome)), Q(Printable(a.Reason))}) {
      auto* item = new QStandardItem(cell);
      item->setToolTip(cell);
      row.push_back(item);
    }
    row[0]->setData(static_cast<int>(line), Line_Role);
    // The image the attempt handed its tool, when it handed one: by its SHA-256, kept or not.
    if (const std::string sha = Printable(a.Sha256); !sha.empty()) {
      // A SHA-256 of 64 digits shows 12 and an ellipsis; the tool tip and the accessible text
      // carry all of it.
      row[Sha_Column]->setText(Q(sha.substr(0, Short_Sha)) + QChar(0x2026));
      row[Sha_Column]->setToolTip(Q(sha));
      row[Sha_Column]->setData(Q(sha), Qt::AccessibleTextRole);
      auto known = checked.find(a.Sha256);
      if (known == checked.end()) known = checked.emplace(a.Sha256, Check_Kept(dir_project, a.Sha256)).first;
      row[Loaded_Column]->setData(known->second.Entry, Line_Role + 1);
      row[Loaded_Column]->setText(Lang_Q(known->second.Entry));
      row[Loaded_Column]->setToolTip(Q(Printable(known->second.Said)));
      row[Loaded_Column]->setData(Q(Printable(known->second.Said)), Qt::AccessibleDescriptionRole);
      // The row is not appended yet, so rowCount() is the index it will get. Rows run newest
      // first, so the first match is the newest kept image.
      if (newest_kept < 0 && known->second.Entry == 1801) newest_kept = Model->rowCount();
    }
    Model->appendRow(row);
    Model->setVerticalHeaderItem(Model->rowCount() - 1, new QStandardItem(QString::number(line)));
  }
  Has_Previous_ = Newest_Previous_State(dir_project).Ok();
  Set_Lang();
  // Set_Lang has just written the usual label, so the text for an empty record must follow it.
  if (attempts.empty()) L_Record->setText(Q(Printable(Message_Text(1371, {name}))));
  TV_History->resizeColumnsToContents();
  // Falls back to the newest attempt when no image is kept: with none, newest_kept is still -1 and
  // row 0 is chosen.
  const int chosen = at_restore && newest_kept >= 0 ? newest_kept : 0;
  if (Model->rowCount() > 0) TV_History->selectRow(chosen);
  // Comes after Has_Previous_ and the selection are set, as both decide which buttons are enabled.
  Set_Busy(false);
  At_Restore_ = at_restore;
  return true;
}

int TFHistory::Chosen_Line() const {
  const QModelIndexList rows = TV_History->selectionModel()->selectedRows();
  // Lines count from 1, so 0 is free to mean that no row is chosen.
  return rows.isEmpty() ? 0 : Model->item(rows.first().row(), 0)->data(Line_Role).toInt();
}

void TFHistory::Set_Busy(bool busy) {
  Busy_ = busy;
  Btn_Restore->setEnabled(!busy && Chosen_Line() > 0);
  Btn_Undo->setEnabled(!busy && Has_Previous_);
  Btn_Close->setEnabled(!busy);
}

void TFHistory::Btn_RestoreClick() {
  if (const int line = Chosen_Line(); line > 0) Restore({std::to_string(line), false, false});
}

// An undo names no line; the second field sets it apart from a restore.
void TFHistory::Btn_UndoClick() { Restore({"", true, false}); }

void TFHistory::Restore(const Restore_Request& asked) {
  if (Busy_) return;
  // Never read or write through a folder that another user made a link.
  if (const Message refused = Configuration_Refusal(Comon, Name_); !refused.Empty()) {
    Show_Error(this, Text_Of(refused));
    return;
  }
  // The configuration is opened in a state of its own, not in Comon, and that state is then moved
  // into the worker.
  Comon_State st;
  st.Dir_Projects = Comon.Dir_Projects;
  Open_Configuration(st, Name_);
  // What it would change, said before anything is written; the write works it out again under the lock.
  Restore_Request dry = asked;
  dry.Dry_Run = true;
  Configuration_Lock none;
  const Result<Restore_Outcome> would = Restore_Configuration(st, dry, none, 0);
  if (Shown_If_Failed(this, would)) return;
  const std::string name = Printable(Name_), from = Printable(would.Value().From);
  if (would.Value().Nothing) {
    Show_Information(this, Message_Text(Msg_Restore_Nothing, {name, from}));
    return;
  }
  const std::string heading = Message_Text(Msg_Restore_Would, {name, from}) + Change_Lines(would.Value());
  // Any answer but Yes leaves the files as they are.
  if (Ask_Question(this, heading + "\n" + Message_Text(1808), Msg_Buttons::Yes_No, Msg_Answer::No) != Msg_Answer::Yes) return;
  // Assigning to a thread that is still joinable would end the program through std::terminate.
  if (Worker_.joinable()) Worker_.join();  // the last one, which has ended
  Set_Busy(true);
  Worker_ = std::thread([this, st = std::move(st), asked] {
    Result<Restore_Outcome> done = [&] {
      Configuration_Lock held;  // let go before the window hears of it
      return Restore_Configuration(st, asked, held, 0);
    }();
    // Widgets may be touched on the interface thread only, so the result is moved into a queued
    // call that runs there.
    QMetaObject::invokeMethod(
        this, [this, done = std::move(done)]() mutable { Restore_Ended(std::move(done)); }, Qt::QueuedConnection);
  });
}

void TFHistory::Restore_Ended(Result<Restore_Outcome> done) {
  Set_Busy(false);
  // Queueing this call was the worker's last act, so the join hardly waits.
  if (Worker_.joinable()) Worker_.join();
  // A copy, so the name stays the same through the signal and through Show_Record, which assigns
  // Name_ again.
  const std::string name = Name_;
  if (done.Ok()) {
    // The record is read again after a success and after a failure. With at_restore left out, the
    // newest attempt is chosen again.
    emit Restored(name);
    (void)Show_Record(name, Dir_Project_);
    const Restore_Outcome& r = done.Value();
    Show_Information(this, Message_Text(Msg_Restore_Done, {Printable(name), Printable(r.From)}) + Change_Lines(r) + "\n" +
                               Message_Text(1809, {Printable(r.Kept)}));
    return;
  }
  Show_Error(this, Text_Of(done));
  (void)Show_Record(name, Dir_Project_);
}
