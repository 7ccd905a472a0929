#pragma once

#include <ctime>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "core/fleet/Report.h"

class QLabel;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;

// The signed record of the configurations chosen on the site window: shown as
// its pages, printed through the system's print dialog, saved as PDF (the same
// pages, each numbered "page x of y") or as the HTML record itself.
class TFReport : public QDialog {
  Q_OBJECT

 public:
  explicit TFReport(QWidget* parent);
  ~TFReport() override;
  void Set_Lang();

  // Reads the record of Names, asking the site and the engineer the first time
  // in the session (offering the last record's, which the settings keep);
  // false (said) when it cannot be made.
  bool Show_Record(const std::vector<std::string>& names);
  // Who made the record shown, where and when; its pages painted onto Device (a printer or a PDF).
  Report_Heading Heading() const { return {Site_, Engineer_, Made_}; }
  const QString& Print_Markup() const { return Print_; }
  int Paint_Pages(QPagedPaintDevice& device) const;
  // Writes the record as PDF, or as the core's HTML record (its parts and its
  // manifest File.sha256 beside it), into File; false (said) when it cannot be written.
  bool Save_Pdf(const std::string& file);
  bool Save_Html(const std::string& file);

 private:
  // The site and the engineer, asked where not yet known; false when cancelled or refused (said).
  bool Ask_Heading();
  void Btn_PrintClick();
  void Btn_PdfClick();
  void Btn_HtmlClick();

  QLabel* L_Record = nullptr;
  QWidget* Preview = nullptr;  // the pages as they print, where this Qt has a print preview
  QPrinter* Printer = nullptr;
  QPushButton* Btn_Print = nullptr;
  QPushButton* Btn_Pdf = nullptr;
  QPushButton* Btn_Html = nullptr;
  QPushButton* Btn_Close = nullptr;

  std::vector<std::string> Names_;
  std::string Site_, Engineer_;
  bool Heading_Known_ = false;
  std::time_t Made_ = 0;  // when the record shown was made
  QString Print_;  // the record's print form
};
