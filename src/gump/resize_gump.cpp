/*
 * Runs a window resize from the press on its grip to the release. The grip stores the press point
 * in its window and calls the opener, which picks the limits and has Open() create the outline at
 * the window's own corner, so a point relative to the window is also a size for the outline. The
 * outline is never hit by the pointer and relies on the mouse capture for its drags and its
 * release, which destroys it and hands the final size to the window.
 */
#include "gump/resize_gump.h"

#include <algorithm>

#include "graphics/back_buffer.h"

namespace {

constexpr int kEdge = 2;
constexpr int kTallMinHeight = 260;
constexpr int kStandardMinHeight = 220;
constexpr int kBottomMargin = 20;
constexpr int kFreeMinWidth = 93, kFreeMinHeight = 98;
constexpr int kPaneMinWidth = 39, kPaneMinHeight = 80;

// Rounds up to an even width: 93 becomes 94, 94 stays.
int Even(int w) { return (w & 1) ? w + 1 : w; }

// One side of the outline: a white line, two pixels thick.
class OutlineEdge : public Gump {
 public:
  OutlineEdge(int x, int y, bool horizontal) : Gump(x, y, 0, nullptr, 1, 1, 1), m_horizontal(horizontal) {
    m_typeName = "resize edge";
  }
  bool hitTest(int, int) override { return false; }
  bool isDisposable() const override { return false; }
  // The line is `length` pixels long.
  void setLength(int length) {
    // An outline 1 pixel high asks for a side of length 0, which is raised to 1 so that the bitmap
    // is never empty.
    length = std::max(length, 1);
    width = m_horizontal ? length : kEdge;
    height = m_horizontal ? kEdge : length;
    layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    std::fill(layers[0].bitmap->pixels.begin(), layers[0].bitmap->pixels.end(), PackColor(255, 255, 255));
  }

 private:
  bool m_horizontal;
};

// Set by the newest outline's constructor and cleared on its release; an outline destroyed in
// another way leaves it set, so read it through ActiveResizeGump().
ResizeGump* g_activeResizeGump = nullptr;

void Open(Gump& window, int w, int h, int minW, int minH, int maxW, int maxH, int argument) {
  auto* outline = new ResizeGump(window.x, window.y, w, h, minW, minH, maxW, maxH, &window, argument);
  AddGump(outline, nullptr);
  // Replaces the start size with the press point at once; the start size remains only in
  // previousWidth and previousHeight until the next drag.
  outline->setSize(window.pressX, window.pressY);
  SetCapturedGump(outline);
}

int ScreenWidth() { return g_backBufferSize.width; }
int ScreenHeight() { return g_backBufferSize.height; }

}  // namespace

ResizeGump::ResizeGump(int x_, int y_, int w, int h, int minW, int minH, int maxW, int maxH, Gump* target,
                       int argument_)
    : Gump(x_, y_, 0, nullptr, 0, w, h), argument(argument_), m_target(target) {
  m_typeName = "resize gump";
  minWidth = Even(std::max(minW, 1));
  minHeight = std::max(minH, 1);
  // A window low on the screen gives a maximum below the minimum: the minimum wins.
  maxWidth = std::max(Even(maxW), minWidth);
  // std::clamp needs its lower limit not to exceed the upper one. With a window at y 500 on a
  // screen 600 high, the standard opener passes 600 - 500 - 20 = 80, which is raised here to the
  // minimum of 220.
  maxHeight = std::max(maxH, minHeight);
  width = Even(std::clamp(w, minWidth, maxWidth));
  height = std::clamp(h, minHeight, maxHeight);
  previousWidth = width;
  previousHeight = height;
  const bool horizontal[4] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) {
    m_edges[i] = new OutlineEdge(0, 0, horizontal[i]);
    AddGump(m_edges[i], this);
  }
  placeEdges();
  g_activeResizeGump = this;
}

void ResizeGump::placeEdges() {
  auto* top = static_cast<OutlineEdge*>(m_edges[0]);
  auto* right = static_cast<OutlineEdge*>(m_edges[1]);
  auto* bottom = static_cast<OutlineEdge*>(m_edges[2]);
  auto* left = static_cast<OutlineEdge*>(m_edges[3]);
  top->x = 0, top->y = 0;
  right->x = width - kEdge, right->y = 0;
  bottom->x = 0, bottom->y = height - kEdge;
  left->x = 0, left->y = 0;
  top->setLength(width - 1);
  bottom->setLength(width - 1);
  left->setLength(height - 1);
  right->setLength(height - 1);
}

void ResizeGump::setSize(int px, int py) {
  previousWidth = width;
  previousHeight = height;
  // Both limits are already even, so rounding after the clamp cannot pass the maximum.
  width = Even(std::clamp(px, minWidth, maxWidth));
  height = std::clamp(py, minHeight, maxHeight);
  placeEdges();
}

void ResizeGump::onMouseUp(int, int) {
  ReleaseCapturedGump(this);
  // The window may have gone during the drag, so it is checked here; the size and argument are
  // copied because nothing may read this gump after destroy().
  Gump* target = KZ_IS_VALID(m_target) ? m_target : nullptr;
  const int w = width, h = height, a = argument;
  if (g_activeResizeGump == this) g_activeResizeGump = nullptr;
  destroy();
  if (target) target->resize(w, h, a);
}

ResizeGump* ActiveResizeGump() { return KZ_IS_VALID(g_activeResizeGump) ? g_activeResizeGump : nullptr; }

ResizeGripButton::ResizeGripButton(int x_, int y_, ButtonCallback opener, int art, int hover)
    : ButtonGump(x_, y_, 0, kPushButton, 0, std::move(opener), art, art, 0) {
  hoverArt = hover;
}

void ResizeGripButton::onMouseDown(int localX, int localY) {
  ButtonGump::onMouseDown(localX, localY);
  if (!KZ_IS_VALID(this) || disabled) return;
  Gump* window = liveParent();
  if (!window) return;
  // The point is converted from the grip's coordinates to the window's: a grip at x 280 pressed at
  // 5 gives 285. It must be stored before report(), because Open() reads it.
  window->pressX = x + localX;
  window->pressY = y + localY;
  setState(0);
  report();
}

void ResizeGripButton::onMouseUp(int, int) {
  // Reached only when the outline did not take the press.
  pressed = 0;
  setState(0);
  ReleaseCapturedGump(this);
}

// The window's width serves as both limits, which is what keeps it fixed; an odd 301 becomes 302
// in both.
void OpenResizeGump(Gump& window) {
  Open(window, window.width, window.height, window.width, kStandardMinHeight, window.width,
       ScreenHeight() - window.y - kBottomMargin, 0);
}

void OpenResizeGumpTall(Gump& window) {
  Open(window, window.width, window.height, window.width, kTallMinHeight, window.width,
       ScreenHeight() - window.y - kBottomMargin, 0);
}

void OpenResizeGumpFree(Gump& window) {
  Open(window, window.width, window.height, kFreeMinWidth, kFreeMinHeight, ScreenWidth() - window.x,
       ScreenHeight() - window.y, 0);
}

void OpenResizeGumpChatPane(Gump& window, int paneWidth, int paneHeight) {
  Open(window, paneWidth + 5, paneHeight + 4, kPaneMinWidth, kPaneMinHeight, window.width - 60, window.height - 8, 1);
}
