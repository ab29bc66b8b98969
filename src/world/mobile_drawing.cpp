/*
 * Lays out, draws and picks mobiles, the player and corpses in world pixels. Each public method
 * first asks UsesMobileComposite, which also stores the seat, and then takes either the seated
 * path through the shared g_mobileComposite or the standing path. Both paths place the figure,
 * fetch its body frame and walk its worn layers, passing item ids through the body tables before
 * fetching their frames. Placement also writes the object's baseLine, so it must run before
 * anything clips against that line. Fetched frames share one holder, so a frame is used up or
 * copied before the next fetch.
 */
#include "world/mobile_drawing.h"

#include "world/effect_pictures.h"

#include <algorithm>

#include "base/def_tables.h"
#include "world/notoriety_hue.h"
#include "graphics/rle_art.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/server_addresses.h"
#include "world/anim_blitters.h"
#include "world/anim_frames.h"
#include "world/anim_records.h"
#include "world/band_objects.h"
#include "world/body_conversion.h"
#include "world/equipment_layers.h"
#include "world/item_drawing.h"
#include "world/mobile_composite.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_inputs.h"
#include "world/world_objects.h"

// Serial of the mobile that keeps its notoriety hue without the mouse over it; 0 means none, and
// OverrideHue tests for 0 before comparing serials.
uint32_t g_combatant = 0;
// The customer of the call chosen in the GM call list (0: none); drawn in the chosen hue.
uint32_t g_gmCallSelection = 0;

namespace {

// Rows are item graphic, mount body and rider raise. The raise is subtracted from the rider's y,
// so 9 lifts the rider nine pixels and -5 lowers it by five. The first row's raise also serves
// GetMountedOffset as the fallback for graphics not listed here, so putting another row first
// changes that layout.
constexpr MountRecord kMountTable[] = {
    {16045, 132, 4},  {16052, 122, 9}, {16056, 188, 7}, {16058, 187, 7}, {16059, 793, 9},
    {16060, 791, -5}, {16061, 794, 1}, {16062, 799, 1}, {16028, 191, 4}, {16027, 192, 9},
    {16029, 192, 9},  {16026, 193, 7}, {16023, 195, -5}, {16024, 194, 1}, {16020, 243, 1},
    {16021, 791, -5}, {16016, 276, 1}, {16017, 277, 0}, {16018, 284, 9},
};

// Used for dead figures and also for those with server flag 0x80.
constexpr int kDeadHue = 995;
constexpr int kMarkedHue = 8;
// The second value is for a mobile that is both chosen and marked, so that both states can be told
// apart from either alone.
constexpr int kChosenHue = 53, kChosenMarkedHue = 368;
constexpr int kGhostBody = 987;  // a player of this body sees hidden seated mobiles
// Bounds the layer and position loops at 24, which matches the 24 entries in each row of
// kLayerOrders.
constexpr int kWholeLayerCount = 25;

// Positions 1..24 of each order by facing row (facings 0, 6, 7 | 1, 2 | 3 | 4, 5).
constexpr uint8_t kLayerOrders[3][4][24] = {
    {{5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 2, 21, 20, 6},
     {5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 2, 6},
     {20, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21},
     {5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 6, 2}},
    {{5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
     {5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
     {20, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21},
     {5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2}},
    {{13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20},
     {13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2},
     {20, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21},
     {13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2}},
};

// The mask keeps the index in range for any direction value; Corpse::draw passes its direction
// without masking it first.
int FacingRow(int facing) {
  static constexpr int kRows[8] = {0, 1, 1, 2, 3, 3, 0, 0};
  return kRows[facing & 7];
}

// Lets four bodies share the frames and the human test of four others, so 402 is laid out and
// drawn as 400. Callers that need the colour or the tables' entry of the real body must still use
// the mobile's own graphic.
int DrawnBody(int body) {
  switch (body) {
    case 402: return 400;
    case 403: return 401;
    case 607: return 605;
    case 608: return 606;
    default: return body;
  }
}

// Layout and drawing both ask this, so a body added here loses its shadow and the room kept for it
// together.
bool IsShadowless(int body) {
  return body == 21 || body == 52 || body == 95 || body == 150 || body == 151 || body == 221;
}

// The range test has to come before the cast: 65936 would otherwise wrap to 400 and find another
// id's entry. A missing table, an id out of range and an unlisted id all give null.
const DefEntry* ListedIn(const DefTable* table, int id) {
  return table && id >= 0 && id <= 0xFFFF && table->contains(static_cast<uint16_t>(id)) ? table->find(static_cast<uint16_t>(id))
                                                                                       : nullptr;
}

// A hue of 0 takes the table's hue of a listed id.
int WithDefHue(int hue, const DefTable* table, int id) {
  if (hue != 0) return hue;
  const DefEntry* entry = ListedIn(table, id);
  return entry ? entry->number : 0;
}

// An id that is not listed, or any id while the table is absent, comes back unchanged.
int SubstitutedAnimation(int animation) {
  return ListedIn(g_bodyDefs, animation) ? g_bodyDefs->translate(static_cast<uint16_t>(animation), 0) : animation;
}

int TileAnimation(int graphic) { return GetItemTileData(graphic).animation; }

// Worn items whose tile data gives an animation outside this range are skipped by layout, drawing
// and picking. The test is made before ConvertEquipAnim, on the id as the tables give it.
bool IsEquipmentAnimation(int animation) { return animation >= 400 && animation <= 999; }

// Folds a null pointer and an object that fails the validity check into null, so callers have a
// single test to make.
const Item* ValidItem(const Item* item) { return item && KZ_IS_VALID(item) ? item : nullptr; }

// The order of a figure's layers by the item of its layer 13: order 3 for the robes there where the
// server allows them.
int LayerOrderFor(const Item* robe) {
  // No robe, or a robe outside the range below, leaves the default order 1.
  if (robe) {
    const int animation = TileAnimation(robe->graphic);
    if (animation >= 921 && animation <= 925 && (HasCharacterListFlag(5) || g_editServerAddress != 0)) return 3;
  }
  return 1;
}

int LayerOrderOf(const Item* const* layers) { return LayerOrderFor(ValidItem(layers[13])); }

// The frame of an equipment animation in the same action, facing and frame as the body's.
const AnimFrameHolder* FetchEquipmentFrame(int animation, const ResolvedAnimFrame& body) {
  // The id is copied because ChooseAnimFile works on the variable it is given; the index below
  // must use that variable, not the parameter.
  int fileAnimation = animation;
  const int kind = ChooseAnimFile(fileAnimation);
  // groupIndex holds five facing groups per action, so adding it to the index of action 0, group 0
  // lands on the body's action and facing. A groupIndex of 22 means action 4, group 2.
  return FetchAnimRecordFrame(kind, AnimIndexOf(AnimLayout::People, fileAnimation, 0, 0) + body.groupIndex, body.frame,
                              nullptr);
}

// The frame of a mount body in an action and facing, the frame number limited to 4.
const AnimFrameHolder* FetchMountFrame(int mountBody, int action, int direction, int frame) {
  // The layout is taken from the mount's own body, while the index uses the copy that went through
  // ChooseAnimFile.
  int fileBody = mountBody;
  const int kind = ChooseAnimFile(fileBody);
  const int index = AnimIndexOf(AnimLayoutOf(mountBody), fileBody, action, AnimDirectionGroup(direction));
  // The rider's frame number drives the mount, and the rider's action may have more frames: rider
  // frame 7 shows mount frame 4.
  return FetchAnimRecordFrame(kind, index, std::min(frame, 4), nullptr);
}

// The anchor point in world pixels that every frame of a figure is placed around by its centreX
// and centreY.
struct Placement {
  int x0 = 0, y0 = 0;
};

// What a mobile and the player differ in: where the figure stands and how its frame is chosen.
struct FigureState {
  Placement at;
  bool player = false;
};

// Writes baseLine as a side effect, without the step's pixel offset, so that clipping against it
// stays at the tile's ground line while the figure moves. Row key 10 and drawZ 5 give 220 - 20 +
// 20 = 220, and a pixelOffsetY of 6 then puts y0 at 214.
Placement MobilePlacement(Mobile& m) {
  Placement p;
  p.x0 = m.columnKey * 22 - m.pixelOffsetX + 1;
  m.baseLine = m.rowKey * 22 - m.drawZ * 4 + 20;
  p.y0 = m.baseLine - m.pixelOffsetY;
  return p;
}

// The player's step offset is added, where another mobile's pixel offset is subtracted; the two
// have opposite signs.
Placement PlayerPlacement(Mobile& m) {
  Placement p;
  p.x0 = m.columnKey * 22 + g_stepOffset.x + 1;
  m.baseLine = m.rowKey * 22 - m.drawZ * 4 + 20;
  p.y0 = m.baseLine + g_stepOffset.y;
  return p;
}

// The figure's current body frame; the player's comes from its own step state. Only drawing keeps
// the action the choice settles on as the mobile's; laying out and picking leave it as it is.
const AnimFrameHolder* FetchFigureFrame(Mobile& m, int body, bool player, ResolvedAnimFrame& resolved,
                                        bool keepAction = false) {
  // The choice works on a copy of the action, which reaches the mobile only through keepAction
  // below.
  uint16_t action = m.action;
  const AnimFrameHolder* frame;
  if (player) {
    // The player shows standing while no step of its walk is drawn; its own flag is the movement
    // code's (footsteps read it), so it is set only for this choice.
    const int standing = m.standing;
    // FetchAnimFrame also gets the mobile itself, so the flag has to be changed on it for the
    // length of the call and put back straight after.
    m.standing = g_stepFrame == 0 ? 1 : 0;
    frame = FetchAnimFrame(body, m.direction, g_stepAnimCounter, m.getActionFrame(), action, 0, g_lastStepRan ? 1 : 0,
                           m, &resolved);
    m.standing = standing;
  } else {
    frame = FetchAnimFrame(body, m.direction, m.stepCounter, m.getActionFrame(), action, 0, m.running, m, &resolved);
  }
  if (keepAction) m.action = action;
  return frame;
}

// The mount item and what it draws: its body, the graphic looked up and the rider's raise.
struct MountView {
  const Item* item = nullptr;
  int body = 0;
  // Pixels the rider is lifted; stays 0 when the graphic has no row in the mount table.
  int raise = 0;
  int hue = 0;
  bool inTable = false;  // the drawn graphic is a mount table's: the mount's action follows the rider's
};

// Resolves the mount in two steps: a body listed in g_bodyDefs first replaces the graphic, then
// the graphic is looked up in the mount table. With no valid mount item, item stays null and the
// other fields keep their defaults.
MountView ViewMount(const Mobile& m) {
  MountView v;
  v.item = ValidItem(m.layers[kMountLayer]);
  if (!v.item) return v;
  int graphic = v.item->graphic;
  const int identity = GetMountBody(graphic);
  // The hue is looked up under the body before substitution, since that is the id the table lists.
  v.hue = WithDefHue(v.item->hue, g_bodyDefs, identity);
  // None of the derived graphics 16031 to 16038 has a row in kMountTable, so a substituted mount
  // takes its body from tile data below, with raise 0 and inTable false.
  if (ListedIn(g_bodyDefs, identity)) graphic = DerivedMountGraphic(g_bodyDefs->translate(static_cast<uint16_t>(identity), 0));
  if (const MountRecord* record = FindMountRecord(graphic)) {
    v.body = record->body;
    v.raise = record->raise;
    v.inTable = true;
  } else {
    v.body = TileAnimation(graphic);
  }
  return v;
}

// The items a figure shows by layer: a dying mobile's are on its corpse.
const Item* LayerItem(const Mobile& m, int layer) {
  if (const Item* item = ValidItem(m.layers[layer])) return item;
  // The layer test also guards the index into the corpse's layerSerials, which is shorter than the
  // range of layers callers may ask for.
  if (!m.deathStarted || layer >= kCorpseLayerCount) return nullptr;
  // The server names the corpse by serial, and a serial may name any item.
  const WorldObject* left = FindCorpseOfDyingMobile(m.serial);
  // The cast below is valid only for a corpse, so the kind is checked first.
  if (!left || !left->isCorpse()) return nullptr;
  const auto* corpse = static_cast<const Corpse*>(left);
  WorldObject* held = FindObjectBySerial(corpse->layerSerials[layer]);
  return held && held->isItem() ? static_cast<const Item*>(held) : nullptr;
}

// Widens r in place to the smallest rectangle that holds both.
void Grow(Rect& r, const Rect& other) {
  r.left = std::min(r.left, other.left);
  r.top = std::min(r.top, other.top);
  r.right = std::max(r.right, other.right);
  r.bottom = std::max(r.bottom, other.bottom);
}

// Mirroring swaps the distances from the anchor to the frame's two sides. With x0 100, width 40
// and centreX 10 the box runs from 90 to 130, and mirrored from 70 to 110. A positive centreY
// lifts the bottom above the anchor.
Rect FrameBox(const AnimFrameHolder& f, bool mirrored, int x0, int y0) {
  Rect r;
  r.left = x0 - (mirrored ? f.width - f.centreX : f.centreX);
  r.right = r.left + f.width;
  r.bottom = y0 - f.centreY;
  r.top = r.bottom - f.height;
  return r;
}

// The mount's frame box and the rider's raise; false (raise 0) without a mount or its frame.
bool GetMountedOffset(const Mobile& m, int riderAction, int frame, int x0, int y0, Rect& box, int& raise) {
  raise = 0;
  const Item* item = ValidItem(m.layers[kMountLayer]);
  if (!item) return false;
  // Three cases decide the body: one listed in g_bodyDefs is replaced by the animation of its
  // derived graphic, an item in the mount table keeps GetMountBody's answer, and anything else
  // takes its tile animation.
  int body = GetMountBody(item->graphic);
  if (ListedIn(g_bodyDefs, body)) {
    body = TileAnimation(DerivedMountGraphic(g_bodyDefs->translate(static_cast<uint16_t>(body), 0)));
  } else if (!FindMountRecord(item->graphic)) {
    body = TileAnimation(item->graphic);
  }
  const AnimFrameHolder* f = FetchMountFrame(body, MountActionFor(body, riderAction), m.direction, frame);
  if (!f) return false;
  const bool mirrored = IsMirroredDirection(m.direction);
  box.left = x0 - (mirrored ? f->width - f->centreX : f->centreX);
  // Half the frame's width is added on the right, so a frame 60 pixels wide gives a box of 90.
  box.right = box.left + f->width + f->width / 2;
  box.top = y0 - f->centreY - f->height;
  box.bottom = y0 - f->centreY;
  const MountRecord* record = FindMountRecord(item->graphic);
  // A graphic without a row gets the first row's raise, which is 4.
  raise = record ? record->raise : kMountTable[0].raise;
  return true;
}

// Gives a figure with nothing to show a rectangle of no width or height at its anchor, in both
// stored copies, so no old extent is left behind.
void SetEmpty(ContainerItem& figure, int x, int y) {
  figure.screenRect = {x, y, x, y};
  figure.layoutRect = figure.screenRect;
}

// Starts from the body frame's box, adds room for the shadow, then grows over the mount and the
// worn layers, and stores the result last. The order matters because attached effects may still
// change the rectangle just before it is stored.
void ComputeFigureRect(Mobile& m, bool player) {
  m.overheadOffset = 0;
  const Placement at = player ? PlayerPlacement(m) : MobilePlacement(m);
  const int body = DrawnBody(m.graphic);
  if (body >= 1000) return SetEmpty(m, at.x0, at.y0);
  ResolvedAnimFrame resolved;
  const AnimFrameHolder* f = FetchFigureFrame(m, body, player, resolved);
  if (!f) return SetEmpty(m, at.x0, at.y0);
  const bool mirrored = IsMirroredDirection(m.direction);
  // The sizes are copied out here because the mount and equipment fetches below reuse the holder's
  // single slot, after which f no longer describes the body.
  const int w = f->width, h = f->height, cx = f->centreX, cy = f->centreY;
  // Dividing by the five facing groups recovers the action from the group index: 22 / 5 is action
  // 4.
  const int riderAction = resolved.groupIndex / 5, riderFrame = resolved.frame;
  Rect mountBox;
  int raise = 0;
  const bool hasMount = GetMountedOffset(m, riderAction, riderFrame, at.x0, at.y0, mountBox, raise);
  const int extra = player ? 0 : 1;
  Rect r;
  // A negative centreY means the frame reaches below the anchor. With y0 200, raise 4 and centreY
  // -10 the bottom is 206 for the player and 205 for another mobile, where extra takes one more
  // pixel.
  r.bottom = cy >= 0 ? at.y0 - raise : at.y0 - raise - cy - extra;
  r.top = r.bottom - h;
  r.left = at.x0 - (mirrored ? w - cx : cx) - extra;
  r.right = r.left + w;
  m.cellOffset = (r.right - at.x0 + 22) / 44 > 44 ? (r.right - at.x0 + 22) / 44 : 0;
  const bool hidden = (m.serverFlags & 0x80) != 0;
  // This must stay the same test as the one for the shadow in DrawFigure, or a shadow would be
  // drawn outside the rectangle.
  if (!IsShadowless(body) && (!player || (!hidden && !IsPlayerDead()))) {
    // The shadow needs space to the right in proportion to the figure: a frame 80 pixels high adds
    // 40.
    r.right += h / 2;
    if (!player) r.left -= 20;
  }
  if (hasMount) Grow(r, mountBox);
  if (g_mobileTypes.isHuman(body)) {
    const WornLayers worn = WornLayersOf(m.layers);
    for (int layer = 1; layer < kWholeLayerCount; ++layer) {
      if (layer == kBackpackLayer) continue;
      // Layers covered by others are left out for the player alone; for other mobiles they still
      // count, which can only make the rectangle larger.
      if (player && IsLayerHidden(layer, worn)) continue;
      const Item* item = player ? ValidItem(m.layers[layer]) : LayerItem(m, layer);
      if (!item) continue;
      int animation = SubstitutedAnimation(TileAnimation(item->graphic));
      if (!IsEquipmentAnimation(animation)) continue;
      animation = ConvertEquipAnim(body, animation);
      // DrawFigure swaps in the same animation 431 for this pair of items, so a change to the ids
      // or the condition has to be made in both places.
      if (!player && layer == 4 && animation >= 487 && animation <= 489) {
        const Item* legs = LayerItem(m, 3);
        if (legs && TileAnimation(legs->graphic) == 476) animation = 431;
      }
      const AnimFrameHolder* e = FetchEquipmentFrame(animation, resolved);
      if (e) Grow(r, FrameBox(*e, mirrored, at.x0, at.y0 - raise));
    }
  }
  // Called before the rectangle is stored, so that what it does to r is in both copies.
  m.overheadOffset = WidenForAttachedEffects(m, r);
  m.screenRect = r;
  m.layoutRect = r;
}

// Marked by the server (0xC4), chosen in the help-call list.
bool IsMarked(const Mobile& m) { return g_servicedConnection && g_servicedConnection->serials.count(m.serial); }
// The test for 0 keeps a mobile with serial 0 from matching an empty selection.
bool IsChosen(const Mobile& m) { return g_gmCallSelection != 0 && g_gmCallSelection == m.serial; }

// The override hue of a mobile (-1 for none).
int OverrideHue(const Mobile& m) {
  // Each later test overwrites the earlier ones, so the order of the lines is the priority:
  // notoriety, then the 0x80 flag, then the server's mark, then the choice in the call list.
  int hue = -1;
  const bool underMouse = g_hoveredWorldObject == &m || g_highlightedMobile == &m;
  const bool warMode = g_player && KZ_IS_VALID(g_player) && g_player->warMode;
  const bool hoveredByPlayer = g_player && KZ_IS_VALID(g_player) && g_player->hoveredSerial == m.serial;
  const bool combatant = g_combatant != 0 && g_combatant == m.serial;
  // Being under the mouse counts only while targeting or in war mode; the combatant and the mobile
  // whose serial the player holds as hovered get their notoriety hue in any case.
  if ((underMouse && (g_targeting || warMode)) || combatant || hoveredByPlayer) hue = GetNotorietyHue(m);
  if (m.serverFlags & 0x80) hue = kDeadHue;
  if (IsMarked(m)) hue = kMarkedHue;
  // Relies on the line before it: a marked mobile arrives here with 8 and becomes 368, any other
  // becomes 53.
  if (IsChosen(m)) hue = hue == kMarkedHue ? kChosenMarkedHue : kChosenHue;
  return hue;
}

struct FigureHues {
  // The final hue of the body frame, with override and grey already applied; the mount and the
  // equipment work out theirs from the other fields.
  int body = 0;
  int override = -1;  // notoriety, hidden or marked
  bool grey = false;  // the player or this mobile is dead
  bool singledOut = false;  // marked by the server or chosen in the help-call list
};

// The player gets no notoriety, marked or chosen hue, and grey stays false even when dead, so
// one's own figure changes colour only through the 0x80 flag.
FigureHues HuesOf(const Mobile& m, bool player) {
  FigureHues h;
  // Looked up under the mobile's own graphic, not the body that DrawnBody puts in its place.
  const int own = WithDefHue(m.hue, g_bodyDefs, m.graphic);
  const bool hidden = (m.serverFlags & 0x80) != 0;
  if (player) {
    h.body = hidden ? kDeadHue : own;
    h.override = hidden ? kDeadHue : -1;
    return h;
  }
  h.override = OverrideHue(m);
  h.grey = IsPlayerDead() || m.isDead();
  h.singledOut = IsMarked(m) || IsChosen(m);
  // Grey wins over the override for the body. A marked mobile seen by a dead player has a body in
  // 995, while its mount, through singledOut, still shows 8.
  h.body = h.grey ? kDeadHue : h.override >= 0 ? h.override : own;
  return h;
}

// Paints from back to front: the figure's shadow, the mount with its own shadow, the rider's body,
// then the worn layers in the order for the facing. Moving a step changes what covers what.
void DrawFigure(Mobile& m, const Rect& givenClip, bool player) {
  const int body = DrawnBody(m.graphic);
  if (m.graphic >= 1000) return;
  const Placement at = player ? PlayerPlacement(m) : MobilePlacement(m);
  const MountView mount = ViewMount(m);
  Rect clip = givenClip;
  // Creatures, and riders of creatures, are cut off at their base line unless drawing goes through
  // an anchor. The clip is in window pixels and baseLine in world pixels, hence the view offset.
  if (!g_drawingThroughAnchor &&
      (g_mobileTypes.isCreature(m.graphic) || (mount.item && g_mobileTypes.isCreature(GetMountBody(mount.item->graphic)))))
    clip.bottom = std::min(clip.bottom, m.baseLine - g_viewOffset.y);
  if (clip.top >= clip.bottom) return;
  const FigureHues hues = HuesOf(m, player);
  const bool mirrored = IsMirroredDirection(m.direction);
  const bool hidden = (m.serverFlags & 0x80) != 0;

  ResolvedAnimFrame resolved;
  // Passing true makes this the call that stores the settled action on the mobile. The earlier
  // returns leave the action as it was.
  const AnimFrameHolder* fetched = FetchFigureFrame(m, body, player, resolved, true);
  if (!fetched) return;
  // The holder has one slot: the body's frame is kept while the mount and the equipment are fetched.
  const AnimFrameHolder bodyFrame = *fetched;
  const AnimFrameHolder* f = &bodyFrame;
  const bool shadow = !IsShadowless(body) && (!player || (!hidden && !IsPlayerDead()));
  if (shadow) DrawAnimFrameShadow(mirrored, at.x0, at.y0, clip, *f);

  int raise = 0;
  const int riderAction = resolved.groupIndex / 5;
  if (mount.item) {
    // Set before the action is checked, so the rider is raised even when the mount itself is not
    // drawn.
    raise = mount.raise;
    // A mount outside the table simply plays the rider's own action number.
    const int mountAction = mount.inTable ? MountActionFor(mount.body, riderAction) : riderAction;
    // MountActionFor caps what it cannot map at 13, so 13 stands for no matching action and the
    // mount is left out. A rider action of 20 on a table mount ends here.
    if (mountAction != 13) {
      // Marked and chosen mobiles are excepted from the grey, so their mounts keep the override
      // hue even when one side is dead. An override also outranks the mount's own colour.
      int mountHue;
      if (player) mountHue = hidden ? kDeadHue : mount.hue;
      else if (hues.grey && !hues.singledOut) mountHue = kDeadHue;
      else if (hues.override >= 0) mountHue = hues.override;
      else mountHue = hidden ? kDeadHue : mount.hue;
      if (const AnimFrameHolder* mf = FetchMountFrame(mount.body, mountAction, m.direction, resolved.frame)) {
        DrawAnimFrameShadow(mirrored, at.x0, at.y0, clip, *mf);
        DrawAnimFrame(mirrored, static_cast<uint32_t>(mountHue), at.x0, at.y0, clip, *mf);
      }
    }
  }
  // Drawn after the mount so that the rider covers it, and lifted by the raise, as the equipment
  // below is.
  DrawAnimFrame(mirrored, static_cast<uint32_t>(hues.body), at.x0, at.y0 - raise, clip, *f);

  if (!g_mobileTypes.isHuman(body)) return;
  const Item* cloak22 = player ? ValidItem(m.layers[22]) : LayerItem(m, 22);
  // Either condition reduces the figure to its layer 22, and the loop skips the rest.
  const bool only22 = (cloak22 && cloak22->graphic == 8270) || m.isDead();
  const int order = LayerOrderOf(m.layers);
  const int facing = m.direction & 7;
  // The items are gathered through LayerItem so that the hiding rules of a dying mobile see what
  // is drawn from its corpse, not its own emptied layers.
  const Item* shown[kMobileLayerCount] = {};
  for (int layer = 0; layer < kMobileLayerCount; ++layer) shown[layer] = player ? ValidItem(m.layers[layer]) : LayerItem(m, layer);
  const WornLayers worn = WornLayersOf(shown);
  // Starts at 1 because position 0 stands for the mount layer, which has been drawn above.
  for (int position = 1; position < kWholeLayerCount; ++position) {
    const int layer = LayerAtPosition(order, facing, position);
    if (layer == kBackpackLayer || (only22 && layer != 22) || IsLayerHidden(layer, worn)) continue;
    const Item* item = player ? ValidItem(m.layers[layer]) : LayerItem(m, layer);
    if (!item) continue;
    const int tileAnimation = TileAnimation(item->graphic);
    // The colour is looked up under the tile's animation, before the next line substitutes another
    // id for it.
    int itemHue = WithDefHue(item->hue, g_bodyDefs, tileAnimation);
    int animation = SubstitutedAnimation(tileAnimation);
    if (!IsEquipmentAnimation(animation)) continue;
    if (!player && layer == 4 && animation >= 487 && animation <= 489) {
      const Item* legs = LayerItem(m, 3);
      if (legs && TileAnimation(legs->graphic) == 476) {
        animation = 431;
        // The swapped picture has a fixed colour of its own, used only when the item and the table
        // gave none.
        if (itemHue == 0) itemHue = 1175;
      }
    }
    // Comes after the swap above, whose ids 487 to 489 are those from before the conversion for
    // this body.
    animation = ConvertEquipAnim(body, animation);
    const AnimFrameHolder* e = FetchEquipmentFrame(animation, resolved);
    if (!e) continue;
    const bool partial = (GetItemTileFlags(item->graphic) & kTilePartialHue) != 0;
    // The partial bit goes only with the item's own hue: hue 33 on a partially hued item becomes
    // 0x8021. Grey and override hues are passed without it and so colour the whole item.
    int hue;
    if (player) hue = hidden ? kDeadHue : itemHue | (partial ? 0x8000 : 0);
    else if (hues.grey) hue = kDeadHue;
    else if (hues.override >= 0) hue = hues.override;
    else hue = itemHue | (partial ? 0x8000 : 0);
    DrawAnimFrame(mirrored, static_cast<uint32_t>(hue), at.x0, at.y0 - raise, clip, *e);
  }
}

// A single hit on the body or any worn layer settles the answer, so the drawing order does not
// matter and order 1 serves for all.
bool HitFigure(Mobile& m, int px, int py, bool player) {
  if (m.graphic >= 1000) return false;
  const Placement at = player ? PlayerPlacement(m) : MobilePlacement(m);
  const bool mirrored = IsMirroredDirection(m.direction);
  ResolvedAnimFrame resolved;
  const AnimFrameHolder* f = FetchFigureFrame(m, m.graphic, player, resolved);
  // The body frame is tested before any equipment is fetched, as those fetches reuse its slot.
  if (f && HitTestAnimFrame(px, py, mirrored, at.x0, at.y0, *f)) return true;
  if (!g_mobileTypes.isHuman(m.graphic)) return false;
  const int facing = m.direction & 7;
  const WornLayers worn = WornLayersOf(m.layers);
  for (int position = 0; position < kWholeLayerCount; ++position) {
    const int layer = LayerAtPosition(1, facing, position);
    if (layer == kBackpackLayer || IsLayerHidden(layer, worn)) continue;
    const Item* item = ValidItem(m.layers[layer]);
    if (!item) continue;
    int animation;
    if (layer == kMountLayer) {
      const int identity = GetMountBody(item->graphic);
      animation = ListedIn(g_bodyDefs, identity)
                      ? TileAnimation(DerivedMountGraphic(g_bodyDefs->translate(static_cast<uint16_t>(identity), 0)))
                      : TileAnimation(item->graphic);
    } else {
      animation = SubstitutedAnimation(TileAnimation(item->graphic));
    }
    if (!IsEquipmentAnimation(animation)) continue;
    const AnimFrameHolder* e = FetchEquipmentFrame(animation, resolved);
    if (e && HitTestAnimFrame(px, py, mirrored, at.x0, at.y0, *e)) return true;
  }
  return false;
}

// The order of a seated figure's layers: order 2 for some cloaks and robes, order 3 for the robes of
// layer 13 where the server allows them; the player never uses order 1.
int SeatedLayerOrder(const Mobile& m, bool player) {
  const Item* cloak = ValidItem(m.layers[19]);
  const Item* robe = ValidItem(m.layers[13]);
  // Tested before the player's case, so the player can get order 3 as well as 2.
  if (LayerOrderOf(m.layers) == 3) return 3;
  if (player) return 2;
  if ((cloak && TileAnimation(cloak->graphic) == 528) || (robe && TileAnimation(robe->graphic) == 538)) return 2;
  return 1;
}

// The hue of every frame of a seated figure, or -1 for each frame's own; false when not drawn.
bool SeatedOverrideHue(const Mobile& m, bool player, int& hue) {
  const bool hidden = (m.serverFlags & 0x80) != 0;
  hue = -1;
  if (player) {
    if (hidden) hue = kDeadHue;
    return true;
  }
  if (hidden) {
    // Returning false here makes a hidden sitter both undrawn and impossible to pick, since both
    // go through ComposeSeated.
    if (!g_player || !KZ_IS_VALID(g_player) || g_player->graphic != kGhostBody) return false;
    hue = kDeadHue;
    return true;
  }
  // The 0x80 case has already returned, so only notoriety, marked and chosen hues can come from
  // this call.
  hue = OverrideHue(m);
  // Every frame is grey when the player is dead and the sitter is not, or the reverse.
  if (IsPlayerDead() != m.isDead()) hue = kDeadHue;
  return true;
}

// Serves bodies and equipment ids alike; both are turned into a seated pose by the same remapping.
const AnimFrameHolder* FetchSeatedFrame(int body, int facing) {
  const SeatedPose pose = RemapAnimBody(body, facing);
  return FetchAnimRecordFrame(pose.fileKind, pose.animIndex, pose.frame, nullptr);
}

// Composes a seated figure into the composite at its place; false when its body frame is missing or
// it is not drawn. The seat was found by UsesMobileComposite.
bool ComposeSeated(Mobile& m, bool player) {
  MobileComposite& c = g_mobileComposite;
  int override = -1;
  if (!SeatedOverrideHue(m, player, override)) return false;
  // Reads the seat kept in the composite, so UsesMobileComposite must have been called for this
  // same mobile just before.
  c.facing = NearestAnimDirection(m.direction & 7);
  c.mirrored = IsMirroredDirection(c.facing);
  const Placement at = player ? PlayerPlacement(m) : MobilePlacement(m);
  // Puts the anchor at column 32 and row 80 of the buffer. With x0 500 and a view offset of 100,
  // left is 500 - 100 - 32 = 368.
  c.left = at.x0 - g_viewOffset.x - MobileComposite::kAnchorColumn;
  c.top = at.y0 - g_viewOffset.y - MobileComposite::kAnchorRow;
  // The buffer is shared by all sitters and would otherwise still hold the previous one.
  c.clear();
  const AnimFrameHolder* body = FetchSeatedFrame(m.graphic, c.facing);
  if (!body) return false;
  const int own = WithDefHue(m.hue, g_bodyDefs, m.graphic);
  c.addFrame(static_cast<uint32_t>(override >= 0 ? override : own), *body);
  if (!g_mobileTypes.isHuman(DrawnBody(m.graphic))) return true;
  const Item* cloak22 = ValidItem(m.layers[22]);
  // Unlike in the standing figure, this graphic removes only the hair; the other layers stay.
  const bool noHair = cloak22 && cloak22->graphic == 8270;
  const int order = SeatedLayerOrder(m, player);
  const WornLayers worn = WornLayersOf(m.layers);
  for (int position = 1; position < kWholeLayerCount; ++position) {
    const int layer = LayerAtPosition(order, c.facing, position);
    if (layer == kBackpackLayer || IsLayerHidden(layer, worn)) continue;
    const Item* item = ValidItem(m.layers[layer]);
    if (!item || (noHair && IsHairGraphic(item->graphic))) continue;
    const int animation = TileAnimation(item->graphic);
    if (!IsEquipmentAnimation(animation)) continue;
    // SubstitutedAnimation is not called here because RemapAnimBody takes ids through the
    // substitution table itself.
    const AnimFrameHolder* e = FetchSeatedFrame(ConvertEquipAnim(DrawnBody(m.graphic), animation), c.facing);
    if (!e) continue;
    int hue = override;
    if (hue < 0) {
      const bool partial = (GetItemTileFlags(item->graphic) & kTilePartialHue) != 0;
      hue = WithDefHue(item->hue, g_bodyDefs, animation) | (partial ? 0x8000 : 0);
    }
    c.addFrame(static_cast<uint32_t>(hue), *e);
  }
  return true;
}

// A seated figure's rectangle: its seated frames, with room for the bend and the seat's drop.
void ComputeSeatedRect(Mobile& m, bool player) {
  m.overheadOffset = 0;
  const Placement at = player ? PlayerPlacement(m) : MobilePlacement(m);
  const bool hidden = (m.serverFlags & 0x80) != 0;
  // Repeats the rule of SeatedOverrideHue, so a sitter that will not be drawn takes up no area
  // either. The two have to change together.
  if (!player && hidden && (!g_player || !KZ_IS_VALID(g_player) || g_player->graphic != kGhostBody))
    return SetEmpty(m, at.x0, at.y0);
  const int facing = NearestAnimDirection(m.direction & 7);
  const bool mirrored = IsMirroredDirection(facing);
  const AnimFrameHolder* f = FetchSeatedFrame(m.graphic, facing);
  if (!f) return SetEmpty(m, at.x0, at.y0);
  // Measured at once, before the equipment fetches reuse the frame's slot.
  Rect r = FrameBox(*f, mirrored, at.x0, at.y0);
  const WornLayers worn = WornLayersOf(m.layers);
  for (int layer = 1; layer <= kMountLayer; ++layer) {
    if (layer == kBackpackLayer || (player && IsLayerHidden(layer, worn))) continue;
    const Item* item = ValidItem(m.layers[layer]);
    if (!item) continue;
    const int animation = TileAnimation(item->graphic);
    if (!IsEquipmentAnimation(animation)) continue;
    if (const AnimFrameHolder* e = FetchSeatedFrame(ConvertEquipAnim(DrawnBody(m.graphic), animation), facing))
      Grow(r, FrameBox(*e, mirrored, at.x0, at.y0));
  }
  r.left -= 16;
  r.top -= 16;
  r.right += 16;
  r.bottom += 32;
  m.overheadOffset = WidenForAttachedEffects(m, r);
  m.screenRect = r;
  m.layoutRect = r;
}

void DrawSeated(Mobile& m, const Rect& clip, bool player) {
  if (!ComposeSeated(m, player)) return;
  // The clip is a field of the composite that outlives the call, so it has to be set for each
  // sitter before draw.
  g_mobileComposite.clip = clip;
  g_mobileComposite.draw(m);
}

// Composes the figure again on every test, because the shared buffer may hold another sitter by
// now. The view offset turns the world position into the window position pixelAt expects.
bool HitSeated(Mobile& m, int worldX, int worldY, bool player) {
  return ComposeSeated(m, player) &&
         g_mobileComposite.pixelAt(worldX - g_viewOffset.x, worldY - g_viewOffset.y) != 0;
}

// The corpse's anchor: x0 and its base line.
Placement CorpsePlacement(Corpse& c) {
  c.baseLine = c.rowKey * 22 - c.z * 4 + 20;
  return {c.columnKey * 22 + 1, c.baseLine};
}

// A serial of 0 marks an empty layer. Others may name an object that is not there or is not an
// item, and both give null.
const Item* CorpseLayerItem(const Corpse& c, int layer) {
  if (layer >= kCorpseLayerCount || c.layerSerials[layer] == 0) return nullptr;
  WorldObject* held = FindObjectBySerial(c.layerSerials[layer]);
  return held && held->isItem() ? static_cast<const Item*>(held) : nullptr;
}

// An equipment id as a corpse shows it: through "body.def" when "corpse.def" lists it.
int CorpseEquipmentAnimation(int animation, int& hue) {
  if (g_bodyDefs && g_bodyDefs->size() && ListedIn(g_corpseDefs, animation)) {
    // The colour has to be taken before the id is translated, since "corpse.def" lists the
    // original one. An item with its own hue keeps it.
    if (hue == 0) hue = WithDefHue(0, g_corpseDefs, animation);
    animation = g_bodyDefs->translate(static_cast<uint16_t>(animation), 0);
  }
  return animation;
}

}  // namespace

// Null is an ordinary answer that callers use to tell table mounts from those described by tile
// data.
const MountRecord* FindMountRecord(int graphic) {
  for (const MountRecord& r : kMountTable)
    if (r.graphic == graphic) return &r;
  return nullptr;
}

// Every body without its own case maps to 16031, so the result is always a usable graphic.
int DerivedMountGraphic(int body) {
  switch (body) {
    case 204: return 16034;
    case 210: return 16035;
    case 218: return 16036;
    case 219: return 16037;
    case 220: return 16038;
    case 226: return 16032;
    case 228: return 16033;
    default: return 16031;
  }
}

// Animals have fewer actions than riders, so several rider actions share one: 5, 6 and 25 all play
// 2, and 27 plays 5, or 2 with flag 4000. Everything else passes through with a cap of 13, so 30
// becomes 13, which DrawFigure does not draw.
int MountActionFor(int mountBody, int a) {
  if (g_mobileTypes.isAnimal(mountBody)) {
    switch (a) {
      case 5:
      case 6:
      case 25: return 2;
      case 23: return 0;
      case 24: return 1;
      case 26:
      case 27:
      case 28:
      case 29: return g_mobileTypes.hasFlag4000(mountBody) ? 2 : 5;
      default: break;
    }
  }
  return std::min(a, 13);
}

// Out-of-range orders and positions are clamped instead of rejected, and position 0 or less means
// the mount layer. Order 2, facing 3, position 1 reads row 2 of the second table and gives layer
// 20.
int LayerAtPosition(int order, int facing, int position) {
  if (position <= 0) return kMountLayer;
  return kLayerOrders[std::clamp(order, 1, 3) - 1][FacingRow(facing)][std::min(position, 24) - 1];
}

// For wearable items the quality field of the tile data holds the layer they are worn on.
bool IsHairGraphic(int graphic) {
  const int layer = GetItemTileData(graphic).quality;
  return layer == 11 || layer == 16;
}

// The test must come first: besides choosing the path, it stores the seat that the composite's
// layout reads.
void Mobile::computeScreenRect() {
  if (UsesMobileComposite(*this)) return computeCompositeRect();
  ComputeFigureRect(*this, false);
}
// Differs from the base version only in taking position and frame from the player's own step
// state.
void PlayerMobile::computeScreenRect() {
  if (UsesMobileComposite(*this)) return computeCompositeRect();
  ComputeFigureRect(*this, true);
}
void Mobile::computeCompositeRect() { ComputeSeatedRect(*this, isPlayer()); }

void Mobile::draw(const Rect& clip) {
  // This return also skips the attached effects, which otherwise follow the figure on both paths.
  if (!KZ_IS_VALID(this) || graphic >= 1000) return;
  if (UsesMobileComposite(*this)) return drawComposite(clip);
  DrawFigure(*this, clip, false);
  // Drawn last so that the effects lie over the figure.
  DrawAttachedEffects(*this, clip);
}
void PlayerMobile::draw(const Rect& clip) {
  if (UsesMobileComposite(*this)) return drawComposite(clip);
  DrawFigure(*this, clip, true);
  DrawAttachedEffects(*this, clip);
}
void Mobile::drawComposite(const Rect& clip) {
  DrawSeated(*this, clip, isPlayer());
  DrawAttachedEffects(*this, clip);
}

bool Mobile::hitTest(int worldX, int worldY) {
  if (UsesMobileComposite(*this)) return HitSeated(*this, worldX, worldY, false);
  return HitFigure(*this, worldX, worldY, false);
}
bool PlayerMobile::hitTest(int worldX, int worldY) {
  if (UsesMobileComposite(*this)) return HitSeated(*this, worldX, worldY, true);
  return HitFigure(*this, worldX, worldY, true);
}

// A corpse keeps the body it shows in its amount field; from 1000 up it gets an empty rectangle.
void Corpse::computeScreenRect() {
  const Placement at = CorpsePlacement(*this);
  if (amount >= 1000) return SetEmpty(*this, at.x0, at.y0);
  const ResolvedAnimFrame lying = GetCorpseAnimFrame(amount, direction);
  const AnimFrameHolder* f = FetchAnimRecordFrame(lying.fileKind, lying.animIndex, lying.frame, nullptr);
  if (!f) return SetEmpty(*this, at.x0, at.y0);
  const bool mirrored = IsMirroredDirection(direction);
  Rect r;
  r.left = at.x0 - (mirrored ? f->width - f->centreX : f->centreX);
  r.right = r.left + f->width;
  // The top follows the frame, while the bottom below reaches at least to the anchor. With y0 200,
  // height 30 and centreY 5 the box runs from 165 to 200; with centreY -10 it runs from 180 to
  // 210.
  r.top = at.y0 - f->centreY - f->height;
  r.bottom = f->centreY >= 0 ? at.y0 : at.y0 - f->centreY;
  cellOffset = (r.right - at.x0 + 22) / 44 > 44 ? (r.right - at.x0 + 22) / 44 : 0;
  if (g_mobileTypes.isHuman(amount)) {
    for (int layer = 0; layer < kWholeLayerCount; ++layer) {
      if (layer == kBackpackLayer) continue;
      const Item* item = CorpseLayerItem(*this, layer);
      if (!item) continue;
      const int animation = TileAnimation(item->graphic);
      if (!IsEquipmentAnimation(animation)) continue;
      // Each worn piece resolves its own lying frame from its animation and the corpse's
      // direction, rather than reusing the body's group and frame.
      const ResolvedAnimFrame e = GetCorpseAnimFrame(animation, direction);
      if (const AnimFrameHolder* ef = FetchAnimRecordFrame(e.fileKind, e.animIndex, e.frame, nullptr))
        Grow(r, FrameBox(*ef, mirrored, at.x0, at.y0));
    }
  }
  screenRect = r;
  layoutRect = r;
}

void Corpse::draw(const Rect& givenClip) {
  if (amount >= 1000 || !KZ_IS_VALID(this)) return;
  // Done before the check for a dying mobile, so baseLine is brought up to date even when nothing
  // is drawn.
  const Placement at = CorpsePlacement(*this);
  // While its mobile's death plays, the mobile is drawn falling and the corpse waits.
  if (IsInDyingMobileTable(serial, 0)) return;
  // Later lines overwrite this one: the 0x80 flag and a dead player both turn the corpse to the
  // dead hue.
  int hue = WithDefHue(this->hue, g_corpseDefs, amount);
  if (serverFlags & 0x80) hue = kDeadHue;
  const bool playerDead = IsPlayerDead();
  if (playerDead) hue = kDeadHue;
  Rect clip = givenClip;
  // Every corpse is cut at its base line, not just creatures as in DrawFigure, unless drawing goes
  // through an anchor.
  if (!g_drawingThroughAnchor) clip.bottom = std::min(clip.bottom, baseLine - g_viewOffset.y);
  if (clip.top >= clip.bottom) return;
  const bool mirrored = IsMirroredDirection(direction);
  const ResolvedAnimFrame lying = GetCorpseAnimFrame(amount, direction);
  const AnimFrameHolder* f = FetchAnimRecordFrame(lying.fileKind, lying.animIndex, lying.frame, nullptr);
  if (!f) {
    // The frame could not be fetched, so the stored rectangle is emptied to match what is on
    // screen.
    SetEmpty(*this, at.x0, at.y0);
    return;
  }
  DrawAnimFrame(mirrored, static_cast<uint32_t>(hue), at.x0, at.y0, clip, *f);
  if (!g_mobileTypes.isHuman(amount)) return;
  const int order = LayerOrderFor(CorpseLayerItem(*this, 13));
  for (int position = 1; position < kWholeLayerCount; ++position) {
    const int layer = LayerAtPosition(order, direction, position);
    if (layer == kBackpackLayer) continue;
    const Item* item = CorpseLayerItem(*this, layer);
    if (!item) continue;
    // A changeable copy, because the next call may fill in a colour from "corpse.def" when the
    // item has none.
    int itemHue = item->hue;
    const int animation = CorpseEquipmentAnimation(TileAnimation(item->graphic), itemHue);
    if (!IsEquipmentAnimation(animation)) continue;
    const ResolvedAnimFrame e = GetCorpseAnimFrame(animation, direction);
    const AnimFrameHolder* ef = FetchAnimRecordFrame(e.fileKind, e.animIndex, e.frame, nullptr);
    if (!ef) continue;
    const bool partial = (GetItemTileFlags(item->graphic) & kTilePartialHue) != 0;
    const int drawn = playerDead ? kDeadHue : itemHue | (partial ? 0x8000 : 0);
    DrawAnimFrame(mirrored, static_cast<uint32_t>(drawn), at.x0, at.y0, clip, *ef);
  }
}

// Tests the body's frame alone, so a point that falls only on a worn piece does not hit the
// corpse.
bool Corpse::hitTest(int worldX, int worldY) {
  if (amount >= 1000) return false;
  const Placement at = CorpsePlacement(*this);
  const ResolvedAnimFrame lying = GetCorpseAnimFrame(amount, direction);
  const AnimFrameHolder* f = FetchAnimRecordFrame(lying.fileKind, lying.animIndex, lying.frame, nullptr);
  return f && HitTestAnimFrame(worldX, worldY, IsMirroredDirection(direction), at.x0, at.y0, *f);
}
