/*
 * Builds the chat window's pop-up list, sizes it from its entries and the window, and connects its
 * scroll bar to its log. The constructor measures the entries, creates the parts, places them and
 * only then adds the finished list to the window. Scroll extents, thumb moves and arrow steps
 * arrive as virtual calls and are passed to a LogPanelFrame that frame() makes anew from the part
 * pointers, so the scrolling rules are not kept here.
 */
#include "gump/popup_list.h"

#include <algorithm>

#include "graphics/gump_art.h"
#include "graphics/unicode_text.h"
#include "gump/text_log.h"
#include "settings/options.h"

PopupList::PopupList(Gump* chatWindow, const std::vector<std::u16string>& entries, int background)
    : PanelGump(nullptr) {
  const GumpSize strip = GumpArtSize(2700), side = GumpArtSize(2701), arrow = GumpArtSize(252),
                 thumbArt = GumpArtSize(254);
  const int parentW = KZ_IS_VALID(chatWindow) ? chatWindow->width : 0;
  const int parentH = KZ_IS_VALID(chatWindow) ? chatWindow->height : 0;
  int widest = 0;
  for (const std::u16string& entry : entries) {
    int w = 0, h = 0, extra = 0;
    MeasureUnicodeTextLine(entry.c_str(), &w, &h, &extra);
    widest = std::max(widest, w);
  }
  const int rows = std::min<int>(static_cast<int>(entries.size()), 11);
  // Each shown row counts 18 pixels and the strip height is added twice, so 3 entries ask for 54
  // plus two strips; a short list still gets room for both arrows and the thumb.
  int h = std::max(2 * (9 * rows + strip.h), thumbArt.h + 2 * arrow.h + 2 * strip.h);
  int w = widest + 2 * side.w + arrow.w + 4;
  h = std::min(h, parentH - strip.h - arrow.h);
  w = std::min(w, parentW);
  resizeBitmap(w, h);
  top = new FrameStrip(this);
  bottom = new FrameStrip(this);
  left = new FrameStrip(this);
  right = new FrameStrip(this);
  log = new TextLogControl(this, 0, 1, 2048, 0, background);
  scrollBar = new ScrollBarControl(this);
  for (const std::u16string& entry : entries) log->addLine(entry, g_optChatColorMenuOption, 0, -1, -1, nullptr);
  layout();
  if (KZ_IS_VALID(chatWindow)) AddGump(this, chatWindow);
}

void PopupList::layout() {
  frame().layout(width, height);
  log->scrollTo(0);
}

// Shrinks the list to fit a smaller window but never grows it back; the parts are placed again,
// and the log scrolled to 0, only when a limit was passed.
void PopupList::relayout() {
  if (!KZ_IS_VALID(parent)) return;
  const GumpSize strip = GumpArtSize(2700), arrow = GumpArtSize(252);
  bool changed = false;
  if (height > parent->height - strip.h - arrow.h) {
    height = parent->height - strip.h - arrow.h;
    changed = true;
  }
  if (width > parent->width) {
    width = parent->width;
    changed = true;
  }
  if (changed) {
    resizeBitmap(width, height);
    layout();
  }
}

void PopupList::draw(const Rect& clip) {
  if (active) drawChildren(clip);
}

bool PopupList::hitTest(int x_, int y_) { return hitTestChildren(x_, y_); }

void PopupList::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  destroy();
}

LogPanelFrame PopupList::frame() const { return {top, bottom, left, right, scrollBar, log}; }

void PopupList::onScrollExtent(int position, int range, int) { frame().onScrollExtent(position, range); }

void PopupList::onScrollBarMoved(int offset, int trackLength, ScrollBarControl*) {
  frame().onScrollBarMoved(offset, trackLength);
}

void PopupList::onScrollBarStep(int command, ScrollBarControl*) { frame().onScrollBarStep(command); }

void PopupList::onDestroy() {
  if (!KZ_IS_VALID(parent) || !parent->isChatWindow()) return;
  parent->forgetChild(this);
}
