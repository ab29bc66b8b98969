// The processor's clock timed against the steady clock: a processor with a time-stamp counter gives a
// figure a processor can have; one without gives 0.
#include <gtest/gtest.h>

#include "platform/hardware.h"

namespace {

TEST(ProcessorClock, TimingGivesAFigureAProcessorCanHave) {
  const uint32_t mhz = platform::TimedProcessorClockMHz();
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_GE(mhz, 100u);
  EXPECT_LE(mhz, 20000u);
#else
  EXPECT_EQ(mhz, 0u);
#endif
}

}  // namespace
