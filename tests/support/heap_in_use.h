// The bytes the program holds from the heap now: what tests of a bound on what the client keeps
// compare before and after. The address checker's allocator counts its live blocks itself (what it
// keeps of freed ones aside); elsewhere the C library's allocator tells its blocks in use.
#pragma once

#include <cstddef>

namespace testsupport {

size_t HeapInUse();

}  // namespace testsupport
