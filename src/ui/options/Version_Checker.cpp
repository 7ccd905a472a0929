#include "ui/options/Version_Checker.h"

#include <QMetaObject>

#include "core/program/Identity.h"

Version_Checker* FVersion_Checker = nullptr;

Version_Checker::Version_Checker(QObject* parent) : QObject(parent), Host(Web_Host) {}

Version_Checker::~Version_Checker() {
  if (Worker.joinable()) Worker.join();
}

void Version_Checker::Request(bool user_asked) {
  User_Waiting = User_Waiting || user_asked;
  if (Busy) return;  // joins the query in flight
  Busy = true;
  if (Worker.joinable()) Worker.join();  // the last one has already answered
  // The worker owns copies of what it needs and reaches back only through a
  // queued call: the destructor joins the worker first, and the pending call
  // goes with the checker.
  Worker = std::thread([this, host = Host, limits = Limits] {
    Version_Answer answer = Ask_Version(host, limits);
    QMetaObject::invokeMethod(this, [this, answer = std::move(answer)] { Finish(answer); }, Qt::QueuedConnection);
  });
}

void Version_Checker::Finish(const Version_Answer& answer) {
  const bool user_asked = User_Waiting;
  Busy = false;
  User_Waiting = false;
  emit Answered(answer, user_asked);
}
