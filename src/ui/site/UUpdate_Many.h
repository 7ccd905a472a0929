#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QDialog>

#include "core/fleet/Update_Many.h"
#include "core/system/Icmp_Echo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// Several converters built or updated one after another, off the interface
// thread, a line each: its name, address, the step it is at, how it ended and
// why. An update is the sequence the command line's "update NAME..." runs
// (every check, the echo test, the update tool one at a time, each attempt on
// its record); Stop takes no further converter and never stops a tool that
// loads one. A question of the sequence is asked in this window.
class TFUpdate_Many : public QDialog {
  Q_OBJECT

 public:
  enum class Job { Build, Update };
  enum Column { Name, Address, Step, Outcome, Checksum, Reason, Column_Count };

  explicit TFUpdate_Many(QWidget* parent);
  ~TFUpdate_Many() override;
  void Set_Lang();

  // Shows the configurations Names, each on its line: a build starts at once,
  // an update once its options are chosen (Start).
  void Prepare(Job job, const std::vector<std::string>& names);
  bool Running() const { return Running_; }
  // The line of each converter as shown, for each column.
  QString Cell(int row, int column) const;

  // How long the update tool may run; tests shorten it.
  int Tool_Limit_Ms = Update_Tool_Limit_Ms;
  // The echo client and its clock, called on the worker; tests put in their own.
  Echo_Client* Echo = nullptr;
  std::function<uint64_t()> Now_Ms;

 signals:
  // A converter's line ended: its files or record may have changed.
  void Converter_Ended(const std::string& name);

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Btn_StartClick();
  void Btn_StopClick();
  void Set_Running(bool running);
  void Set_Step(size_t row, int entry, const std::string& detail = {});
  void Line_Ended(size_t row, const Converter_Update& ended);
  void All_Ended(const Result<> refused);
  void Show_Summary();
  // Asked for the worker, which waits for the answer.
  bool Ask_Other_Converter(const Message& other);
  void Run(std::function<void()> job);

  QTableView* TV_Lines = nullptr;
  QStandardItemModel* Model = nullptr;
  QLabel* L_Update_Option = nullptr;
  QComboBox* CB_Update_Options = nullptr;
  QCheckBox* CB_Update_Option_Read_Back = nullptr;
  QCheckBox* CB_Keep_Going = nullptr;
  QLabel* L_Status = nullptr;
  QPushButton* Btn_Start = nullptr;
  QPushButton* Btn_Stop = nullptr;
  QPushButton* Btn_Close = nullptr;

  Job Job_ = Job::Update;
  std::vector<std::string> Names_;
  std::vector<Converter_Update> Ended_;
  bool Running_ = false;
  bool Close_When_Ended_ = false;
  Icmp_Echo_Client Real_Echo;
  std::thread Worker_;
  std::shared_ptr<std::atomic<bool>> Stop_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> Worker_Ended_ = std::make_shared<std::atomic<bool>>(true);
};
