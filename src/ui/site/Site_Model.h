#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QSortFilterProxyModel>

#include "core/fleet/Site_Table.h"

// A time of the update record (written with its offset from UTC) in this
// computer's zone, to the minute; as it stands where it is no such time.
QString Local_Time(const std::string& recorded);

// A state the engineer must look into: the last attempt failed or never ended, or the files are refused.
bool Failing(State_Kind kind);

// The site's table: one row per configuration, read by Read_Site_Row. Every
// cell says its text, and a marked one an icon and its reason as tool tip and
// as what a screen reader adds to it; Sort_Role orders a column as its values do.
class Site_Model : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Name, Address, Mask, Gateway, Node, Bit_Rate, Devices, State, Last_Update, Column_Count };
  static constexpr int Sort_Role = Qt::UserRole;

  explicit Site_Model(QObject* parent = nullptr);

  // A reading of the folder, in parts: Begin_Reading, Put_Rows for each batch
  // read, End_Reading. A row whose name is shown replaces it in place (the
  // views keep their selection and where they are scrolled to), a new name is
  // added; at the end the rows of names the reading did not find go, and the
  // shared addresses are marked over the whole set.
  void Begin_Reading();
  void Put_Rows(std::vector<Site_Row> rows);
  void End_Reading();
  // Room for Rows rows, once the reading knows how many there are: the rows are not moved as they come.
  void Reserve(size_t rows);
  const std::vector<Site_Row>& Rows() const { return Rows_; }
  const Site_Row& Row(int row) const { return Rows_[static_cast<size_t>(row)]; }
  // The row of the configuration Name, or -1.
  int Row_Of(const std::string& name) const;
  // How a row's cells order it, for Sort_Role and the sorting (made as it is put).
  struct Sort_Keys {
    int64_t Address = -1, Mask = -1, Gateway = -1;
    int Node = 0, Devices = -1, State = 0;
    QDateTime Updated;
  };
  const Sort_Keys& Keys(int row) const { return Keys_[static_cast<size_t>(row)]; }
  // The headers and the texts built from the catalogue, in the language now in use.
  void Language_Changed();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QString Text(const Site_Row& row, int column) const;
  QString Reason(const Site_Row& row, int column) const;
  void Reindex();
  std::vector<Site_Row> Rows_;
  std::vector<Sort_Keys> Keys_;         // by row
  std::vector<bool> Seen_;              // by row: found by the reading under way
  std::unordered_map<std::string, int> Index_;  // name -> row
};

// Sorts by any column (names as people read their numbers; equal cells by
// name) and keeps the rows whose name or address holds the filter's text.
class Site_Filter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit Site_Filter(QObject* parent = nullptr);
  void Set_Filter(const QString& text);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  QString Filter_;
};
