/*
 * Converts between calendar time and local broken-down fields through the C library, whose
 * time-zone state the whole process shares.
 */
#include "platform/time_zone.h"

#include <time.h>

namespace platform {
int LocalUtcOffsetHours() {
  time_t now = ::time(nullptr);
  struct tm local {};
  if (::localtime_r(&now, &local) == nullptr) return 0;
  // Whole hours, cut toward zero: 19800 seconds gives 5, -12600 gives -3.
  return static_cast<int>(local.tm_gmtoff / 3600);
}

void ReloadTimeZone() { ::tzset(); }

bool LocalFieldsToTime(std::tm fields, int64_t& seconds) {
  const time_t t = ::mktime(&fields);
  if (t == static_cast<time_t>(-1)) return false;
  seconds = static_cast<int64_t>(t);
  return true;
}

bool TimeToLocalFields(int64_t seconds, std::tm& fields) {
  const time_t t = static_cast<time_t>(seconds);
  return ::localtime_r(&t, &fields) != nullptr;
}
}  // namespace platform
