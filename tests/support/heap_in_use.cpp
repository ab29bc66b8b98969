/*
 * Picks a byte counter at compile time: the sanitizer's own under AddressSanitizer, glibc's
 * mallinfo2 otherwise.
 */
#include "support/heap_in_use.h"

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZ_HEAP_COUNTED_BY_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KZ_HEAP_COUNTED_BY_SANITIZER 1
#endif

#if defined(KZ_HEAP_COUNTED_BY_SANITIZER)
#include <sanitizer/allocator_interface.h>
#endif

namespace testsupport {

size_t HeapInUse() {
#if defined(KZ_HEAP_COUNTED_BY_SANITIZER)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // uordblks leaves out the blocks glibc maps one by one, so hblkhd adds them.
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace testsupport
