/*
 * Runs the trade window at the server's word: HandleSecureTrade opens it, closes it or sets its
 * boxes, and finds an open window again through an offer container, whose open view has the
 * TradeGump as its parent. Clicks go the other way: onChildChanged and onRightMouseUp send an
 * action with the serial of the player's container and leave the outcome to the server. The views
 * hold the links to the containers, and the accessors return null once a link is gone, so callers
 * test them at each use. onDestroy undoes these links and releases the containers.
 */
#include "windows/trade_gump.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/thumb_gump.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "settings/name_rules.h"
#include "windows/container_gump.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

constexpr int kTradeArt = 2150;
constexpr int kOfferArt = 82;
constexpr int kNameFont = 1;
constexpr int kNameHue = 902;


// Action 1 cancels the trade and 2 reports the player's accept state. The value matters for 2
// only; the cancelling callers pass 0.
void SendTradeAction(uint8_t action, uint32_t container, uint32_t value) {
  uint8_t message[17] = {};
  BuildTradeAction(message, action, container, value, 0);
  SendGameMessage(message);
}

// The text calls place a line by its baseline, so this is added to the wanted top of a name.
int Ascent(int font) {
  int w = 0, h = 0, base = 0;
  MeasureAsciiText(font, "M", &w, &h, &base);
  return base;
}

// The container whose view is given, when both live and the view is still its open view.
ContainerItem* ViewedContainer(const ContainerGump* view) {
  // The order counts: the view must be valid before its owner is read, and the owner before it is
  // asked for its type. Only then is the cast below allowed.
  if (!KZ_IS_VALID(view) || !KZ_IS_VALID(view->owner) || !view->owner->isContainer()) return nullptr;
  return static_cast<ContainerItem*>(view->owner);
}

}  // namespace

TradeGump::TradeGump(WorldObject* partner, uint32_t ownContainer, uint32_t partnerContainer, const char* name)
    : Gump(0, 0, 0, partner, 1, 1, 1) {
  m_typeName = "trade gump";
  artId = kTradeArt;
  if (KZ_IS_VALID(partner)) {
    ownerSerial = partner->serial;
    // The partner points back to this window. A later window for the same mobile overwrites the
    // pointer, which is why onDestroy compares before clearing it.
    if (auto* mobile = dynamic_cast<Mobile*>(partner)) mobile->tradeGump = this;
  }
  // At most 30 characters are read, so a name that fills its field needs no terminator.
  if (name != nullptr) m_name.assign(name, strnlen(name, 30));
  int w = 0, h = 0;
  GetGumpSize(kTradeArt, w, h);
  // Without the art the size falls back to 1 by 1, so the bitmap still has a pixel.
  width = std::max(w, 1);
  height = std::max(h, 1);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  DrawGumpInRect(CopySpan, kTradeArt, Rect{0, 0, b.width, b.height}, 0, 0, b.pixels.data(), b.width, b.height);
  m_ownView = makeView(ownContainer, 46, 88);
  m_partnerView = makeView(partnerContainer, 192, 71);
  m_ownBox = new ToggleControl(52, 29, 0, 2151, 2153, kNameFont, kNameHue, "", 0, 2152, 2154);
  AddGump(m_ownBox, this);
  m_partnerBox = new ToggleControl(266, 160, 0, 2151, 2153, kNameFont, kNameHue, "", 0, 2152, 2154);
  // The partner's box takes no clicks; setAcceptStates alone changes it.
  m_partnerBox->disabled = 1;
  AddGump(m_partnerBox, this);
  drawNames();
}

ContainerGump* TradeGump::makeView(uint32_t containerSerial, int x_, int y_) {
  Item* box = containerSerial != 0 ? FindItemBySerial(containerSerial) : nullptr;
  // The window still opens when a container is unknown, just without that view.
  if (box == nullptr || !box->isContainer()) return nullptr;
  int w = 0, h = 0;
  GetGumpSize(kOfferArt, w, h);
  // The view makes itself the container's open view.
  auto* view = new ContainerGump(x_, y_, this, box, 1, std::max(w, 1), std::max(h, 1), kOfferArt);
  view->hitAnywhere = true;
  AddGump(view, this);
  return view;
}

void TradeGump::drawNames() {
  Bitmap16& b = *layers[0].bitmap;
  const Rect clip{0, 0, b.width, b.height};
  const int ascent = Ascent(kNameFont);
  DrawAsciiText(84, 40 + ascent, kNameFont, kNameHue, g_characterName, b.pixels.data(), b.width, clip);
  int w = 0, h = 0, base = 0;
  MeasureAsciiText(kNameFont, m_name.c_str(), &w, &h, &base);
  // The partner's name ends at x 260 and grows to the left: one 70 pixels wide starts at 190.
  DrawAsciiText(260 - w, 170 + ascent, kNameFont, kNameHue, m_name.c_str(), b.pixels.data(), b.width, clip);
}

ContainerGump* TradeGump::ownView() const { return ViewedContainer(m_ownView) ? m_ownView : nullptr; }
ContainerGump* TradeGump::partnerView() const { return ViewedContainer(m_partnerView) ? m_partnerView : nullptr; }
ToggleControl* TradeGump::ownBox() const { return KZ_IS_VALID(m_ownBox) ? m_ownBox : nullptr; }
ToggleControl* TradeGump::partnerBox() const { return KZ_IS_VALID(m_partnerBox) ? m_partnerBox : nullptr; }

bool TradeGump::hitTest(int localX, int localY) {
  const Bitmap16* b = currentBitmap();
  if (b == nullptr || localX < 0 || localY < 0 || localX >= b->width || localY >= b->height) return false;
  // A pixel of 0 is a hole in the frame and does not belong to the window, so the shape of the art
  // decides what can be hit.
  return b->pixels[static_cast<size_t>(localY) * b->width + localX] != 0;
}

void TradeGump::onMouseDown(int x_, int y_) {
  bringToFront(0);
  m_pressed = true;
  pressX = x_;
  pressY = y_;
}

void TradeGump::onMouseUp(int, int) {
  m_pressed = false;
  ReleaseCapturedGump(this);
}

void TradeGump::onMouseDrag(int x_, int y_) {
  if (m_pressed) MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
}

void TradeGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  // With the player's container at hand the cancel goes to the server. Without it there is no
  // serial to send, and the window closes on its own.
  if (ContainerGump* view = ownView()) {
    // The window stays for the server's close.
    SendTradeAction(1, view->owner->serial, 0);
    return;
  }
  destroy();
}

void TradeGump::onChildChanged(Gump* child) {
  ToggleControl* box = ownBox();
  if (child != box || box == nullptr) return;
  ContainerGump* view = ownView();
  if (g_gameSocket == nullptr || view == nullptr) return;
  // The click has already switched the box, so its state is the wish to send. A box that was off
  // sends 1, goes back to off and waits for setAcceptStates.
  SendTradeAction(2, view->owner->serial, box->on ? 1 : 0);
  // The box shows only what the server confirms.
  box->on = static_cast<uint8_t>(!box->on);
  box->redraw();
}

void TradeGump::setAcceptStates(bool own, bool partner) {
  if (ToggleControl* box = ownBox()) {
    box->on = own ? 1 : 0;
    box->redraw();
  }
  if (ToggleControl* box = partnerBox()) {
    box->on = partner ? 1 : 0;
    box->redraw();
  }
}

void TradeGump::onDestroy() {
  if (KZ_IS_VALID(owner)) {
    // Cleared only while it still points here, so the link to a newer window survives.
    if (auto* mobile = dynamic_cast<Mobile*>(owner); mobile != nullptr && mobile->tradeGump == this) {
      mobile->tradeGump = nullptr;
    }
  }
  // Each view's link to its container is cleared before the container goes, so releasing the
  // container does not close the view a second time; each container is released once.
  std::vector<Item*> containers;
  for (ContainerGump** slot : {&m_ownView, &m_partnerView}) {
    ContainerGump* view = *slot;
    *slot = nullptr;
    if (!KZ_IS_VALID(view)) continue;
    // The container has to be read before the view's owner is cleared below.
    WorldObject* box = view->owner;
    if (KZ_IS_VALID(box)) {
      if (box->containerGump == view) box->containerGump = nullptr;
      containers.push_back(static_cast<Item*>(box));
    }
    view->owner = nullptr;
    view->destroy();
  }
  WorldWalkGuard guard;
  for (Item* box : containers) {
    // Checked again, because releasing the first container may have affected the second.
    if (KZ_IS_VALID(box)) box->release();
  }
}

// Goes from the container to its open view and on to that view's parent, so either side's
// container finds the window. A container opened in some other window gives null.
TradeGump* FindTradeGump(uint32_t containerSerial) {
  Item* box = containerSerial != 0 ? FindItemBySerial(containerSerial) : nullptr;
  if (box == nullptr || !box->isContainer()) return nullptr;
  Gump* view = box->containerGump;
  if (!KZ_IS_VALID(view) || !KZ_IS_VALID(view->parent) || !view->parent->isTradeGump()) return nullptr;
  return static_cast<TradeGump*>(view->parent);
}

void HandleSecureTrade(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint8_t action = r.u8();
  // The meaning depends on the action. Opening carries the partner, the player's container and the
  // partner's container; closing carries a container first; an update carries a container, the
  // player's accept state and the partner's.
  const uint32_t first = r.u32();
  const uint32_t second = r.u32();
  const uint32_t third = r.u32();
  if (!r.complete) return;
  switch (action) {
    case 0: {
      const uint8_t hasName = r.u8();
      const char* name = nullptr;
      if (hasName != 0) name = reinterpret_cast<const char*>(PacketReadSpan(message, r.cursor, 30));
      WorldObject* partner = FindObjectBySerial(first);
      if (partner == nullptr || !partner->isMobile()) return;
      // An ignored partner is refused at once with the serial of the player's container, and no
      // window appears.
      if (IsIgnored(first)) {
        SendTradeAction(1, second, 0);
        return;
      }
      auto* trade = new TradeGump(partner, second, third, name);
      // Centred in the game area: at x 30 with a width of 640, a window of 280 lands at 210.
      trade->x = g_gameAreaPosition.x + (g_gameWindowSize.width - trade->width) / 2;
      trade->y = g_gameAreaPosition.y + (g_gameWindowSize.height - trade->height) / 2;
      AddGump(trade, nullptr);
      return;
    }
    case 1:
      // The server has ended the trade, so nothing is sent back; onDestroy clears up the views and
      // containers.
      if (TradeGump* trade = FindTradeGump(first)) trade->destroy();
      return;
    case 2:
      if (TradeGump* trade = FindTradeGump(first)) trade->setAcceptStates(second != 0, third != 0);
      return;
    default:
      return;
  }
}
