/*
 * Builds and fills the parts that windows share. The Make_ functions create controls under a
 * parent, which owns and deletes them, and place them by fixed pixel positions. Captions can be
 * set again later through Set_Texts, so a window can change its language without being rebuilt.
 */
#include "ui/common/Widgets.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QWidget>

#include "ui/common/Program_Icons.h"
#include "ui/common/Ui_Text.h"
#include "ui/common/Window_Look.h"

QLabel* Make_Label(QWidget* parent, const char* name, int x, int y, bool bold, bool grey) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(Window_Font(11, bold));
  // Names and file texts are shown as they are, never as markup.
  label->setTextFormat(Qt::PlainText);
  if (grey) {
    // Only this label's copy of the palette changes; its parent keeps its own colours.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Label_Grey());
    label->setPalette(pal);
  }
  label->move(x, y);
  return label;
}

void Set_Label_Text(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

void Set_Texts(std::initializer_list<Control_Texts> rows) {
  for (const Control_Texts& row : rows) {
    if (row.Caption != No_Entry) {
      // The first matching type wins, and check boxes count as buttons. Labels go through
      // Set_Label_Text so that they grow with a longer translation. For another type the assertion
      // stops a debug build, while a release build leaves the caption out.
      if (auto* label = qobject_cast<QLabel*>(row.Control)) Set_Label_Text(label, Lang_Q(row.Caption));
      else if (auto* button = qobject_cast<QAbstractButton*>(row.Control)) button->setText(Lang_Q(row.Caption));
      else if (auto* box = qobject_cast<QGroupBox*>(row.Control)) box->setTitle(Lang_Q(row.Caption));
      else Q_ASSERT_X(false, "Set_Texts", "a caption for a control that shows none");
    }
    if (row.Tip != No_Entry) row.Control->setToolTip(Lang_Q(row.Tip));
    if (row.Name != No_Entry) row.Control->setAccessibleName(Lang_Q(row.Name));
  }
}

QLabel* Make_Code_Label(QWidget* parent) {
  QLabel* code = Make_Label(parent, "L_SW_Code", 16, 8);
  // The larger font must be in place before a text is set, as adjustSize() measures with it.
  code->setFont(Window_Font(32));
  return code;
}

Header_Controls Make_Header(QWidget* window, int width, const QString& code) {
  Header_Controls h;
  h.P_Title = new QWidget(window);
  h.P_Title->setObjectName(QStringLiteral("P_Title"));
  h.P_Title->setGeometry(0, 0, width, 69);
  h.L_SW_Code = Make_Code_Label(h.P_Title);
  Set_Label_Text(h.L_SW_Code, code);
  h.L_SW_Desc = Make_Label(h.P_Title, "L_SW_Desc", 16, 42, true);
  return h;
}

QWidget* Make_Button_Panel(QWidget* window) {
  auto* panel = new QWidget(window);
  panel->setObjectName(QStringLiteral("P_Button"));
  // Taken once from the window's present size, so the window must have its size first: at a height
  // of 300 the panel starts at 260 and stays there.
  panel->setGeometry(0, window->height() - 40, window->width(), 40);
  return panel;
}

std::pair<Picture_Button*, Picture_Button*> Make_Ok_Cancel(QWidget* parent, const QRect& ok, const QRect& cancel,
                                                           int icon_size) {
  return {new Picture_Button(parent, "Btn_OK", ok, Picture_Button::Hot_Colour::Yellow, Program_Icon(Icon_Kind::Ok, icon_size)),
          new Picture_Button(parent, "Btn_Cancel", cancel, Picture_Button::Hot_Colour::Yellow,
                             Program_Icon(Icon_Kind::Cancel, icon_size))};
}

void Set_Read_Only_Table(QTableView* view, const char* name, QAbstractItemModel* model,
                         QAbstractItemView::SelectionBehavior behavior) {
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  // This keeps the view from opening an editor; the model's own flags are untouched.
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(behavior);
  view->setTabKeyNavigation(false);
  view->setWordWrap(false);
  view->horizontalHeader()->setStretchLastSection(true);
}
