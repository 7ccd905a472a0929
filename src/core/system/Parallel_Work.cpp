#include "core/system/Parallel_Work.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

size_t Run_Parallel(size_t count, unsigned workers, const std::function<bool(size_t, unsigned)>& job, const Progress& progress) {
  std::atomic<size_t> next{0}, finished{0};
  std::atomic<bool> stop{false};
  std::mutex failure_lock;
  std::exception_ptr failure;
  auto work = [&](unsigned worker) {
    try {
      // An item taken is always done: one taken after a stop was seen could
      // be one before the item that stopped the work.
      while (!stop) {
        const size_t i = next++;
        if (i >= count) break;
        if (!job(i, worker)) stop = true;
        ++finished;
      }
    } catch (...) {
      // Carried to the caller, not left to end the process.
      const std::lock_guard<std::mutex> hold(failure_lock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  if (count == 0) {
    if (progress) progress(0, 0);
    return 0;
  }
  workers = static_cast<unsigned>(std::clamp<size_t>(workers, 1, count));
  // The reporter sleeps until it is due or told that the work is over, so the
  // work never waits for it after its last item.
  std::mutex report_lock;
  std::condition_variable report_wake;
  bool work_over = false;
  std::thread reporter;
  if (progress) {
    progress(0, count);  // before any item, whatever the workers do first
    reporter = std::thread([&] {
      std::unique_lock<std::mutex> hold(report_lock);
      while (!report_wake.wait_for(hold, std::chrono::milliseconds(100), [&] { return work_over; })) {
        hold.unlock();
        progress(finished, count);
        hold.lock();
      }
    });
  }
  std::vector<std::thread> threads;
  for (unsigned k = 1; k < workers; ++k) threads.emplace_back(work, k);
  work(0);
  for (std::thread& th : threads) th.join();
  if (progress) {
    {
      const std::lock_guard<std::mutex> hold(report_lock);
      work_over = true;
    }
    report_wake.notify_one();
    reporter.join();
    progress(finished, count);
  }
  if (failure) std::rethrow_exception(failure);
  return finished;
}
