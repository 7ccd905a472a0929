/*
 * Declares a dialog whose controls stay null until Build makes them; code that runs earlier, such
 * as Set_Lang from the constructor, must not touch them.
 */
#pragma once

#include "ui/common/Lazy_Dialog.h"

class QLabel;
class QLineEdit;
class Picture_Button;

// Asks for the name of a new configuration and creates it.
class TFNew_Project : public Lazy_Dialog {
  Q_OBJECT

 public:
  explicit TFNew_Project(QWidget* parent);
  void Set_Lang();

 protected:
  void Build() override;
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

// Starts as null; the main window tests it before each use.
extern TFNew_Project* FNew_Project;
