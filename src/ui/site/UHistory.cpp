#include "ui/site/UHistory.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lang/Message_Text.h"
#include "core/text/Str_Util.h"
#include "core/update/Update_Log.h"
#include "ui/common/Message_Box.h"
#include "ui/common/Ui_Text.h"
#include "ui/common/Widgets.h"
#include "ui/common/Window_Look.h"
#include "ui/site/Site_Model.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Time, address, engineer, option, checksum, SHA-256, outcome, reason.
constexpr int First_Header = 1362;
constexpr int Columns = 8;

}  // namespace

TFHistory::TFHistory(QWidget* parent) : QDialog(parent) {
  Set_Dialog_Frame(this, "FHistory");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  L_Record = new QLabel(this);
  L_Record->setObjectName(QStringLiteral("L_Record"));
  L_Record->setTextFormat(Qt::PlainText);
  Model = new QStandardItemModel(0, Columns, this);
  TV_History = new QTableView(this);
  TV_History->setObjectName(QStringLiteral("TV_History"));
  TV_History->setModel(Model);
  TV_History->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TV_History->setSelectionBehavior(QAbstractItemView::SelectRows);
  TV_History->setTabKeyNavigation(false);
  TV_History->setWordWrap(false);
  TV_History->verticalHeader()->hide();
  TV_History->horizontalHeader()->setStretchLastSection(true);
  L_Record->setBuddy(TV_History);
  Btn_Close = new QPushButton(this);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Btn_Close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(L_Record);
  layout->addWidget(TV_History, 1);
  layout->addLayout(buttons);
  Resize_To_Fit(this, QSize(900, 360));
  Set_Lang();
}

void TFHistory::Set_Lang() {
  setWindowTitle(Lang_Q(1361));
  Set_Texts({{TV_History, No_Entry, No_Entry, 1361}, {Btn_Close, 1352}});
  for (int c = 0; c < Columns; ++c) Model->setHeaderData(c, Qt::Horizontal, Lang_Q(First_Header + c));
  if (!Name_.empty()) L_Record->setText(Q(Printable(Message_Text(1370, {Name_}))));
}

bool TFHistory::Show_Record(const std::string& name, const std::string& dir_project) {
  const Result<std::vector<Update_Attempt>> record = Read_Update_Log(dir_project);
  if (Shown_If_Failed(parentWidget(), record)) return false;
  Name_ = name;
  Model->removeRows(0, Model->rowCount());
  const std::vector<Update_Attempt>& attempts = record.Value();
  for (auto a = attempts.rbegin(); a != attempts.rend(); ++a) {
    const std::string option = Message_Text(a->Read_Back ? Msg_Cli_Option_Read_Back : Msg_Cli_Option, {std::to_string(a->Option)});
    QList<QStandardItem*> row;
    for (const QString& cell : {Local_Time(a->Time), Q(Printable(a->Address)), Q(Printable(a->User + "@" + a->Computer)), Q(option),
                                Q(a->Checksum), Q(a->Sha256), Q(Printable(a->Outcome)), Q(Printable(a->Reason))}) {
      auto* item = new QStandardItem(cell);
      item->setToolTip(cell);
      row.push_back(item);
    }
    Model->appendRow(row);
  }
  Set_Lang();
  if (attempts.empty()) L_Record->setText(Q(Printable(Message_Text(1371, {name}))));
  TV_History->resizeColumnsToContents();
  return true;
}
