/*
 * Lists the configurations that were put away and brings the chosen one back. Show_Removed fills
 * the table, keeping each row's folder beside its name, and Btn_Bring_BackClick hands that folder
 * to the core. Success is told through Brought_Back and closes the dialog; failure reads the list
 * again and leaves it open. The program's state comes from the shared Comon.
 */
#include "ui/site/URestore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/fleet/Plan_Apply.h"
#include "core/fleet/Restore.h"
#include "core/lang/Message_Text.h"
#include "core/text/Str_Util.h"
#include "ui/common/Message_Box.h"
#include "ui/common/Ui_Text.h"
#include "ui/common/Widgets.h"
#include "ui/common/Window_Look.h"
#include "ui/shell/UComon.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(Printable(s)); }

// Name, when it was removed.
constexpr int Headers[] = {1324, 1813};
// Follows Headers, here 2. Show_Removed must append as many items a row, in the same order.
constexpr int Columns = sizeof(Headers) / sizeof(Headers[0]);
// Where each row keeps its folder in .removed, and whether its time is unknown.
constexpr int Folder_Role = Qt::UserRole;
// Kept as a flag so that Set_Lang can tell the placeholder text from a real time.
constexpr int Unknown_Role = Qt::UserRole + 1;

}  // namespace

TFRestore_Removed::TFRestore_Removed(QWidget* parent) : QDialog(parent) {
  Set_Dialog_Frame(this, "FRestore_Removed");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  L_Removed = new QLabel(this);
  L_Removed->setObjectName(QStringLiteral("L_Removed"));
  L_Removed->setTextFormat(Qt::PlainText);
  L_Removed->setWordWrap(true);
  Model = new QStandardItemModel(0, Columns, this);
  TV_Removed = new QTableView(this);
  Set_Read_Only_Table(TV_Removed, "TV_Removed", Model, QAbstractItemView::SelectRows);
  TV_Removed->setSelectionMode(QAbstractItemView::SingleSelection);
  TV_Removed->verticalHeader()->hide();
  L_Removed->setBuddy(TV_Removed);
  Btn_Bring_Back = new QPushButton(this);
  Btn_Bring_Back->setObjectName(QStringLiteral("Btn_Bring_Back"));
  Btn_Bring_Back->setAutoDefault(false);
  connect(Btn_Bring_Back, &QPushButton::clicked, this, &TFRestore_Removed::Btn_Bring_BackClick);
  connect(TV_Removed, &QAbstractItemView::doubleClicked, this, &TFRestore_Removed::Btn_Bring_BackClick);
  // The selection model belongs to the model now set on the view; giving the view another model
  // would leave this connection on the old one.
  connect(TV_Removed->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { Btn_Bring_Back->setEnabled(TV_Removed->selectionModel()->hasSelection()); });
  Btn_Close = new QPushButton(this);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  Btn_Close->setAutoDefault(false);
  connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Btn_Bring_Back);
  buttons->addStretch(1);
  buttons->addWidget(Btn_Close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(L_Removed);
  layout->addWidget(TV_Removed, 1);
  layout->addLayout(buttons);
  Resize_To_Fit(this, QSize(560, 320));
  Set_Lang();
}

void TFRestore_Removed::Set_Lang() {
  setWindowTitle(Lang_Q(1811));
  Set_Texts({{TV_Removed, No_Entry, No_Entry, 1811}, {Btn_Bring_Back, 1814, 1815}, {Btn_Close, 1352}});
  for (int c = 0; c < Columns; ++c) Model->setHeaderData(c, Qt::Horizontal, Lang_Q(Headers[c]));
  // Only rows without a known time hold a translated text, so only these are written again.
  for (int r = 0; r < Model->rowCount(); ++r)
    if (QStandardItem* when = Model->item(r, 1); when->data(Unknown_Role).toBool()) when->setText(Lang_Q(1816));
  L_Removed->setText(Q(Message_Text(1812, {Removed_Folder(Comon)})));
}

bool TFRestore_Removed::Show_Removed() {
  const Result<std::vector<Removed_Configuration>> listed = List_Removed(Comon);
  // Returns before the table is touched, so a failed reading leaves the earlier rows standing.
  if (Shown_If_Failed(parentWidget(), listed)) return false;
  // Removes the rows only; clear() would take the headers and columns too.
  Model->removeRows(0, Model->rowCount());
  for (const Removed_Configuration& r : listed.Value()) {
    auto* name = new QStandardItem(Q(r.Name));
    // The folder is stored as it is, since it goes back to the core; only the tooltip passes
    // through Printable.
    name->setData(QString::fromStdString(r.Folder), Folder_Role);
    name->setToolTip(Q(r.Folder));
    auto* when = new QStandardItem(r.When.empty() ? Lang_Q(1816) : Q(r.When));
    when->setData(r.When.empty(), Unknown_Role);  // said in the language in use
    when->setToolTip(Q(r.Folder));
    Model->appendRow({name, when});
  }
  Set_Lang();
  TV_Removed->resizeColumnsToContents();
  // The newest removal is the one most likely wanted back.
  if (Model->rowCount() > 0) TV_Removed->selectRow(Model->rowCount() - 1);
  // Set here as well, because an empty list may bring no selection signal to disable the button.
  Btn_Bring_Back->setEnabled(TV_Removed->selectionModel()->hasSelection());
  TV_Removed->setFocus(Qt::OtherFocusReason);
  return true;
}

void TFRestore_Removed::Btn_Bring_BackClick() {
  const QModelIndexList rows = TV_Removed->selectionModel()->selectedRows();
  // A double click also leads here, without passing the button's enabled state.
  if (rows.isEmpty()) return;
  // By its folder: of two removed under one name, the one chosen comes back.
  const std::string folder = Model->item(rows.first().row(), 0)->data(Folder_Role).toString().toStdString();
  File_Lock held;
  const Result<Removed_Configuration> back = Restore_Removed(Comon, folder, false, held, 0);
  // Released before any message box, so that no lock is held while the user reads it, nor while
  // the receiver of Brought_Back works.
  held.Release();
  // The list may be out of date after a failure, so it is read again.
  if (Shown_If_Failed(this, back)) {
    (void)Show_Removed();
    return;
  }
  // Sent before the dialog closes, with the name the core reports and not the table's display
  // text.
  emit Brought_Back(back.Value().Name);
  accept();
}
