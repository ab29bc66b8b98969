// The server's target request (0x6C): what the client keeps of it, the handler that raises or
// cancels the cursor, and the two answers.
#pragma once

#include <cstdint>

class WorldObject;

// The target type of the request lives in g_targetType and its response in g_targetCallback (the
// world view reads both); client-side targeting sets its own there.
struct TargetRequest {
  uint32_t cursorId = 0;
  uint8_t cursorFlags = 0;  // 0 neutral, 1 harmful, 2 beneficial, 3 cancel
};
extern TargetRequest g_targetRequest;

void HandleTargetCursor(const uint8_t* message);  // 0x6C

// Takes the request's fields and raises the target cursor with SendTargetResponse as the answer;
// the cursor flags stay as they were (the placement requests 0x99 and 0xB4 share it).
void BeginServerTarget(uint8_t targetType, uint32_t cursorId);

// Answers the pending request with the chosen object (nothing for null) and ends targeting.
void SendTargetResponse(WorldObject* target);
// Answers the pending request with an object named by its serial alone (x, y, z and graphic 0) and
// ends targeting; the last target and its bar stay as they were.
void SendTargetSerial(uint32_t serial);
// Answers the pending request with "no target" (0x6C type 0, serial 0, x and y 0xFFFF) and ends
// targeting.
void SendTargetCancel();

// The last target the player chose through a server request: kind 1 object, 2 land, 3 static; 0
// before the first. Macros read it.
struct LastTargetRecord {
  int kind = 0;
  uint32_t serial = 0;
  int16_t x = 0, y = 0, z = 0;
  uint16_t graphic = 0;
};
extern LastTargetRecord g_lastTarget;
// Answers the pending request with the last target: the object when it still exists, the ground
// point, or the static with its graphic; ends targeting. False (nothing sent) without a last target.
bool SendLastTargetResponse();
