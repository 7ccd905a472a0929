#pragma once

#include <string>

#include <QDialog>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The configurations put away into PROJECTS/.removed (their name and when),
// and Bring back for the one chosen: it comes back into PROJECTS under its
// name, refused (saying why) while that name, or one that differs from it only
// in case, is taken.
class TFRestore_Removed : public QDialog {
  Q_OBJECT

 public:
  explicit TFRestore_Removed(QWidget* parent);
  void Set_Lang();
  // Reads .removed again; false (said) when it cannot be read.
  bool Show_Removed();

 signals:
  // The configuration Name is back in PROJECTS.
  void Brought_Back(const std::string& name);

 private:
  void Btn_Bring_BackClick();

  QLabel* L_Removed = nullptr;
  QTableView* TV_Removed = nullptr;
  QStandardItemModel* Model = nullptr;
  QPushButton* Btn_Bring_Back = nullptr;
  QPushButton* Btn_Close = nullptr;
};
