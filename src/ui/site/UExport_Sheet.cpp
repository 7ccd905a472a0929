#include "ui/site/UExport_Sheet.h"

#include <algorithm>

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/fleet/Plan.h"
#include "core/lang/Message_Text.h"
#include "core/system/Atomic_File.h"
#include "core/system/Paths.h"
#include "core/text/Str_Util.h"
#include "ui/common/Message_Box.h"
#include "ui/common/Ui_Text.h"
#include "ui/common/Window_Look.h"
#include "ui/shell/UComon.h"

namespace {

// The save dialog's filters, in this order: the plain sheet, the one for Excel.
constexpr int Plain_Filter = 1375, Excel_Filter = 1830;
constexpr int Show_After_Ms = 400;

}  // namespace

TFExport_Sheet::TFExport_Sheet(QWidget* parent) : QDialog(parent) {
  Set_Dialog_Frame(this, "FExport_Sheet");
  setModal(false);
  L_Progress = new QLabel(this);
  L_Progress->setObjectName(QStringLiteral("L_Progress"));
  L_Progress->setTextFormat(Qt::PlainText);
  PB_Progress = new QProgressBar(this);
  PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
  L_Progress->setBuddy(PB_Progress);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(L_Progress);
  layout->addWidget(PB_Progress);
  resize(420, sizeHint().height());
  Set_Lang();
}

TFExport_Sheet::~TFExport_Sheet() {
  // The reading cannot be stopped between configurations; it ends soon and holds no pointer into the window then.
  if (Worker_.joinable()) Worker_.join();
}

void TFExport_Sheet::Set_Lang() {
  setWindowTitle(Lang_Q(1350));
  PB_Progress->setAccessibleName(Lang_Q(1350));
}

void TFExport_Sheet::reject() {
  // Closing hides the window; the sheet is still written and said.
  hide();
}

void TFExport_Sheet::Export(const std::vector<std::string>& names) {
  if (Busy_) {
    show();
    raise();
    activateWindow();
    return;
  }
  if (names.empty()) return;
  int form = 0;
  const QString chosen = Messages().Save_File_Name(
      parentWidget(), Q_From_Path(Comon.Dir_Exe), Lang_Q(Plain_Filter) + QStringLiteral(";;") + Lang_Q(Excel_Filter), &form);
  if (chosen.isEmpty()) return;
  std::string file = Path_From_Q(chosen);
  // A name without its kind gets the sheet's; another kind is refused, as plan export refuses it.
  if (To_Path(file).extension().empty()) file += ".csv";
  if (!Is_Plan_File_Name(file)) {
    Show_Error(parentWidget(), Message_Text(Msg_Plan_File_Name, {file}));
    return;
  }
  if (File_Exists(file) &&
      Ask_Question(parentWidget(), Message_Text(1376, {file}), Msg_Buttons::Yes_No, Msg_Answer::No) != Msg_Answer::Yes)
    return;
  if (Worker_.joinable()) Worker_.join();  // the last one, which has ended
  Busy_ = true;
  Show_Progress(0, names.size());
  // A small site is written before the eye could read a progress bar: the window shows only for a large one.
  QTimer::singleShot(Show_After_Ms, this, [this] {
    if (Busy_) show();
  });
  // The worker sees the folders as they are now, never the shared state as the windows change it.
  Worker_ = std::thread([this, st = Comon_State(Comon), names, file,
                         sheet_form = form == 1 ? Sheet_Form::Excel : Sheet_Form::Plain] {
    const Result<std::string> text = Plan_Of(st, names, sheet_form, [this](size_t done, size_t total) {
      QMetaObject::invokeMethod(this, [this, done, total] { Show_Progress(done, total); }, Qt::QueuedConnection);
    });
    Result<> written = text.Ok() ? Atomic_Write(To_Path(file), text.Value()) : Result<>::Failure_Of(text);
    QMetaObject::invokeMethod(
        this, [this, written = std::move(written), count = names.size(), file] { Written(written, count, file); },
        Qt::QueuedConnection);
  });
}

void TFExport_Sheet::Show_Progress(size_t done, size_t total) {
  PB_Progress->setRange(0, static_cast<int>(std::min<size_t>(total, 1u << 30)));
  PB_Progress->setValue(static_cast<int>(std::min(done, total)));
  L_Progress->setText(QString::fromStdString(Message_Text(1831, {std::to_string(done), std::to_string(total)})));
}

void TFExport_Sheet::Written(const Result<>& written, size_t count, const std::string& file) {
  Busy_ = false;
  hide();
  if (!Shown_If_Failed(parentWidget(), written))
    Show_Information(parentWidget(), Message_Text(1377, {std::to_string(count), file}));
  emit Finished();
}
