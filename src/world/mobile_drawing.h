// How mobiles, the player and corpses lay out, draw and pick their figures from animation frames:
// the body frame (mirrored for facings 0 to 2) with its shadow, the mount under the rider, the worn
// equipment in the facing's layer order, and the hue that tells the player something (notoriety
// under the mouse, hidden, dead, marked).
#pragma once

#include <cstdint>

class Mobile;

// The current combatant (message 0xAA), drawn in its notoriety hue; 0 for none.
extern uint32_t g_combatant;
// The mobile chosen in the GM help-call list, drawn in hue 53 (368 when also marked); 0 for none.
extern uint32_t g_gmCallSelection;

// The mount table: the body a mount item draws and how far it raises its rider.
struct MountRecord {
  uint16_t graphic;
  uint16_t body;
  int8_t raise;
};
// The record of a mount item graphic, or null.
const MountRecord* FindMountRecord(int graphic);
// The mount graphic drawn for a mount body that "body.def" substitutes.
int DerivedMountGraphic(int substitutedBody);
// The mount's action while its rider plays action a.
int MountActionFor(int mountBody, int riderAction);

// The layer at position 0..24 of a facing's order (1 the usual, 2 and 3 for the special cases);
// position 0 is the mount layer in every order.
int LayerAtPosition(int order, int facing, int position);

// Layer 11 and 16 items (hair and beard) by their tile layer byte.
bool IsHairGraphic(int graphic);
