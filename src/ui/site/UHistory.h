#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <QDialog>

#include "core/fleet/Restore.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The update record of one configuration, one attempt a row, newest first,
// each numbered as the record counts its lines and with the image it loaded
// (kept or not, checked against its name); Restore brings the files back to
// the image of the attempt chosen, Undo the last restore to what it replaced.
class TFHistory : public QDialog {
  Q_OBJECT

 public:
  explicit TFHistory(QWidget* parent);
  ~TFHistory() override;
  void Set_Lang();
  // Reads the record of the configuration Name in Dir_Project; false (said) when it cannot be read.
  // At_Restore: the newest attempt whose image is kept is chosen, the Restore button in focus.
  bool Show_Record(const std::string& name, const std::string& dir_project, bool at_restore = false);
  // A restore or its undo is being written.
  bool Busy() const { return Busy_; }

 signals:
  // The files of the configuration Name were written by a restore.
  void Restored(const std::string& name);

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Btn_RestoreClick();
  void Btn_UndoClick();
  // Says what the restore would change, asks, then writes it off the interface thread.
  void Restore(const Restore_Request& request);
  void Restore_Ended(Result<Restore_Outcome> done);
  void Set_Busy(bool busy);
  // The record's line of the attempt chosen (1 the oldest), or 0.
  int Chosen_Line() const;

  QLabel* L_Record = nullptr;
  QTableView* TV_History = nullptr;
  QStandardItemModel* Model = nullptr;
  QPushButton* Btn_Restore = nullptr;
  QPushButton* Btn_Undo = nullptr;
  QPushButton* Btn_Close = nullptr;
  std::string Name_, Dir_Project_;
  bool Busy_ = false;
  bool Has_Previous_ = false;
  bool At_Restore_ = false;  // opened to restore: its button has the focus
  std::thread Worker_;
};
