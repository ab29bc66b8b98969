/*
 * Draws effect art either as world objects filed in grid cells or as pictures attached to a
 * mobile. For a world object, placeAtExactPosition files it, computeScreenRect derives its
 * rectangle with the view offset added, and draw takes the offset off again. Attached pictures
 * form a list through nextAttached and are centred on the mobile's rectangle, which
 * WidenForAttachedEffects can enlarge to hold them. Hue and blend table are shared drawing state,
 * so they are chosen right before each blit.
 */
#include "world/effect_pictures.h"

#include <algorithm>

#include "graphics/art_cache.h"
#include "graphics/gump_art.h"
#include "graphics/rle_art.h"
#include "graphics/rotated_sprites.h"
#include "graphics/spans.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t kStaticArtOffset = 0x4000;

const uint16_t* EffectArt(uint16_t graphic) { return GetArtImage(kStaticArtOffset + graphic); }

// Hues past the 32-bit index range can only miss the table: they draw unhued through it as well.
int32_t HueIndex(uint32_t hue) { return static_cast<int32_t>(std::min<uint32_t>(hue, 0x7FFFFFFF)); }

// Returns the span function and also sets the global state it reads, so the blit must follow
// before another choice is made. Hue 0 means unhued.
SpanFunc ChooseSpan(uint32_t hue, uint32_t renderMode) {
  const bool plain = IsPlainBlendMode(static_cast<int>(renderMode));
  if (!plain) SelectBlendTable(static_cast<int>(renderMode));
  if (hue != 0) {
    g_currentHue = HueIndex(hue);
    return plain ? HueSpanByGreen : HueBlendSpanByGreen;
  }
  return plain ? CopySpanTransparent : BlendSpanByTable;
}

}  // namespace

namespace {

int16_t ToPosition(double value) {
  // Converting a double outside the int32_t range is undefined, so it is bounded first. The 16-bit
  // step then wraps: 40000 becomes -25536.
  const double bounded = std::clamp(value, -2147483648.0, 2147483647.0);
  return static_cast<int16_t>(static_cast<int32_t>(bounded));
}

}  // namespace

EffectWorldObject::~EffectWorldObject() {
  if (inCell) removeFromCell();
  // The owner's pointer is cleared only if it still names this object, so a newer presence is left
  // alone.
  if (owner != nullptr && owner->presence == this) owner->presence = nullptr;
}

void EffectWorldObject::placeAtExactPosition() {
  const bool wasInCell = inCell != 0;
  // Taken out while x, y and z still hold the old position; they change only once the object has
  // left its cell.
  if (wasInCell) removeFromCell();
  // The exact position may lie past the 16-bit range (map coordinates come unsigned): taken modulo
  // 2^16 as the world's positions are, never converted out of range.
  x = ToPosition(exactX);
  y = ToPosition(exactY);
  z = ToPosition(exactZ);
  addToCell();
}

void EffectWorldObject::computeScreenRect() {
  int32_t w = 0, h = 0;
  if (owner != nullptr) {
    // With randomFrame set the graphic is a gump number, otherwise a static art number; draw makes
    // the same choice.
    if (owner->randomFrame) {
      GetGumpSize(owner->graphic, w, h);
    } else if (const uint16_t* art = EffectArt(owner->graphic)) {
      w = RleArtWidth(art);
      h = RleArtHeight(art);
    }
  }
  if (owner == nullptr || w <= 0 || h <= 0) {
    screenRect = {0, 0, 0, 0};
    return;
  }
  // The anchor is the bottom centre of the picture: art 45 wide and 60 high at (100, 200) spans 78
  // to 123 across and 140 to 200 down.
  Rect r{owner->anchorX - w / 2, owner->anchorY - h, owner->anchorX - w / 2 + w, owner->anchorY};
  if (owner->angle != 0) RotateRect(owner->angle, r);
  screenRect = {r.left + g_viewOffset.x, r.top + g_viewOffset.y, r.right + g_viewOffset.x, r.bottom + g_viewOffset.y};
}

void EffectWorldObject::draw(const Rect& clip) {
  if (owner == nullptr || screenRect.isEmpty()) return;
  const int x = screenRect.left - g_viewOffset.x, y = screenRect.top - g_viewOffset.y;
  if (owner->randomFrame) {
    const BlitTarget& t = GetBlitTarget();
    if (t.base == nullptr) return;
    // Copied with the plain transparent span, so hue and renderMode have no effect on gump art.
    DrawGumpInRect(CopySpanTransparent, owner->graphic, clip, x, y, GumpTarget{t.base, t.origin, t.pitch, clip.bottom});
    return;
  }
  const uint16_t* art = EffectArt(owner->graphic);
  if (art == nullptr) return;
  if (owner->angle == 0) {
    BlitRleImageClipped(ChooseSpan(owner->hue, owner->renderMode), art, clip, x, y);
    return;
  }
  // The area is placed so that image column w / 2 lies at the anchor x and row h at the anchor y.
  const int w = RleArtWidth(art), h = RleArtHeight(art);
  // Gives the turned box's corner relative to the unturned picture: with w 40 and anchor x 100 the
  // unturned left is 80, so a box starting at 70 gives -10.
  const int areaLeft = x - (owner->anchorX - w / 2), areaTop = y - (owner->anchorY - h);
  const Rect area{areaLeft, areaTop, areaLeft + (screenRect.right - screenRect.left),
                  areaTop + (screenRect.bottom - screenRect.top)};
  const bool plain = IsPlainBlendMode(static_cast<int>(owner->renderMode));
  if (!plain) SelectBlendTable(static_cast<int>(owner->renderMode));
  const int angle = owner->angle;
  if (owner->hue != 0) {
    const int32_t hue = HueIndex(owner->hue);
    if (plain) BlitRotatedSpriteHued(art, area, x, y, angle, clip, hue);
    else BlitRotatedSpriteHueBlended(art, area, x, y, angle, clip, hue);
  } else {
    if (plain) BlitRotatedSprite(art, area, x, y, angle, clip);
    else BlitRotatedSpriteBlended(art, area, x, y, angle, clip);
  }
}

// Only the rectangle's top left corner is used; the art keeps its own size. Returns 0 when there
// is no art, else 1.
int DrawArtImage(uint16_t graphic, int /*angle*/, const Rect& rect, const Rect& clip, uint32_t hue, uint32_t renderMode) {
  const uint16_t* art = EffectArt(graphic);
  if (art == nullptr) return 0;
  BlitRleImageClipped(ChooseSpan(hue, renderMode), art, clip, rect.left - g_viewOffset.x, rect.top - g_viewOffset.y);
  return 1;
}

// Appends at the end, so the newest picture is drawn last, over the others. The picture must not
// be in a list already, since resetting its link would cut off those behind it.
void AttachEffectPicture(Mobile& mobile, EffectPicture* picture) {
  picture->nextAttached = nullptr;
  EffectPicture** link = &mobile.attachedEffects;
  while (*link != nullptr) link = &(*link)->nextAttached;
  *link = picture;
}

void DetachEffectPicture(Mobile& mobile, EffectPicture* picture) {
  // Walks the links rather than the pictures, so removing the first one needs no special case. A
  // picture that is not listed changes nothing, and the picture itself is not freed.
  for (EffectPicture** link = &mobile.attachedEffects; *link != nullptr; link = &(*link)->nextAttached) {
    if (*link == picture) {
      *link = picture->nextAttached;
      picture->nextAttached = nullptr;
      return;
    }
  }
}

void DrawAttachedEffects(const Mobile& mobile, const Rect& clip) {
  const Rect& figure = mobile.screenRect;
  // The centre still includes the view offset, which DrawArtImage subtracts.
  const int cx = (figure.left + figure.right) / 2, cy = (figure.top + figure.bottom) / 2;
  for (const EffectPicture* p = mobile.attachedEffects; p != nullptr; p = p->nextAttached) {
    const uint16_t* art = EffectArt(p->graphic);
    if (art == nullptr) continue;
    const int w = RleArtWidth(art), h = RleArtHeight(art);
    const Rect rect{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
    DrawArtImage(p->graphic, p->angle, rect, clip, p->hue, p->renderMode);
  }
}

// Grows the rectangle around its centre and returns how many rows its top moved up.
int WidenForAttachedEffects(const Mobile& mobile, Rect& figure) {
  const int top = figure.top;
  for (const EffectPicture* p = mobile.attachedEffects; p != nullptr; p = p->nextAttached) {
    const uint16_t* art = EffectArt(p->graphic);
    if (art == nullptr) break;
    // Measured against the rectangle as already widened, so several pictures do not add up. Art 70
    // wide on a figure 40 wide lacks 30 and moves each side by 15.
    const int wide = RleArtWidth(art) - (figure.right - figure.left);
    if (wide > 0) {
      figure.left -= wide >> 1;
      figure.right += wide >> 1;
    }
    const int tall = RleArtHeight(art) - (figure.bottom - figure.top);
    if (tall > 0) {
      figure.top -= tall >> 1;
      figure.bottom += tall >> 1;
    }
  }
  return top - figure.top;
}
