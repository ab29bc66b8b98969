// Builders of the client messages: each writes one message into the caller's buffer and sends nothing.
#pragma once

#include <cstdint>
#include <cstddef>
#include <span>

// 0x73 keep-alive ping with the byte 0.
void BuildPing(std::span<uint8_t> buffer);

// 0x2C with one byte: the death choice (2 at the end of the death fade).
void BuildDeathChoice(std::span<uint8_t> buffer, uint8_t value);

// 0xB6 object help request for a serial; answers the message's length (0 when it does not fit).
size_t BuildObjectHelpRequest(std::span<uint8_t> buffer, uint32_t serial, int flag);

// Cancels the server's target request (0x6C).
void SendTargetCancel();
