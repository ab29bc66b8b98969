// Messages in memory: the writers that build a client message in a caller's buffer, the readers with
// which handlers take fields out of a received message, and explicit byte-order helpers.
//
// A message is a byte array whose byte 0 is the id. For a variable id bytes 1-2 hold the length: while
// a message is built they hold the write position, and in a received message the framer has put the
// length there too, both in the client's (little-endian) order; on the wire they are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline uint16_t ReadBE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t ReadBE32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
inline uint16_t ReadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void WriteBE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void WriteLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// Turns bytes 1-2 between wire order and the client's order (the same swap both ways).
inline void SwapLengthBytes(uint8_t* message) {
  uint8_t b = message[1];
  message[1] = message[2];
  message[2] = b;
}

// The largest message a 16-bit length can describe; client buffers need not be larger.
constexpr size_t kMaxMessageSize = 0xFFFF;

// Write position of the fixed message under construction (only one at a time).
extern uint32_t g_fixedWritePosition;

// Writers: each appends at the write position and advances it. Nothing is ever written past the
// buffer: a field that does not fit whole is cut (texts) or left out (numbers).
void PacketBegin(std::span<uint8_t> buffer, uint8_t id);
void PacketWriteU8(std::span<uint8_t> buffer, uint32_t value);
void PacketWriteU16(std::span<uint8_t> buffer, uint32_t value);
void PacketWriteU32(std::span<uint8_t> buffer, uint32_t value);
void PacketWriteBytes(std::span<uint8_t> buffer, const void* source, size_t count);
// count UTF-16 code units, little-endian, no terminator.
void PacketWriteUnicode(std::span<uint8_t> buffer, const char16_t* text, size_t count);
// The current write position of a message under construction.
uint32_t PacketWritePosition(std::span<const uint8_t> buffer);

// Header size: 3 for a variable id, 1 for a fixed id, 0 for an id without table entry.
uint32_t PacketHeaderSize(uint8_t id);
// The length from bytes 1-2 (client order) for a variable id, else the fixed length (1 without entry).
uint32_t PacketLength(const uint8_t* message);

// Readers: read at header + cursor and advance the cursor. A read that does not fit in the message
// answers false (or null), yields 0 and leaves the cursor where it was.
bool PacketReadU8(const uint8_t* message, int32_t& cursor, uint8_t& out);
bool PacketReadU16(const uint8_t* message, int32_t& cursor, uint16_t& out);
bool PacketReadU32(const uint8_t* message, int32_t& cursor, uint32_t& out);
// The next n bytes, or null when fewer remain.
const uint8_t* PacketReadSpan(const uint8_t* message, int32_t& cursor, uint32_t n);
// A NUL-terminated text; without a NUL before the end, an empty text and the cursor at the end.
const char* PacketReadCString(const uint8_t* message, int32_t& cursor);
// A NUL-terminated text; false and null without a NUL before the end.
bool PacketReadBoundedString(const uint8_t* message, int32_t& cursor, const char*& out);

// Reads fields in order; a field past the end of the message reads as 0 and
// clears `complete`.
struct MessageFieldReader {
  const uint8_t* message;
  int32_t cursor = 0;
  bool complete = true;
  uint8_t u8() {
    uint8_t v = 0;
    complete = PacketReadU8(message, cursor, v) && complete;
    return v;
  }
  uint16_t u16() {
    uint16_t v = 0;
    complete = PacketReadU16(message, cursor, v) && complete;
    return v;
  }
  uint32_t u32() {
    uint32_t v = 0;
    complete = PacketReadU32(message, cursor, v) && complete;
    return v;
  }
  // True while n more bytes remain.
  bool has(uint32_t n) const {
    int32_t probe = cursor;
    return PacketReadSpan(message, probe, n) != nullptr;
  }
};
