/*
 * Serializes a command's typed arguments into one message. No argument count is written: the type
 * byte before each argument tells how to read it, and the end marker closes the list.
 */
#include "net/encoded_command.h"

#include "base/strings.h"
#include "net/message_codec.h"

void BuildEncodedCommand(std::span<uint8_t> buffer, uint32_t serial, uint16_t subcommand,
                         std::span<const EncodedArgument> arguments) {
  PacketBegin(buffer, 0xD7);
  PacketWriteU32(buffer, serial);
  PacketWriteU16(buffer, subcommand);
  for (const EncodedArgument& a : arguments) {
    switch (a.type) {
      case 0:
        PacketWriteU8(buffer, 0);
        PacketWriteU32(buffer, static_cast<uint32_t>(a.value));
        break;
      case 2: {
        // A null text is sent as an empty one. The length counts 16-bit units, so "ab" takes 1 + 2
        // + 4 = 7 bytes.
        const int length = a.text != nullptr ? GetWideLength(a.text) : 0;
        PacketWriteU8(buffer, 2);
        PacketWriteU16(buffer, static_cast<uint32_t>(length));
        for (int i = 0; i < length; ++i) PacketWriteU16(buffer, a.text[i]);
        break;
      }
      case 3:
        PacketWriteU8(buffer, 3);
        PacketWriteU16(buffer, a.first);
        PacketWriteU16(buffer, a.second);
        PacketWriteU8(buffer, a.third);
        break;
      default:
        break;
    }
  }
  PacketWriteU8(buffer, 0x0A);
}
