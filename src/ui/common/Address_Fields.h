#pragma once

#include <cstddef>

#include <QString>

class QEvent;
class QLineEdit;
class QObject;

// The four fields of a dotted address, as every window that asks for one has them.

// The "." key in a chain of address fields: moves the focus to the next field
// (its text selected) when that can take it, and is never inserted. True when
// Event was such a key press on one of the fields.
bool Dot_Key_In_Address_Chain(QObject* watched, QEvent* event, QLineEdit* const* chain, size_t length);

// Names the four fields of an address for a screen reader: "Caption, byte 1 of 4" and so on.
void Name_Address_Fields(QLineEdit* const* fields, const QString& caption);
