#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QSize>

class QLabel;
class QWidget;

// The look every window of the program shares.
QColor Window_Background();  // RGB 248, 247, 237
QColor Label_Grey();
QColor Error_Text_Colour();  // dark red, 4.5:1 and more on the window's background
QColor Success_Text_Colour();  // dark green, as readable
QFont Window_Font(int pixel_size = 11, bool bold = false);

// The program's own colours, light fields and dark text, whatever the desktop theme.
QPalette Program_Palette();

// Gives a window of fixed layout its size. Where the screen's available area
// cannot hold it (200 % on a small screen), its content keeps that size inside
// a scroll area, so every control can be reached, and the window takes what the
// area allows; where it fits, nothing changes.
void Set_Window_Size(QWidget* window, const QSize& size);

// Gives a window that can be resized Size, or as much of it as the screen's available area holds
// beside the frame and title bar (a small screen, 200 %): its layout then shares out what there is.
void Resize_To_Fit(QWidget* window, const QSize& size);

// The program's palette and font on a window.
void Apply_Window_Look(QWidget* window);

// A dialog of the program: its instance name, a title bar with the system menu
// and the close box only, and the shared look.
void Set_Dialog_Frame(QWidget* dialog, const char* name);

// A label the keyboard reaches (a language, a link) marks its focus as a
// selection is marked: call on its focus-in and focus-out.
void Mark_Label_Focus(QLabel* label, bool focused);
