#include "world/world_objects.h"

#include "world/season_graphics.h"

#include "world/multi_preview.h"
#include "world/top_surface.h"
#include "world/world_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "base/def_tables.h"
#include "base/tick.h"
#include "graphics/dirty_rects.h"
#include "l10n/cliloc.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "settings/options.h"
#include "world/animated_mobiles.h"
#include "world/band_objects.h"
#include "world/body_conversion.h"
#include "world/multi_components.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"
#include "world/player_state.h"
#include "world/pools.h"
#include "world/roof_cutoff.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_inputs.h"

WorldHooks g_worldHooks;

WorldList g_worldList;
LightList g_lightSourceList;
AnimatedList g_animatedObjectList;
CanopyList g_canopyList;
MultiComponentObjectList g_multiComponentList;
ServerObjectList g_serverObjectList;
MobileList g_mobileList;
PreviewList g_previewObjectList;
PlayerMobile* g_player = nullptr;
int32_t g_mobileCount = 0;
int32_t g_personalLightLevel = 0;
int32_t g_globalLightLevel = 0;

namespace {

// The pools live to the end of the process (their blocks are never given back), so they are never
// destroyed either: objects may still be released while static objects are torn down.
template <typename Pool>
Pool& LastingPool() {
  static Pool* pool = new Pool();
  return *pool;
}
auto& LandTilePool() { return LastingPool<ObjectPool<LandTile, 128>>(); }
auto& StretchedLandTilePool() { return LastingPool<ObjectPool<StretchedLandTile, 128>>(); }
auto& StaticItemPool() { return LastingPool<ObjectPool<StaticItem, 512>>(); }
auto& ItemPool() { return LastingPool<ObjectPool<Item, 64>>(); }

void DeleteGump(LiveRef<Gump>& gump) {
  Gump* going = gump;
  gump = nullptr;
  if (going != nullptr && g_worldHooks.destroyGump) g_worldHooks.destroyGump(going);
}

void ChangePersonalLight(int delta) {
  g_personalLightLevel = std::clamp(g_personalLightLevel + delta, 0, 31);
  RenderRadar();
  InvalidateScreen();
}

}  // namespace

uint16_t NormalizeHue(uint16_t hue) {
  uint16_t index = hue & 0x3FFF;
  if (index == 0) return hue & 0x8000;
  if (index >= 3000) return static_cast<uint16_t>((hue & 0xC000) | 1);
  return hue;
}

uint16_t DisplayGraphicOf(uint16_t graphic) {
  uint16_t id = static_cast<uint16_t>((graphic & 0x3FFF) + 0x4000);
  if (g_artDefs == nullptr || !g_artDefs->contains(id)) return graphic;
  return static_cast<uint16_t>(g_artDefs->translate(id, 0) & 0x3FFF);
}

uint16_t DisplayHueOf(uint16_t graphic, uint16_t hue) {
  uint16_t id = static_cast<uint16_t>((graphic & 0x3FFF) + 0x4000);
  if (hue == 0 && g_artDefs != nullptr && g_artDefs->contains(id)) {
    if (const DefEntry* entry = g_artDefs->find(id)) return static_cast<uint16_t>(entry->number);
  }
  return NormalizeHue(hue);
}

bool IsLightGraphic(uint16_t graphic) {
  return (graphic >= 15874 && graphic <= 15883) || (graphic >= 14612 && graphic <= 14633);
}

bool IsLightSource(const StaticItem& object) {
  return (object.getTileFlags() & kTileLightSource) || IsLightGraphic(object.graphic);
}

// ---- Land ----

void LandTile::release() {
  if (poolState == PoolState::NotPooled) {
    WorldObject::release();
    return;
  }
  if (inCell) removeFromCell();
  GiveLandTileToPool(this);
}

void LandTile::addToCell() {
  if (inCell) removeFromCell();
  sortZ = z - 1;
  InsertIntoCellAt(this, x, y);
}

void StretchedLandTile::release() {
  if (poolState == PoolState::NotPooled) {
    WorldObject::release();
    return;
  }
  if (inCell) removeFromCell();
  GiveStretchedLandTileToPool(this);
}

void StretchedLandTile::addToCell() {
  if (inCell) removeFromCell();
  sortZ = getSurfaceZ() - 1;
  InsertIntoCellAt(this, x, y);
}

// ---- Static items ----
// (The land objects' initialisation and the heights the walk reads are in land_objects.cpp.)

StaticItem::StaticItem() { init(); }

StaticItem::StaticItem(PoolConstruction) {}

void StaticItem::init() {
  x = -1;
  y = -1;
  z = 0;
  outOfWorld = 1;
  inLightList = 0;
  direction = 0;
  valid = 1;
  hiddenByRoof = 0;
  multiFlags = 0;
  extraDrawFlags = 0;
  componentOf = nullptr;
  increment = 0;
  overheadTexts = nullptr;
}

StaticItem::~StaticItem() {
  if (!outOfWorld) StaticItem::leaveWorld();
  deleteOverheadTexts();
  g_multiComponentList.unlink(this);
}

void StaticItem::release() {
  if (poolState != PoolState::InUse) {
    // Constructed statics (a multi's components) and preview objects are not the pool's.
    if (poolState == PoolState::NotPooled) WorldObject::release();
    return;
  }
  if (!outOfWorld) leaveWorld();
  deleteOverheadTexts();
  g_multiComponentList.unlink(this);
  GiveStaticItemToPool(this);
}

void StaticItem::addToCell() {
  if (!valid) return;
  if (inCell) removeFromCell();
  sortZ = z;
  if (getTileFlags() & kTileBackground) --sortZ;
  if (getHeight() > 0) ++sortZ;
  InsertIntoCellAt(this, x, y);
}

uint32_t StaticItem::getTileFlags() const { return GetItemTileFlags(graphic + increment); }

int StaticItem::getHeight() const { return GetItemTileData(graphic + increment).height; }

int StaticItem::getLightId() const { return GetItemTileData(graphic + increment).light; }

bool StaticItem::isFlatMultiPart() const {
  return isMultiComponent() && GetItemTileData(graphic).height <= 1;
}

bool StaticItem::hasAmountArt() const { return HasAmountArtGraphic(graphic); }

bool StaticItem::showsAsPile() const {
  return (getTileFlags() & kTileStackable) && !hasAmountArt() && amount > 1;
}

int StaticItem::getIconArt() const {
  if (displayGraphic > 0x4000) return -1;
  int graphic = displayGraphic + increment;
  if (hasAmountArt()) graphic = displayGraphic + (amount <= 1 ? 0 : (amount <= 5 ? 1 : 2));
  // An increment or amount form can leave the static art: such a number has no art.
  if (graphic < 0 || graphic >= 0x4000) return -1;
  return graphic + 0x4000;
}

void StaticItem::joinTileLists() {
  if (GetItemTileFlags(graphic) & kTileAnimated) g_animatedObjectList.pushFront(this);
  if (getTileFlags() & kTileCanopy) {
    g_canopyList.pushFront(this);
    int season = GetEffectiveSeason();
    bool keptCanopy = graphic == 1 || (graphic >= 15935 && graphic <= 16108);
    if ((season == 3 || season == 4) && !g_optTreeCanopies && !keptCanopy) removeFromCell();
  }
  if (IsLightSource(*this) && !inLightList) {
    g_lightSourceList.pushFront(this);
    inLightList = 1;
    InvalidateLightSourceBox(*this);
  }
}

void StaticItem::leaveTileLists() {
  g_animatedObjectList.unlink(this);
  if (inLightList) {
    g_lightSourceList.unlink(this);
    inLightList = 0;
  }
  g_canopyList.unlink(this);
}

void StaticItem::enterWorld(int cellX, int cellY, int cellZ) {
  g_worldList.pushBack(this);
  x = static_cast<int16_t>(cellX);
  y = static_cast<int16_t>(cellY);
  z = static_cast<int16_t>(cellZ);
  outOfWorld = 0;
  addToCell();
  joinTileLists();
  if (isPlayer() && static_cast<Item*>(this)->personalLight != 0) {
    ChangePersonalLight(static_cast<Item*>(this)->personalLight);
  }
}

void StaticItem::leaveWorld() {
  // The glow goes with the object: its box is listed while the object still stands in its cell.
  if (inLightList) InvalidateLightSourceBox(*this);
  if (inCell) removeFromCell();
  leaveTileLists();
  g_worldList.unlink(this);
  outOfWorld = 1;
}

void StaticItem::moveTo(int cellX, int cellY, int cellZ) {
  if (!outOfWorld) leaveWorld();
  enterWorld(cellX, cellY, cellZ);
}

bool StaticItem::isWithinReach() const {
  if (g_player == nullptr || !nearPlayer(3)) return false;
  const StaticItem* outer = this;
  for (int depth = 0; outer->isDynamic() && static_cast<const Item*>(outer)->parent != nullptr && depth < 256; ++depth) {
    outer = static_cast<const Item*>(outer)->parent;
  }
  return HasLineOfSight({outer->x, outer->y, outer->z}, {g_player->x, g_player->y, g_player->z + 12}, kTileImpassable);
}

bool StaticItem::isInside(const StaticItem* ancestor) const {
  if (!isDynamic()) return false;
  const Item* p = static_cast<const Item*>(this)->parent;
  for (int depth = 0; p != nullptr && depth < 256; ++depth, p = p->parent) {
    if (p == ancestor) return true;
  }
  return false;
}

void StaticItem::getDistance(int cellX, int cellY, int& dx, int& dy) const {
  int ex = x, ey = y;
  if (isPlayer()) {
    dx = dy = 0;
    return;
  }
  if (isMobile()) {
    auto* mobile = static_cast<const Mobile*>(this);
    if (mobile->moveQueueCount > 0) {
      ex = mobile->moveQueue[mobile->moveQueueCount - 1].x;
      ey = mobile->moveQueue[mobile->moveQueueCount - 1].y;
    }
  } else if (isDynamic()) {
    const Item* outer = const_cast<Item*>(static_cast<const Item*>(this))->outermostParent();
    ex = outer->x;
    ey = outer->y;
  }
  dx = std::abs(ex - cellX);
  dy = std::abs(ey - cellY);
}

bool StaticItem::withinRange(int range, int cellX, int cellY) const {
  if (isPlayer()) return true;
  if (isDynamic()) {
    auto* multi = static_cast<const Item*>(this)->multiComponents;
    if (multi != nullptr) range += multi->extent;
  }
  int dx, dy;
  getDistance(cellX, cellY, dx, dy);
  return dx <= range && dy <= range;
}

bool StaticItem::isFleshGraphic() const {
  int g = graphic + increment;
  return g == 6941 || g == 6942 || (g >= 7389 && g <= 7408) || (g >= 7583 && g <= 7588) || (g >= 7597 && g <= 7602);
}

bool StaticItem::isBloodGraphic() const {
  static const int kRanges[][2] = {{3616, 3616}, {3618, 3619}, {4379, 4385}, {4622, 4630}, {4650, 4656},
                                   {4677, 4685}, {4702, 4705}, {4719, 4722}, {4728, 4731}, {7367, 7388},
                                   {7409, 7442}, {7570, 7582}};
  int g = graphic + increment;
  for (const auto& r : kRanges) {
    if (g >= r[0] && g <= r[1]) return true;
  }
  return false;
}

void StaticItem::addOverheadText(const std::string& text, uint16_t textHue, uint16_t font) {
  if (g_worldHooks.showOverheadText) g_worldHooks.showOverheadText(this, text, textHue, font, false);
}

void StaticItem::addOverheadText(const std::u16string& text, uint16_t textHue, uint16_t font, uint32_t style,
                                 const char* language) {
  if (g_worldHooks.showOverheadTextUnicode) g_worldHooks.showOverheadTextUnicode(this, text, textHue, font, style, language);
}

const char* StaticItem::getName() const {
  const bool plural = (getTileFlags() & kTileStackable) && amount > 1;
  return FormatTileName(graphic + increment, plural);
}

std::u16string StaticItem::getNameWide() const {
  constexpr uint32_t kFirstTileName = 1020000;
  std::u16string name = GetCliloc(kFirstTileName + graphic);
  // These piles name their amount in their own text.
  auto amountInName = [](int g) {
    return (g >= 3827 && g <= 3833) || (g >= 7981 && g <= 8050) || (g >= 8800 && g <= 8828) ||
           (g >= 11601 && g <= 11616);
  };
  if ((getTileFlags() & kTileStackable) && amount > 1 && !amountInName(graphic)) {
    name += u" : ";
    for (char c : std::to_string(amount)) name += static_cast<char16_t>(c);
  }
  return name;
}

void StaticItem::replaceOverheadText(const std::string& text, uint16_t textHue, uint16_t font) {
  if (g_worldHooks.showOverheadText) g_worldHooks.showOverheadText(this, text, textHue, font, true);
}

void StaticItem::deleteOverheadTexts() {
  if (overheadTexts && g_worldHooks.deleteOverheadTexts) g_worldHooks.deleteOverheadTexts(this);
  overheadTexts = nullptr;
}

PreviewStaticItem::PreviewStaticItem(uint16_t previewGraphic, int cellX, int cellY, uint16_t previewHue,
                                     int translucentFlag)
    : translucent(translucentFlag) {
  graphic = previewGraphic & 0x3FFF;
  displayGraphic = DisplayGraphicOf(graphic);
  hue = NormalizeHue(previewHue);
  // A ghost shows the hue it is given (the designer's 0 and 38), never a substitution's own hue.
  displayHue = hue;
  g_previewObjectList.pushFront(this);
  const int cellZ = IsMultiPreviewActive() ? g_multiPreview->currentZ : GetTopSurfaceZ(cellX, cellY);
  enterWorld(cellX, cellY, cellZ);
}

PreviewStaticItem::~PreviewStaticItem() {
  if (!outOfWorld) leaveWorld();
  g_previewObjectList.unlink(this);
}

DesignPreviewObject::DesignPreviewObject(int cellX, int cellY, int cellZ, uint16_t placeholderHue) {
  graphic = kGraphic;
  displayGraphic = DisplayGraphicOf(kGraphic);
  hue = placeholderHue;
  displayHue = placeholderHue;
  enterWorld(cellX, cellY, cellZ);
}

void DesignPreviewObject::draw(const Rect& clip) {
  // Always see-through: the translucent tile flag for the length of this draw only.
  const uint32_t flags = GetItemTileFlags(displayGraphic);
  SetItemTileFlags(displayGraphic, flags | 0x8);
  StaticItem::draw(clip);
  SetItemTileFlags(displayGraphic, flags);
}

// ---- Items ----

Item::Item() = default;

Item::Item(PoolConstruction) : StaticItem(PoolConstruction{}) {}

void Item::initServerItem(Serial itemSerial, uint16_t itemGraphic, int8_t itemIncrement) {
  serial = itemSerial;
  graphic = itemGraphic & 0x3FFF;
  increment = itemIncrement;
  displayGraphic = DisplayGraphicOf(graphic);
}

void Item::clearGumpLinks() {
  detailGump = nullptr;
  secondGump = nullptr;
  namePlate = nullptr;
  amountGump = nullptr;
}

void Item::deleteOwnedGumps() {
  DeleteGump(detailGump);
  DeleteGump(secondGump);
  DeleteGump(namePlate);
  DeleteGump(amountGump);
}

Item::~Item() {
  DeleteMultiComponentList(multiComponents);
  multiComponents = nullptr;
  if (!outOfWorld) Item::leaveWorld();
  LeaveServerObjectList(this);
  deleteOverheadTexts();
  DeleteGump(secondGump);
  DeleteGump(amountGump);
  clearGumpLinks();
}

void Item::release() {
  if (poolState != PoolState::InUse) {
    if (poolState == PoolState::NotPooled) WorldObject::release();
    return;
  }
  vendorName.clear();
  DeleteMultiComponentList(multiComponents);
  multiComponents = nullptr;
  if (!outOfWorld) leaveWorld();
  g_multiComponentList.unlink(this);
  LeaveServerObjectList(this);
  deleteOverheadTexts();
  clearGumpLinks();
  statusFlags.clear();
  GiveItemToPool(this);
}

bool Item::isEquipped() const {
  if (parent == nullptr || !parent->isMobile()) return false;
  const Mobile* mobile = static_cast<const Mobile*>(parent);
  return std::find(std::begin(mobile->layers), std::end(mobile->layers), this) != std::end(mobile->layers);
}

bool Item::isMovable() const {
  return (serverFlags & 0x20) || GetItemTileData(graphic + increment).weight <= 90;
}

Item* Item::outermostParent() {
  Item* outer = this;
  for (int depth = 0; outer->parent != nullptr && depth < 256; ++depth) outer = outer->parent;
  return outer;
}

void Item::leaveWorld() {
  if (!valid) return;
  if (parent != nullptr && parent->isMobile()) InvalidateObjectRect(parent);
  // The glow goes with the item (or off its wearer) while it still stands where it shone.
  if (inLightList) InvalidateLightSourceBox(*this);
  if (parent == nullptr && inCell) removeFromCell();
  leaveTileLists();
  Item* formerParent = parent;
  if (parent != nullptr) {
    if (parent->isCorpse()) InvalidateObjectRect(parent);
    if (parent->isMobile()) {
      auto* mobile = static_cast<Mobile*>(parent);
      for (Item*& worn : mobile->layers) {
        if (worn == this) worn = nullptr;
      }
      RefreshPaperdolls(mobile->serial);
    }
    if (parent->isContainer()) static_cast<ContainerItem*>(parent)->unlinkContent(this);
    parent = nullptr;
  } else if (personalLight != 0) {
    ChangePersonalLight(-personalLight);
  }
  g_worldList.unlink(this);
  outOfWorld = 1;
  if (serial != 0 && g_worldHooks.objectLeftWorld) g_worldHooks.objectLeftWorld(serial);
  if (formerParent != nullptr && formerParent->isContainer() && !formerParent->isMobile()) {
    EraseFromContainerWindow(formerParent, this);
    if (formerParent->graphic == 11000 && formerParent->parent != nullptr) {
      NotifyShopItemChanged(serial, formerParent->parent->serial);
    }
  }
  // A status bar of a party member or of the player stays open; every other window goes. The party is
  // asked only of an object that has one: thousands leave the world at once.
  const bool keepDetail = detailGump != nullptr &&
                          ((g_player != nullptr && serial == g_player->serial) ||
                           (serial != 0 && g_worldHooks.isPartyMember && g_worldHooks.isPartyMember(serial)));
  if (!keepDetail) DeleteGump(detailGump);
  DeleteGump(secondGump);
  DeleteGump(amountGump);
  DeleteGump(namePlate);
}

namespace {

using ContentKey = int32_t (*)(const Item*);

// The key a box keeps its contents in order of, or none: a vendor's stock by x, left first; a game
// board by y, lowest first; a book by amount (the spell number), least first.
ContentKey ContentKeyOf(const ContainerItem& box) {
  if (box.graphic == 11000) return [](const Item* item) { return int32_t{item->x}; };
  if (box.graphic == 4006) return [](const Item* item) { return -int32_t{item->y}; };
  if (box.hasBookGraphic()) return [](const Item* item) { return int32_t{item->amount}; };
  return nullptr;
}

}  // namespace

void Item::addToContainer(ContainerItem* container, int cellX, int cellY, int cellZ) {
  parent = container;
  x = static_cast<int16_t>(cellX);
  y = static_cast<int16_t>(cellY);
  z = static_cast<int16_t>(cellZ);
  outOfWorld = 0;
  // A box that keeps its items in order links each where the place it was sent to puts it among the
  // places the others stand at; its window then keeps it inside the item area.
  if (ContentKey key = ContentKeyOf(*container)) {
    const int32_t sentKey = key(this);
    FitInContainerWindow(container, this);
    container->linkContentInOrder(this, key, sentKey);
    PlaceInContainerWindow(container, this);
    if (container->graphic == 11000 && container->parent != nullptr) NotifyShopItemChanged(serial, container->parent->serial);
    return;
  }
  container->linkContent(this, container->contents);
  PlaceInContainerWindow(container, this);
  if (container->containerGump != nullptr && g_worldHooks.isBulletinBoardWindow &&
      g_worldHooks.isBulletinBoardWindow(container->containerGump)) {
    // A message put on an open board: its summary is asked for (0x71 request 4).
    uint8_t request[16];
    PacketBegin(request, 0x71);
    PacketWriteU8(request, 4);
    PacketWriteU32(request, container->serial);
    PacketWriteU32(request, serial);
    SendGameMessage(request);
  }
  if (container->isCorpse() && container->parent == nullptr && container->inCell) {
    container->removeFromCell();
    container->addToCell();
  }
}

void Item::equipOn(Mobile* mobile, int wornLayer) {
  if (wornLayer < 0 || wornLayer >= kMobileLayerCount) return;
  // What was worn there comes off first, so that no item keeps a wearer that does not hold it.
  Item* displaced = mobile->layers[wornLayer];
  if (displaced != nullptr && displaced != this && KZ_IS_VALID(displaced)) displaced->leaveWorld();
  layer = static_cast<uint8_t>(wornLayer);
  mobile->layers[wornLayer] = this;
  parent = mobile;
  worldNext = worldPrev = nullptr;
  outOfWorld = 0;
  if (wornLayer == 1 || wornLayer == 2) mobile->holdsInHands = 1;
  if (wornLayer == kMountLayer) {
    mobile->mounted = 1;
    auto* mount = isMobile() ? static_cast<Mobile*>(this) : nullptr;
    if (mount != nullptr && mount->actionPlaying) RemoveAnimatedObject(mount, 1);
  }
  if (wornLayer == 0) return;
  if (IsLightSource(*this) && !inLightList) {
    g_lightSourceList.pushFront(this);
    inLightList = 1;
    InvalidateLightSourceBox(*this);
  }
  RefreshPaperdolls(mobile->serial);
}

// ---- Containers ----

ContainerItem::ContainerItem(Serial itemSerial, uint16_t itemGraphic, int8_t itemIncrement, int keepInList) {
  initServerItem(itemSerial, itemGraphic, itemIncrement);
  if (keepInList) JoinServerObjectList(this);
}

ContainerItem::~ContainerItem() {
  if (!outOfWorld) Item::leaveWorld();
  // Bands never outlive their owner: they go before it does.
  ReleaseBandObjects(this);
  // Nor does the window that shows what it holds (a corpse's, a chest's, a spellbook's).
  DeleteGump(containerGump);
  while (Item* item = contents) {
    item->release();
    // An item whose release did not take it out (never expected) is dropped from the chain here.
    if (contents == item) unlinkContent(item);
  }
}

bool ContainerItem::hasBookGraphic() const { return graphic == 3834 || graphic == 3643; }

// The index of a box that keeps its contents in order of a key. The first content whose key is not
// below a given one is always a leader, a content whose key is above every key before it in the list
// (the first content is one): the leaders, by key, are in the order of the list, and the first at or
// above a key is found at once, whatever order the other contents stand in.
struct ContainerItem::ContentOrder {
  int32_t (*key)(const Item*) = nullptr;
  std::map<int32_t, Item*> leaders;
  std::unordered_map<const Item*, int32_t> leaderKeys;  // each leader's key as indexed
  Item* last = nullptr;                                 // the last content

  void lead(int32_t itemKey, Item* item) {
    leaders.emplace(itemKey, item);
    leaderKeys[item] = itemKey;
  }
  void unlead(std::map<int32_t, Item*>::iterator leader) {
    leaderKeys.erase(leader->second);
    leaders.erase(leader);
  }
};

namespace {
// Below this many contents a walk along them costs less than an index kept beside them.
constexpr int kIndexedContents = 64;
// The contents a removal walks to find the leaders it uncovers before the index is dropped (and made
// again at the next item added): a box whose contents stand in no order of their keys.
constexpr int kLongestUncoveredWalk = 64;
}  // namespace

bool ContainerItem::linkContentAfter(Item* item, Item* after) {
  if (item->listBits & kInContents) return false;
  Item* next = after != nullptr ? static_cast<Item*>(after->worldNext) : contents;
  item->worldPrev = after;
  item->worldNext = next;
  if (after) after->worldNext = item;
  else contents = item;
  if (next) next->worldPrev = item;
  item->listBits |= kInContents;
  ++m_contentCount;
  return true;
}

void ContainerItem::linkContent(Item* item, Item* before) {
  Item* after = nullptr;
  if (before == nullptr || !holds(before)) {
    // Append at the end.
    after = contents;
    while (after != nullptr && after->worldNext != nullptr) after = static_cast<Item*>(after->worldNext);
  } else {
    after = static_cast<Item*>(before->worldPrev);
  }
  // Contents linked by place are in no order of a key.
  if (linkContentAfter(item, after)) m_order.reset();
}

ContainerItem::ContentOrder& ContainerItem::orderContents(int32_t (*key)(const Item*)) {
  if (m_order != nullptr && m_order->key == key) return *m_order;
  m_order = std::make_unique<ContentOrder>();
  m_order->key = key;
  for (Item* item = contents; item != nullptr; item = static_cast<Item*>(item->worldNext)) {
    const int32_t itemKey = key(item);
    if (m_order->leaders.empty() || itemKey > m_order->leaders.rbegin()->first) m_order->lead(itemKey, item);
    m_order->last = item;
  }
  return *m_order;
}

void ContainerItem::linkContentInOrder(Item* item, int32_t (*key)(const Item*), int32_t sentKey) {
  if (item->listBits & kInContents) return;
  if (m_order == nullptr && m_contentCount < kIndexedContents) {
    // A small box is walked.
    Item* after = nullptr;
    for (Item* next = contents; next != nullptr && key(next) < sentKey; next = static_cast<Item*>(next->worldNext)) after = next;
    linkContentAfter(item, after);
    return;
  }
  ContentOrder* order = &orderContents(key);
  auto next = order->leaders.lower_bound(sentKey);
  // A content moved in place since it was indexed leaves the index out of step with the list: it is
  // made again.
  const bool inStep = (next == order->leaders.end() || key(next->second) == next->first) &&
                      (next == order->leaders.begin() || key(std::prev(next)->second) == std::prev(next)->first);
  if (!inStep) {
    m_order.reset();
    order = &orderContents(key);
    next = order->leaders.lower_bound(sentKey);
  }
  Item* before = next == order->leaders.end() ? nullptr : next->second;
  linkContentAfter(item, before != nullptr ? static_cast<Item*>(before->worldPrev) : order->last);
  if (before == nullptr) order->last = item;
  // It leads when its key (where it stands now) is above every key before it, whose highest is the
  // leader's before it; then the leaders after it at or below its key lead no more.
  const int32_t own = key(item);
  if (next != order->leaders.begin() && std::prev(next)->first >= own) return;
  while (next != order->leaders.end() && next->first <= own) order->unlead(next++);
  order->lead(own, item);
}

void ContainerItem::unindexContent(Item* item) {
  ContentOrder& order = *m_order;
  if (order.last == item) order.last = static_cast<Item*>(item->worldPrev);
  const auto leaderKey = order.leaderKeys.find(item);
  if (leaderKey == order.leaderKeys.end()) return;
  const int32_t gone = leaderKey->second;
  const auto leader = order.leaders.find(gone);
  if (leader == order.leaders.end() || leader->second != item) {
    m_order.reset();
    return;
  }
  order.unlead(leader);
  // The contents up to the next leader, each no higher than the one going, lead where they rise above
  // all before them.
  const auto next = order.leaders.upper_bound(gone);
  Item* const stop = next == order.leaders.end() ? nullptr : next->second;
  const bool first = next == order.leaders.begin();
  int32_t highest = first ? 0 : std::prev(next)->first;
  bool any = !first;
  int walked = 0;
  for (Item* content = static_cast<Item*>(item->worldNext); content != nullptr && content != stop;
       content = static_cast<Item*>(content->worldNext)) {
    const int32_t contentKey = order.key(content);
    if (contentKey > gone || ++walked > kLongestUncoveredWalk) {
      // Out of step (a content moved in place), or a long stretch in no order: made again when next needed.
      m_order.reset();
      return;
    }
    if (!any || contentKey > highest) {
      order.lead(contentKey, content);
      highest = contentKey;
      any = true;
    }
    if (highest == gone) break;
  }
}

void ContainerItem::unlinkContent(Item* item) {
  if (!holds(item)) return;
  if (m_order != nullptr) unindexContent(item);
  if (item->worldPrev) item->worldPrev->worldNext = item->worldNext;
  else contents = static_cast<Item*>(item->worldNext);
  if (item->worldNext) item->worldNext->worldPrev = item->worldPrev;
  item->worldNext = item->worldPrev = nullptr;
  item->listBits &= static_cast<uint16_t>(~kInContents);
  --m_contentCount;
}

// ---- Maps ----

MapItem::MapItem(Serial itemSerial, uint16_t itemGraphic, int8_t itemIncrement, int keepInList) {
  initServerItem(itemSerial, itemGraphic, itemIncrement);
  if (keepInList) JoinServerObjectList(this);
}

MapItem::~MapItem() {
  if (!outOfWorld) Item::leaveWorld();
  DeleteGump(mapGump);
  // Unlinked one by one so a long list does not recurse.
  while (pins) pins = std::move(pins->next);
}

void MapItem::editPins(int operation, int index, int pinX, int pinY) {
  auto at = [&](int i) -> std::unique_ptr<MapPin>* {
    std::unique_ptr<MapPin>* link = &pins;
    for (int k = 0; k < i && *link; ++k) link = &(*link)->next;
    return link;
  };
  auto make = [&] {
    auto pin = std::make_unique<MapPin>();
    pin->x = static_cast<uint16_t>(pinX);
    pin->y = static_cast<uint16_t>(pinY);
    return pin;
  };
  switch (operation) {
    case 1: {
      std::unique_ptr<MapPin>* end = at(pinCount);
      *end = make();
      ++pinCount;
      break;
    }
    case 2: {
      if (index < 0 || index > pinCount || (index == pinCount && index != 0)) return;
      std::unique_ptr<MapPin>* link = at(index);
      auto pin = make();
      pin->next = std::move(*link);
      *link = std::move(pin);
      ++pinCount;
      break;
    }
    case 3: {
      if (index < 0 || index >= pinCount) return;
      MapPin* pin = at(index)->get();
      pin->x = static_cast<uint16_t>(pinX);
      pin->y = static_cast<uint16_t>(pinY);
      break;
    }
    case 4: {
      if (index < 0 || index >= pinCount) return;
      std::unique_ptr<MapPin>* link = at(index);
      *link = std::move((*link)->next);
      --pinCount;
      break;
    }
    case 5:
      while (pins) pins = std::move(pins->next);
      pinCount = 0;
      break;
    default:
      break;
  }
}

// ---- Corpses and spellbooks ----

Corpse::Corpse(Serial itemSerial, uint16_t itemGraphic) : ContainerItem(itemSerial, itemGraphic, 0, 1) {
  direction = 0;
}

void Corpse::addToCell() {
  // A corpse taken out of its cell by a purge still holds its bands.
  ReleaseBandObjects(this);
  if (inCell) removeFromCell();
  sortZ = z + 1;
  int column = x, row = y;
  InsertIntoCellSorted(this, column, row);
  AttachBandObjects(this, column, row);
}

void Corpse::removeFromCell() {
  if (!inCell) return;
  ReleaseBandObjects(this);
  WorldObject::removeFromCell();
}

bool LandTile::isHidden() const { return IsLandHidden(*this); }
bool StretchedLandTile::isHidden() const { return IsStretchedLandHidden(*this); }
bool StaticItem::isHidden() const { return IsItemHidden(*this); }
bool Mobile::isHidden() const { return IsMobileHidden(*this); }

SpellbookItem::SpellbookItem(Serial itemSerial, uint16_t itemGraphic, int8_t itemIncrement, int keepInList)
    : ContainerItem(itemSerial, itemGraphic, itemIncrement, keepInList) {}

// ---- Mobiles ----

Mobile::Mobile(Serial mobileSerial, uint16_t body, int8_t bodyIncrement)
    : ContainerItem(mobileSerial, body, bodyIncrement, 1) {
  g_mobileList.pushFront(this);
  lastMoveTime = g_getTickCount ? g_getTickCount() : 0;
  ++g_mobileCount;
}

Mobile::~Mobile() {
  RemoveDyingMobile(0, serial, 1);
  ForgetAnimatedMobile(this);
  if (inCell) Mobile::removeFromCell();
  if (g_player != nullptr && g_player != this && g_player->following && g_player->followedSerial == serial) {
    g_player->following = 0;
  }
  if (!outOfWorld) Item::leaveWorld();
  for (Item*& worn : layers) {
    Item* item = worn;
    worn = nullptr;
    if (KZ_IS_VALID(item)) item->release();
  }
  g_mobileList.unlink(this);
  --g_mobileCount;
  DeleteGump(tradeGump);
}

void Mobile::addToCell() {
  // A mobile taken out of its cell by a purge (the player) still holds its bands.
  ReleaseBandObjects(this);
  if (inCell) removeFromCell();
  sortZ = z + (getHeight() > 0 ? 1 : 0);
  int column = x, row = y;
  steppingCell(column, row);
  InsertIntoCellSorted(this, column, row);
  AttachBandObjects(this, column, row);
  playFootsteps();
}

void Mobile::removeFromCell() {
  if (!inCell) return;
  ReleaseBandObjects(this);
  WorldObject::removeFromCell();
}

int Mobile::getIconArt() const {
  const int figurine = FigurineForBody(graphic);
  return figurine ? figurine + 0x4000 : -1;
}

bool Mobile::isDead() const {
  int body = graphic;
  return body == 402 || body == 403 || body == 607 || body == 608 || dead;
}

void Mobile::setNotoriety(int value) {
  notoriety = value;
  InvalidateObjectRect(this);
}

bool g_criminalTextFlag = true;

namespace {
// Every reader of a raw notoriety value notes one of 100 or more.
int NotorietyRead(int raw) {
  if (raw >= 100) g_criminalTextFlag = false;
  return raw % 100;
}
}  // namespace

int Mobile::getNotoriety() const { return NotorietyRead(notoriety); }
bool Mobile::notorietyAllowsHarm() const { return NotorietyRead(notoriety) != 1; }
bool Mobile::notorietyAllowsHelp() const {
  int n = NotorietyRead(notoriety);
  return n < 4 || n > 6;
}

void Mobile::setDead(bool flag) {
  dead = flag ? 1 : 0;
  InvalidateObjectRect(this);
}

void Mobile::refreshStatusBars(int kind) {
  if (kind == 1 || kind == 2) RefreshStatusGumps(serial);
}

PlayerMobile::PlayerMobile(Serial playerSerial, uint16_t body, int8_t bodyIncrement)
    : Mobile(playerSerial, body, bodyIncrement) {
  // The player is found before any walk, so it keeps out of the serial index.
  LeaveSerialIndex(this);
  updateRange = kDefaultUpdateRange;
  warMode = 0;
}

PlayerMobile::~PlayerMobile() {
  if (g_player == this) g_player = nullptr;
}

void PlayerMobile::setNotoriety(int value) {
  notoriety = value;
  for (Mobile* m = g_mobileList.head; m != nullptr; m = m->mobileNext) InvalidateObjectRect(m);
}

void PlayerMobile::setPersonalLight(int level) {
  if (level != personalLight) {
    g_personalLightLevel = std::clamp(g_personalLightLevel + level - personalLight, 0, 31);
    if (!outOfWorld) {
      RenderRadar();
      InvalidateScreen();
    }
  }
  personalLight = level;
}

int PlayerMobile::setWalkKey(uint32_t key, int slot) {
  if (slot >= 0 && slot < 5) walkKeys[slot] = key;
  return slot;
}

int PlayerMobile::addWalkKey(uint32_t key) {
  for (int i = 0; i < 5; ++i) {
    if (walkKeys[i] == 0) {
      walkKeys[i] = key;
      return i;
    }
  }
  return 5;
}

uint32_t PlayerMobile::takeWalkKey() {
  for (uint32_t& key : walkKeys) {
    if (key != 0) {
      uint32_t taken = key;
      key = 0;
      return taken;
    }
  }
  return 0;
}

void PlayerMobile::setSerial(Serial playerSerial) { serial = playerSerial; }

// ---- Pools ----

StaticItem* AllocStaticItem(uint16_t staticGraphic) {
  StaticItem* item = StaticItemPool().take();
  item->init();
  item->listBits = 0;
  item->graphic = staticGraphic & 0x3FFF;
  const ItemTileData& tile = GetItemTileData(item->graphic);
  item->amount = static_cast<uint16_t>(tile.quantity);
  item->hue = tile.hue;
  item->displayGraphic = DisplayGraphicOf(item->graphic);
  item->displayHue = DisplayHueOf(item->graphic, item->hue);
  return item;
}

Item* AllocItem(Serial itemSerial, uint16_t itemGraphic, int8_t itemIncrement) {
  Item* item = ItemPool().take();
  item->init();
  item->listBits = 0;
  item->parent = nullptr;
  item->multiComponentNext = item->multiComponentPrev = nullptr;
  item->clearGumpLinks();
  item->multiComponents = nullptr;
  item->serverFlags = 0;
  item->personalLight = 0;
  item->vendorName.clear();
  item->vendorPrice = 0;
  item->layer = 0;
  item->initServerItem(itemSerial, itemGraphic, itemIncrement);
  JoinServerObjectList(item);
  return item;
}

LandTile* AllocLandTile(uint16_t tileGraphic, int cellX, int cellY, int cellZ) {
  LandTile* tile = LandTilePool().take();
  tile->init(tileGraphic, cellX, cellY, cellZ);
  return tile;
}

StretchedLandTile* AllocStretchedLandTile(uint16_t tileGraphic, int cellX, int cellY, const int8_t corners[4]) {
  StretchedLandTile* tile = StretchedLandTilePool().take();
  tile->initStretched(tileGraphic, cellX, cellY, corners);
  return tile;
}

bool GiveLandTileToPool(LandTile* tile) { return LandTilePool().give(tile); }
bool GiveStretchedLandTileToPool(StretchedLandTile* tile) { return StretchedLandTilePool().give(tile); }
bool GiveStaticItemToPool(StaticItem* item) { return StaticItemPool().give(item); }
bool GiveItemToPool(Item* item) { return ItemPool().give(item); }

PoolCounts LandTilePoolCounts() { return {LandTilePool().live, LandTilePool().capacity}; }
PoolCounts StretchedLandTilePoolCounts() { return {StretchedLandTilePool().live, StretchedLandTilePool().capacity}; }
PoolCounts StaticItemPoolCounts() { return {StaticItemPool().live, StaticItemPool().capacity}; }
PoolCounts ItemPoolCounts() { return {ItemPool().live, ItemPool().capacity}; }
