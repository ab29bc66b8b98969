// The world model's objects: land cells, static items, server items, containers, maps, corpses,
// spellbooks, mobiles and the player, the global lists they keep themselves in, and the operations
// that put an object into the world, into a container or onto a mobile and take it out again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "world/object_lists.h"
#include "world/player_mobile.h"
#include "world/world_object.h"

class Gump;
class GumpWorldObject;
class StaticItem;
class Item;
class ContainerItem;
class Mobile;
struct EffectPicture;
class EffectSequence;
class PlayerMobile;
class PreviewStaticItem;
struct MultiComponentList;

using Serial = uint32_t;

constexpr int kMobileLayerCount = 30;
constexpr int kCorpseLayerCount = 26;
constexpr int kMountLayer = 25;
constexpr int kDefaultUpdateRange = 18;
constexpr uint32_t kItemSerialBit = 0x40000000;

// Item tile flags, one name for each bit the world model and its drawing test.
constexpr uint32_t kTileBackground = 0x1;
constexpr uint32_t kTileNoCeiling = 0x4;       // neither a ceiling nor a roof piece over the player
constexpr uint32_t kTileKeptRoof = 0x10;       // a roof left standing outside multis
constexpr uint32_t kTileImpassable = 0x40;
constexpr uint32_t kTileWet = 0x80;            // passable for swimming mobiles
constexpr uint32_t kTileSurface = 0x200;       // can be stood on
constexpr uint32_t kTileBridge = 0x400;
constexpr uint32_t kTileStackable = 0x800;
constexpr uint32_t kTileNeverShown = 0x10000;  // not drawn
constexpr uint32_t kTileCanopy = 0x20000;      // kept in the canopy list; translucent in front of the player
constexpr uint32_t kTilePartialHue = 0x40000;  // only grey pixels take a hue
constexpr uint32_t kTileMap = 0x100000;
constexpr uint32_t kTileContainer = 0x200000;
constexpr uint32_t kTileLightSource = 0x800000;
constexpr uint32_t kTileAnimated = 0x1000000;
constexpr uint32_t kTileRoof = 0x10000000;
constexpr uint32_t kTileGhostPassable = 0x20000000;  // a passability exception for ghosts

// Where a pooled object stands: plain objects are never given to a pool.
enum class PoolState : uint8_t { NotPooled, InUse, Free };

// A hue whose index is 0 keeps only bit 15; an index of 3000 or more becomes (hue & 0xC000) | 1.
uint16_t NormalizeHue(uint16_t hue);
// The display graphic and hue of a server object under the "art.def" substitution.
uint16_t DisplayGraphicOf(uint16_t graphic);
uint16_t DisplayHueOf(uint16_t graphic, uint16_t hue);
// True for graphics that give light whatever their tile flags.
bool IsLightGraphic(uint16_t graphic);
// True for an object that gives light: its tile (graphic + increment) carries the light-source flag, or
// its graphic is one of the light graphics.
bool IsLightSource(const StaticItem& object);

// Land graphic 2 is never drawn and never picked.
constexpr uint32_t kInvisibleLandGraphic = 2;

class LandTile : public WorldObject {
 public:
  LandTile() = default;
  struct PoolConstruction {};
  explicit LandTile(PoolConstruction) {}
  void release() override;
  void draw(const Rect& clip) override;
  void computeScreenRect() override;
  void addToCell() override;
  bool isLand() const override { return true; }
  bool isHidden() const override;
  void init(uint16_t graphic, int x, int y, int z);

  uint16_t graphic = 0;
  PoolState poolState = PoolState::NotPooled;
  LandTile* poolNext = nullptr;
};

class StretchedLandTile : public LandTile {
 public:
  StretchedLandTile() = default;
  explicit StretchedLandTile(PoolConstruction) {}
  void release() override;
  void addToCell() override;
  bool isStretchedLand() const override { return true; }
  bool isHidden() const override;
  int getSurfaceZ() const override;
  int getLowestZ() const override;
  int getEdgeZ(int direction) const override;
  void initStretched(uint16_t graphic, int x, int y, const int8_t corners[4]);
  void draw(const Rect& clip) override;
  void computeScreenRect() override;
  // The corner light levels from the slopes of the nine cells around, and the two triangles.
  void computeShading();

  int8_t corners[4] = {};  // heights of the corners top, right, bottom, left
  int32_t cornerLight[4] = {};
  int8_t triangles[2][3] = {};  // corner indices, 0 top .. 3 left
  int8_t highestCorner[2] = {};
  uint8_t steep = 0;
};

class StaticItem : public WorldObject {
 public:
  StaticItem();
  ~StaticItem() override;

  void release() override;
  void draw(const Rect& clip) override;
  void computeScreenRect() override;
  void addToCell() override;
  bool isObject() const override { return true; }
  bool isDynamic() const override { return false; }
  bool isHidden() const override;
  uint32_t getTileFlags() const override;
  int getSurfaceZ() const override;
  void leaveWorld() override;
  bool withinRange(int range, int cellX, int cellY) const override;
  bool isFlatMultiPart() const override;

  virtual void enterWorld(int x, int y, int z);
  virtual void moveTo(int x, int y, int z);
  bool isCorpse() const override { return false; }
  virtual bool isEquipped() const { return false; }
  virtual bool isMovable() const { return false; }
  virtual bool isSpellbook() const { return false; }
  virtual bool isMap() const { return false; }
  virtual bool hasBookGraphic() const { return false; }
  virtual bool reservedTest() const { return false; }
  virtual bool isMultiComponent() const { return (multiFlags & 1) != 0; }
  virtual bool isPreview() const { return false; }
  virtual void markMultiComponent() { multiFlags |= 1; }
  virtual int getHeight() const;
  virtual int getLightId() const;
  // The art id of the object's icon (0x4000 plus a graphic), or -1 for none.
  virtual int getIconArt() const;
  virtual bool showsAsPile() const;
  virtual bool hasAmountArt() const;

  // Resets the members an allocation sets (position -1, -1, 0; out of the world).
  void init();
  bool isInside(const StaticItem* ancestor) const;
  // Within 3 cells of the player, and seen from the player's eyes (z + 12) at the cell and z of the
  // object's outermost container or wearer, nothing impassable between.
  bool isWithinReach() const;
  // The distances along x and y from a cell to the object's effective cell.
  void getDistance(int cellX, int cellY, int& dx, int& dy) const;
  bool isFleshGraphic() const;
  bool isBloodGraphic() const;
  // The tile-data name, in the plural for a pile of more than one.
  const char* getName() const;
  // The localised name (cliloc 1020000 + graphic); a pile of more than one adds " : " and its amount.
  std::u16string getNameWide() const;
  // Overhead texts, shown by the text layer (through the world hooks) as a stack over the object:
  // at most three stand over it, the oldest going first.
  void addOverheadText(const std::string& text, uint16_t hue, uint16_t font);
  // A Unicode text in a text style (3: a label, "You see: " in the journal) and its language.
  void addOverheadText(const std::u16string& text, uint16_t hue, uint16_t font, uint32_t style, const char* language);
  // The object's texts that are not shown in a window go before the new one stands.
  void replaceOverheadText(const std::string& text, uint16_t hue, uint16_t font);
  void deleteOverheadTexts();

  uint16_t graphic = 0;
  uint16_t displayGraphic = 0;
  int8_t increment = 0;
  uint16_t amount = 0;
  uint16_t hue = 0;
  uint16_t displayHue = 0;
  StaticItem* worldNext = nullptr;
  StaticItem* worldPrev = nullptr;
  StaticItem* lightNext = nullptr;
  StaticItem* lightPrev = nullptr;
  StaticItem* animatedNext = nullptr;
  StaticItem* animatedPrev = nullptr;
  StaticItem* canopyNext = nullptr;
  StaticItem* canopyPrev = nullptr;
  StaticItem* multiComponentNext = nullptr;
  StaticItem* multiComponentPrev = nullptr;
  // The newest text over the object, or null; the texts link to each other (the text layer's stack).
  // Reset when the object is made, so an object at the address of a freed one starts without texts.
  Gump* overheadTexts = nullptr;
  uint8_t outOfWorld = 1;
  uint8_t inLightList = 0;
  uint8_t direction = 0;
  uint8_t valid = 1;
  // The in-front state of an item with tile flag 0x20000, recomputed when the roof cut-off is.
  mutable uint32_t hiddenByRoof = 0;
  uint8_t multiFlags = 0;
  uint32_t extraDrawFlags = 0;
  // The component list of the multi this static is a piece of; null for any other object.
  const MultiComponentList* componentOf = nullptr;
  uint16_t listBits = 0;
  PoolState poolState = PoolState::NotPooled;

 protected:
  // The tile-data-driven list memberships of StaticItem::enterWorld, steps 2 to 4.
  void joinTileLists();
  void leaveTileLists();
  // Pooled objects are constructed in place when their pool grows; the pool prepares them itself.
  struct PoolConstruction {};
  explicit StaticItem(PoolConstruction);
  template <typename T, int N>
  friend class ObjectPool;
};

class PreviewStaticItem : public StaticItem {
 public:
  PreviewStaticItem(uint16_t graphic, int x, int y, uint16_t hue, int translucent);
  ~PreviewStaticItem() override;
  void release() override { WorldObject::release(); }
  bool isPreview() const override { return true; }
  void draw(const Rect& clip) override;

  PreviewStaticItem* previewNext = nullptr;
  PreviewStaticItem* previewPrev = nullptr;
  int translucent = 0;
};

// A placeholder of the house designer: graphic 1174 marking an empty cell of an upper floor, always
// drawn translucent. It enters the world at its position when made; owned and deleted by the
// designer (the world-wide releases leave it alone).
class DesignPreviewObject : public StaticItem {
 public:
  static constexpr uint16_t kGraphic = 1174;
  DesignPreviewObject(int x, int y, int z, uint16_t hue);
  void release() override { WorldObject::release(); }
  void draw(const Rect& clip) override;
};

class Item : public StaticItem {
 public:
  Item();
  ~Item() override;

  void release() override;
  bool isDynamic() const override { return true; }
  bool isItem() const override { return true; }
  // The amount the stack window chooses from.
  int stackAmount() const override { return amount; }
  void leaveWorld() override;
  bool isReleasedWithCell() const override { return multiComponents == nullptr; }
  bool isEquipped() const override;
  bool isMovable() const override;
  virtual bool isPickable() const { return multiComponents == nullptr; }
  virtual void getOverheadAnchor(int& screenX, int& screenY) const;

  // Sets serial, graphic, increment and the display graphic (constructors and AllocItem).
  void initServerItem(Serial serial, uint16_t graphic, int8_t increment);
  void addToContainer(ContainerItem* container, int x, int y, int z);
  void equipOn(Mobile* mobile, int layer);
  // The outermost container or wearer (itself when it has no parent).
  Item* outermostParent();
  // Any window still pointing here forgets this item.
  void clearGumpLinks();
  // Deletes the windows attached to the item (detail, second, name plate, amount chooser).
  void deleteOwnedGumps();

  Item* parent = nullptr;
  Item* serverNext = nullptr;
  Item* serverPrev = nullptr;
  // The windows of the item (status bars, the board's message, the name plate, the amount chooser):
  // null once the window is gone.
  LiveRef<Gump> detailGump;
  LiveRef<Gump> secondGump;
  LiveRef<Gump> namePlate;
  LiveRef<Gump> amountGump;
  MultiComponentList* multiComponents = nullptr;
  uint8_t serverFlags = 0;
  uint8_t layer = 0;
  int personalLight = 0;
  std::string vendorName;
  uint32_t vendorPrice = 0;
  std::map<uint16_t, uint8_t> statusFlags;

 protected:
  explicit Item(PoolConstruction);
  template <typename T, int N>
  friend class ObjectPool;
  Item* poolNext = nullptr;
};

class ContainerItem : public Item {
 public:
  ContainerItem(Serial serial, uint16_t graphic, int8_t increment, int keepInList);
  ~ContainerItem() override;

  void release() override { WorldObject::release(); }
  bool isContainer() const override { return true; }
  bool hasBookGraphic() const override;
  int cellOffsetValue() const override { return cellOffset; }

  // Links an item into the contents before another (at the end with none).
  void linkContent(Item* item, Item* before);
  // Links an item where a box that keeps its contents in order of a key puts it: before the first
  // content whose key is not below `sentKey`, the item's key at the place it was sent to (the window
  // may have moved it inside its item area since: the contents' keys are those of the places they
  // stand at). The contents are never put in order otherwise: a box may hold them in another (under
  // another graphic, or moved inside the window), and each new item goes where that walk puts it.
  void linkContentInOrder(Item* item, int32_t (*key)(const Item*), int32_t sentKey);
  void unlinkContent(Item* item);
  bool holds(const Item* item) const { return item->parent == this && (item->listBits & kInContents); }

  Item* contents = nullptr;
  // Mobiles and corpses: the band objects that redraw the figure's lower part further down the
  // screen (newest first).
  GumpWorldObject* bands = nullptr;
  int cellOffset = 0;
  // What the figure drawing lays out: the screen row of the tile's base line and the rectangle of
  // the picture (world pixels; empty until laid out).
  int32_t baseLine = 0;
  Rect layoutRect{0, 0, 0, 0};

 private:
  struct ContentOrder;
  // Links an item after another (first with none); false when it is in the contents already.
  bool linkContentAfter(Item* item, Item* after);
  // The index of the contents by a key: a box that keeps thousands of items in order finds each new
  // one's place without a walk along what it holds.
  ContentOrder& orderContents(int32_t (*key)(const Item*));
  // The index told that an item leaves the contents, before it is unlinked.
  void unindexContent(Item* item);
  std::unique_ptr<ContentOrder> m_order;
  int m_contentCount = 0;
};

struct MapPin {
  uint16_t x;
  uint16_t y;
  std::unique_ptr<MapPin> next;
};

class MapItem : public Item {
 public:
  MapItem(Serial serial, uint16_t graphic, int8_t increment, int keepInList);
  ~MapItem() override;
  void release() override { WorldObject::release(); }
  bool isMap() const override { return true; }
  // 1 append, 2 insert before index, 3 set, 4 remove, 5 clear; bad indices change nothing.
  void editPins(int operation, int index, int x, int y);

  std::unique_ptr<MapPin> pins;
  int pinCount = 0;
  LiveRef<Gump> mapGump;
};

class Corpse : public ContainerItem {
 public:
  Corpse(Serial serial, uint16_t graphic);
  // The lying frame of the dead body, dressed for human bodies.
  void draw(const Rect& clip) override;
  void computeScreenRect() override;
  // Whether an opaque pixel of the lying figure lies at the world pixel.
  bool hitTest(int worldX, int worldY);
  void addToCell() override;
  void removeFromCell() override;
  uint32_t getTileFlags() const override { return 0; }
  bool isCorpse() const override { return true; }
  int getHeight() const override { return 6; }

  Serial layerSerials[kCorpseLayerCount] = {};
};

class SpellbookItem : public ContainerItem {
 public:
  SpellbookItem(Serial serial, uint16_t graphic, int8_t increment, int keepInList);
  bool isSpellbook() const override { return true; }
  // The book's spells: its spell list where the server keeps one (UsesSpellLists), else the
  // contained items, whose amounts are the spell ids. getSpellId answers -1 for n out of range.
  int getSpellCount() const;
  int getSpellId(int n) const;
  // Every spell id in the book's order, in one walk (getSpellId walks the contents up to n).
  std::vector<int> spellIds() const;

  std::vector<uint16_t> spells;
};

struct MoveRecord {
  int16_t x, y, z;
  uint16_t graphic;
  uint8_t direction;  // bit 7 running
  uint8_t flags;
  uint16_t hue;  // as received
};

class Mobile : public ContainerItem {
 public:
  Mobile(Serial serial, uint16_t body, int8_t increment);
  ~Mobile() override;

  // The figure from its animation frames: shadow, mount, body and equipment.
  void draw(const Rect& clip) override;
  void computeScreenRect() override;
  void addToCell() override;
  void removeFromCell() override;
  bool isMobile() const override { return true; }
  bool isHidden() const override;
  uint32_t getTileFlags() const override { return 0; }
  bool isMovable() const override { return false; }
  int getHeight() const override { return 15; }
  int getLightId() const override { return 1; }
  // The figurine of the body, or none (-1).
  int getIconArt() const override;

  virtual void computeFrameLayout() {}
  // A mobile seated on a chair or bench: its rectangle and drawing from the seated composite.
  void computeCompositeRect();
  void drawComposite(const Rect& clip);
  // Whether an opaque pixel of the figure (body or worn item) lies at the world pixel.
  virtual bool hitTest(int worldX, int worldY);
  virtual int getActionFrame() const { return actionPlaying ? actionFrame : -1; }
  // The step placement: the draw height (and for the player the view offset) inside a step.
  virtual void moveToward();
  virtual bool isDead() const;
  // Plays the footstep sound of the walk frame the mobile is placed with; called by addToCell.
  virtual void playFootsteps();
  virtual void setNotoriety(int value);
  virtual bool notorietyAllowsHarm() const;
  virtual bool notorietyAllowsHelp() const;
  virtual Rect getMountBox() const { return screenRect; }

  bool isMounted() const { return mounted != 0; }
  int getNotoriety() const;
  void setDead(bool flag);
  // Redraws the status windows the mobile owns (kinds 1 and 2).
  void refreshStatusBars(int kind);
  // Ends a playing action; returns whether that finished (and released) a dying mobile.
  int clearForcedAction();
  // Starts an action (frames counted from the end when backwards; repeat: run back once after).
  void playAction(int actionNumber, int frameCount, int delay, int repeatCount, int backwards, int repeat);
  // Marks the serial dead, lists the corpse to show when the death action ends, plays that action.
  void startDeath(Serial corpseSerial, int fallKind);
  // World updates per step: walking, running or falling; a body of 1000 or more becomes 50 here.
  int getStepLength();
  // Dirties the light of the mobile's lit equipment and, for the player, the transparency circle.
  void invalidateLightAndCircle();

  Mobile* mobileNext = nullptr;
  Mobile* mobilePrev = nullptr;
  Item* layers[kMobileLayerCount] = {};
  int stepFramesLeft = 0;
  int stepCounter = 0;
  int running = 0;
  int standing = 0;
  uint32_t lastMoveTime = 0;
  int warMode = 0;
  MoveRecord moveQueue[4] = {};
  int16_t previousX = 0, previousY = 0, previousZ = 0;
  int moveQueueCount = 0;
  int pixelOffsetX = 0, pixelOffsetY = 0;
  int drawZ = 0;
  int mounted = 0;
  int falling = 0;
  int fallDistance = 0;
  uint8_t holdsInHands = 0;
  int actionPlaying = 0;
  uint16_t actionFrame = 0;
  uint16_t actionFrameCount = 0;
  uint16_t action = 0;
  uint16_t actionDelayCounter = 0;
  uint16_t actionDelay = 0;
  uint16_t actionBackwards = 0;
  uint16_t actionRepeat = 0;
  uint16_t actionRepeatCount = 0;
  uint16_t actionRepeatIndex = 0;
  int abilityTargetMark = 0;
  // Effect pictures drawn over the figure (owned by their effects), and the effect sequence waiting
  // for the action this mobile plays.
  EffectPicture* attachedEffects = nullptr;
  // How far the rectangle was raised for attached pictures taller than the figure: texts and damage
  // numbers over the mobile add it back, so that they stand over the figure itself.
  int overheadOffset = 0;
  EffectSequence* attachedSequence = nullptr;
  int animatedMark = -1;
  LiveRef<Gump> tradeGump;
  int notoriety = 0;
  int deathStarted = 0;
  int hits = 0, hitsMax = 0, mana = 0, manaMax = 0, stamina = 10, staminaMax = 0;
  uint8_t dead = 0;
  uint8_t race = 0;
  // The server's status-bar flags: flag number to value (never 0).
  std::map<uint16_t, uint8_t> statusBarFlags;

  // The cell the mobile is linked into before the cell offset: one cell on while a step is drawn.
  virtual void steppingCell(int& cellX, int& cellY) const;

 protected:
  void homeCell(int& cellX, int& cellY) const override;
};

class PlayerMobile : public Mobile {
 public:
  PlayerMobile(Serial serial, uint16_t body, int8_t increment);
  ~PlayerMobile() override;

  bool isPlayer() const override { return true; }
  void draw(const Rect& clip) override;
  void computeScreenRect() override;
  bool hitTest(int worldX, int worldY) override;
  void moveToward() override;
  void steppingCell(int& cellX, int& cellY) const override;
  void setNotoriety(int value) override;
  bool notorietyAllowsHarm() const override { return true; }
  bool notorietyAllowsHelp() const override { return true; }

  int getUpdateRange() const { return updateRange; }
  void setUpdateRange(int range) { updateRange = static_cast<uint8_t>(range); }
  void resetUpdateRange() { updateRange = kDefaultUpdateRange; }
  void setPersonalLight(int level);
  // Walk keys: the slot stored into, 5 when all five hold keys; the first key taken, 0 for none.
  int setWalkKey(uint32_t key, int slot);
  int addWalkKey(uint32_t key);
  uint32_t takeWalkKey();
  void setSerial(Serial serial);

  int lastStrength = -1, lastDexterity = -1, lastIntelligence = -1, lastStatusExtra = -1;
  uint32_t tithingPoints = 0;
  int following = 0;
  Serial followedSerial = 0;
  int followDx = 0, followDy = 0;  // the player's place from the followed mobile's when following began
  uint32_t walkKeys[5] = {};
  uint8_t updateRange = kDefaultUpdateRange;
  Serial hoveredSerial = 0;  // the dynamic item the player shows as hovered (drawn in hue 53)
  Gump* highlightingGump = nullptr;  // the window that set hoveredSerial, if one did
  uint8_t playerFlags = 0;
  uint8_t movementMode = 0;
};

// The global lists.
using WorldList = ObjectList<StaticItem, &StaticItem::worldNext, &StaticItem::worldPrev, kInWorldList>;
using LightList = ObjectList<StaticItem, &StaticItem::lightNext, &StaticItem::lightPrev, kInLightList>;
using AnimatedList = ObjectList<StaticItem, &StaticItem::animatedNext, &StaticItem::animatedPrev, kInAnimatedList>;
using CanopyList = ObjectList<StaticItem, &StaticItem::canopyNext, &StaticItem::canopyPrev, kInCanopyList>;
using MultiComponentObjectList =
    ObjectList<StaticItem, &StaticItem::multiComponentNext, &StaticItem::multiComponentPrev, kInMultiComponentList>;
using ServerObjectList = ObjectList<Item, &Item::serverNext, &Item::serverPrev, kInServerList>;
using MobileList = ObjectList<Mobile, &Mobile::mobileNext, &Mobile::mobilePrev, kInMobileList>;
using PreviewList =
    ObjectList<PreviewStaticItem, &PreviewStaticItem::previewNext, &PreviewStaticItem::previewPrev, kInPreviewList>;

extern WorldList g_worldList;
extern LightList g_lightSourceList;
extern AnimatedList g_animatedObjectList;
extern CanopyList g_canopyList;
extern MultiComponentObjectList g_multiComponentList;
extern ServerObjectList g_serverObjectList;
extern MobileList g_mobileList;
extern PreviewList g_previewObjectList;

// The player, from CreatePlayerMobile at start-up to shutdown.
extern PlayerMobile* g_player;
// Set until a notoriety value of 100 or more is first read: the attack confirmation then warns of a
// lowered notoriety instead of a criminal flag.
extern bool g_criminalTextFlag;
// Mobiles alive, the player included.
extern int32_t g_mobileCount;
// The personal light level of the view (0..31).
extern int32_t g_personalLightLevel;
// The light level of the whole world, 0..255, from the server (0x4F).
extern int32_t g_globalLightLevel;

// Puts a server item into g_serverObjectList (and the serial index beside it) and out again.
void JoinServerObjectList(Item* item);
void LeaveServerObjectList(Item* item);
// Keeps an object of the list out of the serial index (the player, found before any lookup).
void LeaveSerialIndex(Item* item);

