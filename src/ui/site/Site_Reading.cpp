#include "ui/site/Site_Reading.h"

#include <atomic>
#include <mutex>

#include <QTimer>

#include "core/fleet/Plan_Check.h"
#include "core/lang/Message_Text.h"
#include "core/program/Projects.h"
#include "core/system/Parallel_Work.h"

std::function<void(const std::string&)> Site_Reading::Before_Row;

namespace {

// The least time between two batches handed over after the first.
constexpr int Batch_Interval_Ms = 40;

}  // namespace

// What the workers hand over and the interface thread takes.
struct Site_Reading::Shared {
  std::atomic<bool> Stop{false};
  std::mutex Lock;
  std::vector<Site_Row> Read;  // read, not yet taken
  size_t Done = 0, Total = 0;
  bool Posted = false;  // a taking is on its way to the interface thread, or due
};

Site_Reading::Site_Reading(QObject* parent, Rows_Done rows, Ended end)
    : QObject(parent), Rows_(std::move(rows)), End_(std::move(end)) {}

Site_Reading::~Site_Reading() {
  // The workers hold no pointer into the window once they have stopped.
  if (Current_) Current_->Stop = true;
  if (Worker_.joinable()) Worker_.join();
}

void Site_Reading::Take(const std::shared_ptr<Shared>& shared) {
  std::vector<Site_Row> rows;
  size_t done = 0, total = 0;
  {
    const std::lock_guard<std::mutex> hold(shared->Lock);
    rows.swap(shared->Read);
    done = shared->Done;
    total = shared->Total;
  }
  if (!rows.empty()) Rows_(std::move(rows), done, total);
  // What is read meanwhile waits a moment, so that the table is drawn between two batches (a drawing
  // waits for every event that is due before it).
  QTimer::singleShot(Batch_Interval_Ms, this, [this, shared] {
    bool more = false;
    {
      const std::lock_guard<std::mutex> hold(shared->Lock);
      more = !shared->Read.empty();
      shared->Posted = more;
    }
    if (more) Take(shared);
  });
}

void Site_Reading::Start(const std::string& dir_projects) {
  if (Worker_.joinable()) Worker_.join();  // the last one, which has ended
  auto shared = std::make_shared<Shared>();
  Current_ = shared;
  // The reading needs the folders alone; it never sees the shared state as the windows change it.
  Comon_State st;
  st.Dir_Projects = dir_projects;
  Worker_ = std::thread([this, st = std::move(st), shared] {
    std::vector<Refused_Configuration> refused;
    const Result<std::vector<std::string>> listed = List_Configurations(st.Dir_Projects, &refused);
    std::vector<std::string> names = listed.Value_Or({});
    // Refused ones are shown, so that nobody wonders where they went; their row says why.
    for (const Refused_Configuration& r : refused) names.push_back(r.Name);
    {
      const std::lock_guard<std::mutex> hold(shared->Lock);
      shared->Total = names.size();
    }
    Run_Parallel(names.size(), Default_Plan_Workers(), [&](size_t k, unsigned) {
      if (shared->Stop) return false;
      if (Before_Row) Before_Row(names[k]);
      Site_Row row = Read_Site_Row(st, names[k]);
      bool post = false;
      {
        const std::lock_guard<std::mutex> hold(shared->Lock);
        shared->Read.push_back(std::move(row));
        ++shared->Done;
        post = !shared->Posted;
        shared->Posted = true;
      }
      if (post) QMetaObject::invokeMethod(this, [this, shared] { Take(shared); }, Qt::QueuedConnection);
      return true;
    });
    if (shared->Stop) return;
    QMetaObject::invokeMethod(
        this,
        [this, shared, error = Text_Of(listed)] {
          Take(shared);
          End_(error);
        },
        Qt::QueuedConnection);
  });
}
