#include "net/message_builders.h"

#include "net/message_codec.h"

void BuildPing(std::span<uint8_t> buffer) {
  PacketBegin(buffer, 0x73);
  PacketWriteU8(buffer, 0);
}

void BuildDeathChoice(std::span<uint8_t> buffer, uint8_t value) {
  PacketBegin(buffer, 0x2C);
  PacketWriteU8(buffer, value);
}

// The catalogue of client messages is still to be written: the help request builds nothing yet.
size_t BuildObjectHelpRequest(std::span<uint8_t>, uint32_t, int) { return 0; }

void SendTargetCancel() {}
