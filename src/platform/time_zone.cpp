#include "platform/time_zone.h"

#include <time.h>

namespace platform {
int LocalUtcOffsetHours() {
  time_t now = ::time(nullptr);
  struct tm local {};
  if (::localtime_r(&now, &local) == nullptr) return 0;
  return static_cast<int>(local.tm_gmtoff / 3600);
}
}  // namespace platform
