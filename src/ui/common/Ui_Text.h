#pragma once

#include <string>

#include <QString>

// Catalogue entry N of the catalogue in use (Message_Text), for a window.
QString Lang_Q(int entry);

// Paths between Qt and the program: on Linux a path is bytes, which Qt's text
// form may not keep; these go through the system's file name encoding.
std::string Path_From_Q(const QString& path);
QString Q_From_Path(const std::string& path);

// Makes the toolkit's own texts (the standard buttons of message boxes, the
// file dialog) follow Language: its translation is looked for in the program
// folder's "translations", then where Qt keeps its own. English, an unknown
// language or a missing translation leave the toolkit's English.
void Apply_Toolkit_Language(const std::string& language, const std::string& dir_exe);
