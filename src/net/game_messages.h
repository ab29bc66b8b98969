// Client messages: the builders and the sending path. Every message leaves through
// SendGameMessage; a sink can take them instead (tests capture what the client sends).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Queues a built message on the current game connection.
void SendGameMessage(std::span<const uint8_t> message);
using GameMessageSink = std::function<void(std::span<const uint8_t> message)>;
void SetGameMessageSink(GameMessageSink sink);

// Client message 0x2C with one byte: the death choice (2 at the end of the death fade).
void BuildDeathChoice(std::vector<uint8_t>& buffer, uint8_t value);
