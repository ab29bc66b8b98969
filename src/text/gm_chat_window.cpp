/*
 * Builds one chat window from three text logs (title, conversation, entry line), a scroll bar,
 * three buttons and seven frame strips, and passes keys, scrolling and typed text between them.
 * The constructor replaces any window already open, creates the children, lays them out and then
 * sends command 10; entered text goes out as command 12 and destruction sends 11. Typed text is
 * not put in the conversation here; lines reach it through addLine. g_gmChatLowerHeight carries
 * the height of the lower area from one window to the next.
 */
#include "text/gm_chat_window.h"

#include <algorithm>

#include "base/tick.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_hooks.h"
#include "gump/gump_layer.h"
#include "gump/minimize.h"
#include "gump/resize_gump.h"
#include "settings/options.h"
#include "text/chat_texts.h"
#include "text/messenger.h"
#include "text/translation.h"

LiveRef<GMChatWindow> g_gmChatWindow;
int g_gmChatLowerHeight = 120;

namespace {

constexpr int kGmChatBarArt = 2642;
constexpr size_t kShownRequesterMax = 255;

}  // namespace

GMChatWindow::GMChatWindow(int x_, int y_, int w, int h, int callId_, const std::u16string& requester_)
    : MinimizingWindow(Unlinked{}), callId(callId_), requester(requester_.substr(0, kShownRequesterMax)) {
  // The old window goes first because its onDestroy writes g_gmChatLowerHeight, which is read
  // below, and clears g_gmChatWindow while that still names it.
  if (KZ_IS_VALID(g_gmChatWindow)) g_gmChatWindow->destroy();
  g_gmChatWindow = this;
  lowerHeight = g_gmChatLowerHeight;
  x = normalX = minimizedX = x_;
  y = normalY = minimizedY = y_;
  const GumpSize barArt = GumpArtSize(kGmChatBarArt);
  minimizedWidth = barArt.w;
  minimizedHeight = barArt.h;
  // Layer 1 holds the minimized bar. Layer 0 is a one-pixel placeholder, since draw paints the
  // open window through its children.
  layers.resize(2);
  layers[0].bitmap = std::make_unique<Bitmap16>(1, 1);
  // Missing art of size 0 still gives a bitmap of one pixel by one.
  layers[1].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(barArt.w, 1)),
                                                static_cast<uint16_t>(std::max(barArt.h, 1)));
  Bitmap16& minimizedBar = *layers[1].bitmap;
  DrawGump(CopySpanTransparent, kGmChatBarArt, 0, 0, minimizedBar.pixels.data(), minimizedBar.width, minimizedBar.height);
  width = std::max(w, 1);
  height = std::max(h, 1);
  for (GmChatFrameStrip*& strip : strips) strip = new GmChatFrameStrip(this);
  title = new GmChatTextLog(this, 0, 0, 1, 0, g_optChatColorConferenceMenuBackground);
  log = new GmChatTextLog(this, 1, 0, 256, 1, g_optChatColorTextBackground);
  entryLine = new GmChatTextLog(this, 1, 0, 12, 2, g_optChatColorInputBackground);
  bar = new GmChatScrollBar(this);
  minimizeButton = AddPushButton(this, 2710, 2711, [](Gump& window) { MinimizeGump(&window); });
  closeButton = AddPushButton(this, 2708, 2709, [](Gump& window) { window.destroy(); });
  grip = AddPushButton(this, 2703, 2703, [](Gump& window) { OpenResizeGumpFree(window); });
  // Layout must wait until all children exist, as both methods use their pointers unchecked.
  layoutFrame();
  layoutChildren();
  title->addLine(u"VIRELUNE GM CHAT", g_optChatColorSystemMessage, 0, -1, -1, nullptr);
  log->addLine(u"Welcome to Virelune GM chat!", g_optChatColorSystemMessage, g_optChatColorSystemMessage, -1, -1,
               nullptr);
  // The empty line gives appendToLastLine and lastLineText a line to work on before anything is
  // typed.
  entryLine->addLine(u"", g_optChatColorInput, 0, -1, -1, nullptr);
  entryLine->caret = 0;
  AddGump(this, nullptr);
  SendGMChatCommand(10, sessionText());
}

// Call 42 with requester "Ann" gives "42 Ann"; onTextEntered adds a blank and the message, as in
// "42 Ann hello".
std::u16string GMChatWindow::sessionText() const {
  const std::string id = std::to_string(callId);
  return std::u16string(id.begin(), id.end()) + u" " + requester;
}

// The y of the strip between conversation and entry line. With lowerHeight 120, a height of 400
// gives 280, while a height of 150 is held at 90.
int GMChatWindow::rowBoundary() const { return std::max(height - lowerHeight, 90); }

// Strips 0 and 1 are the top and bottom edges, 2 runs under the title row, 3 lies on the row
// boundary, 4 and 5 are the sides, and 6 stands at the left of the title row. The inner ones are
// shortened by the frame thickness at both ends.
void GMChatWindow::layoutFrame() {
  const GumpSize hs = GumpArtSize(2700), vs = GumpArtSize(2701), b = GumpArtSize(252);
  const int H = hs.h, V = vs.w, T = rowBoundary();
  strips[0]->setArt(0, 2700, 0, 0, width);
  strips[1]->setArt(0, 2700, 0, height - H, width);
  strips[2]->setArt(0, 2700, V, H + b.h, width - 2 * V);
  strips[3]->setArt(0, 2700, V, T, width - 2 * V);
  strips[4]->setArt(1, 2701, 0, H, height - 2 * H);
  strips[5]->setArt(1, 2701, width - V, H, height - 2 * H);
  strips[6]->setArt(1, 256, V, H, b.h);
}

// The title row is placed from the right: close button, minimize button, then the title in what
// remains, so closeButton->x must be set before it is read. Sizes are held to at least 1 for very
// small windows.
void GMChatWindow::layoutChildren() {
  const GumpSize hs = GumpArtSize(2700), vs = GumpArtSize(2701), b = GumpArtSize(252), closeArt = GumpArtSize(2708),
                 minArt = GumpArtSize(2710), gripArt = GumpArtSize(2703), strip256 = GumpArtSize(256);
  const int H = hs.h, V = vs.w, T = rowBoundary();
  const int top = H + b.h + H;
  closeButton->x = width - V - closeArt.w;
  closeButton->y = H;
  minimizeButton->x = closeButton->x - minArt.w;
  minimizeButton->y = H;
  const int titleX = V + strip256.w;
  title->setGeometry(titleX, H, std::max(minimizeButton->x - titleX, 1), b.h);
  bar->setGeometry(V, top, std::max(T - top, 1));
  const int logX = V + b.w + 2;
  log->setGeometry(logX, top, std::max(width - V - logX, 1), std::max(T - top, 1));
  // The entry line fills the space between strip 3 and the bottom edge. With height 400, T 280 and
  // H 4 it starts at 284 and is 112 high.
  entryLine->setGeometry(V, T + H, std::max(width - 2 * V, 1), std::max(height - H - (T + H), 1));
  grip->x = width - V - gripArt.w;
  grip->y = height - H - gripArt.h;
}

void GMChatWindow::addLine(const std::u16string& text, int type, int nameFirst, int nameLast, const char* language) {
  const ChatColourPair pair = ChatStatusColours(type);
  if (KZ_IS_VALID(log)) log->addLine(text, pair.text, pair.name, nameFirst, nameLast, language);
}

void GMChatWindow::focusEntryLine() {
  SetKeyboardFocus(this);
  // The caret goes behind the last character, so typing continues the text already there.
  if (KZ_IS_VALID(entryLine)) entryLine->caret = static_cast<int>(entryLine->lastLineText().size());
}

void GMChatWindow::onChildEvent(const std::u16string& value, Gump*) {
  if (!KZ_IS_VALID(entryLine)) return;
  focusEntryLine();
  entryLine->appendToLastLine(value);
  // Focus is set again because the appended text has moved the end of the line; the window is
  // checked once more after the call.
  if (KZ_IS_VALID(this)) focusEntryLine();
}

int GMChatWindow::onTextEntered(const std::u16string& text, Gump*) {
  SendGMChatCommand(12, sessionText() + u" " + text);
  return 1;
}

void GMChatWindow::onScrollExtent(int position, int range, int source) {
  // Reports with another source number leave the thumb where it is.
  if (source == 1 && KZ_IS_VALID(bar)) bar->setThumbPosition(position, range);
}

void GMChatWindow::onScrollBarMoved(int offset, int trackLength, ScrollBarControl*) {
  if (KZ_IS_VALID(log)) log->scrollProportional(offset, trackLength);
}

void GMChatWindow::onScrollBarStep(int command, ScrollBarControl*) {
  if (KZ_IS_VALID(log)) log->scrollByLine(command);
}

// The window itself holds the keyboard focus, so loss of focus and keys have to be handed on to
// the entry line.
void GMChatWindow::onFocusLost() {
  if (KZ_IS_VALID(entryLine)) entryLine->onFocusLost();
}

void GMChatWindow::onKey(int key) {
  if (KZ_IS_VALID(entryLine)) entryLine->onKey(key);
}

// lowerHeight stays as it is, so extra height goes to the conversation: growing from 400 to 500
// moves the row boundary from 280 to 380. The size must be set before the layout methods read it.
void GMChatWindow::resize(int w, int h, int) {
  width = std::max(w, 1);
  height = std::max(h, 1);
  layoutFrame();
  layoutChildren();
}

void GMChatWindow::draw(const Rect& clip) {
  if (!active || !KZ_IS_VALID(this)) return;
  if (minimized) {
    Bitmap16* minimizedBar = layers.size() > 1 ? layers[1].bitmap.get() : nullptr;
    if (!minimizedBar || !g_gumpLayerTarget.base) return;
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(this, ax, ay);
    const Rect screen{ax, ay, ax + minimizedBar->width, ay + minimizedBar->height};
    if (!RectsIntersect(screen, clip)) return;
    // Only the part of the bar inside the clip rectangle is copied.
    Rect overlap;
    IntersectRects(screen, clip, overlap);
    BlitRect(CopySpanTransparent, minimizedBar->pixels.data(), overlap, minimizedBar->width, minimizedBar->height, ax,
             ay, g_gumpLayerTarget);
    return;
  }
  drawChildren(clip);
}

void GMChatWindow::onMouseUp(int px, int py) {
  pressed = 0;
  if (minimized) {
    if (releaseOnBar()) {
      Bitmap16& minimizedBar = *layers[1].bitmap;
      DrawGump(CopySpanTransparent, kGmChatBarArt, 0, 0, minimizedBar.pixels.data(), minimizedBar.width,
               minimizedBar.height);
    }
    return;
  }
  const bool overTitle = KZ_IS_VALID(title) && px >= title->x && px < title->x + title->width && py >= title->y &&
                         py < title->y + title->height;
  if (overTitle) {
    // onCommand is empty in this class, so a release on the title neither moves the focus nor asks
    // for a translation.
    onCommand(0);
  } else {
    focusEntryLine();
    if (KZ_IS_VALID(this) && KZ_IS_VALID(log) && IsTranslationManual()) requestLineTranslation();
  }
  SetCapturedGump(nullptr);
}

// The log line under the pointer, when it is in another language, goes to the translation server;
// its answer (or, without one, the line as it was) is added to the log while this window is open.
void GMChatWindow::requestLineTranslation() {
  const TextLogEntry* entry = log->entryUnderCursor(nullptr);
  if (entry == nullptr || !NeedsTranslation(entry->language.c_str())) return;
  // Copies are taken because the answer may come after the log has changed, when the entry pointer
  // could be stale.
  const int colour = entry->colour, nameColour = entry->highlightColour;
  GMChatWindow* window = this;
  RequestTranslation(
      nullptr, entry->text.c_str(),
      [window, colour, nameColour](void*, uint32_t, const std::u16string&, const std::u16string& text) {
        // The captured pointer is compared with the current window before it is used, so an answer
        // for a closed or replaced window is dropped.
        if (window != g_gmChatWindow || !KZ_IS_VALID(window) || !KZ_IS_VALID(window->log)) return;
        window->log->addLine(text, colour, nameColour, -1, -1, g_speechLanguage);
      },
      this, 0);
}

void GMChatWindow::onDestroy() {
  // A window that has already been replaced must not clear its successor's reference.
  if (g_gmChatWindow == this) g_gmChatWindow = nullptr;
  g_gmChatLowerHeight = lowerHeight;
  SendGMChatCommand(11, sessionText());
}
