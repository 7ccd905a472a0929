#include "ui/site/Site_Model.h"

#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QStyle>

#include "core/lang/Message_Text.h"
#include "core/text/IPv4.h"
#include "core/text/Str_Util.h"
#include "ui/common/Ui_Text.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int Header_Entry = 1324;  // Name, then the other columns in their order

Plan_Column Sheet_Column_Of(int column) {
  switch (column) {
    case Site_Model::Address: return Plan_Column::IP;
    case Site_Model::Mask: return Plan_Column::Mask;
    case Site_Model::Gateway: return Plan_Column::Gateway;
    case Site_Model::Node: return Plan_Column::Node;
    case Site_Model::Bit_Rate: return Plan_Column::Baudrate;
    default: return Plan_Column::Count;
  }
}

const std::string& Cell(const Site_Row& row, Plan_Column column) { return row.Cells[static_cast<size_t>(column)]; }

}  // namespace

bool Failing(State_Kind kind) {
  return kind == State_Kind::Last_Attempt_Failed || kind == State_Kind::Interrupted || kind == State_Kind::Files_Refused;
}

QString Local_Time(const std::string& recorded) {
  const QDateTime at = QDateTime::fromString(Q(recorded), Qt::ISODate);
  return at.isValid() ? at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : Q(Printable(recorded));
}

Site_Model::Site_Model(QObject* parent) : QAbstractTableModel(parent) {}

void Site_Model::Set_Rows(std::vector<Site_Row> rows) {
  beginResetModel();
  Rows_ = std::move(rows);
  endResetModel();
}

int Site_Model::Row_Of(const std::string& name) const {
  for (size_t k = 0; k < Rows_.size(); ++k)
    if (Rows_[k].Name == name) return static_cast<int>(k);
  return -1;
}

void Site_Model::Language_Changed() {
  emit headerDataChanged(Qt::Horizontal, 0, Column_Count - 1);
  if (!Rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, Column_Count - 1));
}

int Site_Model::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Rows_.size());
}

int Site_Model::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Column_Count; }

QString Site_Model::Text(const Site_Row& row, int column) const {
  const Plan_Column sheet = Sheet_Column_Of(column);
  switch (column) {
    case Name: return Q(Printable(row.Name));
    case Address:
    case Mask:
    case Gateway: {
      const QString value = Q(Printable(Cell(row, sheet)));
      for (const Site_Mark& mark : row.Marks)
        if (mark.Column == sheet)
          return Q(Message_Text(mark.What == Site_Mark::Kind::Shared ? 1333 : 1334, {value.toStdString()}));
      return value;
    }
    case Node:
    case Bit_Rate: return Q(Printable(Cell(row, sheet)));
    case Devices: return row.Status.Ok() ? Q(Devices_Cell(row)) : QString();
    case State: {
      // The state's name, the fields that changed since it was loaded; the rest is in its tool tip.
      std::string names;
      for (const Named_Change& change : row.State.Changes) names += (names.empty() ? "" : ", ") + change.Name;
      const std::string kind = Message_Text(State_Entry(row.State.Kind));
      QString state = Q(Printable(names.empty() ? kind : Message_Text(1358, {kind, names})));
      if (!row.Holder.empty())
        state += (state.isEmpty() ? QString() : QStringLiteral("; ")) + Q(Printable(Message_Text(1337, {row.Holder})));
      return state;
    }
    case Last_Update: {
      if (!row.Record_Status.Ok()) return Q(Printable(Message_Text(1339, {Text_Of(row.Record_Status)})));
      if (!row.Last_Update) return {};
      const Update_Attempt& a = *row.Last_Update;
      return Q(Printable(Message_Text(1338, {Local_Time(a.Time).toStdString(), a.Address, a.User, Text_Of(Outcome_Message(a))})));
    }
    default: return {};
  }
}

QString Site_Model::Reason(const Site_Row& row, int column) const {
  QString why;
  // Line by line: a reason of several lines (a refusal and the rule it breaks) is read as lines, not
  // as an escaped line end.
  auto add = [&why](const std::string& text) {
    for (const QString& line : Q(text).split(QLatin1Char('\n')))
      why += (why.isEmpty() ? QString() : QStringLiteral("\n")) + Q(Printable(line.toStdString()));
  };
  const Plan_Column sheet = Sheet_Column_Of(column);
  if (column == Address || column == Mask || column == Gateway)
    for (const Site_Mark& mark : row.Marks)
      if (mark.Column == sheet) add(Text_Of(mark.Why));
  if (column == Last_Update && row.Last_Update && !row.Last_Update->Reason.empty()) add(row.Last_Update->Reason);
  if (column == State) {
    for (const Named_Change& change : row.State.Changes) add(change.Name + ": " + change.From + " -> " + change.To);
    if (const Message detail = State_Detail(row.State); !detail.Empty()) add(Text_Of(detail));
  }
  return why;
}

QVariant Site_Model::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= Column_Count) return {};
  const Site_Row& row = Row(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: return Text(row, column);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
      const QString why = Reason(row, column);
      return why.isEmpty() ? QVariant() : QVariant(why);
    }
    case Qt::DecorationRole:
      // The mark is the icon and the words beside the value, never a colour alone.
      if ((column == Address || column == Mask || column == Gateway) && !Reason(row, column).isEmpty())
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      if (column == State && (row.State.Kind == State_Kind::Files_Refused || Failing(row.State.Kind)))
        return QApplication::style()->standardIcon(row.State.Kind == State_Kind::Files_Refused ? QStyle::SP_MessageBoxCritical
                                                                                               : QStyle::SP_MessageBoxWarning);
      return {};
      return {};
    case Sort_Role:
      switch (column) {
        case Address:
        case Mask:
        case Gateway:
          if (const auto address = Parse_IPv4(Cell(row, Sheet_Column_Of(column)))) return QVariant::fromValue(*address);
          return QVariant::fromValue(-1LL);
        case Node: return Q(Cell(row, Plan_Column::Node)).toInt();
        case Devices: return row.Status.Ok() ? row.Devices : -1;
        case State: return static_cast<int>(row.State.Kind);
        case Last_Update:
          if (row.Last_Update) return QDateTime::fromString(Q(row.Last_Update->Time), Qt::ISODate).toUTC();
          return QDateTime();
        default: return Text(row, column);
      }
    default: return {};
  }
}

QVariant Site_Model::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= Column_Count) return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return Lang_Q(Header_Entry + section);
  return {};
}

Site_Filter::Site_Filter(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(Site_Model::Sort_Role);
  setDynamicSortFilter(true);
}

void Site_Filter::Set_Filter(const QString& text) {
  if (text == Filter_) return;
  Filter_ = text;
  invalidateFilter();
}

bool Site_Filter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const auto* model = static_cast<const Site_Model*>(sourceModel());
  const std::string& a = model->Row(left.row()).Name;
  const std::string& b = model->Row(right.row()).Name;
  if (left.column() != Site_Model::Name) {
    const QVariant l = left.data(Site_Model::Sort_Role), r = right.data(Site_Model::Sort_Role);
    const QPartialOrdering order = QVariant::compare(l, r);
    if (order == QPartialOrdering::Less) return true;
    if (order == QPartialOrdering::Greater) return false;
  }
  return Natural_Less(a, b);
}

bool Site_Filter::filterAcceptsRow(int source_row, const QModelIndex&) const {
  if (Filter_.isEmpty()) return true;
  const auto* model = static_cast<const Site_Model*>(sourceModel());
  const Site_Row& row = model->Row(source_row);
  return Q(Printable(row.Name)).contains(Filter_, Qt::CaseInsensitive) ||
         Q(row.Cells[static_cast<size_t>(Plan_Column::IP)]).contains(Filter_, Qt::CaseInsensitive);
}
