// For targets whose inputs make and free tens of thousands of objects (a house design of many pieces):
// the address sanitizer keeps freed memory in a quarantine and, once it passes its size, hands a
// tenth of it back to the allocator at once inside whatever free comes next. With the default 256 MB
// that is hundreds of milliseconds charged to one message, which the input budget would take for the
// message's own cost; a quarantine of 32 MB gives it back in batches a few milliseconds long. Include
// once, in the target's only source file.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }
#endif
#endif
