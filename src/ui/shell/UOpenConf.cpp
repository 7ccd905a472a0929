#include "ui/shell/UOpenConf.h"

#include <system_error>
#include <tuple>
#include <unordered_set>

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMetaObject>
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
  const QStringList& Shown_Names() const { return Names; }
  const QStringList& Shown_Refused() const { return Refused; }
  // The rows rearranged: row R before is New_Row(R) after; the current row and
  // the selection go with their names.
  template <class New_Row>
  void Rearrange(QStringList names, QStringList refused, const New_Row& new_row) {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) after.push_back(createIndex(new_row(index.row()), 0));
    Names = std::move(names);
    Refused = std::move(refused);
    changePersistentIndexList(before, after);
    emit layoutChanged();
  }

 private:
  QStringList Names, Refused;
};

namespace {

// A refused configuration as the list shows it (shown so that nobody wonders where it went, and never chosen).
QString Refused_Text(const Refused_Configuration& r) {
  return QString::fromStdString(Printable(Text_Of(Message(Msg_Refused_In_List, {Message::Verbatim(r.Name), r.Why}))));
}

}  // namespace

TFOpenConf::~TFOpenConf() { Stop_Bin_Look(); }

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
  // A resize can come before Build has made the controls, and the pointers below are still null
  // then.
  if (!Is_Built()) return;
  const int w = width(), h = height();
  P_Title->setGeometry(0, 0, w, 69);
  // At 377 by 351 the list is 345 wide and 211 high; it ends at y 305, 6 pixels above the button
  // panel at 311.
  ListBox1->setGeometry(16, 94, w - 16 - 16, h - 46 - 94);
  P_Button->setGeometry(0, h - 40, w, 40);
  // Cancel has to move first because OK is placed from it: at width 377 Cancel lands at x 251 and
  // OK at 133.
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
  Result<std::vector<std::string>> listed = List_Configurations(Comon.Dir_Projects, &Refused, Bin_Look::Later);
  Listing_Error = Text_Of(listed);
  if (listed.Ok()) SL = std::move(listed.Value());
}

// The leading :: reaches the free function, which this member of the same name would otherwise
// hide.
int TFOpenConf::Search_Open_Conf(const std::string& name) const { return ::Search_Open_Conf(SL, name); }

void TFOpenConf::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Stop_Bin_Look();
  SL.clear();
  Load_Existing_Configuration();
  const QSignalBlocker block(ListBox1->selectionModel());
  // Shown as every outside text is (controls and bytes that are not UTF-8 escaped); opened by its own bytes.
  QStringList names, refused;
  names.reserve(static_cast<qsizetype>(SL.size()));
  for (const std::string& name : SL) names.push_back(QString::fromStdString(Printable(name)));
  for (const Refused_Configuration& r : Refused) refused.push_back(Refused_Text(r));
  List_Model->Set(std::move(names), std::move(refused));
  Name_Conf.clear();
  // An empty list would say "no configurations"; a PROJECTS that cannot be read says why, once the dialog is up.
  if (!Listing_Error.empty())
    QTimer::singleShot(0, this, [this, error = Listing_Error] { Show_Error(this, error); });
  ListBox1->setFocus(Qt::OtherFocusReason);  // every opening starts in the list
  Preselect();
  Start_Bin_Look();
}

void TFOpenConf::hideEvent(QHideEvent* event) {
  Stop_Bin_Look();
  QDialog::hideEvent(event);
}

// The active configuration, else the first one.
void TFOpenConf::Preselect() {
  if (SL.empty()) {
    ListBox1->setCurrentIndex(QModelIndex());
    Name_Conf.clear();
    return;
  }
  const int found = Search_Open_Conf(Active_Configuration_Name(Comon));
  ListBox1->setCurrentIndex(List_Model->index(found >= 0 ? found : 0));
  ListBox1Click();
}

void TFOpenConf::Start_Bin_Look() {
  Bins_Done = false;
  Stop_Look = false;
  const unsigned generation = ++Look_Generation;
  // What the look finds reaches the dialog only through queued calls, which
  // go with it; the look is stopped and joined before the list is read again
  // and before the dialog goes.
  auto look = [this, generation, projects = Comon.Dir_Projects, names = SL] {
    std::vector<std::string> found;
    auto report = [&](bool done) {
      QMetaObject::invokeMethod(
          this,
          [this, generation, done, refused = std::move(found)] {
            if (generation != Look_Generation) return;
            Refuse(refused);
            Bins_Done = done;
          },
          Qt::QueuedConnection);
      found.clear();
    };
    // Reported in batches: a folder of many links moves them a few hundred at a time.
    constexpr size_t Batch = 256;
    Look_At_Bins(projects, names, [&](size_t i, bool link) {
      if (Stop_Look.load(std::memory_order_relaxed)) return false;
      if (link) found.push_back(names[i]);
      if (!found.empty() && (i + 1) % Batch == 0) report(false);
      return true;
    });
    // A PROJECTS gone meanwhile refuses nothing more here; opening one looks at it again.
    if (!Stop_Look.load()) report(true);
  };
  try {
    Bin_Look = std::thread(std::move(look));
  } catch (const std::system_error&) {
    look();  // no thread to spare: looked at here, the reports queued all the same
  }
}

void TFOpenConf::Stop_Bin_Look() {
  Stop_Look = true;
  if (Bin_Look.joinable()) Bin_Look.join();
}

void TFOpenConf::Refuse(const std::vector<std::string>& found) {
  if (found.empty() || !List_Model) return;
  const std::unordered_set<std::string> leaving(found.begin(), found.end());
  const QStringList& shown_names = List_Model->Shown_Names();
  const QStringList& shown_refused = List_Model->Shown_Refused();
  const size_t old_names = SL.size();
  std::vector<int> new_row(old_names + Refused.size(), -1);
  std::vector<std::string> names;
  QStringList names_shown;
  std::vector<Refused_Configuration> newly;  // in the names' order, which is the refused ones' order too
  std::vector<size_t> newly_row;
  for (size_t i = 0; i < old_names; ++i) {
    if (leaving.count(SL[i])) {
      newly.push_back(Refused_In_Listing(Comon.Dir_Projects, std::move(SL[i])));
      newly_row.push_back(i);
    } else {
      new_row[i] = static_cast<int>(names.size());
      names.push_back(std::move(SL[i]));
      names_shown.push_back(shown_names[static_cast<qsizetype>(i)]);
    }
  }
  if (newly.empty()) {
    SL = std::move(names);
    return;
  }
  // Merged into the refused ones, in the order of the listing.
  std::vector<Refused_Configuration> refused;
  QStringList refused_shown;
  size_t a = 0, b = 0;
  while (a < Refused.size() || b < newly.size()) {
    const int row = static_cast<int>(names.size() + refused.size());
    if (b == newly.size() || (a < Refused.size() && !Natural_Less(newly[b].Name, Refused[a].Name))) {
      new_row[old_names + a] = row;
      refused_shown.push_back(shown_refused[static_cast<qsizetype>(a)]);
      refused.push_back(std::move(Refused[a++]));
    } else {
      new_row[newly_row[b]] = row;
      refused_shown.push_back(Refused_Text(newly[b]));
      refused.push_back(std::move(newly[b++]));
    }
  }
  SL = std::move(names);
  Refused = std::move(refused);
  const QSignalBlocker block(ListBox1->selectionModel());
  List_Model->Rearrange(std::move(names_shown), std::move(refused_shown),
                        [&new_row](int row) { return new_row[static_cast<size_t>(row)]; });
  // The chosen one refused: the choice starts again as at the opening.
  if (!(List_Model->flags(ListBox1->currentIndex()) & Qt::ItemIsEnabled)) Preselect();
  ListBox1Click();
}

void TFOpenConf::accept() {
  // The chosen one looked at again: its bin may not have been looked at yet, or have become a link since.
  if (!Name_Conf.empty() && !Configuration_Refusal(Comon, Name_Conf).Empty()) {
    Refuse({Name_Conf});
    return;
  }
  QDialog::accept();
}

void TFOpenConf::ListBox1Click() {
  const int row = ListBox1->currentIndex().row();
  Name_Conf = row >= 0 && static_cast<size_t>(row) < SL.size() ? SL[static_cast<size_t>(row)] : std::string();
}
