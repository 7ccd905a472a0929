#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/common/Lazy_Dialog.h"

class QFileSystemWatcher;
class QLabel;
class QAction;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class Site_Filter;
class Site_Model;
class TFExport_Sheet;
class Site_Reading;
class TFHistory;
class TFImport_Sheet;
class TFReport;
class TFUpdate_Many;
class TFRestore_Removed;
struct Site_Row;

// The site: every configuration in PROJECTS in one table (its addresses, node,
// bit rate, devices, state and last update), sorted and filtered, and the jobs
// on the rows chosen. A window beside the main window, not modal: it reads the
// folder again when the folder changes and when it is activated, keeping the
// rows chosen and the place scrolled to.
class TFSite : public Lazy_Dialog {
  Q_OBJECT

 public:
  explicit TFSite(QWidget* parent);
  ~TFSite() override;
  void Set_Lang();

  // Reads the folder again, off the interface thread; a call while a reading
  // runs makes one more reading after it.
  void Refresh();
  bool Reading() const { return Reading_; }

  // The configurations of the rows chosen, in the table's order.
  std::vector<std::string> Selected_Names() const;
  // Chooses the rows of Names (those that are there), the first of them current.
  void Select_Names(const std::vector<std::string>& names);
  // Puts the columns' layout and the window's size into the settings to be saved.
  void Keep_Layout();

 signals:
  // Jobs that the main window does on a configuration.
  void Open_Requested(const std::string& name);
  void Parameters_Requested(const std::string& name);
  void DALI_Requested(const std::string& name);
  void Update_Requested(const std::string& name);
  // What the table did to configurations, for the main window's active one.
  void Renamed(const std::string& from, const std::string& to);
  void Removed(const std::vector<std::string>& names);

 protected:
  void Build() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Start_Reading();
  void Rows_Come(std::vector<Site_Row> rows, size_t done, size_t total);
  void Reading_Ended(const std::string& listing_error);
  void Show_Progress(size_t done, size_t total);
  void Show_Summary();
  void Selection_Changed();
  // The one configuration chosen, or "" (said to the user) when there is none or more than one.
  std::string Single_Name();
  void Btn_OpenClick();
  void Btn_Prm_GenClick();
  void Btn_DALI_AccessClick();
  void Btn_HistoryClick();
  // The record of the one configuration chosen; At_Restore: at its newest kept image, to restore.
  void Show_History(bool at_restore);
  void Restore_RemovedClick();
  void Btn_CopyClick();
  void Btn_RenameClick();
  void Btn_RemoveClick();
  void Btn_ImportClick();
  void Btn_ExportClick();
  void Btn_UpdateClick();
  void Btn_BuildClick();
  // Several converters built or updated in a window of their own.
  void Open_Update_Many(bool build, const std::vector<std::string>& names);
  void Btn_ReportClick();
  // Reads the table again with Names chosen once the reading ends.
  void Refresh_Choosing(const std::vector<std::string>& names);

  Site_Model* Model = nullptr;
  Site_Filter* Filter = nullptr;
  QLabel* L_Filter = nullptr;
  QLineEdit* E_Filter = nullptr;
  QTableView* TV_Site = nullptr;
  QLabel* L_Summary = nullptr;
  QPushButton* Btn_Open = nullptr;
  QPushButton* Btn_Prm_Gen = nullptr;
  QPushButton* Btn_DALI_Access = nullptr;
  QPushButton* Btn_History = nullptr;
  QPushButton* Btn_Copy = nullptr;
  QPushButton* Btn_Rename = nullptr;
  QPushButton* Btn_Remove = nullptr;
  QPushButton* Btn_Import = nullptr;
  QPushButton* Btn_Export = nullptr;
  QPushButton* Btn_Update = nullptr;
  QPushButton* Btn_Build = nullptr;
  QPushButton* Btn_Report = nullptr;
  QPushButton* Btn_Restore = nullptr;  // its menu: from the record, or a removed configuration
  QAction* A_Restore_Loaded = nullptr;
  QAction* A_Restore_Removed = nullptr;
  QPushButton* Btn_Close = nullptr;
  TFHistory* FHistory = nullptr;
  TFImport_Sheet* FImport_Sheet = nullptr;
  TFExport_Sheet* FExport_Sheet = nullptr;
  TFReport* FReport = nullptr;
  TFUpdate_Many* FUpdate_Many = nullptr;
  TFRestore_Removed* FRestore_Removed = nullptr;
  QFileSystemWatcher* Watcher = nullptr;
  QTimer* Refresh_Timer = nullptr;  // one reading for a burst of changes

  Site_Reading* Reader = nullptr;
  bool Reading_ = false;
  bool First_Reading_ = false;  // the reading under way is the window's first
  bool Columns_Fitted_ = false;  // to the texts of the first rows read
  bool Columns_Restored_ = false;  // the columns are as the settings left them
  bool Again_ = false;
  std::string Listing_Error_;
  std::optional<std::vector<std::string>> Choose_After_;  // chosen by a job, in place of what was chosen
};

extern TFSite* FSite;
