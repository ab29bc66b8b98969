/*
 * Bounded copy into a char array: "hello" in 4 bytes becomes "hel" plus terminator.
 */
#include "base/text_field.h"

#include <cstring>

void CopyToField(char* field, size_t size, std::string_view text) {
  if (!field || size == 0) return;
  size_t length = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}
