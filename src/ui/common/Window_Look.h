#pragma once

#include <cstddef>

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>

class QEvent;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

// The look every window of the program shares.
QColor Window_Background();  // RGB 248, 247, 237
QColor Label_Grey();
QColor Error_Text_Colour();  // dark red, 4.5:1 and more on the window's background
QFont Window_Font(int pixel_size = 11, bool bold = false);

// The program's own colours, light fields and dark text, whatever the desktop theme.
QPalette Program_Palette();

// Gives a window of fixed layout its size. Where the screen's available area
// cannot hold it (200 % on a small screen), its content keeps that size inside
// a scroll area, so every control can be reached, and the window takes what the
// area allows; where it fits, nothing changes.
void Set_Window_Size(QWidget* window, const QSize& size);

// The program's palette and font on a window.
void Apply_Window_Look(QWidget* window);

// A dialog of the program: its instance name, a title bar with the system menu
// and the close box only, and the shared look.
void Set_Dialog_Frame(QWidget* dialog, const char* name);

// A label the keyboard reaches (a language, a link) marks its focus as a
// selection is marked: call on its focus-in and focus-out.
void Mark_Label_Focus(QLabel* label, bool focused);

// A label at (X, Y), sized to its text whenever Set_Label_Text changes it.
QLabel* Make_Label(QWidget* parent, const char* name, int x, int y, bool bold = false, bool grey = true);
void Set_Label_Text(QLabel* label, const QString& text);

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

// The "." key in a chain of address fields: moves the focus to the next field
// (its text selected) when that can take it, and is never inserted. True when
// Event was such a key press on one of the fields.
bool Dot_Key_In_Address_Chain(QObject* watched, QEvent* event, QLineEdit* const* chain, size_t length);

// Waits Ms while the windows keep working: they paint, and input goes where
// modality allows (callers guard against re-entry).
void Pause_Painting(int ms);

// The program's own pictures, drawn rather than loaded so nothing can be missing.
enum class Icon_Kind { Info, Options, Close, New, Open, Params, Dali, Update, Ok, Cancel, Collapse, Expand, Logo };
QPixmap Program_Icon(Icon_Kind kind, int size);
