// What the player's mouse does to one world object, whichever window shows it: the double click
// (use, attack, the player's own paperdoll), the target cursor applied to it, the single-click look
// request, and the boxes that ask before a criminal act.
#pragma once

#include <cstdint>

class WorldObject;

// The serial a confirmation box waits to act on.
extern uint32_t g_confirmTargetSerial;
extern uint32_t g_confirmAttackSerial;

// Uses, attacks or opens the paperdoll of the object; nothing while a target cursor is up.
void DoubleClickObject(WorldObject* object);
// Gives the object (or none) to the pending target, asking first when the notoriety query holds.
void TargetObject(WorldObject* object);
// The single click: the look request (0x09), or the property popup when property lists serve.
void SendLookRequest(WorldObject* object);
// A single click on a dynamic object in any window: its context menu when the Shift state of the
// last release equals "ShiftForContext" and the server serves menus, then the look request.
void SingleClickObject(WorldObject* object);
// "This may flag you criminal!": OK targets the object when it still exists, Cancel cancels the
// target request.
void ConfirmCriminalTarget(uint32_t serial);
// The attack confirmation: OK sends the attack (0x05).
void ConfirmCriminalAttack(uint32_t serial);
