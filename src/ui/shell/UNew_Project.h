#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class Picture_Button;

// Asks for the name of a new configuration and creates it.
class TFNew_Project : public QDialog {
  Q_OBJECT

 public:
  explicit TFNew_Project(QWidget* parent);
  void Set_Lang();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Btn_OKClick();

  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* E_New_Proj = nullptr;
  Picture_Button* Btn_OK = nullptr;
  Picture_Button* Btn_Cancel = nullptr;
};

extern TFNew_Project* FNew_Project;
