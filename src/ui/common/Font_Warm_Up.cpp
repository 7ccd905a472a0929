#include "ui/common/Font_Warm_Up.h"

#include <system_error>
#include <thread>

#ifdef CX_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace {

// Joined at the latest when the program ends, whatever path it takes.
struct Reader {
  std::thread Thread;
  ~Reader() { Finish(); }
  void Finish() {
    if (Thread.joinable()) Thread.join();
  }
};
Reader Font_Reader;

}  // namespace

void Start_Font_Warm_Up() {
#ifdef CX_HAS_FONTCONFIG
  if (Font_Reader.Thread.joinable()) return;
  try {
    Font_Reader.Thread = std::thread([] { FcInit(); });
#ifdef __linux__
    // A new thread may be queued behind this one on its own core and start
    // only when this one waits for it: it is kept off this core, so another
    // one takes it at once (where there is another).
    cpu_set_t cores;
    const int here = sched_getcpu();
    if (here >= 0 && sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1 && CPU_ISSET(here, &cores)) {
      CPU_CLR(here, &cores);
      pthread_setaffinity_np(Font_Reader.Thread.native_handle(), sizeof cores, &cores);
    }
#endif
  } catch (const std::system_error&) {
    // No thread to spare: the toolkit reads the configuration itself.
  }
#endif
}

void Finish_Font_Warm_Up() { Font_Reader.Finish(); }
