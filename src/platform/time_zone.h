// The local time zone.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {
// Hours east of UTC of the local time now (negative west of it).
int LocalUtcOffsetHours();
// Reads the process's time-zone settings again (TZ).
void ReloadTimeZone();
// The calendar time of broken-down fields taken as local time; false when they cannot be converted.
bool LocalFieldsToTime(std::tm fields, int64_t& seconds);
// The local broken-down fields of a calendar time; false when it cannot be converted.
bool TimeToLocalFields(int64_t seconds, std::tm& fields);
}  // namespace platform
