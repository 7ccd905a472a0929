#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <QPointer>

#include "ui/common/Lazy_Dialog.h"
#include "core/system/Icmp_Echo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class Picture_Button;

// Device update: tests that the converter answers, then hands the update to the update tool.
class TFBoot : public Lazy_Dialog {
  Q_OBJECT

 public:
  explicit TFBoot(QWidget* parent);

  void Set_Lang();
  // The echo test and the hand-over to the update tool (Run_Device_Update).
  void Btn_UpdateClick();

  int Form_Type = 1;
  int ping_res = 0;
  // How long the update tool may run; tests shorten it.
  int Tool_Limit_Ms;

  // The echo client and the clock of the reachability test; tests put in their own.
  Echo_Client* Echo = nullptr;
  std::function<uint64_t()> Now_Ms;

 protected:
  void Build() override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void Btn_CancelClick();
  // Locks every input while the echo test runs, so the address that is tested
  // is the one handed over, and shows that the test runs.
  void Lock_Inputs(bool locked);
  // The line below the options that says how the last update ended well
  // (empty: no line, and the window has its first size); a screen reader is
  // told of the change.
  void Show_Update_Status(const QString& text);

  Icmp_Echo_Client Real_Echo;
  bool Testing = false;  // the echo test runs
  QPointer<QWidget> Focus_Before_Lock;

  QWidget* P_Title = nullptr;
  QWidget* P_IP_Address = nullptr;
  QWidget* P_Options = nullptr;
  QWidget* P_Button = nullptr;
  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
  QLabel* L_IP_Address = nullptr;
  std::array<QLineEdit*, 4> E_IP{};
  QLabel* L_Update_Option = nullptr;
  QComboBox* CB_Update_Options = nullptr;
  QCheckBox* CB_Update_Option_Read_Back = nullptr;
  QLabel* L_Ping_Status = nullptr;
  QWidget* P_Status = nullptr;
  QLabel* L_Update_Status = nullptr;
  Picture_Button* Btn_Cancel = nullptr;
  Picture_Button* Btn_Update = nullptr;
};

extern TFBoot* FBoot;
