#pragma once

#include <initializer_list>
#include <utility>

#include <QRect>
#include <QString>

#include "ui/common/Picture_Button.h"

#include <QAbstractItemView>

class QAbstractItemModel;
class QLabel;
class QTableView;
class QWidget;

// The controls that several windows build alike.

// A label at (X, Y), sized to its text whenever Set_Label_Text changes it.
QLabel* Make_Label(QWidget* parent, const char* name, int x, int y, bool bold = false, bool grey = true);
void Set_Label_Text(QLabel* label, const QString& text);

// A window's texts as a table, for its Set_Lang: each row names a control and
// the catalogue entries of its caption (a label's text, a button's or check
// box's, a group box's title), its tool tip and what a screen reader says of it
// (its accessible name); No_Entry leaves that one as it is.
constexpr int No_Entry = -1;
struct Control_Texts {
  QWidget* Control;
  int Caption = No_Entry;
  int Tip = No_Entry;
  int Name = No_Entry;
};
void Set_Texts(std::initializer_list<Control_Texts> rows);

// Header panel P_Title (69 pixels high, across the top) with L_SW_Code and L_SW_Desc.
struct Header_Controls {
  QWidget* P_Title = nullptr;
  QLabel* L_SW_Code = nullptr;
  QLabel* L_SW_Desc = nullptr;
};
// L_SW_Code shows Code.
Header_Controls Make_Header(QWidget* window, int width, const QString& code);
// The large code label, placed at 16, 8 of Parent.
QLabel* Make_Code_Label(QWidget* parent);

// Button panel P_Button, 40 pixels high, along the bottom of the window.
QWidget* Make_Button_Panel(QWidget* window);

// OK and Cancel (Btn_OK, Btn_Cancel) with their pictures, at Ok and Cancel in
// Parent: std::tie(Btn_OK, Btn_Cancel) = Make_Ok_Cancel(...).
std::pair<Picture_Button*, Picture_Button*> Make_Ok_Cancel(QWidget* parent, const QRect& ok, const QRect& cancel,
                                                           int icon_size = 20);

// A table the user reads and chooses from, never edits: View named Name shows
// Model, chooses as Behavior says, is one Tab stop (the arrows move inside),
// keeps each cell on one line and stretches its last column.
void Set_Read_Only_Table(QTableView* view, const char* name, QAbstractItemModel* model,
                         QAbstractItemView::SelectionBehavior behavior);
