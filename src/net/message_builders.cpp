#include "net/message_builders.h"

#include "net/message_codec.h"

void BuildPing(std::span<uint8_t> buffer) {
  PacketBegin(buffer, 0x73);
  PacketWriteU8(buffer, 0);
}
