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

constexpr int kStripArt = 2700, kSideArt = 2701, kCloseArt = 2703, kArrowArt = 252;
constexpr int kLogCapacity = 128;


void ArtSize(int art, int& w, int& h) {
  w = h = 0;
  GetGumpSize(art, w, h);
}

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
  layout();
  g_partyChatGump = this;
}

void PartyChatGump::layout() {
  int stripW = 0, stripH = 0, sideW = 0, sideH = 0, arrowW = 0, arrowH = 0, closeW = 0, closeH = 0;
  ArtSize(kStripArt, stripW, stripH);
  ArtSize(kSideArt, sideW, sideH);
  ArtSize(kArrowArt, arrowW, arrowH);
  ArtSize(kCloseArt, closeW, closeH);
  const int W = width, H = height;
  m_top->setArt(0, kStripArt, 0, 0, W);
  m_bottom->setArt(0, kStripArt, 0, H - stripH, W);
  m_left->setArt(1, kSideArt, 0, stripH, H - 2 * stripH);
  m_right->setArt(1, kSideArt, W - sideW, stripH, H - 2 * stripH);
  m_scrollBar->setGeometry(sideW, stripH, H - 2 * stripH);
  m_log->setGeometry(sideW + arrowW, stripH, W - 2 * sideW - arrowW, H - 2 * stripH);
  m_close->x = W - sideW - closeW;
  m_close->y = stripH;
}

void PartyChatGump::resize(int w, int h, int) {
  resizeBitmap(w, h);
  layout();
}

void PartyChatGump::draw(const Rect& clip) {
  if (!active) return;
  for (Gump* child = lastChild; child; child = child->prev) {
    if (!KZ_IS_VALID(child)) break;
    child->draw(clip);
  }
}

bool PartyChatGump::hitTest(int lx, int ly) {
  int sx = lx, sy = ly;
  GetGumpAbsolutePosition(this, sx, sy);
  for (Gump* child = firstChild; child; child = child->next) {
    if (!KZ_IS_VALID(child)) return false;
    int cx = sx, cy = sy;
    ToGumpLocalPosition(child, cx, cy);
    if (child->hitTest(cx, cy)) return true;
  }
  return false;
}

void PartyChatGump::onMouseDown(int lx, int ly) {
  m_moving = true;
  m_grabX = lx;
  m_grabY = ly;
  SetCapturedGump(this);
}

void PartyChatGump::onMouseUp(int, int) {
  m_moving = false;
  SetCapturedGump(nullptr);
}

void PartyChatGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  destroy();
}

void PartyChatGump::onMouseDrag(int lx, int ly) {
  if (m_moving) MoveGumpBy(this, lx - m_grabX, ly - m_grabY, 1, 1);
}

void PartyChatGump::onScrollExtent(int position, int range, int) {
  if (KZ_IS_VALID(m_scrollBar)) m_scrollBar->setThumbPosition(position, range);
}

void PartyChatGump::onScrollBarMoved(int offset, int trackLength, ScrollBarControl*) {
  if (KZ_IS_VALID(m_log)) m_log->scrollProportional(offset, trackLength);
}

void PartyChatGump::onScrollBarStep(int command, ScrollBarControl*) {
  if (KZ_IS_VALID(m_log)) m_log->scrollByLine(command);
}

void PartyChatGump::addLine(const std::u16string& text) {
  // The log takes a colour: the party hue's own (white when the hue is missing), as over the world.
  const HueEntry* hue = LookupHueNumber(g_optPartyMessageColor);
  const uint16_t colour = hue != nullptr && hue->colors[30] != 0 ? hue->colors[30] : 0x7FFF;
  if (KZ_IS_VALID(m_log)) m_log->addLine(text, colour, 0, -1, -1, "ENU");
}

void PartyChatGump::onDestroy() {
  if (g_partyChatGump == this) g_partyChatGump = nullptr;
}

PartyChatGump* OpenPartyChat() {
  if (KZ_IS_VALID(g_partyChatGump)) {
    g_partyChatGump->bringToFront(0);
    return g_partyChatGump;
  }
  if (g_player == nullptr || !g_partyList.isMember(g_player->serial)) return nullptr;
  auto* chat = new PartyChatGump(1, 1, 200, 100);
  AddGump(chat, nullptr);
  chat->addLine(u"Party Chat");
  return chat;
}
