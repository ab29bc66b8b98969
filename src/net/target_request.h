// The server's target request (0x6C): what the client keeps of it to answer or cancel it.
#pragma once

#include <cstdint>

struct TargetRequest {
  uint32_t cursorId = 0;
  uint8_t cursorFlags = 0;
};
extern TargetRequest g_targetRequest;

// Answers the pending request with "no target" (0x6C type 0, serial 0, x and y 0xFFFF) and ends
// targeting.
void SendTargetCancel();
