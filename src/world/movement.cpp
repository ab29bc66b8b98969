#include "world/movement.h"

void MovementTick() {}

#include "world/placeholder_calls.h"

void ResetMovement(int sequence, int x, int y, int z) {
  PlaceholderCalls& c = g_placeholderCalls;
  ++c.resetMovement;
  c.resetSequence = sequence;
  c.resetX = x;
  c.resetY = y;
  c.resetZ = z;
}

void HandleWalkAck(uint8_t sequence) {
  ++g_placeholderCalls.walkAcks;
  g_placeholderCalls.lastAckSequence = sequence;
}

void ClearMovementState() { ++g_placeholderCalls.clearMovementState; }
