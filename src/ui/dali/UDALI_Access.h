#pragma once

#include <QString>

#include "core/system/File_Read.h"
#include "ui/common/Lazy_Dialog.h"
#include "core/dali/DALI_Access.h"

class QLabel;
class QTableWidget;
class QTableWidgetItem;
class Picture_Button;

// Chooses which of the 64 DALI devices the converter serves (DALI_Access.xml).
class TFDALI_Access : public Lazy_Dialog {
  Q_OBJECT

 public:
  explicit TFDALI_Access(QWidget* parent);

  void Set_Lang();
  void Write_Byte_Used();
  // True when the selection may be saved; otherwise shows the refusal.
  bool Controllo_dati();
  // The selection as the grid holds it now, saved or not.
  DALI_Selection Grid_Selection() const;
  // Text of the check-box cell of a device ("Y" or "N").
  QString Enable_Text(int device) const;
  void Set_Enabled(int device, bool on);
  void Set_Ticks(const DALI_Selection& selection);  // every box, then the figures once

  QString SD_DALI_Maps_Folder;  // where the export's file dialog starts

 protected:
  void Build() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  File_Stamp Read_Stamp;  // what DALI_Access.xml held when the window read it
  DALI_Selection Read_Selection{};  // and the devices it selected

  void FormShow();
  void Btn_OKClick();
  void Btn_SelectAllClick();
  void Btn_ClearAllClick();
  void Btn_DALI_MapsClick();
  void Cell_Changed(QTableWidgetItem* item);

  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
  QLabel* L_NBI_Title = nullptr;
  QLabel* L_NBI_Value = nullptr;
  QLabel* L_NBO_Title = nullptr;
  QLabel* L_NBO_Value = nullptr;
  QLabel* L_Devices_Ticked = nullptr;
  QTableWidget* ACG_DALI_Device = nullptr;
  Picture_Button* Btn_OK = nullptr;
  Picture_Button* Btn_Cancel = nullptr;
  Picture_Button* Btn_SelectAll = nullptr;
  Picture_Button* Btn_ClearAll = nullptr;
  Picture_Button* Btn_DALI_Maps = nullptr;
};

extern TFDALI_Access* FDALI_Access;
