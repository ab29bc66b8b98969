// The one process-wide random generator, with the classic C library's srand/rand sequence so that
// every choice made from it is reproducible from its seed.
#pragma once

// Restarts the sequence from the seed (the generator starts as if seeded with 1).
void KzSrand(unsigned seed);
// The next value, 0 to 0x7FFF.
int KzRand();
// The next value modulo n; 0 for n of 0 or less.
int RandomBelow(int n);
