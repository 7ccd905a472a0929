#include "ui/update/Tool_Progress.h"

#include <algorithm>
#include <string>

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

#include "core/lang/Message_Text.h"
#include "ui/common/Nested_Event_Loop.h"
#include "ui/common/Ui_Text.h"
#include "ui/common/Window_Look.h"

namespace {

// Shown while the update tool runs; it has no buttons and cannot be closed.
class Progress_Notice : public QDialog {
 public:
  explicit Progress_Notice(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Progress_Notice"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(Lang_Q(Msg_Title_Update));
    Apply_Window_Look(this);
    Text = new QLabel(this);
    Text->setTextFormat(Qt::PlainText);
    Text->setObjectName(QStringLiteral("L_Progress"));
    Text->setFont(Window_Font(11, true));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(Text);
    setModal(true);
    Show_Elapsed(0);
    // As wide as its text in the language in use, up to a long run's seconds.
    const QString widest = QString::fromStdString(Message_Text(Msg_Update_Tool_Running, {"9999"}));
    setFixedSize(std::max(360, QFontMetrics(Text->font()).horizontalAdvance(widest) + 48 + 8), 70);
  }
  void Show_Elapsed(int ms) {
    Text->setText(QString::fromStdString(Message_Text(Msg_Update_Tool_Running, {std::to_string(ms / 1000)})));
  }
  void reject() override {}  // Escape does not hide it

 private:
  QLabel* Text;
};

}  // namespace

Tool_Run Run_Tool_Behind_Notice(QWidget* parent, const Program_File& tool, int limit_ms, const Tool_Started& started) {
  Progress_Notice notice(parent);
  notice.show();
  Tool_Run run = Run_Update_Tool(tool, limit_ms, [&notice](int elapsed_ms) {
    notice.Show_Elapsed(elapsed_ms);
    Run_Nested_Event_Loop(10);
  }, started);
  notice.hide();
  return run;
}
