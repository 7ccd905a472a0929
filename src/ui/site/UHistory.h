#pragma once

#include <string>

#include <QDialog>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The update record of one configuration, one attempt a row, newest first.
class TFHistory : public QDialog {
  Q_OBJECT

 public:
  explicit TFHistory(QWidget* parent);
  void Set_Lang();
  // Reads the record of the configuration Name in Dir_Project; false (said) when it cannot be read.
  bool Show_Record(const std::string& name, const std::string& dir_project);

 private:
  QLabel* L_Record = nullptr;
  QTableView* TV_History = nullptr;
  QStandardItemModel* Model = nullptr;
  QPushButton* Btn_Close = nullptr;
  std::string Name_;
};
