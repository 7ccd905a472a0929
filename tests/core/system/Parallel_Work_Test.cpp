#include "core/system/Parallel_Work.h"

#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every item once, whatever the workers; the progress starts at none done, is
// never two calls at once and ends with all of them done.
TEST(Run_Parallel, EveryItemOnceAndTheProgressEndsDone) {
  for (unsigned workers : {1u, 3u, 16u, 64u}) {
    std::vector<std::atomic<int>> runs(500);
    std::atomic<int> reporting{0};
    bool overlapped = false;
    size_t first_done = 99, last_done = 0, last_total = 0;
    const size_t done = Run_Parallel(
        runs.size(), workers,
        [&](size_t i, unsigned worker) {
          EXPECT_LT(worker, workers);
          ++runs[i];
          return true;
        },
        [&](size_t d, size_t total) {
          if (reporting++ != 0) overlapped = true;
          if (first_done == 99) first_done = d;
          last_done = d;
          last_total = total;
          --reporting;
        });
    EXPECT_EQ(done, runs.size()) << workers;
    for (const auto& r : runs) ASSERT_EQ(r, 1) << workers;
    EXPECT_FALSE(overlapped) << workers;
    EXPECT_EQ(first_done, 0u) << workers;  // said before any item, however fast the workers
    EXPECT_EQ(last_done, runs.size());
    EXPECT_EQ(last_total, runs.size());
  }
  size_t told = 99;
  EXPECT_EQ(Run_Parallel(0, 8, [](size_t, unsigned) { return true; }, [&](size_t d, size_t) { told = d; }), 0u);
  EXPECT_EQ(told, 0u);
}

// A job that fails stops the work, and every item before it was taken and
// finished: a caller finds the first failure in the items' order.
TEST(Run_Parallel, AFailureStopsAndEverythingBeforeItIsDone) {
  for (unsigned workers : {1u, 8u}) {
    std::vector<std::atomic<int>> runs(2000);
    Run_Parallel(runs.size(), workers, [&](size_t i, unsigned) {
      ++runs[i];
      return i != 700;
    });
    for (size_t i = 0; i <= 700; ++i) ASSERT_EQ(runs[i], 1) << i;
    if (workers == 1) {
      for (size_t i = 701; i < runs.size(); ++i) ASSERT_EQ(runs[i], 0) << i;
    }
  }
}

// What escapes a job reaches the caller once every worker has ended.
TEST(Run_Parallel, AnExceptionReachesTheCaller) {
  std::atomic<int> running{0};
  EXPECT_THROW(Run_Parallel(100, 4,
                            [&](size_t i, unsigned) {
                              ++running;
                              if (i == 10) {
                                --running;
                                throw std::runtime_error("row 10");
                              }
                              --running;
                              return true;
                            }),
               std::runtime_error);
  EXPECT_EQ(running, 0);
}

}  // namespace
