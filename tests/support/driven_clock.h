// The clock the tests drive: the client reads the time through g_getTickCount, and a test that sets
// it to FakeTick moves the time by changing g_now.
#pragma once

#include <cstdint>

namespace testsupport {

inline uint32_t g_now = 100000;
inline uint32_t FakeTick() { return g_now; }

}  // namespace testsupport
