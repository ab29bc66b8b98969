// The desktop's regional language. This system keeps no per-user language setting the client could
// read, so the answer is "none" unless a test puts one in its place.
#pragma once

#include <cstddef>

namespace platform {
// Copies the regional language code (cut to fit, terminated) and returns true; false, with an empty
// buffer, when there is none.
bool RegionalLanguageCode(char* out, size_t size);
// Makes RegionalLanguageCode answer the code (null: none again).
void OverrideRegionalLanguageCode(const char* code);
}  // namespace platform
