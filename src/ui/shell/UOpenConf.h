#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ui/common/Lazy_Dialog.h"
#include "core/program/Projects.h"

class QLabel;
class QListView;
class Configuration_List_Model;
class Picture_Button;

// Lists the configurations in PROJECTS and picks the one to open. The names
// are shown from the folder's listing at once; whether each one's bin is a
// link (which refuses it) is looked at aside right after, and a refused one
// moves among the refused as it is found. OK looks at the chosen one again.
class TFOpenConf : public Lazy_Dialog {
  Q_OBJECT

 public:
  explicit TFOpenConf(QWidget* parent);
  // Waits for the look at the bins, which stops at its next name.
  ~TFOpenConf() override;
  void Set_Lang();
  void Load_Existing_Configuration();
  int Search_Open_Conf(const std::string& name) const;

  std::vector<std::string> SL;
  // Names in PROJECTS that are refused (a link): listed after SL, never opened.
  std::vector<Refused_Configuration> Refused;
  std::string Listing_Error;  // PROJECTS could not be read: the message naming it
  std::string Name_Conf;  // the name OK opens
  // True once every listed name's bin has been looked at (and the refused moved).
  bool Bins_Looked_At() const { return Bins_Done; }

 protected:
  void Build() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void accept() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ListBox1Click();
  void Preselect();
  void Start_Bin_Look();
  void Stop_Bin_Look();
  // Moves the names of SL whose bin was found to be a link (in SL's order) among the refused.
  void Refuse(const std::vector<std::string>& names);

  std::thread Bin_Look;
  std::atomic<bool> Stop_Look{false};
  unsigned Look_Generation = 0;  // a look's reports after a newer one started are dropped
  bool Bins_Done = false;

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
