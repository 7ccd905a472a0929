#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QObject>

#include "core/fleet/Site_Table.h"

// The reading of a PROJECTS folder's rows for the site's table, off the
// interface thread: the names listed, then each configuration's row read on
// the program's workers and handed to the interface thread in batches as they
// are read (whatever was read while one batch was being shown comes in the
// next), so that the first rows show at once. One reading at a time.
class Site_Reading : public QObject {
  Q_OBJECT

 public:
  // On the interface thread: Rows with a batch and how many of how many rows
  // are read; End once after the last batch, with why the folder could not be
  // listed ("" when it could).
  using Rows_Done = std::function<void(std::vector<Site_Row> rows, size_t done, size_t total)>;
  using Ended = std::function<void(const std::string& listing_error)>;
  Site_Reading(QObject* parent, Rows_Done rows, Ended end);
  // Stops the reading (nothing more is handed over) and waits for its workers.
  ~Site_Reading() override;

  // Starts reading St's PROJECTS; the last reading must have ended.
  void Start(const std::string& dir_projects);

  // Called on a worker before each row is read: the tests hold a reading there.
  static std::function<void(const std::string& name)> Before_Row;

 private:
  struct Shared;
  void Take(const std::shared_ptr<Shared>& shared);

  Rows_Done Rows_;
  Ended End_;
  std::thread Worker_;
  std::shared_ptr<Shared> Current_;
};
