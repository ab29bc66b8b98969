// The player's walk.
#pragma once

#include <cstdint>

void MovementTick();

// Empties the walk queue and puts the player at x, y, z (-1s keep the position).
void ResetMovement(int sequence, int x, int y, int z);
// The server accepted the walk request of a sequence number.
void HandleWalkAck(uint8_t sequence);
void ClearMovementState();
