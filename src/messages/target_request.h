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

class WorldObject;
// The response to a server request: 0x6C with the chosen object (type 0 with its serial) or place
// (type 1: a land cell, or a static with its graphic), then targeting ends and the flags become 0.
// Nothing for no object.
void SendTargetResponse(WorldObject* picked);

// The last target the player chose through a server request: kind 1 object, 2 land, 3 static.
struct LastTargetRecord {
  int kind = 0;
  uint32_t serial = 0;
  int16_t x = 0, y = 0, z = 0;
  uint16_t graphic = 0;
};
extern LastTargetRecord g_lastTarget;
