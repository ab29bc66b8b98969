/*
 * Turns damage messages into short-lived numbers that float over a mobile. The two message
 * handlers pass serial and amount to ShowDamageNumber, which creates a gump that renders its text
 * once into its own bitmap and afterwards just moves and copies it. Placement has two stages:
 * anchorToMobile takes a home point from the mobile, and updatePosition turns it into a screen
 * position with view offset, stacking and rise. A new number searches g_damageNumbers, newest
 * first, for a neighbour to stack against.
 */
#include "text/damage_numbers.h"

#include <algorithm>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "net/message_codec.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "world/world_objects.h"

std::vector<DamageNumbersGump*> g_damageNumbers;

namespace {

constexpr uint32_t kLifeMs = 1500, kFadeAfterMs = 1000;
constexpr int kWrap = 200;
constexpr int kStackGap = 20, kLargestStackShift = 100;
constexpr int kSittingBody = 47, kSittingRise = 150;
constexpr int kNoMobileX = 10, kNoMobileY = 400;
constexpr uint16_t kPlayerHue = 52, kOtherHue = 33;

}  // namespace

DamageNumbersGump::DamageNumbersGump(uint32_t serial_, int damage, uint16_t hue_)
    : Gump(0, 0, 0, nullptr, 1, 0, 0), serial(serial_), hue(hue_) {
  m_typeName = "DamageNumbers Gump";
  created = lastUpdate = g_getTickCount();
  expires = created + kLifeMs;
  fadeStart = created + kFadeAfterMs;
  text = std::to_string(damage);
  int w = 0, h = 0, baseline = 0;
  MeasureAsciiTextWrapped(font, text.empty() ? " " : text.c_str(), kWrap, &w, &h, &baseline, 0);
  width = std::max(w, 1);
  height = std::max(h, 1);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  DrawAsciiTextWrapped(0, 0, font, hue, text.c_str(), kWrap, b.pixels.data(), b.width, Rect{0, 0, b.width, b.height},
                       0, 0, 0);
  AddGump(this, nullptr);
  anchorToMobile();
  g_damageNumbers.insert(g_damageNumbers.begin(), this);
  // The newest older number of this mobile keeps the new one 20 pixels below it, unless that takes
  // more than 100 pixels.
  auto older = std::find_if(g_damageNumbers.begin() + 1, g_damageNumbers.end(),
                            [this](const DamageNumbersGump* n) { return n->serial == serial; });
  // With the older number at y 100 and this one at 90, the offset becomes 100 - 90 + 20 = 30,
  // which puts it at 120. With the older one at 250 the offset would be 180, over the limit, so it
  // falls back to 0.
  if (older != g_damageNumbers.end() && y < (*older)->y + kStackGap) {
    stackOffset = (*older)->y - y + kStackGap;
    if (stackOffset > kLargestStackShift) stackOffset = 0;
    // The position was worked out before the offset was known, so it has to be taken again.
    anchorToMobile();
  }
}

// Harmless after onDestroy: std::erase does nothing when the pointer has already left the list.
DamageNumbersGump::~DamageNumbersGump() { std::erase(g_damageNumbers, this); }

void DamageNumbersGump::onDestroy() { std::erase(g_damageNumbers, this); }

void DamageNumbersGump::reanchor() {
  // The gump manager asks every frame and after the view moved: the home point is taken again only
  // when the view moved since it was last taken.
  if (g_viewOffset.x != m_anchoredViewX || g_viewOffset.y != m_anchoredViewY) {
    anchorToMobile();
  } else {
    updatePosition();
  }
}

void DamageNumbersGump::anchorToMobile() {
  m_anchoredViewX = g_viewOffset.x;
  m_anchoredViewY = g_viewOffset.y;
  // When the object is gone the last home point stays, so the number finishes its rise where the
  // mobile was.
  if (WorldObject* object = FindObjectBySerial(serial)) {
    int ax = kNoMobileX, ay = kNoMobileY;
    if (object->isMobile()) {
      const Rect& r = object->screenRect;
      ax = r.left + (r.right - r.left) / 2;
      const auto* mobile = static_cast<const Mobile*>(object);
      ay = (mobile->graphic == kSittingBody ? r.bottom - kSittingRise : r.top) + mobile->overheadOffset;
    }
    homeX = ax - width / 2 - 10;
    homeY = ay;
  }
  updatePosition();
}

void DamageNumbersGump::updatePosition() {
  const int right = g_gameWindowSize.width - 1, bottom = g_gameWindowSize.height - 1;
  const uint32_t now = g_getTickCount();
  int nx = homeX - g_viewOffset.x;
  int ny = homeY - g_viewOffset.y + stackOffset;
  // Follows elapsed time, not frames: 1.2 / 24 is 0.05 pixels per millisecond, 75 over the whole
  // life. The sum stays a float because a 16 ms frame adds just 0.8 pixels, which whole numbers
  // would lose.
  rise += static_cast<float>(now - lastUpdate) * (1.0f / 24.0f) * speed;
  lastUpdate = now;
  ny -= static_cast<int>(rise);
  ny -= height;
  // The right and bottom limits come first, so a number larger than the area ends up at 0.
  if (nx + width > right) nx = right - width;
  if (nx < 0) nx = 0;
  if (ny + height > bottom) ny = bottom - height;
  if (ny < 0) ny = 0;
  x = nx;
  y = ny;
}

void DamageNumbersGump::draw(const Rect& clip) {
  const uint32_t now = g_getTickCount();
  // The signed difference keeps the comparison right when the tick counter wraps.
  if (static_cast<int32_t>(now - expires) > 0) {
    destroy();
    return;
  }
  if (!faded && static_cast<int32_t>(now - fadeStart) > 0) faded = true;
  if (!active) return;
  blitCurrentBitmap(clip, faded ? (g_use565 ? BlendSpan565 : BlendSpanHalf) : CopySpanTransparent);
}

void ShowDamageNumber(uint32_t serial, int damage) {
  if (damage == 0) return;
  const bool player = g_player && serial == g_player->serial;
  new DamageNumbersGump(serial, damage, player ? kPlayerHue : kOtherHue);
}

void HandleDamage(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const uint16_t damage = r.u16();
  // Checked after both reads, so a message that ends early shows nothing.
  if (!r.complete) return;
  ShowDamageNumber(serial, damage);
}

void HandleDamageSubcommand(const uint8_t* message, int32_t cursor) {
  uint8_t ignored = 0, damage = 0;
  uint32_t serial = 0;
  if (!PacketReadU8(message, cursor, ignored) || !PacketReadU32(message, cursor, serial) ||
      !PacketReadU8(message, cursor, damage)) {
    return;
  }
  ShowDamageNumber(serial, damage);
}
