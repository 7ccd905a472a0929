/*
 * Blocks the caller in a local event loop until a one-shot timer quits it.
 */
#include "ui/common/Nested_Event_Loop.h"

#include <QEventLoop>
#include <QTimer>

void Run_Nested_Event_Loop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
