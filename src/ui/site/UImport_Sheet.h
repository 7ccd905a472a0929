#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QDialog>

#include "core/fleet/Plan_Apply.h"
#include "core/fleet/Plan_Check.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

// A sheet of converters brought into the site: its rows checked first (what
// each would change, in the sheet's terms, and every refusal at its row and
// column) with nothing written, then applied off the interface thread, row
// after row, stopped between rows when asked.
class TFImport_Sheet : public QDialog {
  Q_OBJECT

 public:
  explicit TFImport_Sheet(QWidget* parent);
  ~TFImport_Sheet() override;
  void Set_Lang();

  // Reads and checks the sheet File, writing nothing; the table shows it once the check ends.
  void Check_File(const std::string& file);
  // A check or an apply is running.
  bool Busy() const { return Busy_; }

 signals:
  // Configurations were written or put away.
  void Applied();

 protected:
  void reject() override;

 private:
  void Btn_ChooseClick();
  void Btn_ApplyClick();
  void Checked(Plan_Check_Report report, std::vector<std::string> missing, Result<> writable);
  void Show_Rows();
  void Rows_Applied(std::vector<Row_Outcome> done, std::vector<std::string> removed, Result<> failure);
  void Show_Progress(int entry, size_t done, size_t total);
  void Set_Busy(bool busy);
  // Runs Job on the worker, the window's state left alone.
  void Run(std::function<void()> job);

  QLabel* L_File = nullptr;
  QPushButton* Btn_Choose = nullptr;
  QTableView* TV_Sheet = nullptr;
  QStandardItemModel* Model = nullptr;
  QLabel* L_Status = nullptr;
  QProgressBar* PB_Progress = nullptr;
  QCheckBox* CB_Remove_Missing = nullptr;
  QPushButton* Btn_Apply = nullptr;
  QPushButton* Btn_Stop = nullptr;
  QPushButton* Btn_Close = nullptr;

  std::string File_;
  Plan Plan_;
  Plan_Check_Report Report_;
  std::vector<std::string> Missing_;  // what the sheet does not name
  Result<> Writable_ = Result<>::Success();
  std::vector<Row_Outcome> Done_;
  bool Busy_ = false;
  std::thread Worker_;
  std::shared_ptr<std::atomic<bool>> Stop_ = std::make_shared<std::atomic<bool>>(false);
};
