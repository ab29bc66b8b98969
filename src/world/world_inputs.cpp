/*
 * Copies the world model's globals into plain values for the drawing, so that callers hold no
 * pointers into the model. DescribeLightSource does the main work: it finds where a light stands,
 * refuses one that is not placed or is hidden, and has the neighbouring cell tested for cover.
 * Listing the lights and redrawing a single one both go through it, so they agree on which lights
 * show.
 */
#include "world/world_inputs.h"

#include "world/movement.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_hooks.h"
#include "world/world_objects.h"

ViewPlayer GetViewPlayer() {
  ViewPlayer view;
  if (g_player == nullptr) return view;
  view.exists = true;
  view.dead = g_player->isDead();
  view.z = g_player->z;
  return view;
}

LightLevels GetLightLevels() { return {g_globalLightLevel, g_personalLightLevel}; }

bool IsLightCover(int32_t sourceZ, const LightCoverCandidate& object) {
  // Widened to 64 bits so that adding 4 cannot overflow. With a source at z 10, an object at 14
  // does not shade it and one at 15 may.
  if (int64_t{object.z} <= int64_t{sourceZ} + 4) return false;
  if (object.isMobile || object.isGumpAnchor || object.isHidden) return false;
  // What is neither a ceiling nor a roof piece over the player does not shade lights either.
  return object.isLand || (object.tileFlags & kTileNoCeiling) == 0;
}

namespace {

// Something more than 4 above the source in the cell one step south-east shades its light.
bool IsCovered(const WorldObject& placed) {
  // The grid index wraps at 64, so a step past the last column or row still gives a valid list
  // head.
  for (const WorldObject* o = g_worldGrid.head(placed.x + 1, placed.y + 1); o != nullptr; o = o->cellNext) {
    LightCoverCandidate candidate;
    candidate.z = o->z;
    candidate.isLand = o->isLand();
    candidate.isMobile = o->isMobile();
    candidate.isGumpAnchor = o->isGumpAnchor();
    candidate.isHidden = o->isHidden();
    candidate.tileFlags = o->getTileFlags();
    if (IsLightCover(placed.z, candidate)) return true;
  }
  return false;
}

}  // namespace

bool DescribeLightSource(const StaticItem& source, LightSourceView& view) {
  const StaticItem* s = &source;
  const int tile = s->graphic + s->increment;
  const ItemTileData& data = GetItemTileData(tile);
  // A held light shines from its holder, with the light word of its tile.
  const StaticItem* placed = s;
  int32_t lightWord = s->getLightId();
  if (s->isDynamic()) {
    const Item* holder = const_cast<Item*>(static_cast<const Item*>(s))->outermostParent();
    if (holder != s) {
      placed = holder;
      lightWord = data.light;
    }
  }
  // Tested on the holder for a held light, since the item itself is in no cell; on false the
  // caller's view is left untouched.
  if (!placed->inCell || placed->isHidden()) return false;
  view = LightSourceView{};
  view.graphic = s->graphic;
  view.lightWord = lightWord;
  view.tileFlags = data.flags;
  view.quality = data.quality;
  view.covered = IsCovered(*placed);
  view.z = placed->z;
  view.columnKey = placed->columnKey;
  view.rowKey = placed->rowKey;
  view.x = placed->x;
  view.y = placed->y;
  // The player is also a mobile, so this test must come first.
  if (placed->isPlayer()) {
    view.kind = LightAnchorKind::Player;
    view.stepX = g_stepOffset.x;
    view.stepY = g_stepOffset.y;
  } else if (placed->isMobile()) {
    view.kind = LightAnchorKind::Mobile;
    view.stepX = static_cast<const Mobile*>(placed)->pixelOffsetX;
    view.stepY = static_cast<const Mobile*>(placed)->pixelOffsetY;
  }
  return true;
}

void CollectLightSources(std::vector<LightSourceView>& out) {
  out.clear();
  for (StaticItem* s = g_lightSourceList.head; s != nullptr; s = s->lightNext) {
    LightSourceView view;
    if (DescribeLightSource(*s, view)) out.push_back(view);
  }
}

void InvalidateLightSourceBox(const StaticItem& source) {
  LightSourceView view;
  // The source must still be in its cell here, so leaveWorld calls this before removeFromCell.
  if (g_worldHooks.invalidateLightBox && DescribeLightSource(source, view)) g_worldHooks.invalidateLightBox(view);
}
