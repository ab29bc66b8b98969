// The server's placement targets: a multi (0x99) or a set of objects (0xB4) to be placed. Both raise
// the target cursor and show the shape as ghosts under the pointer until the target is answered.
#pragma once

#include <cstdint>

// 0x99 {type, cursor id, 12 unread bytes, multi id, x, y and z offsets}.
void HandleMultiTarget(const uint8_t* message);
// 0xB4 {type, cursor id, reference x, y, z, count, count x {graphic, hue, x, y, z}}, 16 bits each.
// Only the entries that arrived whole are placed.
void HandleObjectListTarget(const uint8_t* message);
