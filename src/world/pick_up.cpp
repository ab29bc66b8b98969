/*
 * Remembers the serial and amount of the last pick-up request and counts requests, ignoring null
 * items.
 */
#include "world/pick_up.h"

#include "world/world_object.h"

uint32_t g_lastPickUpSerial = 0;
int g_lastPickUpAmount = 0;
uint32_t g_pickUpRequestCount = 0;

void PickUpItem(WorldObject* item, int amount) {
  if (!item) return;
  g_lastPickUpSerial = item->serial;
  g_lastPickUpAmount = amount;
  ++g_pickUpRequestCount;
}
