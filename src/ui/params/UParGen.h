#pragma once

#include <array>
#include <vector>

#include "core/system/File_Read.h"
#include "ui/common/Lazy_Dialog.h"
#include "core/params/Check_Parameters.h"
#include "core/params/Par_Gen.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class Picture_Button;

// Editor of the communication parameters (ParGen.xml) in three collapsible boxes.
class TFParGen : public Lazy_Dialog {
  Q_OBJECT

 public:
  explicit TFParGen(QWidget* parent);

  void Set_Lang();
  void Move_GroupBoxs();
  void Load_DALI_Config(const Edited_Par_Gen& edited);
  // The window's check: every field as Check_Parameters checks it; Refused with
  // the first that fails.
  Result<> Controllo_Dati() const;
  // The fields as they would be saved.
  Par_Gen_Texts Field_Texts() const;
  // The control that shows a field of ParGen.xml, of the kind its shape takes (a
  // tick box for a flag, a list for a choice, an entry field otherwise); nullptr
  // before the window is built.
  QWidget* Field_Widget(int field) const;

  bool GB_DNET_Slave_Visible = true;
  bool GB_DALI_Visible = true;
  bool GB_Modbus_TCP_Slave_Visible = true;
  bool Is_Change = false;

 protected:
  void Build() override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Collapse_Expand_Creation();
  void RePosition_Objects_215();
  void FormShow();
  void FormActivate();
  void Btn_OKClick();
  void Btn_CancelClick();
  void Btn_GB_Collapse(int box);
  void Btn_GB_Expande(int box);
  void Set_Box_Expanded(int box, bool expanded);
  void On_Change();
  void Fill_Fields(const Par_Gen_Texts& values);
  // Focus on the field at fault, its text selected.
  void Focus_Field(int field);

  QLineEdit* Make_Field(QWidget* box, const char* name, int x, int y, int w);
  // The constructor's steps: the three boxes, their collapse and expand buttons,
  // then OK and Cancel; the keyboard order.
  QGroupBox* Make_Box(const char* name);
  void Make_DeviceNet_Box();
  void Make_DALI_Box();
  void Make_Ethernet_Box();
  void Make_Box_Buttons();
  void Make_Buttons();
  void Map_Field_Controls();
  void Set_Keyboard_Order();
  // The field controls inside Box, in the table's order.
  std::vector<QWidget*> Box_Fields(int box) const;
  bool Box_Expanded(int box) const;

  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;

  QGroupBox* GB_DNET_Slave = nullptr;
  QLabel* L_DNET_Slave_ID_Dev = nullptr;
  QLineEdit* E_ID_DNET_Slave = nullptr;
  QLabel* L_DNET_Slave_Baud = nullptr;
  QComboBox* CB_Baud_DNET_Slave = nullptr;
  QLabel* L_DNET_Slave_NByteIn = nullptr;
  QLineEdit* E_NB_IN_DNET_Slave = nullptr;
  QLabel* L_DNET_Slave_NByteOut = nullptr;
  QLineEdit* E_NB_OUT_DNET_Slave = nullptr;

  QGroupBox* GB_DALI = nullptr;
  QLabel* L_DALI_Console_Port = nullptr;
  QLineEdit* E_DALI_Console_Port = nullptr;
  QCheckBox* CB_DALI_En_DALI2 = nullptr;

  QGroupBox* GB_Modbus_TCP_Slave = nullptr;
  QLabel* L_ModTCPs_IP = nullptr;
  QLabel* L_ModTCPs_SM = nullptr;
  QCheckBox* CB_ModTCPs_EN_GAT = nullptr;
  std::array<QLineEdit*, 4> E_IP{};
  std::array<QLineEdit*, 4> E_SM{};
  std::array<QLineEdit*, 4> E_GAT{};
  // The twelve address fields in the order the "." key walks them.
  std::array<QLineEdit*, 12> Address_Chain{};

  // Per box (0 DeviceNet, 1 DALI, 2 Ethernet).
  std::array<QGroupBox*, 3> Boxes{};
  std::array<Picture_Button*, 3> Collapse_Buttons{};
  std::array<Picture_Button*, 3> Expand_Buttons{};

  Picture_Button* Btn_OK = nullptr;
  Picture_Button* Btn_Cancel = nullptr;

  // The control of each field of ParGen.xml, by field.
  std::array<QWidget*, Pg::Count> Field_Controls{};

  File_Stamp Read_Stamp;     // what ParGen.xml held when the window read it
  Par_Gen_Texts Read_Values;  // and its values, as edited
};

extern TFParGen* FParGen;
