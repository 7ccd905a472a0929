/*
 * Reads a sheet of configurations, shows what applying it would change or why it is refused, and
 * writes it on request. Check_File reads and parses the file, then has Worker_ check the rows;
 * Checked stores the result in Report_, Missing_ and Writable_. Btn_ApplyClick starts a second job
 * that checks the same Plan_ again under the program folder's lock, writes the rows, removes the
 * configurations agreed on and reports to Rows_Applied. Jobs work on copies and reach the widgets
 * through queued calls, while Stop_ carries a stop request to the apply job. Set_Busy derives the
 * buttons from these members, so it has to run after they change.
 */
#include "ui/site/UImport_Sheet.h"

#include <algorithm>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lang/Message_Text.h"
#include "core/program/Projects.h"
#include "core/system/File_Read.h"
#include "core/system/Paths.h"
#include "core/text/Str_Util.h"
#include "ui/common/Message_Box.h"
#include "ui/common/Ui_Text.h"
#include "ui/common/Widgets.h"
#include "ui/common/Window_Look.h"
#include "ui/shell/UComon.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(Printable(s)); }

// A text of several lines, each shown printable.
QString Q_Lines(const std::string& s) {
  // Split first, so that the line breaks themselves do not pass through Printable.
  QStringList lines;
  for (const QString& line : QString::fromStdString(s).split(QLatin1Char('\n'))) lines.push_back(Q(line.toStdString()));
  return lines.join(QLatin1Char('\n'));
}

// The table's columns: the sheet's row number, the sheet's own columns, what the check says.
constexpr int Row_Column = 0;

// Names in the sheet's quoting, parted by commas.
std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  // The opening quote comes with the separator: the names A and B become "A", "B", and no names
  // give an empty text.
  for (const std::string& n : names) list += (list.empty() ? "\"" : ", \"") + Printable(n) + "\"";
  return list;
}

}  // namespace

TFImport_Sheet::TFImport_Sheet(QWidget* parent) : QDialog(parent) {
  Set_Dialog_Frame(this, "FImport_Sheet");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  L_File = new QLabel(this);
  L_File->setObjectName(QStringLiteral("L_File"));
  L_File->setTextFormat(Qt::PlainText);
  Btn_Choose = new QPushButton(this);
  Btn_Choose->setObjectName(QStringLiteral("Btn_Choose"));
  connect(Btn_Choose, &QPushButton::clicked, this, &TFImport_Sheet::Btn_ChooseClick);
  Model = new QStandardItemModel(this);
  TV_Sheet = new QTableView(this);
  Set_Read_Only_Table(TV_Sheet, "TV_Sheet", Model, QAbstractItemView::SelectItems);
  TV_Sheet->verticalHeader()->hide();
  L_File->setBuddy(TV_Sheet);
  L_Status = new QLabel(this);
  L_Status->setObjectName(QStringLiteral("L_Status"));
  L_Status->setTextFormat(Qt::PlainText);
  L_Status->setWordWrap(true);
  // Lets the user select and copy the message, which may hold a path or a list of names.
  L_Status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  PB_Progress = new QProgressBar(this);
  PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
  PB_Progress->hide();
  CB_Remove_Missing = new QCheckBox(this);
  CB_Remove_Missing->setObjectName(QStringLiteral("CB_Remove_Missing"));
  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter from pressing one of these buttons, as buttons in a QDialog are auto-default.
    b->setAutoDefault(false);
    return b;
  };
  Btn_Apply = button("Btn_Apply");
  Btn_Stop = button("Btn_Stop");
  Btn_Close = button("Btn_Close");
  connect(Btn_Apply, &QPushButton::clicked, this, &TFImport_Sheet::Btn_ApplyClick);
  // Only raises the flag that the apply job hands to Apply_Plan. Busy_ is cleared later, when the
  // job's result arrives.
  connect(Btn_Stop, &QPushButton::clicked, this, [this] { Stop_->store(true); });
  // Goes through reject, so Close keeps the same rule as Escape and the window's own close button.
  connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);

  auto* file_row = new QHBoxLayout;
  file_row->addWidget(L_File, 1);
  file_row->addWidget(Btn_Choose);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CB_Remove_Missing);
  buttons->addStretch(1);
  for (QPushButton* b : {Btn_Apply, Btn_Stop, Btn_Close}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(file_row);
  layout->addWidget(TV_Sheet, 1);
  layout->addWidget(L_Status);
  layout->addWidget(PB_Progress);
  layout->addLayout(buttons);
  Resize_To_Fit(this, QSize(900, 420));
  Set_Busy(false);
  Set_Lang();
}

TFImport_Sheet::~TFImport_Sheet() {
  // An apply running ends after the rows being written; it holds no pointer into the window then.
  Stop_->store(true);
  if (Worker_.joinable()) Worker_.join();
}

void TFImport_Sheet::Set_Lang() {
  setWindowTitle(Lang_Q(883));
  Set_Texts({{Btn_Choose, 885, 886},
             {TV_Sheet, No_Entry, No_Entry, 883},
             {Btn_Apply, 887, 888},
             {Btn_Stop, 889, 890},
             {Btn_Close, 1352}});
  L_File->setText(File_.empty() ? Lang_Q(886) : Q_From_Path(File_));
  CB_Remove_Missing->setText(Q(Message_Text(896, {std::to_string(Missing_.size())})));
  // The rows hold translated words and have to be built again. During a job they are left alone,
  // as Show_Rows would replace the progress text.
  if (!Busy_ && !Report_.Targets.empty()) Show_Rows();
}

void TFImport_Sheet::reject() {
  // Closing waits for nothing: a running apply is asked to stop and the window stays until it has.
  if (Busy_) {
    Stop_->store(true);
    return;
  }
  QDialog::reject();
}

void TFImport_Sheet::Set_Busy(bool busy) {
  Busy_ = busy;
  Btn_Choose->setEnabled(!busy);
  Btn_Stop->setEnabled(busy);
  Btn_Close->setEnabled(!busy);
  // Apply needs a listed sheet without refusals, folders that can be written, at least one target
  // and no outcome yet. Once Done_ holds outcomes, only a new Check_File makes the sheet
  // applicable again.
  const bool can_apply = !busy && !File_.empty() && Report_.Listing.Ok() && Report_.Refusals.empty() && Writable_.Ok() &&
                         !Report_.Targets.empty() && Done_.empty();
  Btn_Apply->setEnabled(can_apply);
  CB_Remove_Missing->setEnabled(can_apply && !Missing_.empty());
  // A tick must not outlive the list it was set for.
  if (Missing_.empty()) CB_Remove_Missing->setChecked(false);
  PB_Progress->setVisible(busy);
}

// Starts a job on the worker after joining the last one, since assigning to a joinable thread
// would end the program. Each job has to finish by queueing a call that clears Busy_, or the
// window stays locked.
void TFImport_Sheet::Run(std::function<void()> job) {
  if (Worker_.joinable()) Worker_.join();  // the last one, which has ended
  // Cleared before the thread starts, so a stop asked of the last job does not carry over to this
  // one.
  Stop_->store(false);
  Set_Busy(true);
  Worker_ = std::thread(std::move(job));
}

void TFImport_Sheet::Show_Progress(int entry, size_t done, size_t total) {
  // The bar takes int, so a larger total is cut to 1u << 30, which is 1073741824 and fits. A total
  // of 0 gives the range 0 to 0, which Qt shows as a busy bar.
  PB_Progress->setRange(0, static_cast<int>(std::min<size_t>(total, 1u << 30)));
  PB_Progress->setValue(static_cast<int>(std::min(done, total)));
  L_Status->setText(Q_Lines(Message_Text(entry, {std::to_string(done), std::to_string(total)})));
}

void TFImport_Sheet::Btn_ChooseClick() {
  const QString chosen = Messages().Open_File_Name(this, QString(), Lang_Q(893));
  // A cancelled dialog gives an empty name and leaves the present sheet as it is.
  if (!chosen.isEmpty()) Check_File(Path_From_Q(chosen));
}

void TFImport_Sheet::Check_File(const std::string& file) {
  if (Busy_) return;
  // Everything known of the last sheet is dropped before the new file is read, so a failure below
  // cannot leave old rows open to Apply.
  File_ = file;
  Plan_ = Plan();
  Report_ = Plan_Check_Report();
  Missing_.clear();
  Writable_ = Result<>::Success();
  Done_.clear();
  Model->clear();
  Set_Lang();
  // Storing the failure as the listing's own result is what keeps Apply off in Set_Busy, so it is
  // set before that call.
  auto refuse = [this](const Outcome& why) {
    L_Status->setText(Q_Lines(Text_Of(Message::Joined("%1: %2", {File_, why.Why()}))));
    Report_.Listing = Result<>::Failure_Of(why);
    Set_Busy(false);
  };
  const Result<std::string> read = Read_Bounded_File(To_Path(file), Plan_File_Limit);
  if (!read.Ok()) return refuse(read);
  Result<Plan> parsed = Parse_Plan(read.Value());
  if (!parsed.Ok()) return refuse(parsed);
  Plan_ = std::move(parsed.Value());
  // The check reads every configuration the sheet names: on the worker, which writes nothing.
  Comon_State st = Comon;
  // The job gets copies of the state and the plan; it uses the window only as the target of queued
  // calls.
  Run([this, st = std::move(st), plan = Plan_] {
    Plan_Check_Report report = Check_Plan_Rows(plan, st, [this](size_t done, size_t total) {
      // Calls queued from one thread to one object run in the order sent, so the last progress
      // text comes before Checked and is replaced by its result.
      QMetaObject::invokeMethod(this, [this, done, total] { Show_Progress(909, done, total); }, Qt::QueuedConnection);
    });
    std::vector<std::string> missing;
    Result<> writable = Result<>::Success();
    // Worked out only for a sheet without refusals. Otherwise the missing list stays empty and no
    // removal is offered.
    if (report.Listing.Ok() && report.Refusals.empty()) {
      // When the configurations cannot be listed, none counts as missing.
      missing = Not_In_Plan(report.Targets, st).Value_Or({});
      writable = Check_Plan_Writable(report.Targets, st, {}, true);
    }
    QMetaObject::invokeMethod(
        this,
        [this, report = std::move(report), missing = std::move(missing), writable = std::move(writable)]() mutable {
          Checked(std::move(report), std::move(missing), std::move(writable));
        },
        Qt::QueuedConnection);
  });
}

void TFImport_Sheet::Checked(Plan_Check_Report report, std::vector<std::string> missing, Result<> writable) {
  Report_ = std::move(report);
  Missing_ = std::move(missing);
  Writable_ = std::move(writable);
  // Removal has to be ticked anew for each sheet checked.
  CB_Remove_Missing->setChecked(false);
  Set_Busy(false);
  Set_Lang();
  // Set_Lang has already drawn the rows when there are targets. This call covers a report without
  // any, whose refusal still has to be shown.
  Show_Rows();
  TV_Sheet->resizeColumnsToContents();
}

// Builds the whole table again from Plan_, Report_, Writable_ and Done_, then writes the summary
// below it, unless the outcome of an apply stands there.
void TFImport_Sheet::Show_Rows() {
  // The sheet's own columns, in its order.
  std::vector<Plan_Column> columns;
  for (int c = 0; c < Plan_Columns; ++c)
    if (Plan_.Has[c]) columns.push_back(static_cast<Plan_Column>(c));
  // With four columns in the sheet, the row number is column 0, the sheet's are 1 to 4, the
  // check's is 5, and the model gets six.
  const int check_column = static_cast<int>(columns.size()) + 1;
  Model->clear();
  Model->setColumnCount(check_column + 1);
  Model->setHeaderData(Row_Column, Qt::Horizontal, Lang_Q(891));
  for (size_t k = 0; k < columns.size(); ++k)
    Model->setHeaderData(static_cast<int>(k) + 1, Qt::Horizontal, QString::fromLatin1(Plan_Column_Name(columns[k])));
  Model->setHeaderData(check_column, Qt::Horizontal, Lang_Q(892));
  const QIcon refused_icon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  // Targets are matched to rows by index, which holds only when there is one for each row.
  const bool checked = Report_.Listing.Ok() && Report_.Targets.size() == Plan_.Rows.size();
  std::string writable_row;  // the row a folder that takes no file belongs to
  // A refusal of the form Msg_Row has the row's number as its first argument and the reason as its
  // last. That row is marked below; any other refusal goes into the status text.
  if (!Writable_.Ok() && Writable_.Why().Entry() == Msg_Row && !Writable_.Why().Args().empty())
    writable_row = Writable_.Why().Args()[0].Text();
  for (size_t i = 0; i < Plan_.Rows.size(); ++i) {
    const Plan_Row& row = Plan_.Rows[i];
    QList<QStandardItem*> items;
    // Every column gets an item, even an empty one, so the indexes used below exist.
    for (int c = 0; c <= check_column; ++c) items.push_back(new QStandardItem);
    items[Row_Column]->setText(QString::number(row.Number));
    for (size_t k = 0; k < columns.size(); ++k) items[static_cast<int>(k) + 1]->setText(Q(row.Cells[static_cast<int>(columns[k])]));
    std::vector<std::string> says;
    if (checked) {
      const Plan_Target& t = Report_.Targets[i];
      if (!t.Exists) says.push_back(Message_Text(Msg_Plan_New));
      if (!t.Rename_To.empty()) says.push_back(Message_Text(Msg_Plan_Renamed, {t.Rename_To}));
      std::string changed;
      // A changed cell shows what it was and what it becomes.
      for (const Sheet_Change& change : Sheet_Changes(t.Before, t.Selection_Before, t.After, t.Selection_After)) {
        const auto at = std::find(columns.begin(), columns.end(), change.Column);
        // A changed column the sheet lacks has no cell to show it, and a new configuration has no
        // earlier value. The column's name is still collected below.
        if (at != columns.end() && t.Exists)
          items[static_cast<int>(at - columns.begin()) + 1]->setText(Q(change.From + " -> " + change.To));
        changed += (changed.empty() ? "" : ", ") + std::string(Plan_Column_Name(change.Column));
      }
      if (t.Exists && !changed.empty()) says.push_back(Message_Text(898, {changed}));
      if (!t.Renamed_From.empty()) says.push_back(Message_Text(Row_Status_Entry(Row_Status::Already_Renamed)));
      // Said only when nothing above was, so it has to come before the outcome of an apply is
      // added.
      if (t.Exists && says.empty()) says.push_back(Message_Text(904));
      // Done_ is empty until an apply has run, so a sheet that was only checked shows no outcome.
      if (i < Done_.size()) {
        const Row_Outcome& d = Done_[i];
        // A row that was not reached comes first, as its error and status say nothing about it;
        // then a failed one, then the status of one that went through.
        says.push_back(!d.Ran         ? Message_Text(905)
                       : !d.Error.Ok() ? Text_Of(d.Error)
                                       : Message_Text(Row_Status_Entry(Status_Of(t, d))));
      }
    }
    for (const Plan_Refusal& r : Report_.Refusals) {
      // Refusals name the sheet's own row number, not the index i.
      if (r.Row != row.Number) continue;
      const auto at = std::find(columns.begin(), columns.end(), r.Column);
      // A refusal about a column the sheet does not have is marked in the check column instead.
      QStandardItem* cell = at != columns.end() ? items[static_cast<int>(at - columns.begin()) + 1] : items[check_column];
      const QString why = Q_Lines(Text_Of(r.Why));
      cell->setIcon(refused_icon);
      cell->setToolTip(why);
      // Gives a screen reader the reason that the icon and tool tip show to the eye.
      cell->setData(why, Qt::AccessibleDescriptionRole);
      says.push_back(Text_Of(Message(Msg_Row_Column, {std::to_string(r.Row), Plan_Column_Name(r.Column), r.Why})));
    }
    if (!writable_row.empty() && writable_row == std::to_string(row.Number)) {
      items[check_column]->setIcon(refused_icon);
      says.push_back(Text_Of(Writable_.Why().Args().back()));
    }
    std::string said;
    for (const std::string& s : says) said += (said.empty() ? "" : "; ") + s;
    items[check_column]->setText(Q_Lines(said));
    items[check_column]->setToolTip(Q_Lines(said));
    // The model takes ownership of the items here.
    Model->appendRow(items);
  }
  if (!Report_.Listing.Ok() && Plan_.Rows.empty() && File_.empty()) return;
  if (!Report_.Listing.Ok()) {
    L_Status->setText(Q_Lines(Text_Of(Message::Joined("%1: %2", {File_, Report_.Listing.Why()}))));
    return;
  }
  if (!Done_.empty()) return;  // the apply's outcome stays said
  // A folder that cannot be written counts as one more refusal: two refused cells and such a
  // folder make 3.
  const size_t refused = Report_.Refusals.size() + (Writable_.Ok() ? 0 : 1);
  if (refused > 0) {
    std::string text = Message_Text(894, {File_, std::to_string(Plan_.Rows.size()), std::to_string(refused)});
    // A refusal the table cannot place (a folder, the whole sheet) is said here.
    for (const Plan_Refusal& r : Report_.Refusals)
      if (r.Row == 0) text += "\n" + Text_Of(r.Why);
    // Said here only when no row could be named for it; otherwise the table already shows it.
    if (!Writable_.Ok() && writable_row.empty()) text += "\n" + Text_Of(Writable_);
    L_Status->setText(Q_Lines(text));
    return;
  }
  const size_t changing = static_cast<size_t>(
      std::count_if(Report_.Targets.begin(), Report_.Targets.end(), [](const Plan_Target& t) { return t.Changes_Anything(); }));
  L_Status->setText(Q_Lines(Message_Text(895, {File_, std::to_string(Plan_.Rows.size()), std::to_string(changing)})));
}

void TFImport_Sheet::Btn_ApplyClick() {
  if (Busy_ || !Btn_Apply->isEnabled()) return;
  // Stays empty when the box is not ticked, and the job then removes nothing.
  std::vector<std::string> remove;
  if (CB_Remove_Missing->isChecked() && !Missing_.empty()) {
    // What goes is named before it goes; No leaves the sheet unapplied.
    std::string question = Message_Text(897, {std::to_string(Missing_.size()), Removed_Folder(Comon), Listed(Missing_)});
    // Configurations that have loaded images are named a second time, so the user knows these are
    // among those to go.
    if (const std::vector<std::string> loaded = With_Loaded_Images(Comon, Missing_); !loaded.empty())
      question += "\n" + Message_Text(Msg_Plan_Loaded_Among, {Listed(loaded)});
    if (Ask_Question(this, question, Msg_Buttons::Yes_No, Msg_Answer::No) != Msg_Answer::Yes)
      return;
    remove = Missing_;
  }
  Comon_State st = Comon;
  // The job holds its own copy of the pointer to the stop flag, which keeps the flag alive while
  // Apply_Plan reads it.
  Run([this, st = std::move(st), plan = Plan_, remove = std::move(remove), stop = Stop_] {
    std::vector<Row_Outcome> done;
    std::vector<std::string> removed;
    // Moves done and removed out of the job, so it may be called once only and as the last step;
    // every early exit returns with it. Before Apply_Plan has run, done is empty, which
    // Rows_Applied takes to mean that nothing was written.
    auto finish = [&](Result<> failure) {
      QMetaObject::invokeMethod(
          this,
          [this, done = std::move(done), removed = std::move(removed), failure = std::move(failure)]() mutable {
            Rows_Applied(std::move(done), std::move(removed), std::move(failure));
          },
          Qt::QueuedConnection);
    };
    // The program folder alone from the check to the last row, as the files may have changed since the dry run.
    File_Lock lock;
    if (Result<> locked = Lock_Program_Folder(st, lock, 0); !locked.Ok()) return finish(locked);
    const Result<std::vector<Plan_Target>> checked = Check_Plan(plan, st);
    // Wraps the reason in message 908 but keeps the kind of the failure.
    if (!checked.Ok()) return finish(Result<>::Failure(Message(908, {checked.Why()}), checked.Kind()));
    if (Result<> writable = Check_Plan_Writable(checked.Value(), st, {}); !writable.Ok()) return finish(writable);
    // From here on files may have changed, so a later failure arrives together with the outcomes
    // of the rows.
    done = Apply_Plan(
        checked.Value(), st, {},
        [this](size_t d, size_t total) {
          QMetaObject::invokeMethod(this, [this, d, total] { Show_Progress(899, d, total); }, Qt::QueuedConnection);
        },
        0, stop.get());
    const bool all = std::all_of(done.begin(), done.end(), [](const Row_Outcome& d) { return d.Ran && d.Error.Ok(); });
    // Only once every row went through: what the sheet does not name goes out of the listing.
    if (all && !stop->load()) {
      // Listed again, as the folder may have changed since the question. If A and B were agreed on
      // and B is no longer listed, only A goes; a C that has appeared since is not in remove and
      // stays.
      const std::vector<std::string> still = Not_In_Plan(checked.Value(), st).Value_Or({});
      for (const std::string& name : remove) {
        if (std::find(still.begin(), still.end(), name) == still.end()) continue;
        const Result<std::string> moved = Remove_Configuration(st, name);
        // The first failure ends the removal; the names already moved are still reported.
        if (!moved.Ok()) return finish(Result<>::Failure_Of(moved));
        removed.push_back(name);
      }
    }
    finish(Result<>::Success());
  });
}

void TFImport_Sheet::Rows_Applied(std::vector<Row_Outcome> done, std::vector<std::string> removed, Result<> failure) {
  Done_ = std::move(done);
  if (Done_.empty() && !failure.Ok()) {
    // Nothing was written: the sheet can be checked again.
    Set_Busy(false);
    L_Status->setText(Q_Lines(Text_Of(failure)));
    return;
  }
  // Done_ is set by now, so this turns Apply off, and Show_Rows adds the outcomes but leaves the
  // status text to the lines below.
  Set_Busy(false);
  Show_Rows();
  std::vector<std::string> not_done;
  size_t written = 0, unchanged = 0;
  // Outcomes and targets are paired by index; the double bound keeps to the part both have.
  for (size_t i = 0; i < Done_.size() && i < Report_.Targets.size(); ++i) {
    if (!Done_[i].Ran || !Done_[i].Error.Ok()) not_done.push_back(Report_.Targets[i].Name);
    else if (Done_[i].Wrote) ++written;
    else ++unchanged;
  }
  std::string text;
  if (not_done.empty()) {
    text = Message_Text(906, {std::to_string(written), std::to_string(unchanged)});
    if (!removed.empty()) text += "\n" + Message_Text(910, {Listed(removed)});
  } else {
    // As the command line says it: what was applied, what not, and that applying again finishes it.
    if (Stop_->load()) text = Message_Text(907) + "\n";
    // With five rows of which one failed, this says that 4 of 5 were applied and names the one
    // that was not.
    text += Message_Text(Msg_Plan_Applied_Partly,
                         {std::to_string(Done_.size() - not_done.size()), std::to_string(Done_.size()), Listed(not_done)}) +
            "\n" + Message_Text(Msg_Plan_Apply_Again);
  }
  // A removal can fail after every row was written, so the failure is added to either text.
  if (!failure.Ok()) text += "\n" + Text_Of(failure);
  L_Status->setText(Q_Lines(text));
  // Sent after a partly applied sheet too, since some files may have changed; the early return
  // above sends nothing.
  emit Applied();
}
