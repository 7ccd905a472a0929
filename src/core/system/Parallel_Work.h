#pragma once

#include <cstddef>
#include <functional>

// How far long work has come: Done of Total items.
using Progress = std::function<void(size_t done, size_t total)>;

// Runs Job(0, W) to Job(Count - 1, W) on Workers threads (the calling one
// among them), each taking the next item as it finishes one; the items are
// independent. W is the worker's number, 0 to Workers - 1 (for what a worker
// keeps from one item to the next). A Job that returns false stops the work:
// no new item is taken after it, and every item before it was taken. Progress,
// where given, is told how many items are done: none at once, then from a
// thread of its own a few times a second, and all at the end; never from two
// threads at once, and never waited for after the last item. What escapes a
// job reaches the caller once every worker has ended. The number of items done.
size_t Run_Parallel(size_t count, unsigned workers, const std::function<bool(size_t item, unsigned worker)>& job,
                    const Progress& progress = {});
