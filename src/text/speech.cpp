#include "text/speech.h"

#include <vector>

#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "l10n/language.h"

namespace {
constexpr int kSpeechFont = 3;
}

// The plain form only: the keyword form belongs to the speech line's own sending.
void SendAsciiSpeechDirect(const char* text, size_t length, int type) {
  std::vector<uint8_t> message(16 + 2 * length);
  PacketBegin(message, 0xAD);
  PacketWriteU8(message, static_cast<uint32_t>(type));
  PacketWriteU16(message, g_speechHue);
  PacketWriteU16(message, kSpeechFont);
  PacketWriteFixedText(message, GetLanguageCode(), 4);
  for (size_t i = 0; i < length; ++i) PacketWriteU16(message, static_cast<uint8_t>(text[i]));
  PacketWriteU16(message, 0);
  SendGameMessage(message.data());
}
