#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "core/text/Result.h"
#include "core/options/Version_Check.h"
#include "core/update/Ethernet_Update.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QTimer;
class Picture_Button;

// The main wizard window: the device, the active configuration and the four steps.
class TFTesselleFirmWare : public QWidget {
  Q_OBJECT

 public:
  // Runs the start-up sequence on the program folder Dir_Exe.
  explicit TFTesselleFirmWare(const std::string& dir_exe);

  void Set_Lang();
  void Change_Language();
  void Set_Files();
  Result<> Save_Setting();
  void Create_New_Project();
  void Open_Project();
  void Update_Device();
  // The site window, and the jobs it hands over on a configuration it names.
  void Open_Site();
  bool Open_Named(const std::string& name);
  void Edit_Parameters_Of(const std::string& name);
  void Edit_DALI_Of(const std::string& name);
  void Update_Of(const std::string& name);
  // The active configuration follows its new name, and is none once it was removed.
  void Configuration_Renamed(const std::string& from, const std::string& to);
  void Configurations_Removed(const std::vector<std::string>& names);
  // What start-up could not read; shown once when the windows exist (Show_Startup_Problems).
  std::vector<Message> Startup_Problems;
  void Show_Startup_Problems();

  // Enables the update timer exactly when both internet options are on.
  void Apply_Timer_Rule();
  void Timer_UpdateTimer();

  // An answer of the shared version checker: shows or hides the update notice
  // and re-arms the timer when a tick of the timer asked.
  void On_Version_Answer(const Version_Answer& answer, bool user_asked);
  // The tick's verdict: the notice shown for a newer version, hidden otherwise; the timer re-armed.
  void Show_Tick_Verdict(bool newer);

  QTimer* Timer_Update = nullptr;
  bool Tick_Waiting = false;  // a tick asked and waits for the answer

  static constexpr int First_Check_Interval = 60000;
  static constexpr int Check_Interval = 7200000;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Lay_Out();
  void Show_Active_Configuration();
  void Btn_Click(QAbstractButton* button);
  void LL_UpdateLinkClick(const QString& link);
  Picture_Button* Make_Step_Button(const char* name, int x, int y, int icon, bool sky_blue);

  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
  QLabel* LL_Update = nullptr;
  Picture_Button* Btn_Info = nullptr;
  Picture_Button* Btn_Opz = nullptr;
  Picture_Button* Btn_Close = nullptr;
  QFrame* Shape2 = nullptr;
  QLabel* L_Begin = nullptr;
  QLabel* L_Name_Conf = nullptr;
  QLabel* L_Name_Conf_L2 = nullptr;
  QLabel* L_Step_1 = nullptr;
  QLabel* L_Step_2 = nullptr;
  QLabel* L_Step_3 = nullptr;
  QLabel* L_Step_4 = nullptr;
  Picture_Button* Btn_New = nullptr;
  Picture_Button* Btn_Open = nullptr;
  Picture_Button* Btn_Site = nullptr;
  Picture_Button* Btn_Prm_Gen = nullptr;
  Picture_Button* Btn_DALI_Access = nullptr;
  Picture_Button* Btn_CreateBin = nullptr;
  QLabel* L_Tarvex = nullptr;
  QFrame* Shape1 = nullptr;
};

extern TFTesselleFirmWare* FTesselleFirmWare;
