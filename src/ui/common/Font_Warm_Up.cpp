#include "common/Font_Warm_Up.h"

#include <system_error>

#ifdef CX_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

Font_Warm_Up::Font_Warm_Up() {
#ifdef CX_HAS_FONTCONFIG
  try {
    Reader_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to spare: the toolkit reads the configuration itself.
  }
#endif
}

void Font_Warm_Up::Finish() {
  if (Reader_.joinable()) Reader_.join();
}
