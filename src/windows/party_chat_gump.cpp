/*
 * Shows party messages in a small framed window whose strips, scroll bar and log are child gumps.
 * OpenPartyChat creates it and the constructor registers it in g_partyChatGump, through which
 * incoming party texts reach addLine. Scroll events are passed to a LogPanelFrame, which ties the
 * log to the scroll bar. Destroying the window clears the global, so the next call can open a new
 * one.
 */
#include "windows/party_chat_gump.h"

#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "gump/button_gump.h"
#include "gump/text_log.h"
#include "settings/options.h"
#include "windows/party.h"
#include "world/world_objects.h"

LiveRef<PartyChatGump> g_partyChatGump;

namespace {

constexpr int kStripArt = 2700, kSideArt = 2701, kCloseArt = 2703;
constexpr int kLogCapacity = 128;

}  // namespace

PartyChatGump::PartyChatGump(int x_, int y_, int w, int h) : PanelGump(nullptr) {
  x = x_;
  y = y_;
  resizeBitmap(w, h);
  m_top = new FrameStrip(this);
  m_bottom = new FrameStrip(this);
  m_left = new FrameStrip(this);
  m_right = new FrameStrip(this);
  m_scrollBar = new ScrollBarControl(this);
  m_log = new TextLogControl(this, 1, 0, kLogCapacity, 0, 0);
  m_close = new ButtonGump(0, 0, 0, kPushButton, 0, [](Gump& owner) { owner.destroy(); }, kCloseArt, kCloseArt, 0);
  AddGump(m_close, this);
  // Has to come after the children are made, since layout places the close button and the frame
  // parts through their pointers.
  layout();
  g_partyChatGump = this;
}

void PartyChatGump::layout() {
  frame().layout(width, height);
  int stripW = 0, stripH = 0, sideW = 0, sideH = 0, closeW = 0, closeH = 0;
  GetGumpSize(kStripArt, stripW, stripH);
  GetGumpSize(kSideArt, sideW, sideH);
  GetGumpSize(kCloseArt, closeW, closeH);
  // Puts the close button inside the right side strip and just below the top one. At width 200,
  // with a side 10 wide and a button 15 wide, x would be 175.
  m_close->x = width - sideW - closeW;
  m_close->y = stripH;
}

void PartyChatGump::resize(int w, int h, int) {
  resizeBitmap(w, h);
  layout();
}

void PartyChatGump::draw(const Rect& clip) {
  if (active) drawChildren(clip);
}

bool PartyChatGump::hitTest(int lx, int ly) { return hitTestChildren(lx, ly); }

void PartyChatGump::onMouseDown(int lx, int ly) {
  startMove(lx, ly);
  SetCapturedGump(this);
}

void PartyChatGump::onMouseUp(int, int) {
  endMove();
  SetCapturedGump(nullptr);
}

void PartyChatGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  destroy();
}

void PartyChatGump::onMouseDrag(int lx, int ly) { moveTo(lx, ly); }

// Built afresh from the child pointers at each call, so nothing about the frame is stored here.
LogPanelFrame PartyChatGump::frame() const { return {m_top, m_bottom, m_left, m_right, m_scrollBar, m_log}; }

void PartyChatGump::onScrollExtent(int position, int range, int) { frame().onScrollExtent(position, range); }

void PartyChatGump::onScrollBarMoved(int offset, int trackLength, ScrollBarControl*) {
  frame().onScrollBarMoved(offset, trackLength);
}

void PartyChatGump::onScrollBarStep(int command, ScrollBarControl*) { frame().onScrollBarStep(command); }

void PartyChatGump::addLine(const std::u16string& text) {
  // The log takes a colour: the party hue's own (white when the hue is missing), as over the world.
  const HueEntry* hue = LookupHueNumber(g_optPartyMessageColor);
  // Entry 30 of the hue gives the colour; a zero there falls back to 0x7FFF just as a missing hue
  // does.
  const uint16_t colour = hue != nullptr && hue->colors[30] != 0 ? hue->colors[30] : 0x7FFF;
  if (KZ_IS_VALID(m_log)) m_log->addLine(text, colour, 0, -1, -1, "ENU");
}

void PartyChatGump::onDestroy() {
  // The test keeps a window that is going away from clearing the pointer to another one that has
  // since registered itself.
  if (g_partyChatGump == this) g_partyChatGump = nullptr;
}

PartyChatGump* OpenPartyChat() {
  if (KZ_IS_VALID(g_partyChatGump)) {
    g_partyChatGump->bringToFront(0);
    return g_partyChatGump;
  }
  // Membership is checked just for a new window; one already open is raised above even if the
  // player has left the party. Callers must expect null.
  if (g_player == nullptr || !g_partyList.isMember(g_player->serial)) return nullptr;
  auto* chat = new PartyChatGump(1, 1, 200, 100);
  AddGump(chat, nullptr);
  chat->addLine(u"Party Chat");
  return chat;
}
