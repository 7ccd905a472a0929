/*
 * Reads the entry through the global Comon and converts it from UTF-8.
 */
#include "shell/Ui_Text.h"

#include "shell/UComon.h"

QString Lang_Q(int entry) { return QString::fromStdString(Comon.Lang(entry)); }
