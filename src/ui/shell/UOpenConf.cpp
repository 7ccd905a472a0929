#include "ui/shell/UOpenConf.h"

#include <tuple>

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QTimer>

#include "ui/common/Message_Box.h"
#include "ui/common/Window_Look.h"
#include "ui/common/Widgets.h"
#include "core/program/Projects.h"
#include "core/program/Comon_State.h"
#include "ui/common/Ui_Text.h"
#include "core/lang/Message_Text.h"
#include "core/text/Str_Util.h"
#include "ui/shell/UComon.h"

TFOpenConf* FOpenConf = nullptr;

// The names the list shows, then the refused ones, which are never chosen. A
// model of plain strings: a PROJECTS of 20,000 configurations is shown without
// an item object each.
class Configuration_List_Model : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  void Set(QStringList names, QStringList refused) {
    beginResetModel();
    Names = std::move(names);
    Refused = std::move(refused);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(Names.size() + Refused.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    const int row = index.row();
    return row < Names.size() ? Names[row] : Refused.value(row - static_cast<int>(Names.size()));
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid() || index.row() >= Names.size()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  }

 private:
  QStringList Names, Refused;
};

TFOpenConf::TFOpenConf(QWidget* parent) : Lazy_Dialog(parent) {
  setObjectName(QStringLiteral("FOpenConf"));
  Apply_Window_Look(this);
  resize(377, 351);
  setMinimumSize(300, 200);
  Set_Lang();
}

void TFOpenConf::Build() {
  const Header_Controls header = Make_Header(this, width(), QString::fromStdString(Comon.Code_SW));
  P_Title = header.P_Title;
  L_SW_Code = header.L_SW_Code;
  L_SW_Desc = header.L_SW_Desc;

  Label1 = Make_Label(this, "Label1", 16, 70);
  ListBox1 = new QListView(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setUniformItemSizes(true);
  ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List_Model = new Configuration_List_Model(ListBox1);
  ListBox1->setModel(List_Model);
  connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFOpenConf::ListBox1Click);
  // A double click or Enter on a configuration does what OK does.
  connect(ListBox1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (List_Model->flags(index) & Qt::ItemIsEnabled) Btn_OK->click();
  });
  ListBox1->installEventFilter(this);

  P_Button = Make_Button_Panel(this);
  std::tie(Btn_OK, Btn_Cancel) = Make_Ok_Cancel(P_Button, QRect(0, 6, 110, 28), QRect(0, 6, 110, 28));
  connect(Btn_OK, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(Btn_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  setTabOrder(ListBox1, Btn_OK);
  setTabOrder(Btn_OK, Btn_Cancel);

  Set_Lang();
}

bool TFOpenConf::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ListBox1->currentIndex().isValid()) {
      Btn_OK->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFOpenConf::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!Is_Built()) return;
  const int w = width(), h = height();
  P_Title->setGeometry(0, 0, w, 69);
  ListBox1->setGeometry(16, 94, w - 16 - 16, h - 46 - 94);
  P_Button->setGeometry(0, h - 40, w, 40);
  Btn_Cancel->move(w - 16 - 110, 6);
  Btn_OK->move(Btn_Cancel->x() - 8 - 110, 6);
}

void TFOpenConf::Set_Lang() {
  setWindowTitle(Lang_Q(200));
  if (!Is_Built()) return;
  Set_Texts({
      {L_SW_Desc, 201},
      {Label1, 202},
      {ListBox1, No_Entry, 205, 202},
      {Btn_OK, 203, 206},
      {Btn_Cancel, 204, 207},
  });
}

void TFOpenConf::Load_Existing_Configuration() {
  const Result<std::vector<std::string>> listed = List_Configurations(Comon.Dir_Projects, &Refused);
  Listing_Error = Text_Of(listed);
  SL = listed.Value_Or({});
}

int TFOpenConf::Search_Open_Conf(const std::string& name) const { return ::Search_Open_Conf(SL, name); }

void TFOpenConf::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SL.clear();
  Load_Existing_Configuration();
  const QSignalBlocker block(ListBox1->selectionModel());
  // Shown as every outside text is (controls and bytes that are not UTF-8 escaped); opened by its own bytes.
  QStringList names, refused;
  names.reserve(static_cast<qsizetype>(SL.size()));
  for (const std::string& name : SL) names.push_back(QString::fromStdString(Printable(name)));
  // Shown so that nobody wonders where they went, and never chosen.
  for (const Refused_Configuration& r : Refused)
    refused.push_back(
        QString::fromStdString(Printable(Text_Of(Message(Msg_Refused_In_List, {Message::Verbatim(r.Name), r.Why})))));
  List_Model->Set(std::move(names), std::move(refused));
  Name_Conf.clear();
  // An empty list would say "no configurations"; a PROJECTS that cannot be read says why, once the dialog is up.
  if (!Listing_Error.empty())
    QTimer::singleShot(0, this, [this, error = Listing_Error] { Show_Error(this, error); });
  ListBox1->setFocus(Qt::OtherFocusReason);  // every opening starts in the list
  if (SL.empty()) return;
  const int found = Search_Open_Conf(Active_Configuration_Name(Comon));
  ListBox1->setCurrentIndex(List_Model->index(found >= 0 ? found : 0));
  ListBox1Click();
}

void TFOpenConf::ListBox1Click() {
  const int row = ListBox1->currentIndex().row();
  Name_Conf = row >= 0 && static_cast<size_t>(row) < SL.size() ? SL[static_cast<size_t>(row)] : std::string();
}
