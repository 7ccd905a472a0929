/*
 * Shows, prints and saves one record of the configurations it is given. Show_Record comes first:
 * it settles the heading, has the core write the print markup and keeps the names, the time and
 * the markup that the later steps read. Paint_Pages then lays that markup out for whichever device
 * it gets, so preview, printer and PDF share one drawing path. The HTML file takes another way:
 * the core writes it again from the kept names and heading.
 */
#include "ui/site/UReport.h"

#include <ctime>

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QtPrintSupport/qtprintsupportglobal.h>
#if QT_CONFIG(printdialog)
#include <QPrintDialog>
#endif
#if QT_CONFIG(printpreviewwidget)
#include <QPrintPreviewWidget>
#else
#include <QTextBrowser>
#endif
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/fleet/Report.h"
#include "core/lang/Message_Text.h"
#include "core/system/Atomic_File.h"
#include "core/system/Paths.h"
#include "core/text/Str_Util.h"
#include "ui/common/Message_Box.h"
#include "ui/common/Ui_Text.h"
#include "ui/common/Widgets.h"
#include "ui/common/Window_Look.h"
#include "ui/shell/UComon.h"

namespace {

// For texts shown as they are. The record's markup in Show_Record does not go through here.
QString Q(const std::string& s) { return QString::fromStdString(Printable(s)); }

// The record's pages: A4, the margins its HTML asks a browser for.
void Set_Record_Page(QPagedPaintDevice& device) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 14),
                                   QPageLayout::Millimeter));
}

}  // namespace

TFReport::TFReport(QWidget* parent) : QDialog(parent) {
  Set_Dialog_Frame(this, "FReport");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  L_Record = new QLabel(this);
  L_Record->setObjectName(QStringLiteral("L_Record"));
  L_Record->setTextFormat(Qt::PlainText);
  // Made before the preview, which draws on this same printer, as does the print dialog later.
  Printer = new QPrinter(QPrinter::HighResolution);
  Set_Record_Page(*Printer);
#if QT_CONFIG(printpreviewwidget)
  auto* preview = new QPrintPreviewWidget(Printer, this);
  preview->setViewMode(QPrintPreviewWidget::SinglePageView);
  preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
  // Comes whenever the preview builds its pages again, so Paint_Pages must depend only on Print_
  // and the device.
  connect(preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) { Paint_Pages(*printer); });
#else
  // A Qt built without a print preview shows the record's text as it is.
  auto* preview = new QTextBrowser(this);
  preview->setOpenLinks(false);
#endif
  Preview = preview;
  Preview->setObjectName(QStringLiteral("Preview"));
  L_Record->setBuddy(Preview);
  auto button = [this](const char* name, auto click) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    // A QDialog's push buttons are auto-default otherwise, and Enter would press one.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, click);
    return b;
  };
  Btn_Print = button("Btn_Print", &TFReport::Btn_PrintClick);
  Btn_Pdf = button("Btn_Pdf", &TFReport::Btn_PdfClick);
  Btn_Html = button("Btn_Html", &TFReport::Btn_HtmlClick);
  Btn_Close = button("Btn_Close", &QDialog::accept);
  auto* print = new QShortcut(QKeySequence::Print, this);
  connect(print, &QShortcut::activated, this, &TFReport::Btn_PrintClick);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Btn_Print, Btn_Pdf, Btn_Html}) buttons->addWidget(b);
#if !QT_CONFIG(printdialog)
  Btn_Print->setVisible(false);  // no print dialog in this Qt: the PDF is what is printed
#endif
  buttons->addStretch(1);
  buttons->addWidget(Btn_Close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(L_Record);
  layout->addWidget(Preview, 1);
  layout->addLayout(buttons);
  Resize_To_Fit(this, QSize(720, 800));
  Set_Lang();
}

// QPrinter is not a QObject, so no parent deletes it, and the preview does not own a printer
// handed to it.
TFReport::~TFReport() { delete Printer; }

void TFReport::Set_Lang() {
  setWindowTitle(Lang_Q(911));
  Set_Texts({{Preview, No_Entry, No_Entry, 911}, {Btn_Print, 915}, {Btn_Pdf, 916}, {Btn_Html, 917}, {Btn_Close, 1352}});
  // The preview's own view and its page area are what take the focus: a screen reader names them as the preview.
  for (QAbstractScrollArea* view : Preview->findChildren<QAbstractScrollArea*>()) {
    view->setAccessibleName(Lang_Q(911));
    view->viewport()->setAccessibleName(Lang_Q(911));
  }
}

// Heading_Known_ and the remembered values in Comon change only after both answers pass. If the
// second question is cancelled, the site just typed stays in Site_ and is offered again next time.
bool TFReport::Ask_Heading() {
  if (Heading_Known_) return true;
  // Offered as the last record had them (the settings keep them), where they still stand on a record.
  for (auto [remembered, value] : {std::pair<const std::string*, std::string*>{&Comon.Report_Site, &Site_},
                                   {&Comon.Report_Engineer, &Engineer_}})
    if (value->empty() && Text_Rule_Broken(*remembered).Empty()) *value = *remembered;
  // Reached with an empty name when nothing usable was remembered; the user can still change it in
  // the question.
  if (Engineer_.empty()) Engineer_ = Current_User_Name();
  // On every page beside the signatures: text as names are, which reads as it is.
  for (auto [entry, value] : {std::pair<int, std::string*>{913, &Site_}, {914, &Engineer_}}) {
    const std::optional<QString> typed = Messages().Ask_Text(this, Lang_Q(entry), Q(*value));
    if (!typed) return false;
    const std::string text = typed->trimmed().toStdString();
    if (const Message broken = Text_Rule_Broken(text); !broken.Empty()) {
      Show_Error(this, Message_Text(entry) + " " + Text_Of(Message(919, {text, broken})));
      return false;
    }
    *value = text;
  }
  Comon.Report_Site = Site_;
  Comon.Report_Engineer = Engineer_;
  Heading_Known_ = true;
  return true;
}

// An empty choice is turned down before any question is asked.
bool TFReport::Show_Record(const std::vector<std::string>& names) {
  if (names.empty() || !Ask_Heading()) return false;
  // Set before the markup is written, because Heading() carries it into the record; Save_Html
  // later passes the same time.
  Made_ = std::time(nullptr);
  // The record's print form: what Qt's text engine lays out as a browser prints the HTML record.
  std::string markup;
  // The text is collected piece by piece. Names_ and Print_ are replaced only once the whole of it
  // was written without failure.
  const Result<> made = Write_Print_Report(Comon, names, Heading(), [&markup](std::string_view text) {
    markup.append(text.data(), text.size());
    return Result<>::Success();
  });
  // Shown over the parent, since the caller opens this dialog only after this method returns true.
  if (Shown_If_Failed(parentWidget(), made)) return false;
  Names_ = names;
  Print_ = QString::fromStdString(markup);
#if QT_CONFIG(printpreviewwidget)
  auto* preview = static_cast<QPrintPreviewWidget*>(Preview);
  // Print_ must be set by now: updatePreview calls back into Paint_Pages, and the page count is
  // known only after that.
  preview->updatePreview();
  const int pages = preview->pageCount();
#else
  static_cast<QTextBrowser*>(Preview)->setHtml(Print_);
  const int pages = static_cast<int>(names.size());  // one page a configuration
#endif
  L_Record->setText(Q(Message_Text(918, {std::to_string(names.size()), std::to_string(pages)})));
  return true;
}

int TFReport::Paint_Pages(QPagedPaintDevice& device) const {
  QTextDocument doc;
  // Set before the HTML is loaded, so that fonts are measured at the device's resolution and not
  // the screen's.
  doc.documentLayout()->setPaintDevice(&device);
  doc.setHtml(Print_);
  QPainter painter(&device);
  // The page without its margins, in device pixels. At 300 dpi, A4 less 12 mm above and 14 mm
  // below leaves 271 mm, about 3,200 pixels.
  const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiX());
  QFont footer_font(doc.defaultFont(), &device);
  footer_font.setPointSizeF(8);
  // Two text lines are kept free for the page number. With an area of 3,200 pixels and a footer of
  // 80, each page carries 3,120 pixels of the record.
  const qreal footer = QFontMetricsF(footer_font).height() * 2;
  const qreal body = area.height() - footer;
  doc.setPageSize(QSizeF(area.width(), body));
  // Counted after the page size is set, and before the first page is drawn, because each footer
  // names the total.
  const int pages = doc.pageCount();
  for (int p = 0; p < pages; ++p) {
    // The painter starts on the first page, so a new one is asked for only from the second on.
    if (p > 0) device.newPage();
    painter.save();
    // The document is one tall strip, moved up by the pages already drawn. With a body of 3,000, p
    // = 2 shifts it by 6,000, so its part from 6,000 to 9,000 lands at 0 to 3,000.
    painter.translate(0, -p * body);
    doc.drawContents(&painter, QRectF(0, p * body, area.width(), body));
    // Takes the shift and the clipping back, so that the footer is placed in page coordinates,
    // just below the body.
    painter.restore();
    painter.setFont(footer_font);
    painter.setPen(QColor(0x66, 0x66, 0x66));
    painter.drawText(QRectF(0, body, area.width(), footer), Qt::AlignRight | Qt::AlignBottom,
                     Q(Message_Text(Msg_Report_Page, {std::to_string(p + 1), std::to_string(pages)})));
  }
  return pages;
}

bool TFReport::Save_Pdf(const std::string& file) {
  // Made in memory and written whole, so a file that is there is replaced, never followed or cut short.
  QBuffer bytes;
  // Declared outside the block below because it must outlive the writer. The painter ends inside
  // Paint_Pages and the writer with the block, so the PDF is complete before its bytes are read.
  bytes.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&bytes);
    // Must come before Paint_Pages, which sizes the text and the page by the writer's resolution.
    writer.setResolution(300);
    writer.setTitle(Q(Message_Text(Msg_Report_Title)));
    writer.setCreator(QString::fromLatin1(Const_Code_SW));
    Set_Record_Page(writer);
    Paint_Pages(writer);
  }
  return !Shown_If_Failed(this, Atomic_Write(To_Path(file), std::string_view(bytes.data().constData(),
                                                                             static_cast<size_t>(bytes.data().size()))));
}

// Starts from Names_ and the heading, not from Print_, which holds the print form.
bool TFReport::Save_Html(const std::string& file) {
  // The same record, made at the same time, with what the core writes beside it.
  return !Shown_If_Failed(this, Write_Report(Comon, Names_, Heading(), file, {}));
}

void TFReport::Btn_PrintClick() {
#if QT_CONFIG(printdialog)
  // The dialog changes the shared Printer itself. Paint_Pages reads the page layout from it
  // afterwards, so a paper chosen there is laid out anew.
  QPrintDialog dialog(Printer, this);
  if (dialog.exec() == QDialog::Accepted) Paint_Pages(*Printer);
#endif
}

void TFReport::Btn_PdfClick() {
  const QString file = Messages().Save_File_Name(this, QString(), QStringLiteral("PDF|*.pdf"));
  // An empty name means the question was cancelled. The result is dropped because Save_Pdf has
  // already shown any failure.
  if (!file.isEmpty()) Save_Pdf(Path_From_Q(file));
}

void TFReport::Btn_HtmlClick() {
  const QString file = Messages().Save_File_Name(this, QString(), QStringLiteral("HTML|*.html"));
  if (!file.isEmpty()) Save_Html(Path_From_Q(file));
}
