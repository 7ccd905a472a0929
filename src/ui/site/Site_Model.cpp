/*
 * Holds the site's configurations as table rows and sorts and filters them for the views. A
 * reading runs Begin_Reading, Put_Rows per batch, then End_Reading; Rows_, Keys_ and Seen_ run in
 * parallel by row number, and Index_ finds a row by name, so a change to one must reach the
 * others. Cell texts are built on demand in data, whereas sort keys are made once when a row is
 * put. Site_Filter reads those keys straight from the model instead of going through data for most
 * columns.
 */
#include "ui/site/Site_Model.h"

#include <algorithm>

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

// The heading entry is this number plus the column's place in the enum: Name (0) takes 1324, Node
// (4) takes 1328 and Last_Update (8) takes 1332. Reordering the enum therefore shifts the
// headings.
constexpr int Header_Entry = 1324;  // Name, then the other columns in their order

// Count stands for "no sheet cell". Text and Reason use the result only for columns listed here,
// so Count never reaches Cell as an index.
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
  // The recorded offset is honoured: 23:30 written as UTC shows as 00:30 of the next day on a
  // computer one hour ahead. Text that does not parse is shown as it stands, through Printable.
  const QDateTime at = QDateTime::fromString(Q(recorded), Qt::ISODate);
  return at.isValid() ? at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : Q(Printable(recorded));
}

Site_Model::Site_Model(QObject* parent) : QAbstractTableModel(parent) {}

namespace {

// Turns a row's cells into values that compare without parsing. An address cell that does not
// parse gets -1, and the wider int64_t leaves room for that beside the full 32-bit address range.
Site_Model::Sort_Keys Keys_Of(const Site_Row& row) {
  Site_Model::Sort_Keys k;
  auto address = [&row](Plan_Column column) -> int64_t {
    const auto a = Parse_IPv4(Cell(row, column));
    return a ? static_cast<int64_t>(*a) : -1;
  };
  k.Address = address(Plan_Column::IP);
  k.Mask = address(Plan_Column::Mask);
  k.Gateway = address(Plan_Column::Gateway);
  // toInt gives 0 for an empty cell or one that is no number, so such rows sort together with node
  // 0.
  k.Node = Q(Cell(row, Plan_Column::Node)).toInt();
  // A row whose status is not Ok shows an empty Devices cell; -1 keeps it apart from a row with 0
  // devices.
  k.Devices = row.Status.Ok() ? row.Devices : -1;
  k.State = static_cast<int>(row.State.Kind);
  // Converted to UTC so that records written with different offsets order by instant. Without an
  // update the key stays an invalid QDateTime, which Qt orders before any valid one.
  if (row.Last_Update) k.Updated = QDateTime::fromString(Q(row.Last_Update->Time), Qt::ISODate).toUTC();
  return k;
}

}  // namespace

void Site_Model::Reindex() {
  Index_.clear();
  Index_.reserve(Rows_.size());
  for (size_t k = 0; k < Rows_.size(); ++k) Index_.emplace(Rows_[k].Name, static_cast<int>(k));
}

// Sets every row to "not found yet". Put_Rows raises the flag for the names it gets, and
// End_Reading removes the rows still unflagged.
void Site_Model::Begin_Reading() { Seen_.assign(Rows_.size(), false); }

void Site_Model::Reserve(size_t rows) {
  Rows_.reserve(rows);
  Keys_.reserve(rows);
  Seen_.reserve(rows);
}

// Known names are replaced first and new ones collected, so no row number changes until all
// replacements are announced. The new rows are then appended as one insertion.
void Site_Model::Put_Rows(std::vector<Site_Row> rows) {
  std::vector<Site_Row> added;
  std::vector<int> replaced;
  added.reserve(rows.size());
  for (Site_Row& row : rows) {
    const auto at = Index_.find(row.Name);
    if (at == Index_.end()) {
      added.push_back(std::move(row));
      continue;
    }
    const auto k = static_cast<size_t>(at->second);
    // The key has to be made before the next line moves the row's contents away.
    Keys_[k] = Keys_Of(row);
    Rows_[k] = std::move(row);
    Seen_[k] = true;
    replaced.push_back(at->second);
  }
  // The rows replaced said changed in runs of neighbours, so that the views look at each once.
  std::sort(replaced.begin(), replaced.end());
  // Each pass takes one run of consecutive numbers: 2, 3, 4, 9 gives one signal for rows 2 to 4
  // and one for row 9.
  for (size_t k = 0; k < replaced.size();) {
    size_t end = k + 1;
    while (end < replaced.size() && replaced[end] == replaced[end - 1] + 1) ++end;
    emit dataChanged(index(replaced[k], 0), index(replaced[end - 1], Column_Count - 1));
    k = end;
  }
  if (added.empty()) return;
  const int first = rowCount();
  // Qt expects this call before the data grows, with an inclusive last row: 3 rows added to 5 are
  // announced as 5 to 7.
  beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
  for (Site_Row& row : added) {
    // Before the push_back, the size of Rows_ is the number the new row will get. The name is also
    // read here, ahead of the move.
    Index_.emplace(row.Name, static_cast<int>(Rows_.size()));
    Keys_.push_back(Keys_Of(row));
    Rows_.push_back(std::move(row));
    Seen_.push_back(true);
  }
  endInsertRows();
}

void Site_Model::End_Reading() {
  // The rows of names no longer there go, the last first, in runs.
  for (size_t end = Rows_.size(); end > 0;) {
    if (Seen_[end - 1]) {
      --end;
      continue;
    }
    // Widens the run towards the front. With rows 1, 2 and 4 of five not found, row 4 goes first,
    // then rows 1 to 2; working from the back keeps the lower numbers valid.
    size_t first = end - 1;
    while (first > 0 && !Seen_[first - 1]) --first;
    beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end) - 1);
    const auto from = static_cast<std::ptrdiff_t>(first), to = static_cast<std::ptrdiff_t>(end);
    Rows_.erase(Rows_.begin() + from, Rows_.begin() + to);
    Keys_.erase(Keys_.begin() + from, Keys_.begin() + to);
    Seen_.erase(Seen_.begin() + from, Seen_.begin() + to);
    endRemoveRows();
    // Rows behind the gap have moved up, so their numbers in Index_ no longer hold and the map is
    // rebuilt.
    Reindex();
    end = first;
  }
  // Only the whole set says which addresses are shared.
  Mark_Shared_Addresses(Rows_);
  // Marking can affect rows that no batch touched this time, so the whole Address column is
  // announced.
  if (!Rows_.empty()) emit dataChanged(index(0, Address), index(rowCount() - 1, Address));
}

// The result is a row of this model; a view showing it through Site_Filter has to map it to the
// proxy's row.
int Site_Model::Row_Of(const std::string& name) const {
  const auto at = Index_.find(name);
  return at == Index_.end() ? -1 : at->second;
}

// No translated text is stored, so announcing the headers and all cells is enough to have the
// views ask for them again.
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
      // The first mark for this column decides: its value is wrapped in entry 1333 when shared,
      // otherwise in 1334. An unmarked value is shown plain.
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
      // Changes named A and B become "A, B" and go into entry 1358 with the state's name; without
      // changes the state's name stands alone. A holder follows after "; ", or alone when the
      // state text is empty.
      for (const Named_Change& change : row.State.Changes) names += (names.empty() ? "" : ", ") + change.Name;
      const std::string kind = Message_Text(State_Entry(row.State.Kind));
      QString state = Q(Printable(names.empty() ? kind : Message_Text(1358, {kind, names})));
      if (!row.Holder.empty())
        state += (state.isEmpty() ? QString() : QStringLiteral("; ")) + Q(Printable(Message_Text(1337, {row.Holder})));
      return state;
    }
    case Last_Update: {
      // Tested before the missing update, so a record that could not be read shows its error and
      // is not mistaken for one without an update, which gives an empty cell.
      if (!row.Record_Status.Ok()) return Q(Printable(Message_Text(1339, {Text_Of(row.Record_Status)})));
      if (!row.Last_Update) return {};
      const Update_Attempt& a = *row.Last_Update;
      return Q(Printable(Message_Text(1338, {Local_Time(a.Time).toStdString(), a.Address, a.User, Text_Of(Outcome_Message(a))})));
    }
    default: return {};
  }
}

// Collects the explanation behind a cell, one reason per line. An empty result means there is
// nothing to explain; data relies on that for the tool tip and for the warning icon of the address
// columns.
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
      // Refused files get the critical icon, a failed or interrupted attempt the warning one, and
      // other states none.
      if (column == State && (row.State.Kind == State_Kind::Files_Refused || Failing(row.State.Kind)))
        return QApplication::style()->standardIcon(row.State.Kind == State_Kind::Files_Refused ? QStyle::SP_MessageBoxCritical
                                                                                               : QStyle::SP_MessageBoxWarning);
      return {};
      return {};
    // Name and Bit_Rate have no key and answer with their displayed text.
    case Sort_Role: {
      const Sort_Keys& k = Keys(index.row());
      switch (column) {
        case Address: return QVariant::fromValue(k.Address);
        case Mask: return QVariant::fromValue(k.Mask);
        case Gateway: return QVariant::fromValue(k.Gateway);
        case Node: return k.Node;
        case Devices: return k.Devices;
        case State: return k.State;
        case Last_Update: return k.Updated;
        default: return Text(row, column);
      }
    }
    default: return {};
  }
}

QVariant Site_Model::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers and sections out of range are left to the base class.
  if (orientation != Qt::Horizontal || section < 0 || section >= Column_Count) return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return Lang_Q(Header_Entry + section);
  return {};
}

Site_Filter::Site_Filter(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(Site_Model::Sort_Role);
  // Lets the proxy sort and filter again on the model's own change signals, so a batch put during
  // a reading falls into place by itself.
  setDynamicSortFilter(true);
}

void Site_Filter::Set_Filter(const QString& text) {
  // Unchanged text returns early, which spares a pass over all rows.
  if (text == Filter_) return;
  Filter_ = text;
  invalidateFilter();
}

// Both casts in this class require the source model to be a Site_Model. For a descending sort Qt
// swaps the arguments, so rows with equal cells then run backwards by name as well.
bool Site_Filter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const auto* model = static_cast<const Site_Model*>(sourceModel());
  const std::string& a = model->Row(left.row()).Name;
  const std::string& b = model->Row(right.row()).Name;
  // From the keys made as the rows were put: a sort of many thousand rows parses nothing.
  const Site_Model::Sort_Keys& l = model->Keys(left.row());
  const Site_Model::Sort_Keys& r = model->Keys(right.row());
  auto by = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
  int order = 0;
  switch (left.column()) {
    case Site_Model::Address: order = by(l.Address, r.Address); break;
    case Site_Model::Mask: order = by(l.Mask, r.Mask); break;
    case Site_Model::Gateway: order = by(l.Gateway, r.Gateway); break;
    case Site_Model::Node: order = by(l.Node, r.Node); break;
    case Site_Model::Devices: order = by(l.Devices, r.Devices); break;
    case Site_Model::State: order = by(l.State, r.State); break;
    case Site_Model::Last_Update: order = by(l.Updated, r.Updated); break;
    // Leaves order at 0, so the name comparison at the end decides alone.
    case Site_Model::Name: break;
    // Reached by Bit_Rate, which is compared through its Sort_Role text; an unordered result
    // counts as equal.
    default: {
      const QPartialOrdering o = QVariant::compare(left.data(Site_Model::Sort_Role), right.data(Site_Model::Sort_Role));
      order = o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
    }
  }
  if (order != 0) return order < 0;
  return Natural_Less(a, b);
}

bool Site_Filter::filterAcceptsRow(int source_row, const QModelIndex&) const {
  if (Filter_.isEmpty()) return true;
  const auto* model = static_cast<const Site_Model*>(sourceModel());
  const Site_Row& row = model->Row(source_row);
  return Q(Printable(row.Name)).contains(Filter_, Qt::CaseInsensitive) ||
         Q(row.Cells[static_cast<size_t>(Plan_Column::IP)]).contains(Filter_, Qt::CaseInsensitive);
}
