#pragma once

#include <string>
#include <vector>

#include "ui/common/Lazy_Dialog.h"
#include "core/program/Projects.h"

class QLabel;
class QListView;
class Configuration_List_Model;
class Picture_Button;

// Lists the configurations in PROJECTS and picks the one to open.
class TFOpenConf : public Lazy_Dialog {
  Q_OBJECT

 public:
  explicit TFOpenConf(QWidget* parent);
  void Set_Lang();
  void Load_Existing_Configuration();
  int Search_Open_Conf(const std::string& name) const;

  std::vector<std::string> SL;
  // Names in PROJECTS that are refused (a link): listed after SL, never opened.
  std::vector<Refused_Configuration> Refused;
  std::string Listing_Error;  // PROJECTS could not be read: the message naming it
  std::string Name_Conf;  // the name OK opens

 protected:
  void Build() override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ListBox1Click();

  QWidget* P_Title = nullptr;
  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
  QLabel* Label1 = nullptr;
  QListView* ListBox1 = nullptr;
  Configuration_List_Model* List_Model = nullptr;
  QWidget* P_Button = nullptr;
  Picture_Button* Btn_OK = nullptr;
  Picture_Button* Btn_Cancel = nullptr;
};

extern TFOpenConf* FOpenConf;
