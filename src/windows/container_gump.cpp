#include "windows/container_gump.h"

#include <algorithm>
#include <vector>

#include "base/random.h"
#include "base/tick.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/gump_art.h"
#include "gump/button_gump.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "gump/gump_manager.h"
#include "gump/minimize.h"
#include "messages/client_actions.h"
#include "messages/world_messages.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "settings/server_addresses.h"
#include "settings/input_state.h"
#include "settings/features.h"
#include "view/targeting.h"
#include "windows/context_menu.h"
#include "windows/drag_gump.h"
#include "windows/item_prop_gump.h"
#include "windows/object_actions.h"
#include "windows/spellbook_gump.h"
#include "windows/trade_gump.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"
#include "world/world_hooks.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr int kHighlightHue = 53;
constexpr int kBankLayer = 29;

// Art 9's two frames (arts 69 and 70) stand at 45, 30.
constexpr int kAnimatedArt = 9, kAnimationFirstArt = 69, kAnimationX = 45, kAnimationY = 30;


struct SoundRow {
  int first, last, open, close;
};
constexpr SoundRow kSounds[] = {
    {60, 61, 72, 88},   {62, 62, 47, 46},   {72, 72, 47, 46},     {77, 77, 47, 46},     {81, 81, 47, 46},
    {260, 263, 47, 46}, {268, 270, 47, 46}, {63, 63, 79, 88},     {65, 65, 79, 88},     {258, 258, 79, 88},
    {264, 264, 79, 88}, {66, 68, 45, 44},   {73, 76, 45, 44},     {78, 79, 45, 44},     {265, 267, 45, 44},
    {10851, 10851, 391, 457},
};

const SoundRow* SoundsOf(int art) {
  for (const SoundRow& row : kSounds) {
    if (art >= row.first && art <= row.last) return &row;
  }
  return nullptr;
}

void PlaySound(int sound) {
  if (sound != 0 && g_worldHooks.playSoundEffect) g_worldHooks.playSoundEffect(sound, 0, 0, 0, 0, 0);
}

// Items the window never draws nor hits: worn pieces of the hair and beard layers, graphics below 2.
bool Skipped(const Item* item) {
  if (item->graphic < 2) return true;
  const uint16_t g = item->displayGraphic != 0 ? item->displayGraphic : item->graphic;
  const ItemTileData& data = GetItemTileData(g);
  return (data.flags & 0x400000) && (data.quality == 11 || data.quality == 16);
}

// The windows a contents message changed, each brought up to date once at its end.
std::vector<LiveRef<Gump>> g_containerWindowsChanged;

void NoteContainerWindowChanged(Gump* window) {
  for (const LiveRef<Gump>& noted : g_containerWindowsChanged) {
    if (noted.get() == window) return;
  }
  g_containerWindowsChanged.emplace_back(window);
}

void RedrawContainerWindowNow(Gump* window) {
  if (window->isContainerGump()) {
    static_cast<ContainerGump*>(window)->redraw({0, 0, window->width, window->height});
  } else if (window->isSpellbookGump()) {
    static_cast<SpellbookGump*>(window)->redrawPages();
  }
}

ContainerItem* OwnerContainer(const Gump* gump) {
  WorldObject* owner = gump->owner;
  return KZ_IS_VALID(owner) && owner->isContainer() && owner->isObject() && owner->isDynamic() ? static_cast<ContainerItem*>(owner) : nullptr;
}

}  // namespace

int g_containerAnimationThreshold = 20;

int ContainerOpenSound(int art) {
  const SoundRow* row = SoundsOf(art);
  return row ? row->open : 0;
}

int ContainerCloseSound(int art) {
  const SoundRow* row = SoundsOf(art);
  return row ? row->close : 0;
}

ContainerGump::ContainerGump(int x_, int y_, Gump*, WorldObject* owner_, int layerCount, int width_, int height_, int art)
    : Gump(x_, y_, 0, owner_, layerCount, width_, height_ + (art == 2330 ? 20 : 0)) {
  m_typeName = "container gump";
  artId = art;
  topBand = art == 2330 ? 20 : 0;
  if (KZ_IS_VALID(owner_)) owner_->containerGump = this;
  // The bank box: the container the player wears on layer 29.
  if (g_player != nullptr && KZ_IS_VALID(owner_) && owner_->isObject() && owner_->isDynamic() &&
      g_player->layers[kBankLayer] == owner_) {
    m_bank = true;
    g_bankGump = this;
  }
  if (!layers.empty()) {
    layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(width, 1)),
                                                  static_cast<uint16_t>(std::max(height, 1)));
  }
  redraw({0, 0, width, height});
  if (art == kMinimizableArt) addMinimizedForm();
  PlaySound(ContainerOpenSound(art));
}

void ContainerGump::addMinimizedForm() {
  int w = 0, h = 0;
  GetGumpSize(kMinimizedArt, w, h);
  if (w > 0 && h > 0) {
    if (layers.size() < 2) layers.resize(2);
    layers[1].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    DrawGumpInRect(CopySpanTransparent, kMinimizedArt, {0, 0, w, h}, 0, 0, layers[1].bitmap->pixels.data(), w, h);
  }
  m_minimizeSpot = new ButtonGump(103, 161, 123, 180, 0, kPushButton, 0, [](Gump& parent) {
    static_cast<ContainerGump&>(parent).setMinimized(true);
  }, 0);
  AddGump(m_minimizeSpot, this);
}

void ContainerGump::setMinimized(bool on) {
  if ((minimized != 0) == on) return;
  if (on) {
    MinimizeGump(this);
  } else {
    RestoreMinimizedGump(this);
  }
  // The minimized picture shows while minimized; the hot spot only over the whole picture.
  currentLayer = on && layerCount() > 1 && layers[1].bitmap ? 1 : 0;
  if (m_minimizeSpot != nullptr && IsValidObject(m_minimizeSpot, __FILE__, __LINE__)) m_minimizeSpot->active = !on;
  InvalidateScreen();
}

Rect ContainerGump::itemRect(const Item* item) const {
  int w = 0, h = 0;
  if (isBoard()) {
    GetGumpSize(item->graphic - kBoardArtOffset, w, h);
  } else {
    const int icon = item->getIconArt();
    const uint16_t* record = icon >= 0 ? GetArtImage(static_cast<uint32_t>(icon)) : nullptr;
    if (record) {
      w = RleArtWidth(record);
      h = RleArtHeight(record);
    }
  }
  return {item->x, item->y + topBand, item->x + w, item->y + topBand + h};
}

Rect ContainerGump::boardPieceBox(const Item& piece, BoardPieceSize& size) const {
  const int art = piece.graphic - kBoardArtOffset;
  if (art != size.art) {
    size.art = art;
    GetGumpSize(art, size.width, size.height);
  }
  return {piece.x, piece.y + topBand, piece.x + size.width, piece.y + topBand + size.height};
}

Rect ContainerGump::itemBound(const Item& item, BoardPieceSize& size) const {
  const int icon = item.getIconArt();
  if (icon != size.art) {
    size.art = icon;
    const uint16_t* record = icon >= 0 ? GetArtImage(static_cast<uint32_t>(icon)) : nullptr;
    size.width = record ? RleArtWidth(record) : 0;
    size.height = record ? RleArtHeight(record) : 0;
  }
  // Room for a pile's second copy whether the item shows as one or not.
  return {item.x, item.y + topBand, item.x + size.width + 5, item.y + topBand + size.height + 5};
}

Rect ContainerGump::drawnRect(const Item* item) const {
  Rect r = itemRect(item);
  if (!isBoard() && item->showsAsPile()) {
    r.right += 5;
    r.bottom += 5;
  }
  return r;
}

void ContainerGump::redrawWhenDue(const Rect& rect) {
  if (g_containerRedrawDeferred) {
    m_batchWhole = true;
  } else {
    const Rect due = clipToPicture(rect);
    if (due.isEmpty()) return;
    m_pending = m_pending.isEmpty() ? due
                                    : Rect{std::min(m_pending.left, due.left), std::min(m_pending.top, due.top),
                                           std::max(m_pending.right, due.right), std::max(m_pending.bottom, due.bottom)};
  }
  NoteContainerWindowChanged(this);
}

void ContainerGump::drawPending() {
  const Rect due = m_pending;
  m_pending = {};
  if (!due.isEmpty()) redraw(due);
}

Rect ContainerGump::clipToPicture(const Rect& rect) const {
  if (layers.empty() || !layers[0].bitmap) return {};
  const Bitmap16& picture = *layers[0].bitmap;
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, int(picture.width)),
          std::min(rect.bottom, int(picture.height))};
}

void ContainerGump::repackForScreen(const Rect& clip, bool toScreen) {
  // The item art is 555; a picture shown on a 565 buffer holds 565. Back and forth again gives the
  // same 565 pixel: the repacking keeps every bit but the top one of 555, which it drops anyway.
  if (g_greenShift != 6) return;
  Bitmap16& picture = *layers[0].bitmap;
  for (int row = clip.top; row < clip.bottom; ++row) {
    for (int col = clip.left; col < clip.right; ++col) {
      uint16_t& p = picture.pixels[row * picture.width + col];
      p = toScreen ? Repack565(p) : static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x1F));
    }
  }
}

void ContainerGump::drawItem(Item* item, const Rect& clip) {
  if (Skipped(item)) return;
  Bitmap16& picture = *layers[0].bitmap;
  const bool pointed = item == pointedItem;
  const uint16_t hue = pointed ? kHighlightHue + 1 : item->displayHue;
  if (isBoard()) {
    const int art = item->graphic - kBoardArtOffset;
    if (hue != 0) g_currentHue = hue - 1;
    DrawGumpInRect(hue != 0 ? HueSpanTransparent : CopySpanTransparent, art, clip, item->x, item->y + topBand,
                   picture.pixels.data(), picture.width, picture.height);
    return;
  }
  int icon = item->getIconArt();
  if (icon < 0) return;
  if (g_optCensorFlesh && item->isFleshGraphic()) icon = static_cast<int>(kStaticArtBase) + kCensoredArt;
  const uint16_t* record = GetArtImage(static_cast<uint32_t>(icon));
  if (!record) return;
  // A mobile's figure takes its hue without the high bits; with 0x4000 it shows its own colours.
  const bool figure = item->isMobile();
  SpanFunc span = CopySpanTransparent, pileSpan = CopySpanTransparent;
  if (g_optCensorBlood && item->isBloodGraphic()) {
    span = pileSpan = TintSpan;
  } else if (hue != 0) {
    g_currentHue = hue >= 60001 ? 1 : figure ? (hue & 0x3FFF) - 1 : hue - 1;
    pileSpan = (!pointed && (item->getTileFlags() & kTilePartialHue)) ? PartialHueSpan : HueSpan;
    span = pileSpan == HueSpan && !pointed && figure && (hue & 0x4000) ? CopySpanTransparent : pileSpan;
  }
  const BlitTarget saved = GetBlitTarget();
  SetBlitTarget(picture.pixels.data(), picture.width);
  BlitRleImageClipped(span, record, clip, item->x, item->y + topBand);
  if (item->showsAsPile()) BlitRleImageClipped(pileSpan, record, clip, item->x + 5, item->y + topBand + 5);
  SetBlitTargetOrigin(saved.base, saved.origin, saved.pitch);
}

void ContainerGump::redraw(const Rect& rect) {
  if (g_gumpsClosing || layers.empty() || !layers[0].bitmap) return;
  Bitmap16& picture = *layers[0].bitmap;
  // Only the rectangle: a board of tens of thousands of pieces drawn whole for each piece the pointer
  // passes over cost more than a frame. What lies outside the rectangle stays as it was drawn.
  const Rect clip = clipToPicture(rect);
  if (clip.isEmpty()) return;
  if (m_pending.within(clip) == m_pending) m_pending = {};
  for (int row = clip.top; row < clip.bottom; ++row) {
    std::fill_n(picture.pixels.begin() + row * picture.width + clip.left, clip.right - clip.left, uint16_t{0});
  }
  DrawGumpInRect(CopySpanTransparent, artId, clip, 0, topBand, picture.pixels.data(), picture.width, picture.height);
  if (ContainerItem* box = OwnerContainer(this)) {
    // The list kept between redraws: its room is not made again, item by item, for each one.
    std::vector<Item*>& items = m_drawOrder;
    items.clear();
    // Only the items the rectangle reaches are kept, each passed by its size alone: removing one item
    // of a chest of thousands redraws its rectangle, and a server may remove many, one message each.
    // A board's pieces share a few pictures, as a chest's items mostly do. A censored item shows
    // another picture than its own, and the whole picture takes every item.
    const bool whole = clip.left == 0 && clip.top == 0 && clip.right == picture.width && clip.bottom == picture.height;
    const bool sized = isBoard() || (!whole && g_optCensorFlesh == 0);
    BoardPieceSize size;
    for (Item* item = box->contents; item != nullptr; item = static_cast<Item*>(item->worldNext)) {
      if (sized && !(isBoard() ? boardPieceBox(*item, size) : itemBound(*item, size)).overlaps(clip)) continue;
      items.push_back(item);
    }
    for (auto it = items.rbegin(); it != items.rend(); ++it) drawItem(*it, clip);
    items.clear();
  }
  repackForScreen(clip, true);
}

void ContainerGump::drawOnTop(Item* item) {
  if (g_gumpsClosing || layers.empty() || !layers[0].bitmap) return;
  const Rect clip = clipToPicture(drawnRect(item));
  if (clip.isEmpty()) return;
  repackForScreen(clip, false);
  drawItem(item, clip);
  repackForScreen(clip, true);
}

bool ContainerGump::liesOnTop(const Item* item) const {
  // The first content is drawn last: over everything else the window shows. A board's piece is drawn
  // with its rectangle redrawn.
  const ContainerItem* box = OwnerContainer(this);
  return !topBand && box != nullptr && box->contents == item;
}

void ContainerGump::finishBatch() {
  std::vector<LiveRef<Item>> added;
  added.swap(m_batchAdded);
  bool whole = m_batchWhole;
  m_batchWhole = false;
  for (const LiveRef<Item>& item : added) whole = whole || item.get() == nullptr;
  if (whole) {
    m_pending = {};
    redraw({0, 0, width, height});
    return;
  }
  drawPending();
  // Each item the message put on top, in the order it came: the last is the topmost.
  for (const LiveRef<Item>& item : added) drawOnTop(item.get());
}

bool ContainerGump::hitTest(int localX, int localY) {
  drawPending();
  Bitmap16* picture = currentBitmap();
  if (!picture) return Gump::hitTest(localX, localY);  // a window built without a picture
  if (localX < 0 || localY < 0 || localX >= picture->width || localY >= picture->height) return false;
  return hitAnywhere || picture->pixels[localY * picture->width + localX] != 0;
}

Gump* ContainerGump::tradeWindow() const {
  return KZ_IS_VALID(parent) && parent->isTradeGump() ? parent : nullptr;
}

bool ContainerGump::isPartnersOffer() const {
  Gump* trade = tradeWindow();
  return trade != nullptr && static_cast<TradeGump*>(trade)->ownView() != this;
}

Item* ContainerGump::clickedItem() const {
  WorldObject* pressed = g_mouseDownSerial != 0 ? FindObjectBySerial(g_mouseDownSerial) : nullptr;
  if (KZ_IS_VALID(pressed) && pressed->isObject() && pressed->isDynamic()) return static_cast<Item*>(pressed);
  return KZ_IS_VALID(pointedItem) ? pointedItem : nullptr;
}

void ContainerGump::update() {
  if (artId != kAnimatedArt || layers.empty() || !layers[0].bitmap) return;
  if (++m_animationCounter < g_containerAnimationThreshold) return;
  g_containerAnimationThreshold = 5 + RandomBelow(20);
  m_animationCounter = 0;
  m_animationFrame ^= 1;
  Bitmap16& picture = *layers[0].bitmap;
  DrawGumpInRect(CopySpanTransparent, kAnimationFirstArt + m_animationFrame, {0, 0, picture.width, picture.height},
                 kAnimationX, kAnimationY + topBand, picture.pixels.data(), picture.width, picture.height);
}

uint32_t ContainerGump::msUntilUpdateDue(uint32_t) const {
  return artId == kAnimatedArt && !layers.empty() && layers[0].bitmap ? 0 : kUpdateNotDue;
}

WorldObject* ContainerGump::itemAt(int localX, int localY) {
  if (localX < 0 || localY < 0 || localX >= width || localY >= height) return nullptr;
  ContainerItem* box = OwnerContainer(this);
  if (!box) return nullptr;
  BoardPieceSize size;
  for (Item* item = box->contents; item != nullptr; item = static_cast<Item*>(item->worldNext)) {
    if (Skipped(item)) continue;
    const int ix = localX - item->x, iy = localY - item->y - topBand;
    if (isBoard()) {
      const Rect piece = boardPieceBox(*item, size);
      const bool inside = localX >= piece.left && localX < piece.right && localY >= piece.top && localY < piece.bottom;
      if (inside && GetGumpPixel(item->graphic - kBoardArtOffset, ix, iy) != 0) return item;
      continue;
    }
    const int icon = item->getIconArt();
    const uint16_t* record = icon >= 0 ? GetArtImage(static_cast<uint32_t>(icon)) : nullptr;
    if (!record) continue;
    if (GetRleImagePixel(record, ix, iy) != 0) return item;
    if (item->showsAsPile() && GetRleImagePixel(record, ix - 5, iy - 5) != 0) return item;
  }
  return nullptr;
}

void ContainerGump::fitItem(Item* item) const {
  Rect area{};
  GetContainerItemArea(artId, area);
  const Rect r = itemRect(item);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (area.left >= item->x) item->x = static_cast<int16_t>(area.left + 1);
  if (item->x + w >= area.right) item->x = static_cast<int16_t>(area.right - w - 1);
  if (area.top >= item->y) item->y = static_cast<int16_t>(area.top + 1);
  if (item->y + h >= area.bottom) item->y = static_cast<int16_t>(area.bottom - h - 1);
}

void ContainerGump::placeItem(Item* item) {
  if (!KZ_IS_VALID(item)) return;
  fitItem(item);
  // An item that lies over all the others is drawn over the picture; any other, with what lies over it.
  if (!liesOnTop(item)) {
    redrawWhenDue(drawnRect(item));
  } else if (g_containerRedrawDeferred) {
    m_batchAdded.emplace_back(item);
    NoteContainerWindowChanged(this);
  } else {
    drawOnTop(item);
  }
}

void ContainerGump::eraseItem(const Item* item) { redrawWhenDue(drawnRect(item)); }

bool ContainerGump::dropItem(int localX, int localY) {
  frameWindow()->bringToFront(0);
  Gump* carried = g_liftedItem.dragGump.get();
  if (!KZ_IS_VALID(carried) || !carried->isDragGump()) return false;
  auto* drag = static_cast<DragGump*>(carried);
  drag->bringToFront(0);
  if (isPartnersOffer()) return false;
  ContainerItem* box = OwnerContainer(this);
  if (!box) return false;
  const int w = drag->artWidth, h = drag->artHeight;
  if (WorldObject* under = itemAt(localX, localY)) {
    auto* target = static_cast<Item*>(under);
    if (target->isContainer()) {
      Rect inner{};
      GetContainerItemArea(GetContainerGumpForItem(target->graphic), inner);
      if (inner.right - inner.left < w || inner.bottom - inner.top < h) return false;
      SendCarriedItemDrop(0xFFFF, 0xFFFF, 0, target->serial);
      return true;
    }
    if ((target->getTileFlags() & kTileStackable) && (g_liftedItem.tileFlags & kTileStackable) &&
        target->graphic == g_liftedItem.graphic && target->hue == g_liftedItem.hue) {
      SendCarriedItemDrop(static_cast<uint16_t>(target->x), static_cast<uint16_t>(target->y),
                          static_cast<uint8_t>(target->z), target->serial);
      return true;
    }
  }
  Rect area{};
  GetContainerItemArea(GetContainerGumpForItem(box->graphic), area);
  int x_ = localX - w / 2, y_ = localY - topBand - h / 2;
  if (x_ + w > area.right) x_ = area.right - w;
  if (y_ + h > area.bottom) y_ = area.bottom - h;
  x_ = std::max(x_, area.left);
  y_ = std::max(y_, area.top);
  SendCarriedItemDrop(static_cast<uint16_t>(x_), static_cast<uint16_t>(y_), 0, box->serial);
  return true;
}

void ContainerGump::onMouseDown(int x_, int y_) {
  frameWindow()->bringToFront(0);
  m_leftHeld = 1;
  CountPress(m_clickState, m_clickTime);
  pressX = x_;
  pressY = y_;
  if (!minimized) {
    WorldObject* under = itemAt(x_, y_);
    Item* old = pointedItem;
    // Only a world item is remembered: what a window hit test answers need not be one.
    pointedItem = under != nullptr && under->isObject() && under->isDynamic() ? static_cast<Item*>(under) : nullptr;
    // A press away from the item the pointer last rested on (no hover step between) moves the
    // highlight with it.
    if (pointedItem != old) {
      if (KZ_IS_VALID(old)) redraw(drawnRect(old));
      if (pointedItem != nullptr) redraw(drawnRect(pointedItem));
    }
  }
}

void ContainerGump::singleClick() {
  WorldObject* object = clickedItem();
  if (object == nullptr) return;
  if (g_targeting && g_targetCallback) {
    g_targetCallback(object);
    return;
  }
  SingleClickObject(object);
}

void ContainerGump::lift() {
  m_clickState = 0;
  m_dragStarted = 1;
  Item* item = clickedItem();
  if (isPartnersOffer() || g_itemHeld || (g_player && g_player->isDead()) || item == nullptr) return;
  PickUpItem(item, 0);
}

void ContainerGump::onMouseUp(int, int) {
  m_leftHeld = 0;
  if (m_dragStarted && m_clickState == 0) {
    m_dragStarted = 0;
  } else if (m_clickState == 2) {
    m_clickState = 0;
    if (!g_targeting) {
      if (minimized) {
        setMinimized(false);
      } else if (KZ_IS_VALID(pointedItem) && !(g_player && g_player->isDead())) {
        UseObject(pointedItem);
      }
    }
  } else if (m_clickState == 0 && !m_clickSuppressed) {
    singleClick();
  }
  m_clickSuppressed = 0;
  ReleaseCapturedGump(this);
}

void ContainerGump::onMouseTick() {
  if (m_clickState == 1 && CurrentTick() - m_clickTime > GetDoubleClickTime()) {
    m_clickState = 0;
    if (m_leftHeld) {
      lift();
    } else {
      singleClick();
    }
  }
}

void ContainerGump::onMouseDrag(int x_, int y_) {
  if (!m_leftHeld) return;
  if (pointedItem != nullptr) {
    if (m_clickState != 0 && (std::abs(x_ - pressX) > kDragDistance || std::abs(y_ - pressY) > kDragDistance)) lift();
    return;
  }
  MoveGumpBy(frameWindow(), x_ - pressX, y_ - pressY, 1, 1);
}

void ContainerGump::onMouseOver(int x_, int y_) {
  ShowWindowHoverCursor(minimized);
  if (minimized) return;
  WorldObject* under = itemAt(x_, y_);
  Item* now = under ? static_cast<Item*>(under) : nullptr;
  if (now == pointedItem) return;
  Item* old = pointedItem;
  pointedItem = now;
  if (KZ_IS_VALID(old)) redraw(drawnRect(old));
  if (now) {
    redraw(drawnRect(now));
    ShowHoveredItemProperties(now->serial, true);
  } else {
    HideItemProperties();
  }
}

void ContainerGump::onMouseLeave() {
  Gump::onMouseLeave();
  Item* old = pointedItem;
  pointedItem = nullptr;
  if (KZ_IS_VALID(old)) redraw(drawnRect(old));
  if (m_clickState == 1) {
    m_clickState = 0;
    if (m_leftHeld) {
      pointedItem = old;
      lift();
      pointedItem = nullptr;
    } else {
      pointedItem = old;
      singleClick();
      pointedItem = nullptr;
    }
  }
}

void ContainerGump::onRightMouseUp(int x_, int y_) {
  if (Gump* trade = tradeWindow()) {
    // The offer views are parts of the trade window: a right click is the window's (a cancel).
    ReleaseCapturedGump(this);
    trade->onRightMouseUp(x_ + x, y_ + y);
    return;
  }
  ReleaseCapturedGump(this);
  destroy();
}

void ContainerGump::onDestroy() {
  // The texts standing in the window close with it.
  ForEachTopLevelGump([this](Gump* gump) {
    if (gump->isBarkGump() && gump->anchorGump() == this) gump->destroy();
  });
  WorldObject* owner_ = owner;
  if (KZ_IS_VALID(owner_) && owner_->containerGump == this) owner_->containerGump = nullptr;
  // The client forgets what a closed container holds (the server sends it again when it opens);
  // a corpse keeps its contents, which the world draws on it.
  if (ContainerItem* box = OwnerContainer(this); box != nullptr && !box->isCorpse() && !m_bank) {
    const bool wasClosing = g_gumpsClosing;
    g_gumpsClosing = true;
    ReleaseContainerContents(box);
    g_gumpsClosing = wasClosing;
  }
  if (m_bank) {
    // The client forgets the bank box with its window. The links are cleared before the release,
    // whose closing of the box's windows must not reach this one again; the box goes once.
    if (g_bankGump == this) g_bankGump = nullptr;
    owner = nullptr;
    if (KZ_IS_VALID(owner_)) static_cast<Item*>(owner_)->release();
  }
  PlaySound(ContainerCloseSound(artId));
}

void RedrawContainerWindow(Gump* window) {
  if (KZ_IS_VALID(window)) NoteContainerWindowChanged(window);
}

void BringContainerWindowUpToDate(Gump* window) {
  const auto noted = std::find_if(g_containerWindowsChanged.begin(), g_containerWindowsChanged.end(),
                                  [window](const LiveRef<Gump>& changed) { return changed.get() == window; });
  if (noted == g_containerWindowsChanged.end()) return;
  g_containerWindowsChanged.erase(noted);
  if (window->isContainerGump()) {
    static_cast<ContainerGump*>(window)->finishBatch();
  } else {
    RedrawContainerWindowNow(window);
  }
}

void RedrawChangedContainerWindows() {
  std::vector<LiveRef<Gump>> changed;
  changed.swap(g_containerWindowsChanged);
  for (const LiveRef<Gump>& noted : changed) {
    Gump* window = noted.get();
    if (window == nullptr) continue;
    if (window->isContainerGump()) {
      static_cast<ContainerGump*>(window)->finishBatch();
    } else {
      RedrawContainerWindowNow(window);
    }
  }
}

void CloseContainerGumpsOutOfReach() {
  // A closing window may close others (a container's release): the walk passes over those.
  ForEachTopLevelGump([](Gump* gump) {
    const ContainerItem* container = gump->isContainerGump() ? OwnerContainer(gump) : nullptr;
    if (container != nullptr && !container->isWithinReach()) gump->destroy();
  });
}
