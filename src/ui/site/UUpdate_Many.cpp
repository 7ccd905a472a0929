#include "ui/site/UUpdate_Many.h"

#include <chrono>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/lang/Message_Text.h"
#include "core/system/Process.h"
#include "core/text/Str_Util.h"
#include "core/update/Device_Update.h"
#include "core/update/Send_Ping.h"
#include "ui/common/Message_Box.h"
#include "ui/common/Ui_Text.h"
#include "ui/common/Widgets.h"
#include "ui/common/Window_Look.h"
#include "ui/shell/UComon.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(Printable(s)); }

// A text of several lines on one line of the table, each part printable.
QString Q_Line(const std::string& s) {
  QStringList parts;
  for (const QString& part : QString::fromStdString(s).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    parts.push_back(Q(part.toStdString()));
  return parts.join(QLatin1Char(' '));
}

int Outcome_Entry(Converter_End end) {
  switch (end) {
    case Converter_End::Finished: return 1653;
    case Converter_End::Refused: return 1392;
    case Converter_End::Failed: return 1393;
    case Converter_End::Not_Tried: return 1394;
  }
  return 1394;
}

// Steps of a line.
constexpr int Step_Waiting = 1387, Step_Building = 1388, Step_Testing = 1389, Step_Tool = 1390, Step_Done = 1391;

}  // namespace

TFUpdate_Many::TFUpdate_Many(QWidget* parent) : QDialog(parent) {
  Set_Dialog_Frame(this, "FUpdate_Many");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  Echo = &Real_Echo;
  Now_Ms = Steady_Ms;

  Model = new QStandardItemModel(0, Column_Count, this);
  TV_Lines = new QTableView(this);
  Set_Read_Only_Table(TV_Lines, "TV_Lines", Model, QAbstractItemView::SelectRows);
  TV_Lines->verticalHeader()->hide();

  L_Update_Option = new QLabel(this);
  L_Update_Option->setObjectName(QStringLiteral("L_Update_Option"));
  CB_Update_Options = new QComboBox(this);
  CB_Update_Options->setObjectName(QStringLiteral("CB_Update_Options"));
  L_Update_Option->setBuddy(CB_Update_Options);
  CB_Update_Option_Read_Back = new QCheckBox(this);
  CB_Update_Option_Read_Back->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
  CB_Keep_Going = new QCheckBox(this);
  CB_Keep_Going->setObjectName(QStringLiteral("CB_Keep_Going"));
  L_Status = new QLabel(this);
  L_Status->setObjectName(QStringLiteral("L_Status"));
  L_Status->setTextFormat(Qt::PlainText);
  L_Status->setWordWrap(true);
  L_Status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  Btn_Start = button("Btn_Start");
  Btn_Stop = button("Btn_Stop");
  Btn_Close = button("Btn_Close");
  connect(Btn_Start, &QPushButton::clicked, this, &TFUpdate_Many::Btn_StartClick);
  connect(Btn_Stop, &QPushButton::clicked, this, &TFUpdate_Many::Btn_StopClick);
  connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);

  auto* options = new QHBoxLayout;
  options->addWidget(L_Update_Option);
  options->addWidget(CB_Update_Options);
  options->addWidget(CB_Update_Option_Read_Back);
  options->addWidget(CB_Keep_Going);
  options->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {Btn_Start, Btn_Stop, Btn_Close}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TV_Lines, 1);
  layout->addLayout(options);
  layout->addWidget(L_Status);
  layout->addLayout(buttons);
  resize(900, 380);
  Set_Running(false);
  Set_Lang();
}

TFUpdate_Many::~TFUpdate_Many() {
  // The converter under way is finished (its tool is never stopped); a question
  // it waits on is dropped, which answers No.
  Stop_->store(true);
  if (!Worker_.joinable()) return;
  while (!Worker_Ended_->load()) {
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Worker_.join();
}

void TFUpdate_Many::Set_Lang() {
  setWindowTitle(Lang_Q(Job_ == Job::Build ? 1384 : 1385));
  Set_Texts({{TV_Lines, No_Entry, No_Entry, Job_ == Job::Build ? 1384 : 1385},
             {L_Update_Option, 814},
             {CB_Update_Options, No_Entry, 832, 814},
             {CB_Update_Option_Read_Back, 818, 833},
             {CB_Keep_Going, 1399},
             {Btn_Start, 1395, 1396},
             {Btn_Stop, 889, 1397},
             {Btn_Close, 1352}});
  const int option = CB_Update_Options->currentIndex();
  CB_Update_Options->clear();
  CB_Update_Options->addItems({Lang_Q(815), Lang_Q(816), Lang_Q(817)});
  CB_Update_Options->setCurrentIndex(option < 0 ? Comon.Update_Option : option);
  const int headers[Column_Count] = {1324, 1325, 1386, 1368, 1366, 1369};
  for (int c = 0; c < Column_Count; ++c) Model->setHeaderData(c, Qt::Horizontal, Lang_Q(headers[c]));
  for (size_t row = 0; row < Ended_.size(); ++row) Line_Ended(row, Ended_[row]);
  Show_Summary();
}

void TFUpdate_Many::Prepare(Job job, const std::vector<std::string>& names) {
  if (Running_) return;
  Job_ = job;
  Names_ = names;
  Ended_.clear();
  Model->setRowCount(0);
  for (const std::string& name : names) {
    QList<QStandardItem*> line;
    for (int c = 0; c < Column_Count; ++c) line.push_back(new QStandardItem);
    line[Name]->setText(Q(name));
    line[Step]->setText(Lang_Q(Step_Waiting));
    Model->appendRow(line);
  }
  const bool update = job == Job::Update;
  for (QWidget* w : {static_cast<QWidget*>(L_Update_Option), static_cast<QWidget*>(CB_Update_Options),
                     static_cast<QWidget*>(CB_Update_Option_Read_Back), static_cast<QWidget*>(CB_Keep_Going),
                     static_cast<QWidget*>(Btn_Start)})
    w->setVisible(update);
  CB_Update_Options->setCurrentIndex(Comon.Update_Option);
  CB_Update_Option_Read_Back->setChecked(Comon.Read_Back);
  L_Status->clear();
  Set_Lang();
  TV_Lines->resizeColumnsToContents();
  Set_Running(false);
  if (!update) Btn_StartClick();
}

QString TFUpdate_Many::Cell(int row, int column) const { return Model->index(row, column).data().toString(); }

void TFUpdate_Many::Set_Running(bool running) {
  Running_ = running;
  const bool can_start = !running && Ended_.empty() && !Names_.empty();
  Btn_Start->setEnabled(can_start);
  for (QWidget* w : {static_cast<QWidget*>(CB_Update_Options), static_cast<QWidget*>(CB_Update_Option_Read_Back),
                     static_cast<QWidget*>(CB_Keep_Going)})
    w->setEnabled(can_start);
  Btn_Stop->setEnabled(running);
  Btn_Close->setEnabled(!running);
}

void TFUpdate_Many::Set_Step(size_t row, int entry, const std::string& detail) {
  const QString step = detail.empty() ? Lang_Q(entry) : Q(Message_Text(entry, {detail}));
  Model->item(static_cast<int>(row), Step)->setText(step);
}

void TFUpdate_Many::Line_Ended(size_t row, const Converter_Update& ended) {
  if (row >= static_cast<size_t>(Model->rowCount())) return;
  if (row >= Ended_.size()) Ended_.resize(row + 1);
  Ended_[row] = ended;
  const int r = static_cast<int>(row);
  std::string why = ended.End == Converter_End::Finished ? std::string() : Text_Of(ended.Why);
  if (!ended.Recorded.Ok()) why += (why.empty() ? "" : "\n") + Text_Of(ended.Recorded);
  Model->item(r, Address)->setText(Q(ended.Address));
  Model->item(r, Step)->setText(ended.End == Converter_End::Not_Tried ? QString() : Lang_Q(Step_Done));
  Model->item(r, Outcome)->setText(Lang_Q(Outcome_Entry(ended.End)));
  Model->item(r, Checksum)->setText(Q(ended.Checksum));
  Model->item(r, Reason)->setText(Q_Line(why));
  Model->item(r, Reason)->setToolTip(QString::fromStdString(why));
}

void TFUpdate_Many::Show_Summary() {
  if (Running_ || Ended_.empty()) return;
  size_t finished = 0;
  for (const Converter_Update& u : Ended_) finished += u.End == Converter_End::Finished;
  L_Status->setText(Q(Message_Text(1398, {std::to_string(finished), std::to_string(Names_.size()),
                                          std::to_string(Names_.size() - finished)})));
}

bool TFUpdate_Many::Ask_Other_Converter(const Message& other) {
  const std::string question = Text_Of(other) + "\n\n" + Message_Text(Msg_Update_Anyway);
  return Ask_Question(this, question, Msg_Buttons::Yes_No, Msg_Answer::No) == Msg_Answer::Yes;
}

void TFUpdate_Many::Run(std::function<void()> job) {
  if (Worker_.joinable()) Worker_.join();  // the last one, which has ended
  Stop_->store(false);
  Worker_Ended_ = std::make_shared<std::atomic<bool>>(false);
  Set_Running(true);
  Worker_ = std::thread([job = std::move(job), ended = Worker_Ended_] {
    job();
    ended->store(true);
  });
}

void TFUpdate_Many::Btn_StartClick() {
  if (Running_ || Names_.empty() || !Ended_.empty()) return;
  L_Status->clear();
  // The worker sees the folders as they are now, never the shared state as the windows change it.
  Comon_State st;
  st.Dir_Exe = Comon.Dir_Exe;
  st.Dir_Program = Comon.Dir_Program;
  st.Dir_Master = Comon.Dir_Master;
  st.Dir_Projects = Comon.Dir_Projects;
  auto post = [this](auto call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); };

  if (Job_ == Job::Build) {
    Run([this, st = std::move(st), names = Names_, stop = Stop_, post] {
      for (size_t row = 0; row < names.size(); ++row) {
        Converter_Update u;
        u.Name = names[row];
        if (!stop->load()) {
          post([this, row] { Set_Step(row, Step_Building); });
          u = Build_Converter_Image(st, names[row], 0);
        }
        post([this, row, u] {
          Line_Ended(row, u);
          emit Converter_Ended(u.Name);
        });
      }
      post([this] { All_Ended(Result<>::Success()); });
    });
    return;
  }

  Many_Updates_Request request;
  request.Names = Names_;
  request.Option = CB_Update_Options->currentIndex();
  request.Read_Back = CB_Update_Option_Read_Back->isChecked();
  request.Keep_Going = CB_Keep_Going->isChecked();
  request.Tool_Limit_Ms = Tool_Limit_Ms;
  Comon.Update_Option = request.Option;
  Comon.Read_Back = request.Read_Back;
  Run([this, st = std::move(st), request = std::move(request), echo = Echo, now = Now_Ms, stop = Stop_, post] {
    size_t row = 0;  // the converter under way; the callbacks run here, on the worker
    Many_Updates_Environment env;
    env.Device.Ping = Console_Ping_Environment(*echo);
    env.Device.Ping.Now_Ms = now;
    env.Device.Echo_Starting = [this, &row, post](const std::string& address) {
      post([this, row, address] { Set_Step(row, Step_Testing, address); });
    };
    env.Device.Run_Tool = [this, &row, post](const Program_File& tool, int limit_ms, const Tool_Started& started) {
      post([this, row] { Set_Step(row, Step_Tool); });
      return Run_Update_Tool(tool, limit_ms,
                             [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, started);
    };
    // Asked in the window, which the worker waits for; a window going away answers No.
    env.Device.Update_Other_Converter = [this](const Message& other) {
      bool yes = false;
      QMetaObject::invokeMethod(this, [this, &yes, other] { yes = Ask_Other_Converter(other); },
                                Qt::BlockingQueuedConnection);
      return yes;
    };
    env.Starting = [this, &row, post](size_t index, const std::string&) {
      row = index;
      post([this, index] { Set_Step(index, Step_Building); });
    };
    env.Ended = [this, &row, post](const Converter_Update& ended) {
      post([this, row, ended] {
        Line_Ended(row, ended);
        emit Converter_Ended(ended.Name);
      });
    };
    env.Stop = [stop] { return stop->load(); };
    const Result<std::vector<Converter_Update>> done = Run_Many_Updates(st, request, env);
    if (!done.Ok()) {
      post([this, refused = Result<>::Failure_Of(done)] { All_Ended(refused); });
      return;
    }
    post([this, lines = done.Value()] {
      for (size_t k = 0; k < lines.size(); ++k)
        if (lines[k].End == Converter_End::Not_Tried) Line_Ended(k, lines[k]);
      All_Ended(Result<>::Success());
    });
  });
}

void TFUpdate_Many::All_Ended(const Result<> refused) {
  Set_Running(false);
  if (!refused.Ok()) {
    // Refused before anything started: the lines stay as they were, to be started again once mended.
    L_Status->setText(Q_Line(Text_Of(refused)));
    Show_Error(this, Text_Of(refused));
  }
  Show_Summary();
  if (Close_When_Ended_) {
    Close_When_Ended_ = false;
    QDialog::reject();
  }
}

void TFUpdate_Many::Btn_StopClick() {
  if (!Running_) return;
  Stop_->store(true);
  Btn_Stop->setEnabled(false);
}

void TFUpdate_Many::reject() {
  // Closing while converters are under way is Stop: the window goes once the one under way has ended.
  if (Running_) {
    Btn_StopClick();
    Close_When_Ended_ = true;
    return;
  }
  QDialog::reject();
}

void TFUpdate_Many::closeEvent(QCloseEvent* event) {
  if (Running_) {
    event->ignore();
    reject();
    return;
  }
  QDialog::closeEvent(event);
}
