#include "gump/gump.h"

#include "platform/mouse.h"
#include "view/back_buffer.h"
#include "view/dirty_rects.h"

Gump* g_gumpListHead = nullptr;
Gump* g_gumpListTail = nullptr;
Gump* g_keyboardFocusGump = nullptr;
Gump* g_modalGump = nullptr;
Gump* g_hoverGump = nullptr;
Gump* g_popupGump = nullptr;
Gump* g_mouseCaptureGump = nullptr;

namespace {

bool Valid(const Gump* gump) { return IsValidObject(gump, __FILE__, __LINE__); }

void Unlink(Gump* gump) {
  Gump*& head = gump->parent ? gump->parent->firstChild : g_gumpListHead;
  Gump*& tail = gump->parent ? gump->parent->lastChild : g_gumpListTail;
  if (gump->prev) gump->prev->next = gump->next;
  if (gump->next) gump->next->prev = gump->prev;
  if (head == gump) head = gump->next;
  if (tail == gump) tail = gump->prev;
  gump->next = nullptr;
  gump->prev = nullptr;
}

void LinkFirst(Gump* gump) {
  Gump*& head = gump->parent ? gump->parent->firstChild : g_gumpListHead;
  Gump*& tail = gump->parent ? gump->parent->lastChild : g_gumpListTail;
  gump->prev = nullptr;
  gump->next = head;
  if (head) head->prev = gump;
  head = gump;
  if (!tail) tail = gump;
}

}  // namespace

Gump::Gump(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}

Gump::~Gump() {
  ForgetHoveredGump(this);
  ReleaseCapturedGump(this);
  if (g_keyboardFocusGump == this) ReleaseKeyboardFocus();
  if (g_modalGump == this) g_modalGump = nullptr;
  if (g_popupGump == this) g_popupGump = nullptr;
  while (firstChild) delete firstChild;
  Unlink(this);
}

void Gump::bringToFront(int keepFocus) {
  if (!keepFocus && g_keyboardFocusGump && g_keyboardFocusGump->parent != this) ReleaseKeyboardFocus();
  Gump* head = parent ? parent->firstChild : g_gumpListHead;
  if (head == this) return;
  Unlink(this);
  LinkFirst(this);
}

Gump* Gump::childAt(int localX, int localY, const Gump* excluded) {
  if (!hitTest(localX, localY)) return nullptr;
  int screenX = localX, screenY = localY;
  GetGumpAbsolutePosition(this, screenX, screenY);
  for (Gump* child = firstChild; child; child = child->next) {
    if (!Valid(child)) return nullptr;
    if (!child->active || child == excluded) continue;
    int cx = screenX, cy = screenY;
    ToGumpLocalPosition(child, cx, cy);
    if (child->hitTest(cx, cy)) return child->childAt(cx, cy, nullptr);
  }
  return this;
}

bool Gump::hitTest(int localX, int localY) {
  if (noHit) return false;
  return localX >= 0 && localX < width && localY >= 0 && localY < height;
}

void AddGump(Gump* gump, Gump* parent) {
  gump->parent = parent;
  LinkFirst(gump);
}

Gump* GumpUnderPoint(int x, int y, const Gump* excluded, bool forMouse) {
  if (g_modalGump) {
    if (!Valid(g_modalGump)) return nullptr;
    int lx = x, ly = y;
    ToGumpLocalPosition(g_modalGump, lx, ly);
    if (!g_modalGump->hitTest(lx, ly)) return nullptr;
    return g_modalGump->childAt(lx, ly, excluded);
  }
  for (Gump* gump = g_gumpListHead; gump; gump = gump->next) {
    if (!Valid(gump)) return nullptr;
    if (gump == excluded || !gump->active) continue;
    int lx = x, ly = y;
    ToGumpLocalPosition(gump, lx, ly);
    if (!gump->hitTest(lx, ly)) continue;
    // Overhead texts do not stop the mouse unless they are item labels.
    if (forMouse && gump->isBarkGump() && !gump->isItemLabelGump()) continue;
    return gump->childAt(lx, ly, excluded);
  }
  return nullptr;
}

void GetGumpAbsolutePosition(const Gump* gump, int& x, int& y) {
  for (const Gump* g = gump; g && Valid(g); g = g->parent) {
    x += g->x;
    y += g->y;
  }
}

void ToGumpLocalPosition(const Gump* gump, int& x, int& y) {
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(gump, ax, ay);
  x -= ax;
  y -= ay;
}

void SetKeyboardFocus(Gump* gump) {
  if (g_keyboardFocusGump == gump) return;
  ReleaseKeyboardFocus();
  g_keyboardFocusGump = gump;
}

void ReleaseKeyboardFocus() { g_keyboardFocusGump = nullptr; }

void SetCapturedGump(Gump* gump) { g_mouseCaptureGump = Valid(gump) ? gump : nullptr; }

void ReleaseCapturedGump(const Gump* gump) {
  if (g_mouseCaptureGump == gump) g_mouseCaptureGump = nullptr;
}

void ForgetHoveredGump(const Gump* gump) {
  if (g_hoverGump == gump) g_hoverGump = nullptr;
}

void ClampGumpToScreen(Gump* gump) {
  if (!Valid(gump)) return;
  if (gump->x < 0) {
    gump->x = 0;
  } else if (gump->x + gump->width > g_backBufferSize.width) {
    gump->x = g_backBufferSize.width - gump->width;
  }
  if (gump->y < 0) {
    gump->y = 20;
  } else if (gump->y + gump->height > g_backBufferSize.height) {
    gump->y = g_backBufferSize.height - gump->height;
  }
}

void DestroyAllGumps() {
  while (g_gumpListHead) delete g_gumpListHead;
  g_keyboardFocusGump = g_modalGump = g_hoverGump = g_popupGump = g_mouseCaptureGump = nullptr;
}

uint32_t GetDoubleClickTime() { return platform::DoubleClickTimeMs(); }
