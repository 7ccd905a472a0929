#pragma once

#include <QPixmap>

// The program's own pictures, drawn rather than loaded so nothing can be missing.
enum class Icon_Kind { Info, Options, Close, New, Open, Params, Dali, Update, Ok, Cancel, Clear, Section_Open, Section_Closed, Logo };
QPixmap Program_Icon(Icon_Kind kind, int size);
