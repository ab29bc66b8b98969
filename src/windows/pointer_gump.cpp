/*
 * Keeps an arrow over a map place and reports clicks on it. The constructor draws the first arrow
 * and registers the window in g_questPointerGump, which onDestroy clears. After that update does
 * the work: it turns the target into a screen position, keeps it inside the game window, picks the
 * arrow for the direction from the player and redraws it. The release of a button sends 0 for the
 * left and 1 for the right.
 */
#include "windows/pointer_gump.h"

#include <algorithm>

#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/gump_art_composition.h"
#include "gump/missile_gump.h"
#include "net/connection.h"
#include "net/party_messages.h"
#include "settings/client_core.h"
#include "windows/world_view_gump.h"
#include "world/player_state.h"
#include "world/terrain.h"
#include "windows/window_press.h"
#include "world/world_objects.h"

LiveRef<PointerGump> g_questPointerGump;

namespace {

// Every art set shows the arrows from 4500: the table has three entries, all 4500, and a server's
// index past them takes the same arrows.
constexpr int kArrowBase = 4500;
constexpr int kFlashHue = 34;

void DrawArrow(Gump& g, int art, bool flashed) {
  Bitmap16& b = *g.layers[0].bitmap;
  // Transparent pixels aren't copied, so without this the previous arrow would show through the
  // new one.
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  if (flashed) {
    g_currentHue = kFlashHue - 1;
    DrawGump(HueSpanTransparent, art, 0, 0, b.pixels.data(), b.width, b.height);
  } else {
    DrawGump(CopySpanTransparent, art, 0, 0, b.pixels.data(), b.width, b.height);
  }
}

}  // namespace

PointerGump::PointerGump(int x_, int y_, int artSet_) : Gump(0, 0, 0, nullptr, 1, 1, 1), targetX(x_), targetY(y_), artSet(artSet_) {
  m_typeName = "pointer gump";
  int w = 0, h = 0;
  GetGumpSize(kArrowBase, w, h);
  width = std::max(w, 1);
  height = std::max(h, 1);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  shownArt = kArrowBase;
  DrawArrow(*this, kArrowBase, false);
  g_questPointerGump = this;
}

void PointerGump::draw(const Rect& clip) {
  if (active && g_inWorld) BlitOwnBitmap(this, clip);
}

bool PointerGump::hitTest(int px, int py) { return active && HitsOwnPicture(*this, px, py); }

void PointerGump::onMouseUp(int, int) {
  ReleaseCapturedGump(this);
  SendPointerClick(0);
}

void PointerGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  SendPointerClick(1);
}

void PointerGump::update() {
  bool flashed = false;
  if (++flashCounter > 10) {
    flashCounter = 0;
    flashed = true;
  }
  int sx = 0, sy = 0;
  TileToScreen(targetX, targetY, sx, sy);
  if (g_worldViewGump != nullptr && IsValidObject(g_worldViewGump, __FILE__, __LINE__)) {
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(g_worldViewGump, ax, ay);
    sx += ax;
    sy += ay;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when the arrow is larger than the game window.
    sx = std::clamp(sx, ax, std::max(ax, ax + GetGameWindowWidth() - width));
    sy = std::clamp(sy, ay, std::max(ay, ay + GetGameWindowHeight() - height));
  }
  MoveGumpTo(this, sx, sy, 1, 0);
  // Direction 7 uses the base art and 0 to 6 the ones after it: 0 gives 4501 and 6 gives 4507.
  // Without a player the base art is shown.
  int d = 7;
  if (g_player != nullptr) d = DirectionBetweenPoints(g_player->x, g_player->y, targetX, targetY) / 32;
  shownArt = d < 7 ? kArrowBase + d + 1 : kArrowBase;
  DrawArrow(*this, shownArt, flashed);
}

void PointerGump::onDestroy() {
  if (g_questPointerGump == this) g_questPointerGump = nullptr;
}

uint64_t PointerGump::lookOutside() const { return g_inWorld ? 1 : 0; }
