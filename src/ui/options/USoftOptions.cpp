/*
 * Edits the program's options on three tabs: language, internet connection and settings. FormShow
 * copies the values from Comon into the controls at each opening, and Btn_OKClick writes them
 * back, so the controls and Language_In_Use hold the pending choices in between. Languages are
 * shown a page at a time in six reusable slots, filled by Update_Lang_Page from the sorted
 * SL_Languages and Show_Page; a click or key on a slot reaches LangClick, which loads the new
 * texts at once. A version check holds the window's input from Check_Version until
 * Show_Version_Answer releases it.
 */
#include "ui/options/USoftOptions.h"

#include <algorithm>


#include <tuple>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QLocale>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPixmap>
#include <QShowEvent>
#include <QTabWidget>

#include "ui/common/Picture_Button.h"
#include "ui/common/Message_Box.h"
#include "core/system/File_Read.h"
#include "core/system/Paths.h"
#include "ui/common/Window_Look.h"
#include "ui/common/Widgets.h"
#include "ui/common/Program_Icons.h"
#include "core/text/Entries.h"
#include "core/lang/Lang.h"
#include "core/lang/Message_Text.h"
#include "core/options/Language_List.h"
#include "ui/options/Version_Checker.h"
#include "core/program/Comon_State.h"
#include "ui/common/Ui_Text.h"
#include "ui/shell/UComon.h"

TFSoftOptions* FSoftOptions = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Made without a text, which Set_Lang supplies. The width is fixed at 440, so a longer translation
// does not widen the box.
QCheckBox* Check_Box(QWidget* parent, const char* name, int x, int y) {
  auto* c = new QCheckBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(x, y, 440, 20);
  return c;
}

// "Page 2 / 3": entries 305 and 306 around the numbers.
QString Page_Text(int page, int pages) {
  return Lang_Q(305) + QString::number(page) + Lang_Q(306) + QString::number(pages);
}

}  // namespace

namespace {

// A language of the list, as a screen reader must hear it: an item of a list
// that takes the focus, named by the language, selected when it is the one in use.
class Language_Entry_Accessible : public QAccessibleWidget {
 public:
  explicit Language_Entry_Accessible(QWidget* label) : QAccessibleWidget(label, QAccessible::ListItem) {}
  QString text(QAccessible::Text t) const override {
    // The cast relies on Language_Entry_Factory, which makes this interface for QLabel objects
    // only.
    if (t == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    s.focused = widget()->hasFocus();
    s.selectable = true;
    // Read from the label at each request, so the state follows whatever Update_Lang_Page last
    // wrote there.
    s.selected = widget()->property(Chosen_Property).toBool();
    return s;
  }
  // Entry_Property is set once, when the slot's label is made, and tells the factory which labels
  // to wrap. Chosen_Property is rewritten each time a page is filled.
  static constexpr const char* Entry_Property = "cx_language_entry";
  static constexpr const char* Chosen_Property = "cx_language_chosen";
};

// Qt offers objects of the whole program to an installed factory. Returning nullptr leaves an
// object to the other factories, so labels without the property keep their usual accessible
// interface.
QAccessibleInterface* Language_Entry_Factory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("QLabel") && object && object->property(Language_Entry_Accessible::Entry_Property).toBool())
    return new Language_Entry_Accessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

TFSoftOptions::TFSoftOptions(QWidget* parent) : Lazy_Dialog(parent) {
  // A static local is initialised once, so a second dialog does not install the factory again. The
  // comma expression only gives the constant a value to hold.
  static const bool factory = (QAccessible::installFactory(Language_Entry_Factory), true);
  (void)factory;
  Set_Dialog_Frame(this, "FSoftOptions");
  setFixedSize(509, 373);
  Set_Lang();
}

void TFSoftOptions::Build() {
  const Header_Controls header = Make_Header(this, width(), QString::fromStdString(Comon.Code_SW));
  L_SW_Code = header.L_SW_Code;
  L_SW_Desc = header.L_SW_Desc;

  PC_Options = new QTabWidget(this);
  PC_Options->setObjectName(QStringLiteral("PC_Options"));
  PC_Options->setGeometry(8, 72, 493, 373 - 72 - 44);
  Make_Language_Page();
  Make_Connection_Page();
  Make_Settings_Page();
  // The pages were made without a parent; addTab hands them to the tab widget, which then owns
  // them. The order counts: Set_Lang names the tabs by index 0 to 2, and FormShow opens index 0 as
  // the language page.
  PC_Options->addTab(TS_Language, QString());
  PC_Options->addTab(TS_Con_Options, QString());
  PC_Options->addTab(TS_Soft_Settings, QString());
  Make_Buttons();
  Set_Lang();
}

void TFSoftOptions::Make_Language_Page() {
  TS_Language = new QWidget;
  TS_Language->setObjectName(QStringLiteral("TS_Language"));
  L_Sel_Lang = Make_Label(TS_Language, "L_Sel_Lang", 16, 10, true);
  // Slots 0 to 2 fill the left column from the top, 3 to 5 the right one. Slot 4 has x = 246 and y
  // = 36 + (4 % 3) * 54 = 90. Object names and LangClick count from 1, so slot 4 is L_L5.
  for (int k = 0; k < 6; ++k) {
    const int x = k < 3 ? 16 : 246;
    const int y = 36 + (k % 3) * 54;
    I_L[k] = new QLabel(TS_Language);
    I_L[k]->setTextFormat(Qt::PlainText);
    I_L[k]->setObjectName(QStringLiteral("I_L%1").arg(k + 1));
    I_L[k]->setGeometry(x, y, 48, 48);
    I_L[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    L_L[k] = Make_Label(TS_Language, ("L_L" + std::to_string(k + 1)).c_str(), x + 56, y + 16, true, false);
    for (QLabel* clickable : {I_L[k], L_L[k]}) {
      clickable->setCursor(Qt::PointingHandCursor);
      clickable->installEventFilter(this);
    }
    // Each language is a Tab stop too, chosen with Space or Enter; the arrows move between them.
    L_L[k]->setFocusPolicy(Qt::StrongFocus);
    L_L[k]->setProperty(Language_Entry_Accessible::Entry_Property, true);
  }
  L_Page_Lang = Make_Label(TS_Language, "L_Page_Lang", 200, 204);
  Btn_Prev = new Picture_Button(TS_Language, "Btn_Prev", QRect(16, 198, 110, 28), Picture_Button::Hot_Colour::Yellow);
  Btn_Next = new Picture_Button(TS_Language, "Btn_Next", QRect(362, 198, 110, 28), Picture_Button::Hot_Colour::Yellow);
  connect(Btn_Prev, &QAbstractButton::clicked, this, [this] { Btn_NextClick(false); });
  connect(Btn_Next, &QAbstractButton::clicked, this, [this] { Btn_NextClick(true); });
}

void TFSoftOptions::Make_Connection_Page() {
  TS_Con_Options = new QWidget;
  TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
  CB_En_Con = Check_Box(TS_Con_Options, "CB_En_Con", 16, 16);
  CB_Update = Check_Box(TS_Con_Options, "CB_Update", 36, 44);
  Btn_Check_Update = new Picture_Button(TS_Con_Options, "Btn_Check_Update", QRect(36, 74, 220, 28),
                                   Picture_Button::Hot_Colour::Yellow, Program_Icon(Icon_Kind::Update, 20));
  LL_Check_Update = new QLabel(TS_Con_Options);
  LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
  LL_Check_Update->setGeometry(36, 114, 440, 20);
  // Rich text is needed for the download link, so whatever is put in this label has to be escaped
  // first, as Show_Version_Answer does.
  LL_Check_Update->setTextFormat(Qt::RichText);
  LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(LL_Check_Update, &QLabel::linkActivated, this, [](const QString& link) { Messages().Open_Url(link); });
  connect(Btn_Check_Update, &QAbstractButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
}

void TFSoftOptions::Make_Settings_Page() {
  TS_Soft_Settings = new QWidget;
  TS_Soft_Settings->setObjectName(QStringLiteral("TS_Soft_Settings"));
  CB_Soft_Set_Jump_Table = Check_Box(TS_Soft_Settings, "CB_Soft_Set_Jump_Table", 16, 16);
  CB_DoubleClick_Auto_Size = Check_Box(TS_Soft_Settings, "CB_DoubleClick_Auto_Size", 16, 44);

  // toggled is also emitted when code changes a box, so FormShow's setChecked calls run
  // Update_CheckBox too.
  for (QCheckBox* c : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
    connect(c, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);
}

void TFSoftOptions::Make_Buttons() {
  QWidget* panel = Make_Button_Panel(this);
  // Counted back from the right edge: Cancel starts at 383 and ends at 493, 16 pixels short of
  // 509; OK starts at 265, leaving 8 pixels between them.
  std::tie(Btn_OK, Btn_Cancel) =
      Make_Ok_Cancel(panel, QRect(509 - 16 - 110 - 8 - 110, 6, 110, 28), QRect(509 - 16 - 110, 6, 110, 28));
  connect(Btn_OK, &QAbstractButton::clicked, this, &TFSoftOptions::Btn_OKClick);
  connect(Btn_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

void TFSoftOptions::Set_Lang() {
  setWindowTitle(Lang_Q(300));
  if (!Is_Built()) return;
  Set_Texts({
      {PC_Options, No_Entry, No_Entry, 300},
      {L_SW_Desc, 301},
      {L_Sel_Lang, 304},
      {Btn_Prev, 307},
      {Btn_Next, 308},
      {CB_En_Con, 309},
      {CB_Update, 310},
      {Btn_Check_Update, 311},
      {Btn_OK, 312},
      {Btn_Cancel, 313},
      {CB_Soft_Set_Jump_Table, 320},
      {CB_DoubleClick_Auto_Size, 321},
  });
  PC_Options->setTabText(0, Lang_Q(302));
  PC_Options->setTabText(1, Lang_Q(303));
  PC_Options->setTabText(2, Lang_Q(319));
  // A starting text only: the real page numbers come from Update_Lang_Page, which has to run after
  // this function whenever the list is on show.
  Set_Label_Text(L_Page_Lang, Page_Text(1, 1));
}

void TFSoftOptions::FormShow() {
  // The language in use is taken first, so that the page shows it at once.
  Language_In_Use = Comon.Language;
  Create_Lang_List();
  Update_CheckBox();
  // An answer left from an earlier opening is not shown as if it were current.
  LL_Check_Update->hide();
  PC_Options->setCurrentIndex(0);
  CB_En_Con->setChecked(Comon.En_Internet);
  CB_Update->setChecked(Comon.En_Update);
  CB_Soft_Set_Jump_Table->setChecked(Comon.En_Jump_Field);
  CB_DoubleClick_Auto_Size->setChecked(Comon.En_Auto_Size);
  // Needed besides the signals, because setChecked emits toggled only when the state changes;
  // boxes that already held the right values would have triggered nothing.
  Update_CheckBox();
}

void TFSoftOptions::showEvent(QShowEvent* event) {
  // FormShow has to come before the search for the focus below: it selects the language page,
  // fills the slots and marks the chosen one.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
  // Every opening starts on the language in use, else the first one shown.
  if (event->spontaneous()) return;
  QLabel* first = nullptr;
  for (QLabel* entry : L_L) {
    // Skips slots that the current page leaves empty. isVisibleTo asks about the label within this
    // dialog, whether or not the dialog itself is on screen yet.
    if (!entry->isVisibleTo(this)) continue;
    if (!first) first = entry;
    // The first visible entry is kept as the fallback, since the language in use may be on a later
    // page or absent from the list.
    if (entry->property(Language_Entry_Accessible::Chosen_Property).toBool()) {
      first = entry;
      break;
    }
  }
  if (first)
    first->setFocus(Qt::OtherFocusReason);
  else
    PC_Options->setFocus(Qt::OtherFocusReason);  // no language to choose: the pages' tabs
}

void TFSoftOptions::Create_Lang_List() {
  Ensure_Built();
  SL_Languages = Language_Entries(Comon.Language_Dirs());
  // Language names are in their own tongues: "Čeština" belongs before "Svenska".
  QLocale locale;
  // The C locale compares by character code, which would put "Č" (U+010C) after "S" (U+0053);
  // English rules sort it with the C's.
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Names that compare equal, such as two that differ only in case, keep the order
  // Language_Entries gave them.
  std::stable_sort(SL_Languages.begin(), SL_Languages.end(), [&collator](const Language_Entry& a, const Language_Entry& b) {
    return collator.compare(Q(a.Name), Q(b.Name)) < 0;
  });
  // Back to the first page, since an old page number might lie beyond the end of the new list.
  Show_Page = 1;
  Update_Lang_Page(1);
}

// Fills the slots with page num_page, counted from 1. With six to a page and eight languages, page
// 2 has first = 6 and n = min(6, 2) = 2: slots 0 and 1 show entries 6 and 7, and the other four
// are hidden. With an empty list n is 0 and every slot is hidden.
void TFSoftOptions::Update_Lang_Page(int num_page) {
  Ensure_Built();
  const int count = static_cast<int>(SL_Languages.size());
  const int pages = Language_Pages(count);
  Set_Label_Text(L_Sel_Lang, Lang_Q(304) + Q(Language_In_Use));
  Set_Label_Text(L_Page_Lang, Page_Text(num_page, pages));
  // Centred again after each change of text, because the label's width follows its numbers.
  L_Page_Lang->move((PC_Options->width() - 4 - L_Page_Lang->width()) / 2, L_Page_Lang->y());
  Btn_Prev->setVisible(num_page != 1);
  Btn_Next->setVisible(num_page != pages);
  const int first = (num_page - 1) * Languages_Per_Page;
  const int n = std::min(Languages_Per_Page, count - first);
  for (int k = 0; k < 6; ++k) {
    if (k >= n) {
      I_L[k]->hide();
      L_L[k]->hide();
      continue;
    }
    const std::string& name = SL_Languages[static_cast<size_t>(first + k)].Name;
    Set_Label_Text(L_L[k], Q(name));
    // Compared with the pending choice, not with Comon.Language, so that a language picked but not
    // yet confirmed with OK is the one marked.
    L_L[k]->setProperty(Language_Entry_Accessible::Chosen_Property, name == Language_In_Use);
    L_L[k]->show();
    const std::string bytes = Language_Flag_Bytes(Comon.Language_Dirs(), name);
    QPixmap picture;
    // Empty or unreadable picture data leads to the else branch: the language can still be chosen
    // by its name.
    if (!bytes.empty() && picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()))) {
      // Transparent pictures: the colour of the bottom-left pixel is the background.
      const QImage image = picture.toImage();
      picture.setMask(picture.createMaskFromColor(image.pixelColor(0, image.height() - 1)));
      I_L[k]->setPixmap(picture);
      I_L[k]->show();
    } else {
      // Slots are reused from page to page, so the picture of the language shown here before must
      // go.
      I_L[k]->clear();
      I_L[k]->hide();
    }
  }
}

// Moves one page and stops at either end: on page 3 of 3, 3 >= 4 is false and Show_Page stays 3.
// The page is filled again in either case.
void TFSoftOptions::Btn_NextClick(bool next) {
  const int pages = Language_Pages(static_cast<int>(SL_Languages.size()));
  if (next && pages >= Show_Page + 1) ++Show_Page;
  if (!next && Show_Page >= 2) --Show_Page;
  Update_Lang_Page(Show_Page);
}

// Takes a slot counted from 1 on the current page. With six to a page, slot 3 of page 2 is index
// (2 - 1) * 6 + 3 - 1 = 8. An index beyond the list is ignored.
void TFSoftOptions::LangClick(int slot) {
  Ensure_Built();
  const size_t index = static_cast<size_t>((Show_Page - 1) * Languages_Per_Page + slot - 1);
  if (index >= SL_Languages.size()) return;
  // A copy, so the name does not depend on the list while the question is open and the texts are
  // reloaded.
  const std::string chosen = SL_Languages[index].Name;
  const std::string question = Message_Text(Msg_Change_Language_From) + Language_In_Use + Message_Text(Msg_Change_Language_To) +
                               chosen + Message_Text(Msg_Change_Language_End);
  if (Ask_Question(this, question, Msg_Buttons::Yes_No, Msg_Answer::No) != Msg_Answer::Yes) return;
  Language_In_Use = chosen;
  // The texts change now; the setting itself only on OK.
  const std::string former = Comon.Language;
  // Comon.Language carries the new name only for the duration of the load. The former value is
  // back before the error box or the signal, so code that they run sees the setting still in
  // force.
  Comon.Language = chosen;
  const Result<> loaded = Set_Language(Comon.SL_Lang, Comon.Language_Dirs(), Comon.Language);
  Comon.Language = former;
  if (!loaded.Ok()) Show_Error(this, Text_Of(loaded));
  // The main window makes every window take its texts again, this one included.
  if (isSignalConnected(QMetaMethod::fromSignal(&TFSoftOptions::Language_Loaded))) emit Language_Loaded();
  else Set_Lang();
  // Set_Lang has put back "1 / 1" and the heading without its language; this restores both for the
  // current page and moves the mark to the new choice.
  Update_Lang_Page(Show_Page);
}

bool TFSoftOptions::eventFilter(QObject* watched, QEvent* event) {
  for (int k = 0; k < 6; ++k) {
    if (watched != I_L[k] && watched != L_L[k]) continue;
    switch (event->type()) {
      case QEvent::MouseButtonRelease:
        // Other buttons leave the switch and go on to QDialog's filter at the end.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        LangClick(k + 1);
        return true;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
          LangClick(k + 1);
          return true;
        }
        // Down and Right go one slot on, Up and Left one back, in list order: Down from slot 2
        // leads to slot 3 at the top of the right column. Hidden slots are skipped. There is no
        // wrapping and no change of page: at the end of the row of slots the key is passed on
        // unhandled.
        const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1 : key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 0;
        for (int n = k + step; step != 0 && n >= 0 && n < 6; n += step)
          if (L_L[n]->isVisible()) {
            L_L[n]->setFocus(Qt::TabFocusReason);
            return true;
          }
        break;
      }
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        // The toolkit tells a screen reader of the focus itself, once a move.
        if (watched == L_L[k]) Mark_Label_Focus(L_L[k], event->type() == QEvent::FocusIn);
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Each control depends on the one before: the update box needs the connection box, and the button
// needs the update box both enabled and ticked. A disabled CB_Update keeps its tick, so unticking
// and ticking CB_En_Con again brings the button back as it was.
void TFSoftOptions::Update_CheckBox() {
  Ensure_Built();
  CB_Update->setEnabled(CB_En_Con->isChecked());
  Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

void TFSoftOptions::Btn_OKClick() {
  Comon.Language = Language_In_Use;
  Comon.En_Internet = CB_En_Con->isChecked();
  Comon.En_Update = CB_Update->isChecked();
  // Emitted once the language and both internet values are in Comon, so that a slot called
  // directly reads the new ones. The two settings below are not yet updated at that point.
  emit Internet_Options_Changed();
  Comon.En_Jump_Field = CB_Soft_Set_Jump_Table->isChecked();
  Comon.En_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
  accept();
}

void TFSoftOptions::Check_Version() {
  Ensure_Built();
  // A second request while one is pending is dropped, and without a checker nothing is held, since
  // no answer could release the window.
  if (Waiting_For_Answer || !FVersion_Checker) return;
  // The flag and the hold come before the request: an answer delivered from within Request would
  // otherwise be discarded by Show_Version_Answer, and the hold set afterwards would never end.
  Waiting_For_Answer = true;
  Hold_Input(true);
  FVersion_Checker->Request(true);
}

// Calls must come in pairs. Override cursors are stacked, so two holds with one release would
// leave the busy cursor on; Waiting_For_Answer keeps them paired. Disabling PC_Options also
// disables the controls on its pages.
void TFSoftOptions::Hold_Input(bool held) {
  // The window stays painted but takes no input; its wait shows as a busy cursor.
  for (QWidget* w : {static_cast<QWidget*>(PC_Options), static_cast<QWidget*>(Btn_OK), static_cast<QWidget*>(Btn_Cancel)})
    w->setEnabled(!held);
  if (held)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TFSoftOptions::Show_Version_Answer(const Version_Answer& answer, bool user_asked) {
  // Answers to checks the user did not ask for, and any that arrive when none is awaited, change
  // nothing here. This also keeps Hold_Input(false) from running without its hold.
  if (!Waiting_For_Answer || !user_asked) return;
  Waiting_For_Answer = false;
  Hold_Input(false);
  // Nobody answered: that is no verdict on the version.
  const bool newer = answer.Value_Or(false);
  const QString said = !answer.Ok() ? QString::fromStdString(Message_Text(Msg_Version_Not_Asked, {Text_Of(answer)}))
                       : newer      ? Lang_Q(314)
                                    : Lang_Q(315);
  // The message is escaped because the label reads markup: "<" must arrive as "&lt;" to be shown.
  // Both values go into one arg call, which replaces the markers in a single pass; with chained
  // calls a "%2" inside the address, as in "%2F", would be taken for the second marker.
  LL_Check_Update->setText(newer
                               ? QStringLiteral("<a href=\"%1\">%2</a>").arg(Q(Download_Page_Url(Web_Host)), said.toHtmlEscaped())
                               : said.toHtmlEscaped());
  LL_Check_Update->setAccessibleName(said);  // the words, not the markup
  LL_Check_Update->show();
}

void TFSoftOptions::Btn_Check_UpdateClick() {
  Check_Version();
}
