#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QDialog>

#include "core/text/Result.h"

class QLabel;
class QProgressBar;

// The site sheet of configurations written as plan export writes it, plain or
// in the form Excel opens by a double-click, chosen in the save dialog. The
// configurations are read and the file written off the interface thread; this
// small window shows how far it is while a large site's is written.
class TFExport_Sheet : public QDialog {
  Q_OBJECT

 public:
  explicit TFExport_Sheet(QWidget* parent);
  ~TFExport_Sheet() override;
  void Set_Lang();

  // Asks for the file and its form and writes the sheet of Names (in that
  // order); what it ends with is said once it has. A call while one runs
  // shows that one.
  void Export(const std::vector<std::string>& names);
  bool Busy() const { return Busy_; }

 signals:
  void Finished();

 protected:
  void reject() override;

 private:
  void Show_Progress(size_t done, size_t total);
  void Written(const Result<>& written, size_t count, const std::string& file);

  QLabel* L_Progress = nullptr;
  QProgressBar* PB_Progress = nullptr;
  std::thread Worker_;
  bool Busy_ = false;
};
