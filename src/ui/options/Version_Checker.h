#pragma once

#include <string>
#include <thread>

#include <QObject>

#include "core/options/Version_Check.h"

// The version query, run aside so the windows never wait on the network.
// One query at a time: a request while one runs joins it, and every requester
// gets that query's answer. A query copies Host and Limits when it starts.
// Answered arrives queued, on the thread that owns the checker, with
// User_Asked set when any request it answers came from the user.
class Version_Checker : public QObject {
  Q_OBJECT

 public:
  explicit Version_Checker(QObject* parent = nullptr);
  // Waits for a query still running (its time limits bound the wait) and drops its answer.
  ~Version_Checker() override;

  // Where queries go; tests point it at a local server.
  std::string Host;
  Version_Check_Limits Limits;

  void Request(bool user_asked);
  bool Running() const { return Busy; }

 signals:
  // The whole answer: whether the server answered (else why not) and whether it names a newer version.
  void Answered(const Version_Answer& answer, bool user_asked);

 private:
  void Finish(const Version_Answer& answer);

  std::thread Worker;
  bool Busy = false;
  bool User_Waiting = false;
};

// The program's one checker (the main window's timer and the options window share it).
extern Version_Checker* FVersion_Checker;
