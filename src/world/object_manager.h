// The object manager: every world object by serial, the creation, update and release of objects as
// the server's messages say, the dying mobiles, the texts kept from deleted objects, lifting and
// using objects, and the world objects' per-step work.
#pragma once

#include <cstdint>
#include <string>

#include "world/world_objects.h"

class Gump;

void InitObjectManager();
// Forgets the dying mobiles, the kept texts and the lift state (a new session, tests).
void ResetObjectManagerState();
// The exit-list teardown: frees the tile data tables.
void FreeTileDataTables();

// Lookup. The player first, then the server objects newest first (an index by serial answers as
// that walk would).
WorldObject* FindObjectBySerial(uint32_t serial);
Item* FindItemBySerial(uint32_t serial);
// The mobile of a serial, the player's included; null for 0, an unknown serial or an item.
Mobile* FindMobileBySerial(uint32_t serial);
// The newest object of the world list at a cell whose height range holds z.
StaticItem* FindObjectAtCellZ(int x, int y, int z);
int GetTileAnimId(const StaticItem* object);

// Creation and update from the object messages. Arguments carry the message's fields.
void CreateOrUpdateObject(uint32_t serial, uint32_t graphic, uint32_t increment, uint32_t amount, uint32_t x,
                          uint32_t y, uint32_t z, uint32_t direction, uint32_t hue, uint32_t flags);
void AddItemToContainer(uint32_t serial, uint32_t graphic, uint32_t increment, uint32_t amount, uint32_t x,
                        uint32_t y, uint32_t containerSerial, uint32_t hue);
// The item class rule; the equipment messages leave out the corpse and map tests.
Item* CreateItemByClassRule(uint32_t serial, uint16_t graphic, int8_t increment, bool equipment);
// A new item a worn list put on and a later entry of the same list took off again at once (a list may
// hold thousands): not made, but made as it would stand (off, out of the world, with the list's graphic
// and hue) when its serial is first looked for, until the next release of what lies out of range,
// which would have released it.
void KeepWornItemUnmade(uint32_t serial, uint16_t graphic, uint16_t hue);
void SetServerFlags(Item* object, uint8_t flags);
// Gives an object a new serial, found under it from now on (a dying mobile's marked serial).
void ChangeObjectSerial(Item* object, Serial serial);
// Sets hue and display hue of an object by the display rule.
void ApplyDisplayHue(StaticItem* object, uint16_t hue);

// Releases.
void ReleaseContainerContents(ContainerItem* container);
int CountContainerContents(const ContainerItem* container);
void ReleaseAllWorldObjects();
void ClearWorldObjects();
void ApplyUpdateRange();

// Dying mobiles.
int AddDyingMobile(uint32_t corpseSerial, uint32_t mobileSerial, int direction, int fallKind);
WorldObject* FindCorpseOfDyingMobile(uint32_t mobileSerial);
bool IsInDyingMobileTable(uint32_t corpseSerial, uint32_t mobileSerial);
void RemoveDyingMobile(uint32_t corpseSerial, uint32_t mobileSerial, int keepMobile);
int DyingMobileCount();

// Player actions.
void PickUpItem(Item* item, int amount);
void ShowStaticName(WorldObject* object);
// Whether the serial is the player's (the one the login confirmation gave; none before it).
bool IsPlayerSerial(uint32_t serial);

// The 76 ms group's world update.
void UpdateWorldObjects();
// Advances the animated items' frames (the end of each world update).
void StepTileAnimations();
void FaceCombatTarget();

// What a lift removed from the world, so that a refused lift can put it back.
struct LiftedItem {
  int16_t x = 0, y = 0, z = 0;
  uint16_t graphic = 0;
  uint16_t displayGraphic = 0;
  int8_t increment = 0;
  Serial serial = 0;
  uint16_t hue = 0;
  uint16_t displayHue = 0;
  uint16_t amount = 0;
  uint8_t serverFlags = 0;
  uint32_t tileFlags = 0;
  Serial containerSerial = 0;  // 0 when worn or on the ground
  Serial wearerSerial = 0;     // 0 unless worn
  int layer = 0;
  LiveRef<Gump> dragGump;
  // Set by the lift and kept through the drop, until the server answers one of them (0x27, 0x28,
  // 0x29): a refusal that comes after the drop still finds the item to put back.
  bool answerDue = false;
};
extern LiftedItem g_liftedItem;
extern int32_t g_itemHeld;
// The serial kept from the combat notice.
extern uint32_t g_combatTargetSerial;
