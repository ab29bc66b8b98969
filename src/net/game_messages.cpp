#include "net/game_messages.h"

namespace {
GameMessageSink g_sink;
}

// No connection sends yet: messages reach only an installed sink.
void SendGameMessage(std::span<const uint8_t> message) {
  if (g_sink) g_sink(message);
}

void SetGameMessageSink(GameMessageSink sink) { g_sink = std::move(sink); }

void BuildDeathChoice(std::vector<uint8_t>& buffer, uint8_t value) { buffer = {0x2C, value}; }
