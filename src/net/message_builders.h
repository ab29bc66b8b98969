// Builders of the client messages: each writes one message into the caller's buffer and sends nothing.
#pragma once

#include <cstdint>
#include <span>

// 0x73 keep-alive ping with the byte 0.
void BuildPing(std::span<uint8_t> buffer);
