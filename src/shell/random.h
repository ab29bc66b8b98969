// The one process-wide random generator, with the classic C library's sequence so that runs and
// tests are reproducible.
#pragma once

#include <cstdint>

void KzSrand(uint32_t seed);
// 0 to 0x7FFF.
int KzRand();
