// The length of every protocol message by id: fixed, or carried big-endian in bytes 1-2.
#pragma once

#include <cstdint>

struct PacketLengthEntry {
  uint32_t id;
  uint16_t length;  // total length with the id byte, or kVariable
};

constexpr uint16_t kVariable = 0x8000;
constexpr int kPacketLengthCount = 222;  // ids 0x00 to 0xDD; higher ids have no entry

extern const PacketLengthEntry PacketLengthTable[kPacketLengthCount];

// Ids without a table entry are taken as one-byte messages, never read from the table.
inline bool HasPacketEntry(uint8_t id) { return id < kPacketLengthCount; }
inline bool IsVariablePacket(uint8_t id) {
  return HasPacketEntry(id) && (PacketLengthTable[id].length & kVariable) != 0;
}
// The fixed length of an id: the table's, 1 for an id without entry, 0 for a variable id.
inline uint16_t FixedPacketLength(uint8_t id) {
  if (!HasPacketEntry(id)) return 1;
  uint16_t length = PacketLengthTable[id].length;
  return (length & kVariable) ? 0 : length;
}
