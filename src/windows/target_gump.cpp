/*
 * Draws small health bars that hang at a mobile on the game view, one per kind of target. Opening
 * a bar closes the previous one of its kind, claims a slot in the status tables shared with the
 * status gumps, and asks the server for the mobile's status. Incoming hits are stored in the bars
 * and repaint them, while update() repaints and follows the mobile, or destroys the bar once the
 * mobile is gone. The slot is released when neither a target bar nor a status gump shows the
 * serial any more.
 */
#include "windows/target_gump.h"

#include <algorithm>
#include <vector>

#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "messages/target_request.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/party_messages.h"
#include "world/notoriety_hue.h"
#include "windows/party.h"
#include "windows/status_gump.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

constexpr int kTargetFrameArt = 4200, kTargetFillArt = 4201;
constexpr int kFullFill = 34;



std::vector<TargetGump*> g_targetList;

void Open(uint32_t serial, int kind) {
  Mobile* mobile = FindMobileBySerial(serial);
  if (mobile == nullptr) return;
  // The old bar goes first because CloseTargetGumps takes the first match in the list, which would
  // still be the old one. An unknown serial has returned above and leaves the current bar alone.
  CloseTargetGumps(kind);
  auto* gump = new TargetGump(mobile, kind);
  AddGump(gump, nullptr);
  gump->update();
}

}  // namespace

int TargetBarFill(int hits, int hitsMax) {
  // An unknown maximum or hits above it count as full. Otherwise the division rounds down: 25 of
  // 50 gives 17 pixels, but 2 of 100 gives 0.
  if (hitsMax <= 0 || hits > hitsMax) return kFullFill;
  if (hits <= 0) return 0;
  return kFullFill * hits / hitsMax;
}

TargetGump::TargetGump(Mobile* mobile, int kind_) : Gump(0, 0, 0, nullptr, 1, 1, 1), serial(mobile->serial), kind(kind_) {
  m_typeName = "target gump";
  int w = 0, h = 0;
  GetGumpSize(kTargetFrameArt, w, h);
  width = std::max(w, 1);
  height = std::max(h, 1);
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height));
  redraw();
  // Listed before claiming a slot, since the claim consults this list to see which serials have
  // target bars.
  g_targetList.push_back(this);
  claimSlot(g_partyList.isMember(serial));
  uint8_t m[16];
  BuildStatusRequest(m, 4, serial);
  SendGameMessage(m);
}

// Keeps a slot that already holds the serial, else takes a free one, else evicts the first serial
// without a target bar. Eviction tells the server and closes that mobile's status gumps, so no
// status gump stays open without a slot.
void TargetGump::claimSlot(bool partyMember) {
  uint32_t (&table)[kStatusSlots] = g_statusBarSerials[partyMember ? 0 : 1];
  for (uint32_t s : table) {
    if (s == serial) return;
  }
  for (uint32_t& s : table) {
    if (s == 0) {
      s = serial;
      return;
    }
  }
  for (uint32_t& s : table) {
    if (FindTargetGumpBySerial(s) != nullptr) continue;
    // Copied because closing and clearing can empty the slot while the serial is still needed.
    const uint32_t old = s;
    SendCloseStatusBar(old);
    CloseStatusGumpsOf(old);
    ClearStatusSlots(old);
    s = serial;
    return;
  }
}

void TargetGump::redraw() {
  Bitmap16* b = layers[0].bitmap.get();
  if (b == nullptr) return;
  // Wiped first, or a longer fill from an earlier, higher value could remain beside the new one.
  std::fill(b->pixels.begin(), b->pixels.end(), uint16_t{0});
  Mobile* mobile = FindMobileBySerial(serial);
  const Rect all{0, 0, b->width, b->height};
  const int hue = mobile ? GetNotorietyHue(*mobile) : 0;
  if (hue != 0) g_currentHue = hue - 1;
  DrawGumpInRect(hue != 0 ? HueSpanTransparent : CopySpanTransparent, kTargetFrameArt, all, 0, 0, b->pixels.data(),
                 b->width, b->height);
  if (mobile == nullptr) return;
  const bool poisoned = mobile->statusBarFlags.count(1) || (mobile->serverFlags & 0x04);
  g_currentHue = (poisoned ? 63 : 89) - 1;
  // The rectangle cuts the fill art instead of scaling it: at half health only its left 17 pixels
  // are drawn.
  const Rect fill{0, 0, std::min<int>(b->width, TargetBarFill(hits, hitsMax)), b->height};
  if (fill.right > 0)
    DrawGumpInRect(HueSpanTransparent, kTargetFillArt, fill, 0, 0, b->pixels.data(), b->width, b->height);
}

void TargetGump::draw(const Rect& clip) {
  if (!active) return;
  const Bitmap16* b = currentBitmap();
  if (b == nullptr || !g_gumpLayerTarget.base) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const Rect screen{ax, ay, ax + width, ay + height};
  if (!RectsIntersect(screen, clip)) return;
  Rect overlap;
  IntersectRects(screen, clip, overlap);
  BlitRect(TranslucentSpanTransparent, b->pixels.data(), overlap, b->width, b->height, ax, ay, g_gumpLayerTarget);
}

void TargetGump::update() {
  Mobile* mobile = FindMobileBySerial(serial);
  if (mobile == nullptr) {
    destroy();
    return;
  }
  redraw();
  int anchorX = 0, anchorY = 0;
  mobile->getOverheadAnchor(anchorX, anchorY);
  // Centres the bar on the overhead anchor, converted from view to screen coordinates, and sets it
  // 10 pixels below.
  int nx = g_gameAreaPosition.x + anchorX - width / 2 - g_viewOffset.x;
  int ny = g_gameAreaPosition.y + anchorY - g_viewOffset.y + 10;
  if (KZ_IS_VALID(g_worldViewGump)) {
    nx = std::clamp(nx, g_gameAreaPosition.x, g_gameAreaPosition.x + int(g_gameWindowSize.width));
    ny = std::clamp(ny, g_gameAreaPosition.y, g_gameAreaPosition.y + int(g_gameWindowSize.height));
  }
  // The move is relative, so the current position is subtracted from the wanted one.
  MoveGumpBy(this, nx - x, ny - y, 1, 1);
}

void TargetGump::onDestroy() {
  // Removed from the list first, so the search below finds only another bar on the same mobile,
  // such as one of the other kind.
  std::erase(g_targetList, this);
  Mobile* mobile = FindMobileBySerial(serial);
  const bool statusShown = FindStatusGumpBySerial(serial) != nullptr;
  (void)mobile;
  if (!statusShown && FindTargetGumpBySerial(serial) == nullptr) {
    SendCloseStatusBar(serial);
    ClearStatusSlots(serial);
  }
}

void OpenLastTargetGump(uint32_t serial) {
  if (FindMobileBySerial(serial) == nullptr) return;
  Open(serial, 1);
  Mobile* m = FindMobileBySerial(serial);
  // Reached only for a known mobile, so a failed lookup keeps the previous last target.
  g_lastTarget = {1, serial, m->x, m->y, m->z, m->graphic};
}

void OpenAttackTargetGump(uint32_t serial) { Open(serial, 2); }

void CloseTargetGumps(int kind) {
  for (TargetGump* gump : g_targetList) {
    if (gump->kind == kind) {
      gump->destroy();
      // Stops here because destroying a bar erases it from the list being walked.
      return;
    }
  }
}

TargetGump* FindTargetGumpBySerial(uint32_t serial) {
  for (TargetGump* gump : g_targetList) {
    if (gump->serial == serial) return gump;
  }
  return nullptr;
}

void StoreTargetHits(uint32_t serial, int hitsMax, int hits) {
  // Goes through the whole list, as bars of both kinds may show the same mobile.
  for (TargetGump* gump : g_targetList) {
    if (gump->serial != serial) continue;
    gump->hitsMax = hitsMax;
    gump->hits = hits;
    gump->redraw();
  }
}
