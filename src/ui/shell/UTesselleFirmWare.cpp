#include "ui/shell/UTesselleFirmWare.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QCloseEvent>
#include <QDialog>
#include <QVBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include "ui/common/Picture_Button.h"
#include "ui/common/Message_Box.h"
#include "ui/common/Font_Warm_Up.h"
#include "ui/common/Window_Look.h"
#include "ui/common/Widgets.h"
#include "ui/common/Program_Icons.h"
#include "core/lang/Message_Text.h"
#include "core/text/Str_Util.h"
#include "ui/dali/UDALI_Access.h"
#include "ui/params/UParGen.h"
#include "core/program/Projects.h"
#include "core/program/Settings.h"
#include "core/program/Startup.h"
#include "core/program/Comon_State.h"
#include "ui/common/Ui_Text.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/site/USite.h"
#include "core/update/Ethernet_Update.h"
#include "ui/update/UBoot.h"
#include "core/image/Image_Builder.h"
#include "ui/options/UAbout.h"
#include "ui/options/USoftOptions.h"
#include "core/options/Version_Check.h"
#include "ui/options/Version_Checker.h"
#include "ui/shell/UComon.h"

TFTesselleFirmWare* FTesselleFirmWare = nullptr;

namespace {


QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TFTesselleFirmWare::TFTesselleFirmWare(const std::string& dir_exe) : QWidget(nullptr) {
  setObjectName(QStringLiteral("FTesselleFirmWare"));
  // CustomizeWindowHint drops the default decorations, so the window gets just the title, system
  // menu and close button named here, and no minimise or maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  Apply_Window_Look(this);

  Timer_Update = new QTimer(this);
  Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
  // Holds for the first wait only; Show_Tick_Verdict changes it to Check_Interval once a tick is
  // settled.
  Timer_Update->setInterval(First_Check_Interval);
  connect(Timer_Update, &QTimer::timeout, this, &TFTesselleFirmWare::Timer_UpdateTimer);

  Lay_Out();
  // Has to come before the timer rule, the title and the label texts, which all read Comon. The
  // problems are only kept here; Show_Startup_Problems shows them later.
  Startup_Problems = Run_Startup(Comon, dir_exe);
  Apply_Timer_Rule();
  setWindowTitle(Q(Comon.Title_SW));
  // The texts come last: measuring the first one needs the fonts read.
  Finish_Font_Warm_Up();
  Set_Label_Text(L_Tarvex, QString::fromLatin1(Web_Host));
  Set_Label_Text(L_SW_Code, Q(Comon.Code_SW));
  Set_Label_Text(L_SW_Desc, Q(Comon.Desc_SW));
  Set_Lang();
}

Picture_Button* TFTesselleFirmWare::Make_Step_Button(const char* name, int x, int y, int icon, bool sky_blue) {
  auto* b = new Picture_Button(this, name, QRect(x, y, 170, 36),
                          sky_blue ? Picture_Button::Hot_Colour::Sky_Blue : Picture_Button::Hot_Colour::Yellow,
                          Program_Icon(static_cast<Icon_Kind>(icon), 26));
  b->Set_Caption_Left(true);
  // The button passes itself along, so Btn_Click can tell by pointer which one was pressed.
  connect(b, &QAbstractButton::clicked, this, [this, b] { Btn_Click(b); });
  return b;
}

void TFTesselleFirmWare::Lay_Out() {
  L_SW_Code = Make_Code_Label(this);
  L_SW_Desc = Make_Label(this, "L_SW_Desc", 16, 42, true);

  LL_Update = new QLabel(this);
  LL_Update->setObjectName(QStringLiteral("LL_Update"));
  LL_Update->setGeometry(208, 19, 294, 17);
  LL_Update->setTextFormat(Qt::RichText);
  LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  LL_Update->hide();
  connect(LL_Update, &QLabel::linkActivated, this, &TFTesselleFirmWare::LL_UpdateLinkClick);

  auto icon_button = [this](const char* name, int x, Icon_Kind icon) {
    auto* b = new Picture_Button(this, name, QRect(x, 8, 50, 50), Picture_Button::Hot_Colour::Yellow, Program_Icon(icon, 40));
    connect(b, &QAbstractButton::clicked, this, [this, b] { Btn_Click(b); });
    return b;
  };
  Btn_Info = icon_button("Btn_Info", 516, Icon_Kind::Info);
  Btn_Opz = icon_button("Btn_Opz", 574, Icon_Kind::Options);
  Btn_Close = icon_button("Btn_Close", 632, Icon_Kind::Close);

  Shape2 = new QFrame(this);
  Shape2->setObjectName(QStringLiteral("Shape2"));
  Shape2->setGeometry(80, 70, 348, 36);
  Shape2->setStyleSheet(QStringLiteral("QFrame#Shape2 { border: 1px solid silver; background: transparent; }"));

  L_Begin = Make_Label(this, "L_Begin", 16, 84, true);
  L_Name_Conf = Make_Label(this, "L_Name_Conf", 87, 75);
  L_Name_Conf_L2 = Make_Label(this, "L_Name_Conf_L2", 87, 88);

  L_Step_1 = Make_Label(this, "L_Step_1", 16, 128, true);
  Btn_New = Make_Step_Button("Btn_New", 80, 112, static_cast<int>(Icon_Kind::New), true);
  Btn_Open = Make_Step_Button("Btn_Open", 258, 112, static_cast<int>(Icon_Kind::Open), true);
  Btn_Site = Make_Step_Button("Btn_Site", 436, 112, static_cast<int>(Icon_Kind::Open), true);
  auto* site = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
  connect(site, &QShortcut::activated, this, &TFTesselleFirmWare::Open_Site);
  L_Step_2 = Make_Label(this, "L_Step_2", 16, 172, true);
  Btn_Prm_Gen = Make_Step_Button("Btn_Prm_Gen", 80, 156, static_cast<int>(Icon_Kind::Params), false);
  L_Step_3 = Make_Label(this, "L_Step_3", 16, 216, true);
  Btn_DALI_Access = Make_Step_Button("Btn_DALI_Access", 80, 200, static_cast<int>(Icon_Kind::Dali), false);
  L_Step_4 = Make_Label(this, "L_Step_4", 16, 260, true);
  Btn_CreateBin = Make_Step_Button("Btn_CreateBin", 80, 244, static_cast<int>(Icon_Kind::Update), true);

  L_Tarvex = Make_Label(this, "L_Tarvex", 565, 260, true);
  L_Tarvex->setCursor(Qt::PointingHandCursor);

  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setGeometry(10, Btn_CreateBin->y() + 51, 674, 1);
  Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: silver; }"));

  setFixedSize(694, Btn_CreateBin->y() + 152);
}

void TFTesselleFirmWare::Show_Active_Configuration() {
  if (Comon.Configuration_Active()) {
    Set_Label_Text(L_Name_Conf, Lang_Q(11));
    Set_Label_Text(L_Name_Conf_L2, Q(Printable(Comon.Name_Project)));
  } else {
    Set_Label_Text(L_Name_Conf, Lang_Q(9));
    Set_Label_Text(L_Name_Conf_L2, Lang_Q(10));
  }
}

void TFTesselleFirmWare::Set_Lang() {
  Set_Texts({
      {L_Begin, 0},
      {L_Step_1, 1},
      {L_Step_2, 2},
      {L_Step_3, 3},
      {L_Step_4, 4},
      {Btn_Info, No_Entry, 12, 12},
      {Btn_Opz, No_Entry, 13, 13},
      {Btn_Close, No_Entry, 14, 14},
      {Btn_New, 15, 22},
      {Btn_Open, 16, 23},
      {Btn_Site, 1354, 1355},
      {Btn_Prm_Gen, 20, 24},
      {Btn_DALI_Access, 21, 25},
      {Btn_CreateBin, 17, 26},
  });
  Show_Active_Configuration();
}

void TFTesselleFirmWare::Change_Language() {
  Apply_Toolkit_Language(Comon.SL_Lang.Loaded_Language, Comon.Dir_Program);
  Set_Lang();
  if (FNew_Project) FNew_Project->Set_Lang();
  if (FAbout) FAbout->Set_Lang();
  if (FOpenConf) FOpenConf->Set_Lang();
  if (FSoftOptions) FSoftOptions->Set_Lang();
  if (FBoot) FBoot->Set_Lang();
  if (FParGen) FParGen->Set_Lang();
  if (FDALI_Access) FDALI_Access->Set_Lang();
  if (FSite) FSite->Set_Lang();
}

void TFTesselleFirmWare::Set_Files() { ::Set_Files(Comon); }

void TFTesselleFirmWare::Show_Startup_Problems() {
  std::vector<Message> problems;
  // The swap empties the member, so a second call finds nothing and shows no message.
  problems.swap(Startup_Problems);
  // Said in the language loaded at start.
  std::string text;
  // A blank line parts the messages, with none before the first, so they all fit in one box.
  for (const Message& p : problems) text += (text.empty() ? "" : "\n\n") + Text_Of(p);
  if (!text.empty()) Show_Error(this, text);
}

Result<> TFTesselleFirmWare::Save_Setting() { return Write_Settings(Comon, Settings_File(Comon)); }

void TFTesselleFirmWare::Create_New_Project() {
  if (FNew_Project && FNew_Project->exec() == QDialog::Accepted) Show_Active_Configuration();
}

void TFTesselleFirmWare::Open_Project() {
  if (!FOpenConf || FOpenConf->exec() != QDialog::Accepted) return;
  Open_Configuration(Comon, FOpenConf->Name_Conf);
  Show_Active_Configuration();
}

// Each step runs only if the one before it succeeded: lock, build and save the image, then the
// update window. Shown_If_Failed has already shown the message when it returns true, so nothing
// more is reported here. The lock is a local and goes out of scope on every return.
void TFTesselleFirmWare::Update_Device() {
  // Nobody else writes the configuration from the build until the update window closes.
  Configuration_Lock lock;
  if (Shown_If_Failed(this, Lock_Configuration(Comon, Comon.Name_Project, lock, 0))) return;
  // No update window without a fresh image: a stale or missing bank.bin must not reach the device.
  if (Shown_If_Failed(this, Build_And_Save_Image(Comon.File_ParGen, Comon.File_DALI_Access, Comon.Dir_Project))) return;
  if (!FBoot) return;
  // Has to be set before exec, which does not return until the window is closed.
  FBoot->Form_Type = 1;
  FBoot->exec();
}

void TFTesselleFirmWare::Open_Site() {
  if (!FSite) return;
  FSite->show();
  FSite->raise();
  FSite->activateWindow();
}

bool TFTesselleFirmWare::Open_Named(const std::string& name) {
  // Gone since the site's table was read, or refused: said, and the active one stays.
  if (!Configuration_Exists(Comon, name)) {
    Show_Error(this, Text_Of(No_Configuration(Comon, name)));
    return false;
  }
  Open_Configuration(Comon, name);
  Show_Active_Configuration();
  return true;
}

void TFTesselleFirmWare::Edit_Parameters_Of(const std::string& name) {
  if (Open_Named(name) && FParGen) FParGen->exec();
}

void TFTesselleFirmWare::Edit_DALI_Of(const std::string& name) {
  if (Open_Named(name) && FDALI_Access) FDALI_Access->exec();
}

void TFTesselleFirmWare::Update_Of(const std::string& name) {
  if (Open_Named(name)) Update_Device();
}

void TFTesselleFirmWare::Configuration_Renamed(const std::string& from, const std::string& to) {
  if (!Comon.Configuration_Active() || Active_Configuration_Name(Comon) != from) return;
  Open_Configuration(Comon, to);
  Show_Active_Configuration();
}

void TFTesselleFirmWare::Configurations_Removed(const std::vector<std::string>& names) {
  if (!Comon.Configuration_Active() ||
      std::find(names.begin(), names.end(), Active_Configuration_Name(Comon)) == names.end())
    return;
  Open_Configuration(Comon, "");
  Show_Active_Configuration();
}

void TFTesselleFirmWare::Btn_Click(QAbstractButton* button) {
  if (button == Btn_New) return Create_New_Project();
  if (button == Btn_Open) return Open_Project();
  if (button == Btn_Site) return Open_Site();
  if (button == Btn_Close) {
    close();
    return;
  }
  if (button == Btn_Info) {
    if (FAbout) FAbout->exec();
    return;
  }
  if (button == Btn_Opz) {
    if (!FSoftOptions || FSoftOptions->exec() != QDialog::Accepted) return;
    const Result<> saved = Save_Setting();
    if (!saved.Ok()) Show_Error(this, Text_Of(saved));
    Apply_Timer_Rule();
    return;
  }
  if (!Comon.Configuration_Active()) {
    Show_Error(this, Message_Text(Msg_Project_Not_Valid) + "\n" + Message_Text(Msg_Open_Configuration_First));
    return;
  }
  // The editors save their own files; their results are not needed here.
  if (button == Btn_Prm_Gen && FParGen) FParGen->exec();
  if (button == Btn_DALI_Access && FDALI_Access) FDALI_Access->exec();
  if (button == Btn_CreateBin) Update_Device();
}

// Brings the timer in line with the two flags, both of which must be set for it to run. It can be
// called at any time, as a timer already in the right state is left as it is.
void TFTesselleFirmWare::Apply_Timer_Rule() {
  if (Comon.En_Internet && Comon.En_Update) {
    // Starting a timer that is already running would begin its wait anew, so each visit to the
    // options would put the next check off.
    if (!Timer_Update->isActive()) Timer_Update->start();  // keeps the interval it has
  } else {
    Timer_Update->stop();
  }
}

void TFTesselleFirmWare::Timer_UpdateTimer() {
  // No second tick while the check runs; a check from the options window that
  // is running already answers this tick too.
  Timer_Update->stop();
  // Set before the request, so that an answer given within the call itself would still count for
  // this tick.
  Tick_Waiting = true;
  if (FVersion_Checker) {
    FVersion_Checker->Request(false);
  } else {
    // Without a checker no answer will ever come, so the tick is settled at once as no newer
    // version; otherwise the timer would stay stopped.
    Tick_Waiting = false;
    Show_Tick_Verdict(false);
  }
}

// Receives answers whoever asked for them. Tick_Waiting marks the one owed to the timer and is
// cleared on use, so a tick is settled only once.
void TFTesselleFirmWare::On_Version_Answer(const Version_Answer& answer, bool) {
  if (!Tick_Waiting) return;  // the options window asked alone
  Tick_Waiting = false;
  // The timer's check stays silent: no answer counts as no newer version.
  Show_Tick_Verdict(answer.Value_Or(false));
}

// Closes a tick. Both ways out of Timer_UpdateTimer must end here, because the timer was stopped
// there and would otherwise stand still until the options are next accepted.
void TFTesselleFirmWare::Show_Tick_Verdict(bool newer) {
  if (newer) {
    const QString url = QString::fromStdString(Download_Page_Url(Web_Host));
    // The label reads its text as markup, so the translated words are escaped; a < or & in them
    // would otherwise be taken for part of a tag.
    LL_Update->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, Lang_Q(19).toHtmlEscaped()));
    LL_Update->setAccessibleName(Lang_Q(19));  // the words, not the markup
    LL_Update->show();
  } else {
    LL_Update->hide();
  }
  // Later ticks use this interval in place of the first one. Whether there is a next tick is left
  // to the rule, so checks switched off while this one ran stay off.
  Timer_Update->setInterval(Check_Interval);
  Apply_Timer_Rule();
}

void TFTesselleFirmWare::LL_UpdateLinkClick(const QString& link) { Messages().Open_Url(link); }

void TFTesselleFirmWare::closeEvent(QCloseEvent* event) {
  if (FSite) FSite->Keep_Layout();  // the site window may still be open
  const Result<> saved = Save_Setting();
  if (!saved.Ok()) Show_Error(this, Text_Of(saved));
  event->accept();
}
