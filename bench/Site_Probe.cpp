// The site window on a PROJECTS folder, from the click that opens it, on the
// offscreen platform; each run prints one figure, "US KB": the time in us from
// the click (or from the step FIGURE names) to the end of the paint it waits
// for, and the peak memory then in kB:
//   site PROGRAM_FOLDER FIGURE   the configurator's site window (TFSite) on PROGRAM_FOLDER/PROJECTS
//   describe PROGRAM_FOLDER      not timed: every cell the site window shows, one row a line, tab-separated
//   floor TEXTS FIGURE           the floor: a plain table view (a string model, sortable through a
//                                proxy) of the same size showing the texts TEXTS holds, read into
//                                memory before the click
// FIGURE: first (the first paint that shows rows), whole (the paint after the
// last row is in), sort (the table sorted by its second column, from the
// whole table), filter (a filter on the names typed, from the whole table).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/shell/UTesselleFirmWare.h"
#include "ui/shell/UWindows.h"
#include "ui/site/USite.h"
#include "Probe_Clock.h"

namespace {

// The end of the next paint of a widget that Ready says is worth waiting for
// (the next turn of the event loop after the paint event).
class Paint_Watch : public QObject {
 public:
  explicit Paint_Watch(QWidget* watched) { watched->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && Waiting && Ready && Ready()) {
      Waiting = false;
      QTimer::singleShot(0, this, [this] { Painted_Ns = Now_Ns(); });
    }
    return false;
  }
  // Runs the event loop until the paint is done (or 60 s have passed); its time.
  long long Wait(std::function<bool()> ready) {
    Ready = std::move(ready);
    Painted_Ns = 0;
    Waiting = true;
    QElapsedTimer limit;
    limit.start();
    while (Painted_Ns == 0 && limit.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return Painted_Ns;
  }
  std::function<bool()> Ready;
  bool Waiting = false;
  long long Painted_Ns = 0;
};

const char* const Filter_Text = "Site 01";

// The texts of the floor's table.
class Strings_Model : public QAbstractTableModel {
 public:
  explicit Strings_Model(std::vector<std::vector<QString>> rows) : Rows_(std::move(rows)) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(Rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || Rows_.empty() ? 0 : static_cast<int>(Rows_[0].size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    const auto& row = Rows_[static_cast<size_t>(index.row())];
    return static_cast<size_t>(index.column()) < row.size() ? row[static_cast<size_t>(index.column())] : QString();
  }

 private:
  std::vector<std::vector<QString>> Rows_;
};

void Print(long long from_ns, long long to_ns) {
  std::printf("%lld %ld\n", to_ns > 0 ? (to_ns - from_ns) / 1000 : -1LL, Peak_Kb());
}

// The table's texts as shown, one row a line.
void Describe(QTableView* table) {
  const QAbstractItemModel* m = table->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    std::string line;
    for (int c = 0; c < m->columnCount(); ++c)
      line += (c ? "\t" : "") + m->index(r, c).data().toString().simplified().toStdString();
    std::printf("%s\n", line.c_str());
  }
}

// Times Figure on Table (in Window): first and whole from Click_Ns; sort and filter from their own start.
int Time_Figure(QWidget* window, QTableView* table, QLineEdit* filter, const std::function<bool()>& reading,
                long long click_ns, const std::string& figure) {
  Paint_Watch watch(table->viewport());
  const auto rows = [table] { return table->model()->rowCount() > 0; };
  if (figure == "first") {
    Print(click_ns, watch.Wait(rows));
    return 0;
  }
  // The whole table: the paint after the reading has ended (asked for, should nothing else ask).
  QTimer nudge;
  QObject::connect(&nudge, &QTimer::timeout, table, [&] {
    if (!reading()) {
      table->viewport()->update();
      nudge.stop();
    }
  });
  nudge.start(1);
  const long long whole = watch.Wait([&] { return rows() && !reading(); });
  if (figure == "whole") {
    Print(click_ns, whole);
    return 0;
  }
  if (figure == "sort") {
    const long long from = Now_Ns();
    table->sortByColumn(1, Qt::DescendingOrder);
    table->viewport()->update();
    Print(from, watch.Wait([] { return true; }));
    return 0;
  }
  if (figure == "filter") {
    const long long from = Now_Ns();
    filter->setText(QString::fromLatin1(Filter_Text));
    table->viewport()->update();
    Print(from, watch.Wait([] { return true; }));
    return 0;
  }
  (void)window;
  std::fprintf(stderr, "unknown figure %s\n", figure.c_str());
  return 2;
}

int Site(const char* folder, const std::string& figure, bool describe) {
  Create_Windows(folder);
  FTesselleFirmWare->show();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  const long long click = Now_Ns();
  FTesselleFirmWare->Open_Site();  // its first opening: the window's controls are made in it
  auto* table = FSite->findChild<QTableView*>(QStringLiteral("TV_Site"));
  auto* filter = FSite->findChild<QLineEdit*>(QStringLiteral("E_Filter"));
  if (!table || !filter) return 1;
  int status = 0;
  if (describe) {
    QElapsedTimer limit;
    limit.start();
    while (FSite->Reading() && limit.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Describe(table);
  } else {
    status = Time_Figure(FSite, table, filter, [] { return FSite->Reading(); }, click, figure);
  }
  std::fflush(stdout);
  Destroy_Windows();
  return status;
}

int Floor(const char* texts, const std::string& figure) {
  // The same strings, in memory before the click.
  std::vector<std::vector<QString>> rows;
  std::ifstream in(texts);
  for (std::string line; std::getline(in, line);) {
    std::vector<QString> cells;
    for (const QString& cell : QString::fromStdString(line).split(QLatin1Char('\t'))) cells.push_back(cell);
    rows.push_back(std::move(cells));
  }
  const long long click = Now_Ns();
  QDialog window;
  window.resize(960, 560);
  auto* filter = new QLineEdit(&window);
  auto* table = new QTableView(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(filter);
  layout->addWidget(table, 1);
  Strings_Model model(std::move(rows));
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  QObject::connect(filter, &QLineEdit::textChanged, &proxy, &QSortFilterProxyModel::setFilterFixedString);
  table->setModel(&proxy);
  table->setSortingEnabled(true);
  table->sortByColumn(0, Qt::AscendingOrder);
  window.show();
  return Time_Figure(&window, table, filter, [] { return false; }, click, figure);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string mode = argc > 2 ? argv[1] : "";
  const std::string figure = argc > 3 ? argv[3] : "";
  if (mode != "describe" && mode != "site" && mode != "floor") {
    std::fprintf(stderr, "usage: %s site PROGRAM_FOLDER FIGURE | describe PROGRAM_FOLDER | floor TEXTS FIGURE\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  if (mode == "floor") return Floor(argv[2], figure);
  return Site(argv[2], figure, mode == "describe");
}
