// Byte runs for writing expected messages out in full in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// Joins byte runs in order.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A text padded with zeros (or cut) to n bytes.
inline Bytes Text(const std::string& text, size_t n) {
  Bytes out(text.begin(), text.end());
  out.resize(n, 0);
  return out;
}

inline Bytes Zeros(size_t n) { return Bytes(n, 0); }

// A number as two or four big-endian bytes.
inline Bytes B16(uint32_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
inline Bytes B32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

}  // namespace testsupport
