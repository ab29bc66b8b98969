// Lifting items into the hand. The drag and lift sequence comes with the world interaction; until
// then a request is only remembered.
#pragma once

#include <cstdint>

class WorldObject;

void PickUpItem(WorldObject* item, int amount);
// The last request (serial and amount) and how many were made.
extern uint32_t g_lastPickUpSerial;
extern int g_lastPickUpAmount;
extern uint32_t g_pickUpRequestCount;
