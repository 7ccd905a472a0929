#include "ui/site/USite.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/fleet/Copy.h"
#include "core/fleet/Plan.h"
#include "core/fleet/Plan_Apply.h"
#include "core/system/Atomic_File.h"
#include "core/fleet/Site_Table.h"
#include "core/lang/Message_Text.h"
#include "core/program/Projects.h"
#include "core/system/Paths.h"
#include "ui/common/Message_Box.h"
#include "ui/common/Ui_Text.h"
#include "ui/common/Widgets.h"
#include "ui/common/Window_Look.h"
#include "ui/shell/UComon.h"
#include "ui/site/Site_Model.h"
#include "ui/site/UExport_Sheet.h"
#include "ui/site/UHistory.h"
#include "ui/site/UImport_Sheet.h"
#include "ui/site/Site_Reading.h"
#include "ui/site/UReport.h"
#include "ui/site/UUpdate_Many.h"
#include "ui/site/URestore.h"

TFSite* FSite = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The most configuration folders watched: the watcher's own list of them is searched whole for each one
// added, and the system's watches are few (8,192 a user on many systems).
constexpr size_t Watched_Most = 1000;

// A table of whole rows: Home and End go to the first and the last row, in the column the cursor is
// in (a plain table view goes to the first and the last column of the row, which changes nothing one
// can see, and a screen reader would then read another column than before).
class Row_Table_View : public QTableView {
 public:
  using QTableView::QTableView;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    if (action != MoveHome && action != MoveEnd) return QTableView::moveCursor(action, modifiers);
    const QModelIndex to = QTableView::moveCursor(action, modifiers | Qt::ControlModifier);
    const QModelIndex from = currentIndex();
    return to.isValid() && from.isValid() ? to.siblingAtColumn(from.column()) : to;
  }
};

}  // namespace

TFSite::TFSite(QWidget* parent) : Lazy_Dialog(parent) {
  setObjectName(QStringLiteral("FSite"));
  // A window of its own beside the main window, with the system's frame (it can be resized and maximised).
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  Apply_Window_Look(this);
  setModal(false);
  // As large as a table of a site wants, on a screen that holds it (at 200 % too).
  const QSize area = screen() ? screen()->availableGeometry().size() : QSize(1920, 1080);
  resize(QSize(960, 560).boundedTo(area * 9 / 10));
  setMinimumSize(QSize(480, 240).boundedTo(area / 2));
  Set_Lang();
}

TFSite::~TFSite() {
  // The reading stops before the window it hands its rows to goes.
  delete Reader;
}

void TFSite::Build() {
  Model = new Site_Model(this);
  Reader = new Site_Reading(
      this, [this](std::vector<Site_Row> rows, size_t done, size_t total) { Rows_Come(std::move(rows), done, total); },
      [this](const std::string& error) { Reading_Ended(error); });
  Filter = new Site_Filter(this);
  Filter->setSourceModel(Model);

  L_Filter = new QLabel(this);
  L_Filter->setObjectName(QStringLiteral("L_Filter"));
  E_Filter = new QLineEdit(this);
  E_Filter->setObjectName(QStringLiteral("E_Filter"));
  E_Filter->setClearButtonEnabled(true);
  L_Filter->setBuddy(E_Filter);
  connect(E_Filter, &QLineEdit::textChanged, this, [this](const QString& text) {
    Filter->Set_Filter(text.trimmed());
    Show_Summary();
  });

  TV_Site = new Row_Table_View(this);
  TV_Site->setObjectName(QStringLiteral("TV_Site"));
  TV_Site->setModel(Filter);
  TV_Site->setSortingEnabled(true);
  TV_Site->sortByColumn(Site_Model::Name, Qt::AscendingOrder);
  TV_Site->setSelectionBehavior(QAbstractItemView::SelectRows);
  TV_Site->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TV_Site->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TV_Site->setTabKeyNavigation(false);  // one Tab stop: the arrows move inside
  TV_Site->setWordWrap(false);
  TV_Site->setAlternatingRowColors(true);
  TV_Site->verticalHeader()->hide();
  TV_Site->horizontalHeader()->setStretchLastSection(true);
  TV_Site->horizontalHeader()->setSectionsMovable(true);
  TV_Site->installEventFilter(this);
  // The columns and the size as the user last left them; a layout that does not fit this table is ignored.
  Columns_Restored_ =
      TV_Site->horizontalHeader()->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(Comon.Site_Columns)));
  const QStringList size = QString::fromStdString(Comon.Site_Size).split(QLatin1Char('x'));
  if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0) {
    const QSize area = screen() ? screen()->availableGeometry().size() : QSize(1920, 1080);
    resize(QSize(size[0].toInt(), size[1].toInt()).boundedTo(area).expandedTo(minimumSize()));
  }
  connect(TV_Site, &QAbstractItemView::doubleClicked, this, &TFSite::Btn_OpenClick);
  connect(TV_Site->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFSite::Selection_Changed);

  L_Summary = new QLabel(this);
  L_Summary->setObjectName(QStringLiteral("L_Summary"));
  L_Summary->setTextFormat(Qt::PlainText);

  auto button = [this](const char* name, auto click) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);  // Enter in the table opens; it presses no button
    connect(b, &QPushButton::clicked, this, click);
    return b;
  };
  Btn_Open = button("Btn_Open", &TFSite::Btn_OpenClick);
  Btn_Prm_Gen = button("Btn_Prm_Gen", &TFSite::Btn_Prm_GenClick);
  Btn_DALI_Access = button("Btn_DALI_Access", &TFSite::Btn_DALI_AccessClick);
  Btn_History = button("Btn_History", &TFSite::Btn_HistoryClick);
  Btn_Copy = button("Btn_Copy", &TFSite::Btn_CopyClick);
  Btn_Rename = button("Btn_Rename", &TFSite::Btn_RenameClick);
  Btn_Remove = button("Btn_Remove", &TFSite::Btn_RemoveClick);
  Btn_Export = button("Btn_Export", &TFSite::Btn_ExportClick);
  Btn_Close = button("Btn_Close", &QDialog::reject);
  FHistory = new TFHistory(this);
  // Jobs on the site as a whole: a button, the table's context menu and a shortcut, one action each.
  auto job = [this](const char* name, QKeySequence keys, auto run) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, run);
    TV_Site->addAction(action);
    addAction(action);
    return action;
  };
  TV_Site->setContextMenuPolicy(Qt::ActionsContextMenu);
  QAction* import = job("A_Import", QKeySequence(Qt::CTRL | Qt::Key_I), &TFSite::Btn_ImportClick);
  Btn_Import = button("Btn_Import", [import] { import->trigger(); });
  QAction* report = job("A_Report", QKeySequence::Print, &TFSite::Btn_ReportClick);
  Btn_Report = button("Btn_Report", [report] { report->trigger(); });
  QAction* build = job("A_Build", QKeySequence(Qt::CTRL | Qt::Key_B), &TFSite::Btn_BuildClick);
  Btn_Build = button("Btn_Build", [build] { build->trigger(); });
  QAction* update = job("A_Update", QKeySequence(Qt::CTRL | Qt::Key_U), &TFSite::Btn_UpdateClick);
  Btn_Update = button("Btn_Update", [update] { update->trigger(); });
  connect(FHistory, &TFHistory::Restored, this, [this](const std::string& name) { Refresh_Choosing({name}); });
  FRestore_Removed = new TFRestore_Removed(this);
  connect(FRestore_Removed, &TFRestore_Removed::Brought_Back, this, [this](const std::string& name) { Refresh_Choosing({name}); });
  A_Restore_Loaded = job("A_Restore_Loaded", {}, [this] { Show_History(true); });
  A_Restore_Removed = job("A_Restore_Removed", {}, &TFSite::Restore_RemovedClick);
  Btn_Restore = new QPushButton(this);
  Btn_Restore->setObjectName(QStringLiteral("Btn_Restore"));
  Btn_Restore->setAutoDefault(false);
  auto* restore = new QMenu(Btn_Restore);
  restore->addAction(A_Restore_Loaded);
  restore->addAction(A_Restore_Removed);
  Btn_Restore->setMenu(restore);

  auto* filter_row = new QHBoxLayout;
  filter_row->addWidget(L_Filter);
  filter_row->addWidget(E_Filter, 1);
  // Two rows of buttons, so that each keeps its whole caption where the window is narrow (at 200 %):
  // the jobs on a converter, then those on the site and Close.
  auto* buttons = new QVBoxLayout;
  auto* jobs_row = new QHBoxLayout;
  for (QPushButton* b : {Btn_Open, Btn_Prm_Gen, Btn_DALI_Access, Btn_Build, Btn_Update, Btn_History}) jobs_row->addWidget(b);
  jobs_row->addStretch(1);
  auto* site_row = new QHBoxLayout;
  for (QPushButton* b : {Btn_Copy, Btn_Rename, Btn_Remove, Btn_Restore, Btn_Import, Btn_Report}) site_row->addWidget(b);
  site_row->addStretch(1);
  site_row->addWidget(Btn_Export);
  site_row->addWidget(Btn_Close);
  buttons->addLayout(jobs_row);
  buttons->addLayout(site_row);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filter_row);
  layout->addWidget(TV_Site, 1);
  layout->addWidget(L_Summary);
  layout->addLayout(buttons);
  // Tab goes as one reads: the filter, the table, then the buttons row by row.
  QWidget* reading_order[] = {E_Filter, TV_Site, Btn_Open, Btn_Prm_Gen, Btn_DALI_Access, Btn_Build, Btn_Update, Btn_History,
                              Btn_Copy, Btn_Rename, Btn_Remove, Btn_Restore, Btn_Import, Btn_Report, Btn_Export, Btn_Close};
  for (size_t k = 1; k < std::size(reading_order); ++k) setTabOrder(reading_order[k - 1], reading_order[k]);

  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    E_Filter->setFocus(Qt::ShortcutFocusReason);
    E_Filter->selectAll();
  });

  Watcher = new QFileSystemWatcher(this);
  Refresh_Timer = new QTimer(this);
  Refresh_Timer->setObjectName(QStringLiteral("Refresh_Timer"));
  Refresh_Timer->setSingleShot(true);
  Refresh_Timer->setInterval(200);
  connect(Refresh_Timer, &QTimer::timeout, this, &TFSite::Refresh);
  connect(Watcher, &QFileSystemWatcher::directoryChanged, Refresh_Timer, qOverload<>(&QTimer::start));

  Set_Lang();
  Selection_Changed();
}

void TFSite::Set_Lang() {
  setWindowTitle(Lang_Q(1320));
  if (!Is_Built()) return;
  Set_Texts({
      {L_Filter, 1322},
      {E_Filter, No_Entry, 1321, 1360},
      {TV_Site, No_Entry, No_Entry, 1323},
      {Btn_Open, 1340, 1341},
      {Btn_Prm_Gen, 20, 1356},
      {Btn_DALI_Access, 21, 1357},
      {Btn_Build, 1381, 1382},
      {Btn_Update, 17, Selected_Names().size() > 1 ? 1383 : 1378},
      {Btn_History, 1342, 1343},
      {Btn_Copy, 1344, 1345},
      {Btn_Rename, 1346, 1347},
      {Btn_Remove, 1348, 1349},
      {Btn_Export, 1350, 1351},
      {Btn_Close, 1352, 1353},
      {Btn_Import, 883, 884},
      {Btn_Report, 911, 912},
      {Btn_Restore, 1817, 1818},
  });
  for (QAction* action : TV_Site->actions()) {
    if (action->objectName() == QLatin1String("A_Import")) action->setText(Lang_Q(883));
    if (action->objectName() == QLatin1String("A_Report")) action->setText(Lang_Q(911));
    if (action->objectName() == QLatin1String("A_Build")) action->setText(Lang_Q(1381));
    if (action->objectName() == QLatin1String("A_Update")) action->setText(Lang_Q(17));
    if (action == A_Restore_Loaded) action->setText(Lang_Q(1819));
    if (action == A_Restore_Removed) action->setText(Lang_Q(1810));
  }
  FHistory->Set_Lang();
  if (FImport_Sheet) FImport_Sheet->Set_Lang();
  if (FExport_Sheet) FExport_Sheet->Set_Lang();
  if (FReport) FReport->Set_Lang();
  if (FUpdate_Many) FUpdate_Many->Set_Lang();
  FRestore_Removed->Set_Lang();
  E_Filter->setPlaceholderText(Lang_Q(1321));
  // The filter's clear button, which a screen reader would otherwise call a button without a name.
  for (auto* clear : E_Filter->findChildren<QToolButton*>()) {
    clear->setAccessibleName(Lang_Q(1840));
    clear->setAccessibleDescription(Lang_Q(1841));
    clear->setToolTip(Lang_Q(1841));
  }
  Model->Language_Changed();
  Show_Summary();
}

void TFSite::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Refresh();
  TV_Site->setFocus(Qt::OtherFocusReason);
}

void TFSite::hideEvent(QHideEvent* event) {
  Keep_Layout();
  QDialog::hideEvent(event);
}

void TFSite::Keep_Layout() {
  if (!Is_Built()) return;
  Comon.Site_Columns = TV_Site->horizontalHeader()->saveState().toBase64().toStdString();
  Comon.Site_Size = std::to_string(width()) + "x" + std::to_string(height());
}

void TFSite::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Back from another program (or another engineer's window): what it changed is shown.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && Is_Built() && isVisible()) Refresh_Timer->start();
}

bool TFSite::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TV_Site && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      Btn_OpenClick();
      return true;
    }
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
      Btn_RenameClick();
      return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      Btn_RemoveClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFSite::Refresh() {
  Ensure_Built();
  Refresh_Timer->stop();
  if (Reading_) {
    Again_ = true;
    return;
  }
  Start_Reading();
}

void TFSite::Start_Reading() {
  Reading_ = true;
  Again_ = false;
  First_Reading_ = Model->Rows().empty();
  Model->Begin_Reading();
  Reader->Start(Comon.Dir_Projects);
}

void TFSite::Show_Progress(size_t done, size_t total) {
  L_Summary->setText(Q(Message_Text(1336, {std::to_string(done), std::to_string(total)})));
}

void TFSite::Rows_Come(std::vector<Site_Row> rows, size_t done, size_t total) {
  // Rows in place are replaced where they stand: what is chosen and where the table stands stay.
  Model->Reserve(total);
  Model->Put_Rows(std::move(rows));
  // A table seen for the first time fits its columns to its first rows' texts.
  if (!Columns_Restored_ && !Columns_Fitted_) TV_Site->resizeColumnsToContents();
  Columns_Fitted_ = true;
  Show_Progress(done, total);
}

void TFSite::Reading_Ended(const std::string& listing_error) {
  Model->End_Reading();
  Listing_Error_ = listing_error;

  // What a job chose; a table seen for the first time starts at the active configuration (or its first row).
  std::optional<std::vector<std::string>> again = std::move(Choose_After_);
  Choose_After_.reset();
  if (!again && First_Reading_ && Selected_Names().empty()) {
    again.emplace();
    const std::string active = Active_Configuration_Name(Comon);
    if (Model->Row_Of(active) >= 0) again->push_back(active);
    else if (Filter->rowCount() > 0) again->push_back(Model->Row(Filter->mapToSource(Filter->index(0, 0)).row()).Name);
  }
  if (again) Select_Names(*again);

  // Each configuration's folder too (its files are written by rename, which changes the folder), up to
  // Watched_Most of them: past that a larger site's edits show when the window is activated, and the
  // folder's own changes (a configuration added, removed or renamed) as they come.
  QSet<QString> folders{Q_From_Path(Comon.Dir_Projects)};
  if (Model->Rows().size() <= Watched_Most)
    for (const Site_Row& row : Model->Rows())
      if (row.Status.Kind() != Failure_Kind::Refused) folders.insert(Q_From_Path(Join_Path(Comon.Dir_Projects, row.Name)));
  QStringList gone, added;
  for (const QString& watched : Watcher->directories())
    if (!folders.remove(watched)) gone.push_back(watched);
  for (const QString& folder : folders) added.push_back(folder);
  if (!gone.isEmpty()) Watcher->removePaths(gone);
  if (!added.isEmpty()) Watcher->addPaths(added);

  Reading_ = false;
  Show_Summary();
  if (Again_) Start_Reading();
}

void TFSite::Show_Summary() {
  if (!Is_Built() || Reading_) return;
  if (!Listing_Error_.empty()) {
    L_Summary->setText(Q(Printable(Listing_Error_)));
    return;
  }
  size_t current = 0, changed = 0, never = 0, failing = 0;
  for (const Site_Row& row : Model->Rows()) {
    current += row.State.Kind == State_Kind::Current;
    changed += row.State.Kind == State_Kind::Changed_Since_Loaded;
    never += row.State.Kind == State_Kind::Never_Loaded;
    failing += Failing(row.State.Kind);
  }
  L_Summary->setText(Q(Message_Text(1335, {std::to_string(Model->rowCount()), std::to_string(Filter->rowCount()),
                                           std::to_string(current), std::to_string(changed), std::to_string(never),
                                           std::to_string(failing)})));
}

std::vector<std::string> TFSite::Selected_Names() const {
  std::vector<std::string> names;
  if (!Is_Built()) return names;
  for (int r = 0; r < Filter->rowCount(); ++r)
    if (TV_Site->selectionModel()->isRowSelected(r, {}))
      names.push_back(Model->Row(Filter->mapToSource(Filter->index(r, 0)).row()).Name);
  return names;
}

void TFSite::Select_Names(const std::vector<std::string>& names) {
  Ensure_Built();
  QItemSelection selection;
  QModelIndex first;
  for (const std::string& name : names) {
    const int source = Model->Row_Of(name);
    if (source < 0) continue;
    const QModelIndex at = Filter->mapFromSource(Model->index(source, 0));
    if (!at.isValid()) continue;  // filtered out
    if (!first.isValid()) first = at;
    selection.select(at, at.siblingAtColumn(Site_Model::Column_Count - 1));
  }
  QItemSelectionModel* model = TV_Site->selectionModel();
  model->clearSelection();
  if (first.isValid()) model->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  model->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TFSite::Selection_Changed() {
  const size_t chosen = Selected_Names().size();
  for (QPushButton* b : {Btn_Open, Btn_Prm_Gen, Btn_DALI_Access, Btn_History, Btn_Copy, Btn_Rename})
    b->setEnabled(chosen == 1);
  Btn_Build->setEnabled(chosen > 0);
  Btn_Update->setEnabled(chosen > 0);
  Btn_Update->setToolTip(Lang_Q(chosen > 1 ? 1383 : 1378));
  Btn_Remove->setEnabled(chosen > 0);
  Btn_Report->setEnabled(chosen > 0);
  A_Restore_Loaded->setEnabled(chosen == 1);
}

std::string TFSite::Single_Name() {
  const std::vector<std::string> names = Selected_Names();
  if (names.size() == 1) return names[0];
  Show_Information(this, Message_Text(1359));
  return {};
}

void TFSite::Btn_OpenClick() {
  if (const std::string name = Single_Name(); !name.empty()) emit Open_Requested(name);
}

void TFSite::Btn_Prm_GenClick() {
  if (const std::string name = Single_Name(); !name.empty()) emit Parameters_Requested(name);
}

void TFSite::Btn_DALI_AccessClick() {
  if (const std::string name = Single_Name(); !name.empty()) emit DALI_Requested(name);
}

void TFSite::Btn_UpdateClick() {
  const std::vector<std::string> names = Selected_Names();
  if (names.size() > 1) return Open_Update_Many(false, names);
  if (const std::string name = Single_Name(); !name.empty()) emit Update_Requested(name);
}

void TFSite::Btn_BuildClick() {
  if (const std::vector<std::string> names = Selected_Names(); !names.empty()) Open_Update_Many(true, names);
}

void TFSite::Open_Update_Many(bool build, const std::vector<std::string>& names) {
  if (!FUpdate_Many) {
    FUpdate_Many = new TFUpdate_Many(this);
    // Each converter's line shown in the table as soon as it ended: its state, its last update.
    connect(FUpdate_Many, &TFUpdate_Many::Converter_Ended, Refresh_Timer, qOverload<>(&QTimer::start));
  }
  FUpdate_Many->Prepare(build ? TFUpdate_Many::Job::Build : TFUpdate_Many::Job::Update, names);
  FUpdate_Many->show();
  FUpdate_Many->raise();
  FUpdate_Many->activateWindow();
}

void TFSite::Btn_HistoryClick() { Show_History(false); }

void TFSite::Show_History(bool at_restore) {
  const std::string name = Single_Name();
  if (name.empty()) return;
  // Never read through a folder that another user made a link.
  if (const Message refused = Configuration_Refusal(Comon, name); !refused.Empty()) {
    Show_Error(this, Text_Of(refused));
    return;
  }
  if (FHistory->Show_Record(name, Join_Path(Comon.Dir_Projects, name), at_restore)) FHistory->exec();
}

void TFSite::Restore_RemovedClick() {
  if (FRestore_Removed->Show_Removed()) FRestore_Removed->exec();
}

void TFSite::Refresh_Choosing(const std::vector<std::string>& names) {
  Choose_After_ = names;
  Refresh();
}

void TFSite::Btn_CopyClick() {
  const std::string from = Single_Name();
  if (from.empty()) return;
  const std::optional<QString> typed =
      Messages().Ask_Text(this, Q(Printable(Message_Text(1372, {from}))), Q(Printable(from)));
  if (!typed) return;
  const std::string to = typed->trimmed().toStdString();
  // The copy leaves its own state with the new one active; the main window's stays as it is.
  Comon_State st;
  st.Dir_Projects = Comon.Dir_Projects;
  const Result<std::string> copied = Copy_Configuration(st, from, to, {}, 0);
  if (Shown_If_Failed(this, copied)) return;
  Refresh_Choosing({to});
}

void TFSite::Btn_RenameClick() {
  const std::string from = Single_Name();
  if (from.empty()) return;
  const std::optional<QString> typed =
      Messages().Ask_Text(this, Q(Printable(Message_Text(1373, {from}))), Q(Printable(from)));
  if (!typed) return;
  const std::string to = typed->trimmed().toStdString();
  if (to == from) return;
  if (Shown_If_Failed(this, Rename_Project(Comon, from, to, 0))) return;
  emit Renamed(from, to);
  Refresh_Choosing({to});
}

void TFSite::Btn_RemoveClick() {
  const std::vector<std::string> names = Selected_Names();
  if (names.empty()) return;
  std::string listed;
  for (const std::string& name : names) listed += (listed.empty() ? "\"" : ", \"") + Printable(name) + "\"";
  if (Ask_Question(this, Message_Text(1374, {listed, Removed_Folder(Comon)}), Msg_Buttons::Yes_No, Msg_Answer::No) !=
      Msg_Answer::Yes)
    return;
  // Nobody writes a configuration while they go; each goes whole or stays.
  File_Lock lock;
  if (Shown_If_Failed(this, Lock_Program_Folder(Comon, lock, 0))) return;
  std::vector<std::string> gone;
  for (const std::string& name : names) {
    const Message refused = Configuration_Refusal(Comon, name);
    const Result<std::string> moved = refused.Empty() ? Remove_Configuration(Comon, name)
                                                       : Result<std::string>::Failure(refused, Failure_Kind::Refused);
    if (!moved.Ok()) {
      lock.Release();
      emit Removed(gone);
      Refresh_Choosing({});
      Show_Error(this, Text_Of(moved));
      return;
    }
    gone.push_back(name);
  }
  lock.Release();
  emit Removed(gone);
  Refresh_Choosing({});
}

void TFSite::Btn_ImportClick() {
  if (!FImport_Sheet) {
    FImport_Sheet = new TFImport_Sheet(this);
    connect(FImport_Sheet, &TFImport_Sheet::Applied, this, &TFSite::Refresh);
  }
  FImport_Sheet->show();
  FImport_Sheet->raise();
  FImport_Sheet->activateWindow();
}

void TFSite::Btn_ExportClick() {
  // The rows chosen, or every row shown; in the table's order.
  std::vector<std::string> names = Selected_Names();
  if (names.empty())
    for (int r = 0; r < Filter->rowCount(); ++r) names.push_back(Model->Row(Filter->mapToSource(Filter->index(r, 0)).row()).Name);
  if (!FExport_Sheet) FExport_Sheet = new TFExport_Sheet(this);
  FExport_Sheet->Export(names);
}

void TFSite::Btn_ReportClick() {
  const std::vector<std::string> names = Selected_Names();
  if (names.empty()) return;
  // One for the session: the site and the engineer are asked once.
  if (!FReport) FReport = new TFReport(this);
  if (FReport->Show_Record(names)) FReport->exec();
}
