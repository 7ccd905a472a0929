#include "common/Font_Warm_Up.h"

#include <system_error>
#include <thread>

#ifdef CX_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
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
  } catch (const std::system_error&) {
    // No thread to spare: the toolkit reads the configuration itself.
  }
#endif
}

void Finish_Font_Warm_Up() { Font_Reader.Finish(); }
