/*
 * Builds the picture of a carried item, keeps it centred on the pointer and turns a mouse release
 * into a network message. The constructor draws the art from the shared g_liftedItem record,
 * registers itself there and takes the mouse capture, so later pointer events arrive here. Each
 * drag event moves the picture and refreshes the paperdoll preview; a release looks up the gump
 * beneath and branches on its kind. A successful drop sends its message first and destroys the
 * picture afterwards, while a refused one plays a sound and leaves everything in place. onDestroy
 * undoes the shared state: preview, record entry, held flag and capture.
 */
#include "windows/drag_gump.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "net/message_builders.h"
#include "net/connection.h"
#include "settings/features.h"
#include "settings/options.h"
#include "settings/server_addresses.h"
#include "view/cursor.h"
#include "view/picking.h"
#include "windows/container_gump.h"
#include "windows/name_plate_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/world_view_gump.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_hooks.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t kSurface = 0x200;
constexpr uint32_t kImpassable = 0x40;

bool GraphicInRanges(int g, std::initializer_list<std::pair<int, int>> ranges) {
  for (auto [first, last] : ranges) {
    if (g >= first && g <= last) return true;
  }
  return false;
}

bool IsFlesh(int g) { return GraphicInRanges(g, {{6941, 6942}, {7389, 7408}, {7583, 7588}, {7597, 7602}}); }

bool IsBlood(int g) {
  return GraphicInRanges(g, {{3616, 3616}, {3618, 3619}, {4379, 4385}, {4622, 4630}, {4650, 4656}, {4677, 4685},
                      {4702, 4705}, {4719, 4722}, {4728, 4731}, {7367, 7388}, {7409, 7442}, {7570, 7582}});
}

// The static art drawn for the carried item.
int PictureArt(int g, int amount) {
  // These three graphics have their own pile pictures in the next two art numbers: 3821 stays 3821
  // for one, becomes 3822 for 2 to 5 and 3823 from 6 up. A changed number also tells the
  // constructor not to draw a second copy.
  if (g == 654 || g == 3821 || g == 3824) return amount <= 1 ? g : amount <= 5 ? g + 1 : g + 2;
  if (g_optCensorFlesh && IsFlesh(g)) return kCensoredArt;
  return g;
}

// Chooses how pixels are written and, for a hued item, sets g_currentHue as a side effect, so it
// has to run before the blit that uses the returned function. The blood tint takes precedence over
// the item's own hue.
SpanFunc PictureSpan(int g) {
  if (g_optCensorBlood && IsBlood(g)) return TintSpan;
  if (g_liftedItem.displayHue != 0) {
    // Display hues count from one because 0 means unhued, so hue 1 selects entry 0.
    g_currentHue = g_liftedItem.displayHue - 1;
    return (g_liftedItem.tileFlags & kTilePartialHue) ? PartialHueSpan : HueSpan;
  }
  return CopySpan;
}

// A side of the picture at the pointer: the art's own, but no more than the screen shows of it, so
// that an art whose header claims more than a screen never makes a picture of that size.
int ShownSide(int side, int screenSide) { return std::clamp(side, 0, std::clamp(screenSide, 1, 0xFFFF)); }

void Repack(Bitmap16& picture) {
  if (g_greenShift != 6) return;
  for (uint16_t& p : picture.pixels) p = Repack565(p);
}

void SendDrop(uint16_t x, uint16_t y, uint8_t z, uint32_t container) {
  uint8_t message[16];
  BuildDropItem(message, g_liftedItem.serial, x, y, z, container);
  SendGameMessage(message);
}

// The land's height under a cell: the mean of its corners 1 and 3.
int LandZ(int x, int y) {
  int corners[4] = {};
  GetLandCornerZ(x, y, corners);
  // Integer division rounds toward zero: corners of -3 and 0 give -1, not -2.
  return (corners[1] + corners[3]) / 2;
}

// The drop height over a picked object, walking down its cell; false when an impassable object
// refuses the drop.
bool DropZ(WorldObject* picked, int& z) {
  if (picked->isLand()) {
    z = LandZ(picked->x, picked->y);
    return true;
  }
  // Starts at the picked object and follows cellPrev until something decides the height. The first
  // surface or land wins, so an impassable object further along the chain no longer matters.
  for (WorldObject* o = picked; o != nullptr; o = o->cellPrev) {
    if (o->isLand()) {
      z = LandZ(o->x, o->y);
      return true;
    }
    if (!o->isObject()) continue;
    const auto* item = static_cast<StaticItem*>(o);
    const uint32_t flags = item->getTileFlags();
    // Tested before kImpassable, so an object with both flags still takes the item on top. One at
    // z 10 with height 6 gives a drop height of 16.
    if (flags & kSurface) {
      z = item->z + GetItemTileData(item->graphic).height;
      return true;
    }
    if (flags & kImpassable) return false;
  }
  // The chain ended without land, a surface or an obstacle; the drop is allowed at height 0.
  z = 0;
  return true;
}

constexpr uint32_t kTileWearable = 0x400000;

// The layer the carried item is worn on: its tile-data layer; without property lists a few
// animations stand for other layers.
int CarriedItemLayer() {
  const ItemTileData& data = GetItemTileData(g_liftedItem.graphic);
  // The substitutes need both conditions: flag 5 absent and no edit server address. Animation 923
  // then gives layer 5, whatever quality the tile data holds; other animations fall through to
  // quality.
  if (!HasCharacterListFlag(5) && g_editServerAddress == 0) {
    if (data.animation == 529) return 24;
    if (data.animation >= 921 && data.animation <= 925) return 5;
    if (data.animation == 926) return 23;
  }
  return data.quality;
}

// Ends the preview on the paperdoll showing it, which is drawn again.
void WithdrawPaperdollPreview() {
  PaperdollGump* shown = g_previewPaperdoll;
  // Cleared before the validity test, so a paperdoll that is already gone is forgotten too instead
  // of staying behind as a stale pointer.
  g_previewPaperdoll = nullptr;
  if (shown == nullptr || !IsValidObject(shown, __FILE__, __LINE__)) return;
  shown->activeLayer = -1;
  shown->invalidate();
}

namespace {

// Scrolls a spellbook takes in.
bool IsScrollGraphic(int g) {
  return (g >= 3827 && g <= 3833) || (g >= 7981 && g <= 8050) || (g >= 8800 && g <= 8828) || (g >= 11601 && g <= 11616);
}

}  // namespace

// A server item (mobiles included), or null for land, statics and the rest.
Item* AsServerItem(WorldObject* object) {
  return object != nullptr && object->isObject() && object->isDynamic() ? static_cast<Item*>(object) : nullptr;
}

}  // namespace

void PlayDropRefusedSound() {
  if (g_worldHooks.playSoundEffect) g_worldHooks.playSoundEffect(kDropRefusedSound, 0, 0, 0, 0, 0);
}

void SendCarriedItemDrop(uint16_t x, uint16_t y, uint8_t z, uint32_t container) {
  // The message is built from g_liftedItem, so it goes out before the picture and its shared state
  // are taken down.
  SendDrop(x, y, z, container);
  DestroyDragGump(g_liftedItem.dragGump);
}

DragGump::DragGump() : Gump(0, 0, 0, nullptr, 1, 1, 1) {
  m_typeName = "drag gump";
  g_liftedItem.dragGump = this;
  const LiftedItem& lifted = g_liftedItem;
  // A nonzero displayGraphic replaces the look only; messages still identify the item by its
  // serial.
  const int g = lifted.displayGraphic != 0 ? lifted.displayGraphic : lifted.graphic;
  std::unique_ptr<Bitmap16> picture;
  if (g >= 13700 && g <= 13729) {
    // Graphics 13700 to 13729 are drawn from gump art rather than static art, at a number shifted
    // down by kBoardArtOffset.
    artId = g - kBoardArtOffset;
    int w = 0, h = 0;
    GetGumpSize(artId, w, h);
    w = ShownSide(w, g_backBufferSize.width);
    h = ShownSide(h, g_backBufferSize.height);
    // The bitmap is at least 1 by 1 even if the art has no size, while artWidth and artHeight keep
    // the real 0.
    picture = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 1)), static_cast<uint16_t>(std::max(h, 1)));
    DrawGump(CopySpanTransparent, artId, 0, 0, picture->pixels.data(), picture->width, picture->height);
    artWidth = w;
    artHeight = h;
  } else {
    const int art = PictureArt(g, lifted.amount);
    const uint16_t* record = FetchStaticArtOrFallback(static_cast<uint32_t>(art));
    // A stack is shown as two copies of the same art. Graphics that PictureArt replaced are
    // excluded by art == g, since a pile picture or censored art stands for the whole stack.
    const bool pile = lifted.amount > 1 && (lifted.tileFlags & kTileStackable) && art == g;
    artWidth = record ? ShownSide(RleArtWidth(record), g_backBufferSize.width) : 0;
    artHeight = record ? ShownSide(RleArtHeight(record), g_backBufferSize.height) : 0;
    // The second copy sits 5 pixels right and down, so 44 by 44 art needs a 49 by 49 bitmap. The
    // sum is limited to the screen again, and the blits are clipped to the result.
    const int w = ShownSide(artWidth + (pile ? 5 : 0), g_backBufferSize.width);
    const int h = ShownSide(artHeight + (pile ? 5 : 0), g_backBufferSize.height);
    picture = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 1)), static_cast<uint16_t>(std::max(h, 1)));
    if (record) {
      // Blitting goes through a global target. It is pointed at the picture for these calls and
      // must be put back, or later drawing would land in this bitmap.
      const BlitTarget saved = GetBlitTarget();
      SetBlitTarget(picture->pixels.data(), picture->width);
      // Takes the item's graphic g, not the art number, so the blood test is unaffected by a pile
      // substitution.
      const SpanFunc span = PictureSpan(g);
      const Rect whole{0, 0, picture->width, picture->height};
      BlitRleImageClipped(span, record, whole, 0, 0);
      if (pile) BlitRleImageClipped(span, record, whole, 5, 5);
      SetBlitTargetOrigin(saved.base, saved.origin, saved.pitch);
    }
  }
  // Runs once, after all drawing, because it rewrites every pixel in place when g_greenShift is 6;
  // a second pass would convert converted pixels.
  Repack(*picture);
  width = picture->width;
  height = picture->height;
  // The move leaves picture empty, so its size had to be read above.
  layers[0].bitmap = std::move(picture);
  int cx = 0, cy = 0;
  GetCursorPosition(cx, cy);
  x = cx - width / 2;
  y = cy - height / 2;
  AddGump(this, nullptr);
  SetCapturedGump(this);
  ResetCursor(0);
  // The picture's own centre is passed in, which makes the movement zero. The call is there for
  // the rest of onMouseDrag: an item lifted over a paperdoll gets its preview without waiting for
  // the mouse to move.
  onMouseDrag(width / 2, height / 2);
}

void DragGump::onMouseOver(int x_, int y_) {
  SetCapturedGump(this);
  onMouseDrag(x_, y_);
}

void DragGump::updatePaperdollPreview(Gump* under) {
  // Serial -1 marks a refused lift; there is no item to preview.
  if (g_liftedItem.serial == static_cast<Serial>(-1)) return;
  PaperdollGump* target = nullptr;
  const int layer = CarriedItemLayer();
  // A preview needs a wearable item, a layer from 1 to kMobileLayerCount - 1, which also keeps the
  // array index below in range, and a mobile with nothing valid on that layer.
  if (KZ_IS_VALID(under) && under->isPaperdollGump() && (g_liftedItem.tileFlags & kTileWearable) && layer >= 1 &&
      layer < kMobileLayerCount) {
    auto* paperdoll = static_cast<PaperdollGump*>(under);
    Mobile* m = paperdoll->mobile();
    if (m != nullptr && !IsValidObject(m->layers[layer], __FILE__, __LINE__)) target = paperdoll;
  }
  if (target == nullptr) {
    if (g_previewPaperdoll != nullptr) WithdrawPaperdollPreview();
    return;
  }
  // Pointer events come often; an unchanged preview returns here and spares the redraw.
  if (target == g_previewPaperdoll && target->activeLayer == layer) return;
  // The pointer may pass straight from one paperdoll to another, so the old one is reset before
  // the global is overwritten.
  if (target != g_previewPaperdoll) WithdrawPaperdollPreview();
  g_previewPaperdoll = target;
  target->activeLayer = layer;
  target->invalidate();
}

void DragGump::dropOnPaperdoll(PaperdollGump& paperdoll, int localX, int localY) {
  const int worn = paperdoll.layerAt(localX, localY, false);
  Mobile* m = paperdoll.mobile();
  Item* there = m != nullptr && worn >= 0 ? m->layers[worn] : nullptr;
  // A worn container under the pointer comes first: the item goes into it even if this paperdoll
  // is also previewing the item as worn.
  if (there != nullptr && IsValidObject(there, __FILE__, __LINE__) && there->isContainer()) {
    WithdrawPaperdollPreview();
    SendCarriedItemDrop(0xFFFF, 0xFFFF, 0, there->serial);
    return;
  }
  // Being the previewing paperdoll proves that updatePaperdollPreview accepted the item and found
  // its layer free. The test must come before the withdrawal, which clears the global.
  if (&paperdoll == g_previewPaperdoll && m != nullptr) {
    const int layer = CarriedItemLayer();
    WithdrawPaperdollPreview();
    uint8_t message[10];
    BuildEquipRequest(message, g_liftedItem.serial, static_cast<uint8_t>(layer), m->serial);
    SendGameMessage(message);
    DestroyDragGump(g_liftedItem.dragGump);
    return;
  }
  PlayDropRefusedSound();
}

void DragGump::onMouseDrag(int localX, int localY) {
  // Local coordinates are relative to the picture, so the distance from its centre is how far it
  // lags behind. With a width of 40 and localX 26, it moves 6 pixels right.
  MoveGumpBy(this, localX - width / 2, localY - height / 2, 1, 1);
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const int sx = ax + width / 2, sy = ay + height / 2;
  Gump* under = GumpUnderPoint(sx, sy, this, true);
  updatePaperdollPreview(under);
  // While the right button is held, the world view also gets the movement, in its own coordinates,
  // but only when it is the gump beneath.
  if (!m_rightHeld || !g_worldViewGump) return;
  if (under != g_worldViewGump) return;
  int vx = sx, vy = sy;
  ToGumpLocalPosition(g_worldViewGump, vx, vy);
  g_worldViewGump->onMouseDrag(vx, vy);
}

void DragGump::onMouseTick() {
  if (KZ_IS_VALID(g_worldViewGump)) g_worldViewGump->onMouseTick();
}

void DragGump::onRightMouseDown(int localX, int localY) {
  m_rightHeld = true;
  passRightButton(localX, localY, &Gump::onRightMouseDown);
}

void DragGump::onRightMouseUp(int localX, int localY) {
  m_rightHeld = false;
  passRightButton(localX, localY, &Gump::onRightMouseUp);
}

void DragGump::passRightButton(int localX, int localY, void (Gump::*button)(int, int)) {
  int sx = localX, sy = localY, ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  sx += ax;
  sy += ay;
  // The flag is set by the callers before this test, so a press over another gump still counts as
  // held once the pointer reaches the world view.
  if (!KZ_IS_VALID(g_worldViewGump) || GumpUnderPoint(sx, sy, this, true) != g_worldViewGump) return;
  ToGumpLocalPosition(g_worldViewGump, sx, sy);
  g_worldViewGump->onMouseOver(sx, sy);
  (g_worldViewGump->*button)(sx, sy);
}

void DragGump::onMouseUp(int localX, int localY) {
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const int sx = ax + localX, sy = ay + localY;
  Gump* under = GumpUnderPoint(sx, sy, this, true);
  // With no gump beneath, or one that takes no drops, the release is ignored without a sound and
  // the item stays carried.
  if (!KZ_IS_VALID(under) || !under->acceptsDrop()) return;
  if (g_liftedItem.serial == static_cast<Serial>(-1)) {
    // A refused lift: a release over the world lets the picture go.
    if (under == g_worldViewGump) {
      int vx = sx, vy = sy;
      ToGumpLocalPosition(under, vx, vy);
      if (groundUnder(vx, vy) != nullptr) DestroyDragGump(g_liftedItem.dragGump);
    }
    return;
  }
  if (under == g_worldViewGump) {
    int vx = sx, vy = sy;
    ToGumpLocalPosition(under, vx, vy);
    WorldObject* object = FindObjectAtScreenPoint(vx, vy);
    // The object is looked up at the pointer itself, whereas the ground is looked up below the
    // picture's centre. False from dropOnObject means the object neither took nor refused the
    // item, so the ground is tried.
    if (object != nullptr && dropOnObject(object)) return;
    dropOnGround(vx, vy);
    return;
  }
  if (under->isPaperdollGump()) {
    int px = sx, py = sy;
    ToGumpLocalPosition(under, px, py);
    dropOnPaperdoll(*static_cast<PaperdollGump*>(under), px, py);
    return;
  }
  if (under->isNamePlateGump()) {
    WorldObject* object = under->owner;
    if (object != nullptr && IsValidObject(object, __FILE__, __LINE__)) {
      // A name plate offers no ground point to fall back on, so an unhandled drop counts as
      // refused here.
      if (!dropOnObject(object)) PlayDropRefusedSound();
    }
    return;
  }
  if (under->isContainerGump()) {
    auto* container = static_cast<ContainerGump*>(under);
    int cx = sx, cy = sy;
    ToGumpLocalPosition(container, cx, cy);
    WorldObject* owner = container->owner;
    Item* box = owner && IsValidObject(owner, __FILE__, __LINE__) ? AsServerItem(owner) : nullptr;
    const bool reachable = box != nullptr && box->isWithinReach();
    // The short circuit matters: dropItem is not attempted for a container that is out of reach.
    if (!reachable || !container->dropItem(cx, cy)) PlayDropRefusedSound();
    return;
  }
  if (under->isSpellbookGump()) {
    Item* book = KZ_IS_VALID(under->owner) ? AsServerItem(under->owner) : nullptr;
    if (book != nullptr && IsScrollGraphic(g_liftedItem.graphic)) {
      SendCarriedItemDrop(0xFFFF, 0xFFFF, 0, book->serial);
    } else {
      PlayDropRefusedSound();
    }
    return;
  }
  PlayDropRefusedSound();
}

WorldObject* DragGump::groundUnder(int viewX, int viewY) const {
  // The item's centre is at the pointer; the cell is found under the middle of its lowest tile.
  return PickObjectAt(viewX - (artWidth / 2 - 22), viewY + (artHeight / 2 - 22), 0);
}

void DragGump::dropOnGround(int viewX, int viewY) {
  WorldObject* picked = groundUnder(viewX, viewY);
  if (picked == nullptr || g_player == nullptr) {
    PlayDropRefusedSound();
    return;
  }
  const int dx = std::abs(picked->x - g_player->x), dy = std::abs(picked->y - g_player->y);
  int z = 0;
  // Distance is taken per axis: 3 and 3 is near enough, 4 and 0 is not.
  const bool near = dx <= 3 && dy <= 3;
  // Sight is measured from 12 above the player's z. DropZ comes last, so z is filled in by the
  // time all three tests pass.
  if (!near || !HasLineOfSight({g_player->x, g_player->y, g_player->z + 12}, {picked->x, picked->y, picked->z}, kImpassable) ||
      !DropZ(picked, z)) {
    PlayDropRefusedSound();
    return;
  }
  // The height travels as one byte, so -5 is sent as 251. Container 0xFFFFFFFF stands for the
  // ground, and only this drop uses it.
  SendCarriedItemDrop(static_cast<uint16_t>(picked->x), static_cast<uint16_t>(picked->y), static_cast<uint8_t>(z), 0xFFFFFFFF);
}

bool DragGump::dropOnObject(WorldObject* object) {
  Item* item = AsServerItem(object);
  // Server items judge their own reach; statics and land use a distance of 3. Out of reach returns
  // true, which stops the caller from trying the ground as well.
  const bool reachable = item ? item->isWithinReach() : object->nearPlayer(3);
  if (!reachable) {
    PlayDropRefusedSound();
    return true;
  }
  if (object->isMobile()) {
    SendCarriedItemDrop(0xFFFF, 0xFFFF, 0, object->serial);
    return true;
  }
  if (object->isContainer()) {
    SendCarriedItemDrop(0xFFFF, 0xFFFF, 0, object->serial);
    return true;
  }
  if (!object->isObject()) return false;
  auto* target = static_cast<StaticItem*>(object);
  const uint32_t flags = target->getTileFlags();
  const LiftedItem& lifted = g_liftedItem;
  // Stacks merge only if both amounts are nonzero, both are stackable, and graphic and hue agree.
  // The target's serial goes in as the container, with its own position.
  if (item != nullptr && target->amount != 0 && (flags & kTileStackable) && lifted.amount != 0 &&
      (lifted.tileFlags & kTileStackable) && lifted.graphic == target->graphic && lifted.hue == NormalizeHue(target->hue)) {
    SendCarriedItemDrop(static_cast<uint16_t>(target->x), static_cast<uint16_t>(target->y), static_cast<uint8_t>(target->z),
                        target->serial);
    return true;
  }
  // A surface is handed back to the caller, so that dropOnGround can work out the height on top of
  // it. Any other object that got this far refuses the item.
  if (object->isLand() || (flags & kSurface)) return false;
  PlayDropRefusedSound();
  return true;
}

void DragGump::onDestroy() {
  WithdrawPaperdollPreview();
  // The entry is cleared only if it still names this gump, so a picture registered later keeps its
  // place.
  if (g_liftedItem.dragGump == this) g_liftedItem.dragGump = nullptr;
  g_itemHeld = 0;
  ReleaseCapturedGump(this);
}
