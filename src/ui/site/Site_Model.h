#pragma once

#include <string>
#include <vector>

#include <QAbstractTableModel>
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

  // Replaces every row (the views' selection goes: the window keeps it by name).
  void Set_Rows(std::vector<Site_Row> rows);
  const std::vector<Site_Row>& Rows() const { return Rows_; }
  const Site_Row& Row(int row) const { return Rows_[static_cast<size_t>(row)]; }
  // The row of the configuration Name, or -1.
  int Row_Of(const std::string& name) const;
  // The headers and the texts built from the catalogue, in the language now in use.
  void Language_Changed();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QString Text(const Site_Row& row, int column) const;
  QString Reason(const Site_Row& row, int column) const;
  std::vector<Site_Row> Rows_;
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
