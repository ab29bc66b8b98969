// Big-endian fields of the messages the test servers write and read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/bytes.h"

namespace testsupport {

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v);
}

inline uint16_t Get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }

inline uint32_t Get32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// A text padded with zeros (or cut) to n bytes.
inline void PutText(Bytes& b, const std::string& text, size_t n) {
  for (size_t i = 0; i < n; ++i) b.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// The length word (bytes 1 and 2) of a variable-length message, once it is whole.
inline void SetLength(Bytes& b) {
  b[1] = static_cast<uint8_t>(b.size() >> 8);
  b[2] = static_cast<uint8_t>(b.size());
}

}  // namespace testsupport
