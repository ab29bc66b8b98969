/*
 * A linear congruential generator: the unsigned state wraps at 32 bits, and bits 16 to 30 become
 * the result.
 */
#include "base/random.h"

#include <cstdint>

namespace {
uint32_t g_randomState = 1;
}

void KzSrand(unsigned seed) { g_randomState = seed; }

int KzRand() {
  g_randomState = g_randomState * 214013u + 2531011u;
  return static_cast<int>((g_randomState >> 16) & 0x7FFF);
}

int RandomBelow(int n) { return n > 0 ? KzRand() % n : 0; }
