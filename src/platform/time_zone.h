// The local time zone.
#pragma once

namespace platform {
// Hours east of UTC of the local time now (negative west of it).
int LocalUtcOffsetHours();
}  // namespace platform
