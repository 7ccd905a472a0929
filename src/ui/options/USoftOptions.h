#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/common/Lazy_Dialog.h"
#include "core/options/Language_List.h"
#include "core/options/Version_Check.h"

class QCheckBox;
class QLabel;
class QTabWidget;
class Picture_Button;

// Language, internet and table options; hosts the manual version check.
class TFSoftOptions : public Lazy_Dialog {
  Q_OBJECT

 public:
  explicit TFSoftOptions(QWidget* parent);

  void Set_Lang();
  void Create_Lang_List();
  void Update_Lang_Page(int num_page);
  void Update_CheckBox();
  void LangClick(int slot);  // slot 1 to 6
  // Asks the shared checker; the window takes no input until the answer comes
  // (the other windows go on as usual).
  void Check_Version();
  bool Checking() const { return Waiting_For_Answer; }
  // An answer of the shared checker: shown here when this window asked.
  void Show_Version_Answer(const Version_Answer& answer, bool user_asked);

  int Show_Page = 1;
  std::vector<Language_Entry> SL_Languages;
  std::string Language_In_Use;


 signals:
  // A language was chosen and loaded into the catalogue: every window takes its texts again.
  void Language_Loaded();
  // OK changed the internet options: the version check's timer follows them.
  void Internet_Options_Changed();

 protected:
  void Build() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The constructor's steps: one tab page each, then the button panel.
  void Make_Language_Page();
  void Make_Connection_Page();
  void Make_Settings_Page();
  void Make_Buttons();
  void FormShow();
  void Btn_NextClick(bool next);
  void Btn_OKClick();
  void Btn_Check_UpdateClick();

  void Hold_Input(bool held);
  bool Waiting_For_Answer = false;

  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
  QTabWidget* PC_Options = nullptr;
  QWidget* TS_Language = nullptr;
  QWidget* TS_Con_Options = nullptr;
  QWidget* TS_Soft_Settings = nullptr;
  QLabel* L_Sel_Lang = nullptr;
  std::array<QLabel*, 6> I_L{};
  std::array<QLabel*, 6> L_L{};
  QLabel* L_Page_Lang = nullptr;
  Picture_Button* Btn_Prev = nullptr;
  Picture_Button* Btn_Next = nullptr;
  QCheckBox* CB_En_Con = nullptr;
  QCheckBox* CB_Update = nullptr;
  Picture_Button* Btn_Check_Update = nullptr;
  QLabel* LL_Check_Update = nullptr;
  QCheckBox* CB_Soft_Set_Jump_Table = nullptr;
  QCheckBox* CB_DoubleClick_Auto_Size = nullptr;
  Picture_Button* Btn_OK = nullptr;
  Picture_Button* Btn_Cancel = nullptr;
};

extern TFSoftOptions* FSoftOptions;
