/*
 * Gives the fields of a dotted address their keyboard step on "." and their spoken names.
 */
#include "ui/common/Address_Fields.h"

#include <string>

#include <QKeyEvent>
#include <QLineEdit>

#include "core/lang/Message_Text.h"

bool Dot_Key_In_Address_Chain(QObject* watched, QEvent* event, QLineEdit* const* chain, size_t length) {
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->text() != QStringLiteral(".")) return false;
  for (size_t i = 0; i < length; ++i) {
    if (chain[i] != watched) continue;
    if (i + 1 < length && chain[i + 1]->isEnabled() && chain[i + 1]->isVisible()) {
      chain[i + 1]->setFocus(Qt::TabFocusReason);
      chain[i + 1]->selectAll();
    }
    // The key is taken even where the focus stays, as on the last field or before a disabled or
    // hidden one.
    return true;
  }
  return false;
}

// Fields must point to at least four fields; index 0 is spoken as byte 1.
void Name_Address_Fields(QLineEdit* const* fields, const QString& caption) {
  for (int i = 0; i < 4; ++i)
    fields[i]->setAccessibleName(QString::fromStdString(
        Message_Text(Msg_Address_Byte, {caption.trimmed().toStdString(), std::to_string(i + 1)})));
}
