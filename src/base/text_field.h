// Fixed-size text fields: every copy into one is cut to fit and terminated.
#pragma once

#include <cstddef>
#include <string_view>

// Copies at most size - 1 bytes of text into field and terminates it (nothing when size is 0).
void CopyToField(char* field, size_t size, std::string_view text);
