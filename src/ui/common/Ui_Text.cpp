/*
 * Converts text and paths between the program's std::string and Qt's QString, and exchanges the
 * translation that Qt uses for its own texts.
 */
#include "ui/common/Ui_Text.h"

#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/system/Paths.h"
#include "core/lang/Lang.h"
#include "core/text/Entries.h"
#include "core/lang/Message_Text.h"

QString Lang_Q(int entry) { return QString::fromStdString(Message_Text(entry)); }

std::string Path_From_Q(const QString& path) {
#ifdef _WIN32
  return path.toStdString();
#else
  return QFile::encodeName(path).toStdString();
#endif
}

QString Q_From_Path(const std::string& path) {
#ifdef _WIN32
  return QString::fromStdString(path);
#else
  return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

void Apply_Toolkit_Language(const std::string& language, const std::string& dir_exe) {
  // Keeps the installed translator alive between calls, as the application does not own it. The
  // earlier one is removed first, so a change to English needs no more than the early return.
  static std::unique_ptr<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  const std::string code = Language_Locale(language);
  if (code.empty() || code == "en") return;
  auto translator = std::make_unique<QTranslator>();
  const QString file = QStringLiteral("qtbase_") + QString::fromStdString(code);
  const QString beside = QString::fromStdString(Join_Path(dir_exe, "translations"));
  // A code of "de" looks for qtbase_de, and the second folder is tried only if the first fails.
  // When both fail, the unused translator is freed on return.
  if (translator->load(file, beside) ||
      translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
  }
}
