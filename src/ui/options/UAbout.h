#pragma once

#include "ui/common/Lazy_Dialog.h"

class QLabel;
class Picture_Button;

// Names the program, the device, the versions and the maker's web site.
class TFAbout : public Lazy_Dialog {
  Q_OBJECT

 public:
  explicit TFAbout(QWidget* parent);
  void Set_Lang();
  void Label4Click();

 protected:
  void Build() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void Place_Extra_Lines();

  QLabel* Image2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label12 = nullptr;
  // Below the maker's texts: the version with the data folder in use, and
  // where the licences of the libraries the program contains are.
  QLabel* L_Data_Folder = nullptr;
  QLabel* L_Notices = nullptr;
  Picture_Button* LbButton1 = nullptr;
};

extern TFAbout* FAbout;
