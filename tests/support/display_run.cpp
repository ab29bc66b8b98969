/*
 * Looks at the environment on each call; a DISPLAY that is set but empty still counts.
 */
#include "support/display_run.h"

#include <cstdlib>
#include <cstring>

namespace testsupport {

bool RunHasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return std::getenv("DISPLAY") != nullptr && (driver == nullptr || std::strcmp(driver, "dummy") != 0);
}

}  // namespace testsupport
