// Server messages as the benchmarks write them: big-endian fields, a variable message's length in
// bytes 1-2 in the client's order (as the framer leaves it for the handlers), zlib-compressed data.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace benchbytes {

using Message = std::vector<uint8_t>;

inline void Put16(Message& m, uint16_t v) {
  m.push_back(static_cast<uint8_t>(v >> 8));
  m.push_back(static_cast<uint8_t>(v));
}

inline void Put32(Message& m, uint32_t v) {
  Put16(m, static_cast<uint16_t>(v >> 16));
  Put16(m, static_cast<uint16_t>(v));
}

// The message with its length written in bytes 1-2.
inline Message Variable(Message m) {
  m[1] = static_cast<uint8_t>(m.size());
  m[2] = static_cast<uint8_t>(m.size() >> 8);
  return m;
}

inline Message Compress(const std::vector<uint8_t>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Message out(size);
  compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

}  // namespace benchbytes
