// Drawing statics and items: where an item's art lies on the screen and through which span its
// pixels land (hue, translucency, censoring), piles drawn twice, and the art faded through the
// circle of transparency.
#include "world/item_drawing.h"

#include "graphics/art_cache.h"
#include "graphics/land_tiles.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "settings/options.h"
#include "world/house_designer.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/transparency_circle.h"
#include "world/world_inputs.h"
#include "world/world_objects.h"

WorldObject* g_hoveredWorldObject = nullptr;
WorldObject* g_highlightedMobile = nullptr;

namespace {

// Substituted in ItemArtGraphic, so it changes the picture only; the item's own graphic still
// drives its tile flags and hue.
constexpr uint32_t kFleshArt = 8487;
constexpr uint16_t kGreyHue = 995;
constexpr int32_t kHoverHueIndex = 53;
// Used both to grow the screen rect and to place the second copy; the two uses must agree or the
// copy falls outside the rect.
constexpr int kPileOffset = 5;

const uint16_t* StaticArt(uint32_t graphic) { return GetArtImage(kStaticArtBase + graphic); }

// Shared edges count as inside, because right and bottom are exclusive and a rect that just
// touches the clip writes nothing beyond it.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// A hover matches either by object pointer or, for dynamic items, by serial. Serial 0 is ruled out
// first, otherwise an item without one would match a player whose hoveredSerial is 0.
bool IsHovered(const StaticItem& item) {
  if (g_hoveredWorldObject == &item) return true;
  if (!item.isDynamic() || g_player == nullptr || item.serial == 0) return false;
  return item.serial == g_player->hoveredSerial;
}

}  // namespace

int32_t ItemArtGraphic(const StaticItem& item) {
  if (item.displayGraphic > 0x4000) return -1;
  // The flesh test comes before the icon lookup, so a censored item shows the same art whatever
  // its amount or increment.
  if (g_optCensorFlesh && item.isFleshGraphic()) return kFleshArt;
  const int icon = item.getIconArt();
  // getIconArt counts from the start of all art; the base is taken off here and StaticArt adds it
  // back. A negative icon must be caught before that subtraction.
  return icon < 0 ? -1 : icon - static_cast<int32_t>(kStaticArtBase);
}

const uint16_t* ItemArt(const StaticItem& item) {
  const int32_t graphic = ItemArtGraphic(item);
  return graphic < 0 ? nullptr : StaticArt(static_cast<uint32_t>(graphic));
}

// The rect is in world pixels, and draw subtracts g_viewOffset later. Art hangs from its bottom
// edge and is centred on the column: 44 by 60 art at columnKey 10, rowKey 10, z 5 gives bottom 220
// - 20 + 43 = 243 and left 220 - 22 = 198, so {198, 183, 242, 243}.
void StaticItem::computeScreenRect() {
  const uint16_t* art = ItemArt(*this);
  if (art == nullptr) {
    const int32_t top = rowKey * 22 - z * 4, left = columnKey * 22;
    screenRect = {left, top, left + 44, top + 44};
    return;
  }
  int32_t w = RleArtWidth(art), h = RleArtHeight(art);
  // Growing the size before the position is worked out centres the pair as a whole and keeps the
  // lower copy's bottom on the usual line.
  if (showsAsPile()) {
    w += kPileOffset;
    h += kPileOffset;
  }
  const int32_t bottom = rowKey * 22 - z * 4 + 43;
  const int32_t left = columnKey * 22 - (w >> 1);
  screenRect = {left, bottom - h, left + w, bottom};
}

// Settles the hue first, then the span flags, then the blit path. It relies on computeScreenRect
// having run for the item's current position, height and art.
void StaticItem::draw(const Rect& clip) {
  const int designerHue = HouseDesigner::getHueOverride(this);
  const bool designerHued = designerHue >= 0;
  uint32_t hue = designerHued ? static_cast<uint32_t>(designerHue) : NormalizeHue(displayHue);
  if (IsNoDrawGraphic(graphic)) return;
  const bool dead = IsPlayerDead();
  // isDynamic must be tested before the cast, since only dynamic items are Item objects with
  // serverFlags.
  const bool grey = (isDynamic() && (static_cast<const Item*>(this)->serverFlags & 0x80)) || dead;
  const int tile = graphic + increment;
  const uint32_t tileFlags = GetItemTileFlags(tile);
  if (tileFlags & kTileNeverShown) return;
  const int x = screenRect.left - g_viewOffset.x, y = screenRect.top - g_viewOffset.y;
  const uint16_t* art = ItemArt(*this);
  if (art == nullptr) {
    if (grey) {
      BlitLandTileHued(0, x, y, clip);
    } else {
      BlitLandTile(0, x, y, clip);
    }
    return;
  }
  if (hue > 60000) return;
  if (g_optColorOutOfRange && !inUpdateRange()) {
    hue = kGreyHue;
  } else if (grey) {
    hue = kGreyHue;
  }
  const bool hovered = IsHovered(*this);
  // Hue numbers start at 1 and table indices at 0, so 995 becomes 994. Hue 0 becomes -1, but then
  // flag 2 is not set here; the hover constant is already an index.
  g_currentHue = hovered ? kHoverHueIndex : static_cast<int32_t>(hue & 0x3FFF) - 1;

  // Grey and designer-hued items drop the flags taken from their tile, so the hue alone shapes how
  // they look.
  uint32_t flags = (grey || designerHued) ? 0 : (tileFlags & 0x60008);
  if (hue != 0 || hovered) flags |= 2;
  // Blood flags replace what was gathered so far, the hover bit included. Grey items never get
  // here because their hue is no longer 0.
  if (hue == 0 && isBloodGraphic()) {
    if (g_optOmitBlood) {
      flags = 0x20;
    } else if (g_optCensorBlood) {
      flags = 0x10;
    }
  }
  // Added last so that the blood replacement above cannot discard them.
  flags |= extraDrawFlags;
  const SpanFunc span = SelectItemSpan(flags);
  if (span == nullptr) return;

  const bool pile = showsAsPile();
  if (!HouseDesigner::isActive() && g_useCircleTrans && span != FaintSpan) {
    CircleTestObject test;
    test.dynamic = isDynamic();
    test.graphic = graphic;
    test.z = z;
    test.height = getHeight();
    test.screenRect = screenRect;
    if (IsInTransparencyCircle(test)) {
      DrawArtThroughTransparencyCircle(span, art, clip, x, y);
      if (pile) DrawArtThroughTransparencyCircle(span, art, clip, x + kPileOffset, y + kPileOffset);
      return;
    }
  }
  const Rect onScreen{x, y, screenRect.right - g_viewOffset.x, screenRect.bottom - g_viewOffset.y};
  // The unclipped blit does no bounds work of its own here, so it is kept for single images lying
  // wholly within the clip.
  if (pile || !Inside(onScreen, clip)) {
    BlitRleImageClipped(span, art, clip, x, y);
    if (pile) BlitRleImageClipped(span, art, clip, x + kPileOffset, y + kPileOffset);
  } else {
    BlitRleImage(span, art, x, y);
  }
}

// StaticItem::draw reads its flags from the shared tile table, so the entry is swapped for the
// length of the call and then put back. Without the restore, every other item of that tile would
// change too. The early returns inside the base draw still come back through the restore.
void PreviewStaticItem::draw(const Rect& clip) {
  const int tile = graphic + increment;
  const uint32_t saved = GetItemTileFlags(tile);
  SetItemTileFlags(tile, translucent ? (saved | 0x8) : 0);
  StaticItem::draw(clip);
  SetItemTileFlags(tile, saved);
}

// The anchor is the centre of the world-pixel rect, with the view offset not yet taken off.
void Item::getOverheadAnchor(int& screenX, int& screenY) const {
  // Halves rounded toward minus infinity.
  auto half = [](int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  screenX = screenRect.left + half(screenRect.right - screenRect.left);
  screenY = screenRect.top + half(screenRect.bottom - screenRect.top);
}
