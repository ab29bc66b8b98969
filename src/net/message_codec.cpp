/*
 * Appends fields to a message under construction and takes fields out of a received one.
 * PacketBegin must come first, since it sets the write position that later writes check against
 * the room left and then move on. A variable message carries that position in its own bytes 1-2,
 * so several can be built side by side, while fixed messages share one global. Field reads pass a
 * common bounds check that counts the cursor from the end of the header.
 */
#include "net/message_codec.h"

#include <algorithm>
#include <cstring>

#include "net/packet_lengths.h"

uint32_t g_fixedWritePosition = 0;

namespace {

// Capped at 65535 so that a position always fits the two length bytes, however large the buffer
// is.
uint32_t Capacity(std::span<const uint8_t> buffer) {
  return static_cast<uint32_t>(std::min(buffer.size(), kMaxMessageSize));
}

void SetWritePosition(std::span<uint8_t> buffer, uint32_t position) {
  if (IsVariablePacket(buffer[0])) {
    WriteLE16(buffer.data() + 1, static_cast<uint16_t>(position));
  } else {
    g_fixedWritePosition = position;
  }
}

// Room for n more bytes at the write position; the position itself when there is.
bool Reserve(std::span<uint8_t> buffer, size_t n, uint32_t& position) {
  if (buffer.empty()) return false;
  position = PacketWritePosition(buffer);
  // The position is compared first because the unsigned subtraction would wrap for a position
  // beyond the capacity.
  return position <= Capacity(buffer) && n <= Capacity(buffer) - position;
}

void WriteBigEndian(std::span<uint8_t> buffer, uint32_t value, int bytes) {
  uint32_t position;
  // A number without room moves nothing, so a shorter field after it can still land: with 2 bytes
  // left a U32 is skipped and a following U16 is written.
  if (!Reserve(buffer, bytes, position)) return;
  for (int i = 0; i < bytes; ++i) buffer[position + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
  SetWritePosition(buffer, position + bytes);
}

// Whether n bytes lie at header + cursor inside the message.
bool Fits(const uint8_t* message, int32_t cursor, uint32_t n) {
  if (cursor < 0) return false;
  // Summed in 64 bits so a large n cannot wrap. With a 3-byte header, cursor 4 and length 9, two
  // bytes fit (7 + 2 = 9) and three do not.
  uint64_t start = static_cast<uint64_t>(PacketHeaderSize(message[0])) + static_cast<uint32_t>(cursor);
  uint64_t length = PacketLength(message);
  return start < length && start + n <= length;
}

const uint8_t* At(const uint8_t* message, int32_t cursor) {
  return message + PacketHeaderSize(message[0]) + cursor;
}

}  // namespace

void PacketBegin(std::span<uint8_t> buffer, uint8_t id) {
  if (buffer.empty()) return;
  buffer[0] = id;
  if (IsVariablePacket(id)) {
    if (buffer.size() < 3) return;
    WriteLE16(buffer.data() + 1, 3);
  } else {
    g_fixedWritePosition = 1;
  }
}

uint32_t PacketWritePosition(std::span<const uint8_t> buffer) {
  if (buffer.empty()) return 0;
  // Under 3 bytes there is no length to read; capacity + 1 is a position Reserve() refuses, so the
  // writers leave such a buffer alone.
  if (IsVariablePacket(buffer[0])) return buffer.size() < 3 ? Capacity(buffer) + 1 : ReadLE16(buffer.data() + 1);
  return g_fixedWritePosition;
}

void PacketWriteU8(std::span<uint8_t> buffer, uint32_t value) { WriteBigEndian(buffer, value, 1); }
void PacketWriteU16(std::span<uint8_t> buffer, uint32_t value) { WriteBigEndian(buffer, value, 2); }
void PacketWriteU32(std::span<uint8_t> buffer, uint32_t value) { WriteBigEndian(buffer, value, 4); }

void PacketWriteBytes(std::span<uint8_t> buffer, const void* source, size_t count) {
  uint32_t position;
  if (!Reserve(buffer, 0, position)) return;
  size_t n = std::min<size_t>(count, Capacity(buffer) - position);
  if (n > 0) std::memcpy(buffer.data() + position, source, n);
  SetWritePosition(buffer, static_cast<uint32_t>(position + n));
}

void PacketWriteUnicode(std::span<uint8_t> buffer, const char16_t* text, size_t count) {
  uint32_t position;
  if (!Reserve(buffer, 0, position)) return;
  // Whole units only: with 5 bytes free, 2 units go in and the odd byte stays unused.
  size_t n = std::min<size_t>(count, (Capacity(buffer) - position) / 2);
  for (size_t i = 0; i < n; ++i) WriteLE16(buffer.data() + position + 2 * i, static_cast<uint16_t>(text[i]));
  SetWritePosition(buffer, static_cast<uint32_t>(position + 2 * n));
}

uint32_t PacketHeaderSize(uint8_t id) {
  if (!HasPacketEntry(id)) return 0;
  return IsVariablePacket(id) ? 3 : 1;
}

uint32_t PacketLength(const uint8_t* message) {
  uint8_t id = message[0];
  if (IsVariablePacket(id)) return ReadLE16(message + 1);
  return FixedPacketLength(id);
}

bool PacketReadU8(const uint8_t* message, int32_t& cursor, uint8_t& out) {
  out = 0;
  if (!Fits(message, cursor, 1)) return false;
  out = *At(message, cursor);
  cursor += 1;
  return true;
}

bool PacketReadU16(const uint8_t* message, int32_t& cursor, uint16_t& out) {
  out = 0;
  if (!Fits(message, cursor, 2)) return false;
  out = ReadBE16(At(message, cursor));
  cursor += 2;
  return true;
}

bool PacketReadU32(const uint8_t* message, int32_t& cursor, uint32_t& out) {
  out = 0;
  if (!Fits(message, cursor, 4)) return false;
  out = ReadBE32(At(message, cursor));
  cursor += 4;
  return true;
}

const uint8_t* PacketReadSpan(const uint8_t* message, int32_t& cursor, uint32_t n) {
  // An empty span is allowed even at the very end of the message, where Fits() would refuse it;
  // the pointer must not be read through.
  if (n == 0) return cursor >= 0 ? At(message, cursor) : nullptr;
  if (!Fits(message, cursor, n)) return nullptr;
  const uint8_t* p = At(message, cursor);
  cursor += static_cast<int32_t>(n);
  return p;
}

// The text is not copied: out points into the message and lasts only as long as that buffer does.
bool PacketReadBoundedString(const uint8_t* message, int32_t& cursor, const char*& out) {
  out = nullptr;
  if (!Fits(message, cursor, 1)) return false;
  const uint8_t* start = At(message, cursor);
  const uint8_t* end = message + PacketLength(message);
  const void* nul = std::memchr(start, 0, static_cast<size_t>(end - start));
  if (nul == nullptr) return false;
  out = reinterpret_cast<const char*>(start);
  cursor += static_cast<int32_t>(static_cast<const uint8_t*>(nul) - start + 1);
  return true;
}

const char* PacketReadCString(const uint8_t* message, int32_t& cursor) {
  const char* out;
  if (PacketReadBoundedString(message, cursor, out)) return out;
  // Parking the cursor at the end makes later field reads fail too, instead of picking values out
  // of the unterminated text: length 10 and header 3 give cursor 7, which Fits() rejects.
  uint32_t header = PacketHeaderSize(message[0]);
  uint32_t length = PacketLength(message);
  if (length > header) cursor = static_cast<int32_t>(length - header);
  return "";
}
