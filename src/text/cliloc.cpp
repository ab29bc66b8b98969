/*
 * Widens the decimal digits of a text's number to UTF-16.
 */
#include "text/cliloc.h"

std::u16string GetCliloc(uint32_t number) {
  std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}
