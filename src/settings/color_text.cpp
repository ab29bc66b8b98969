/*
 * Turns the colour text of a settings line into a 15-bit value with five bits per channel, and
 * passes negative numbers through as they are.
 */
#include "settings/color_text.h"

#include <cstdint>
#include <cstdlib>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

int Pack555(int red, int green, int blue) { return (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3); }

}  // namespace

int ParseColor(const char* text) {
  if (!text) return 0;
  if (text[0] == '#') {
    int channel[3] = {0, 0, 0};
    const char* at = text + 1;
    for (int& value : channel) {
      for (int digit = 0; digit < 2; ++digit) {
        // Missing digits and characters that aren't hex count as 0, so "#F" gives red 0xF0 and a
        // result of 30 << 10 = 30720.
        value = value * 16 + (*at ? HexDigit(*at) : 0);
        if (*at) ++at;
      }
    }
    return Pack555(channel[0], channel[1], channel[2]);
  }
  long long number = std::strtoll(text, nullptr, 10);
  if (text[0] == '-') return number < INT32_MIN ? INT32_MIN : static_cast<int>(number);
  uint32_t n = static_cast<uint32_t>(number);
  return Pack555((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
}
