#include "gump/gump.h"
#include "gump/gump_hooks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_text.h"
#include "gump/minimize.h"
#include "platform/mouse.h"
#include "settings/client_core.h"
#include "view/cursor.h"
#include "world/world_object.h"

Gump* g_gumpListHead = nullptr;
Gump* g_gumpListTail = nullptr;
Gump* g_keyboardFocusGump = nullptr;
Gump* g_modalGump = nullptr;
Gump* g_hoverGump = nullptr;
Gump* g_popupGump = nullptr;
Gump* g_mouseCaptureGump = nullptr;
bool g_gumpsClosing = false;
GumpTarget g_gumpLayerTarget{nullptr, 0, 0, 0};

namespace {

std::vector<Gump*> g_deadGumps;
int g_deadGumpScopeDepth = 0;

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

bool IsLinked(const Gump* gump) {
  const Gump* head = gump->parent ? gump->parent->firstChild : g_gumpListHead;
  return gump->prev || head == gump;
}

// A child shows while it is active, on page 0 or its parent's page, and a part of the form (normal or
// minimized) its parent has now.
bool ShownInParent(const Gump& parent, const Gump& child) {
  if (!child.active || !parent.formShows(child)) return false;
  return child.page == 0 || child.page == parent.page;
}

// Clears the capture; a gump that did not give it up itself is told.
void TakeCapture(Gump* captured, const Gump* releaser) {
  g_mouseCaptureGump = nullptr;
  if (captured != releaser && KZ_IS_VALID(captured)) captured->onCaptureLost();
}

// Raises every top-level overhead text anchored to the gump, visiting the list from the back, so that
// the texts keep their order among themselves in front of it. A text raised to the front is not met
// again there.
void RaiseAnchoredTexts(Gump* gump) {
  ForEachTopLevelGumpBackToFront([gump](Gump* g) {
    if (g->isBarkGump() && g->anchorGump() == gump) g->bringToFront(0);
  });
}

// A position moved by a wide step, held at the ends of the 32-bit range: a window placed near them by a
// server stops there instead of wrapping to the other side.
int SaturatedPosition(int64_t position) {
  return static_cast<int>(
      std::clamp<int64_t>(position, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void MoveAnchoredTexts(const Gump* gump, int64_t dx, int64_t dy) {
  if (dx == 0 && dy == 0) return;
  for (Gump* g = g_gumpListHead; g && KZ_IS_VALID(g); g = g->next) {
    if (g->isBarkGump() && g->anchorGump() == gump) {
      g->x = SaturatedPosition(g->x + dx);
      g->y = SaturatedPosition(g->y + dy);
    }
  }
}

void MoveGumpByWide(Gump* gump, int64_t dx, int64_t dy, int isRoot, int keepOnScreen) {
  if (!KZ_IS_VALID(gump) || !isRoot) return;
  const int w = gump->minimized ? gump->minimizedWidth : gump->width;
  const int h = gump->minimized ? gump->minimizedHeight : gump->height;
  const int oldX = gump->x, oldY = gump->y;
  int nx = SaturatedPosition(oldX + dx), ny = SaturatedPosition(oldY + dy);
  if (keepOnScreen) {
    const int mw = std::min(w, 50), mh = std::min(h, 50);
    nx = std::max(std::min(nx, g_backBufferSize.width - mw), mw - w);
    ny = std::max(std::min(ny, g_backBufferSize.height - mh), mh - h);
  }
  gump->x = nx;
  gump->y = ny;
  MoveAnchoredTexts(gump, int64_t{nx} - oldX, int64_t{ny} - oldY);
}

// The size of a gump's own art; a gump drawn without one (artId 0, or art missing from the data)
// measures by its own size, or its minimized one, so that it too is kept on the screen.
void ArtOrOwnSize(const Gump* gump, int& w, int& h) {
  w = h = 0;
  GetGumpSize(gump->artId, w, h);
  if (w > 0 && h > 0) return;
  w = gump->minimized ? gump->minimizedWidth : gump->width;
  h = gump->minimized ? gump->minimizedHeight : gump->height;
}

// The size ClampGumpToScreen keeps on the screen, by kind.
void ClampSize(const Gump* gump, int& w, int& h) {
  if (gump->isOptionsGump() || gump->isPartyGump()) {
    w = 500, h = 400;
  } else if (gump->isHueGump()) {
    w = 290, h = 170;
  } else if (gump->isChatWindow()) {
    w = 300, h = 200;
  } else if (gump->isContextHelpGump()) {
    w = 400, h = 300;
  } else if (gump->isItemPropGump()) {
    w = gump->width, h = gump->height;
  } else {
    ArtOrOwnSize(gump, w, h);
  }
}

}  // namespace

namespace {

// The last allocation of a gump: its constructor takes the size and the account when the object is
// that memory.
struct GumpAllocation {
  void* memory = nullptr;
  size_t size = 0;
  MemoryAccount* account = nullptr;
};
thread_local GumpAllocation t_lastGumpAllocation;
// What stands before a gump's memory: the account its bytes are charged to, until they are freed.
struct GumpAllocationHeader {
  MemoryAccount* account;
  size_t size;
};
constexpr size_t kGumpHeaderBytes = 16;
static_assert(sizeof(GumpAllocationHeader) <= kGumpHeaderBytes && kGumpHeaderBytes % alignof(std::max_align_t) == 0);
uint64_t g_nextLookSerial = 0;

}  // namespace

Gump::Gump(int x_, int y_, int, WorldObject* owner_, int layerCount, int width_, int height_)
    : width(width_),
      height(height_),
      x(x_),
      y(y_),
      owner(owner_),
      layers(static_cast<size_t>(std::max(layerCount, 0))),
      normalX(x_),
      normalY(y_),
      minimizedX(x_),
      minimizedY(y_) {
  m_lookSerial = ++g_nextLookSerial;
  if (t_lastGumpAllocation.memory == static_cast<void*>(this)) {
    m_lookBytes = t_lastGumpAllocation.size;
    m_account = MemoryAccountRef(t_lastGumpAllocation.account);
  }
  t_lastGumpAllocation = GumpAllocation{};
  if (owner && IsValidObject(owner, __FILE__, __LINE__) && owner->isPlayer()) artId = 0;
}

Gump::Gump(int x_, int y_, int width_, int height_) : Gump(x_, y_, 0, nullptr, 0, width_, height_) {}

Gump::~Gump() = default;


void* Gump::operator new(size_t size) {
  // The gump's bytes are charged to the account of the scope it is made in (a server's window, and
  // the controls made for it), and refunded when they are freed.
  MemoryAccount* account = AccountScope::current();
  auto* block = static_cast<std::byte*>(::operator new(size + kGumpHeaderBytes));
  if (account) {
    account->charge(size + kGumpHeaderBytes);
    // The header holds a reference of its own while the memory lives.
    MemoryAccountRef(account).leak();
  }
  new (block) GumpAllocationHeader{account, size};
  void* memory = block + kGumpHeaderBytes;
  // The layer compares a gump's bytes from frame to frame: padding and fields no constructor sets
  // start as zeros, so that they read the same at every frame rather than whatever the heap held.
  std::memset(memory, 0, size);
  t_lastGumpAllocation = GumpAllocation{memory, size, account};
  return memory;
}

void Gump::operator delete(void* memory) noexcept { FreeGumpMemory(memory); }

void FreeGumpMemory(void* memory) noexcept {
  if (!memory) return;
  auto* block = static_cast<std::byte*>(memory) - kGumpHeaderBytes;
  const auto* header = reinterpret_cast<const GumpAllocationHeader*>(block);
  if (header->account) {
    header->account->refund(header->size + kGumpHeaderBytes);
    MemoryAccountRef::adopt(header->account);
  }
  ::operator delete(block);
}

void Gump::lookPictures(std::vector<const Bitmap16*>& out) const {
  for (const GumpLayer& layer : layers) {
    if (layer.bitmap) out.push_back(layer.bitmap.get());
  }
}

void Gump::destroy() {
  if (m_dying || !KZ_IS_VALID(this)) return;
  m_dying = true;
  onDestroy();
  ForgetHoveredGump(this);
  if (holdsGridSlot) {
    ReleaseMinimizedSlot(gridSlotX, gridSlotY);
    holdsGridSlot = false;
  }
  ReleaseCapturedGump(this);
  if (g_keyboardFocusGump == this) {
    // A gump that goes commits nothing: its edit goes with it.
    const bool wasClosing = g_gumpsClosing;
    g_gumpsClosing = true;
    ReleaseKeyboardFocus();
    g_gumpsClosing = wasClosing;
  }
  if (g_modalGump == this) g_modalGump = nullptr;
  if (g_popupGump == this) g_popupGump = nullptr;
  if (owner && IsValidObject(owner, __FILE__, __LINE__)) {
    if (owner->gump == this) owner->gump = nullptr;
    if (owner->containerGump == this) owner->containerGump = nullptr;
  }
  const bool wasClosing = g_gumpsClosing;
  g_gumpsClosing = true;
  // Until no child is left that is not already going: a child's closing actions may close its
  // siblings, or give this gump a new child.
  for (;;) {
    Gump* child = firstChild;
    while (child && KZ_IS_VALID(child) && child->m_dying) child = child->next;
    if (!child || !KZ_IS_VALID(child)) break;
    child->destroy();
  }
  g_gumpsClosing = wasClosing;
  if (IsLinked(this)) Unlink(this);
  parent = nullptr;
  retire();
  g_deadGumps.push_back(this);
}

void DestroyGump(Gump* gump) {
  if (KZ_IS_VALID(gump)) gump->destroy();
}

namespace {
// The gumps of every walk under way, the outermost walk's first; each walk takes what it pushed
// when it ends, and walks end in the reverse order of their start.
std::vector<Gump*> g_walkStore;
}  // namespace

GumpListWalk::GumpListWalk(const Gump* parent, Order order) : m_parent(parent), m_begin(g_walkStore.size()) {
  const bool live = !parent || KZ_IS_VALID(parent);
  const Gump* first = !live ? nullptr : parent ? parent->firstChild : g_gumpListHead;
  const Gump* last = !live ? nullptr : parent ? parent->lastChild : g_gumpListTail;
  // A link to a gump that is gone ends the list: nothing is read through it.
  if (order == Order::FrontToBack) {
    for (const Gump* g = first; g && KZ_IS_VALID(g); g = g->next) g_walkStore.push_back(const_cast<Gump*>(g));
  } else {
    for (const Gump* g = last; g && KZ_IS_VALID(g); g = g->prev) g_walkStore.push_back(const_cast<Gump*>(g));
  }
  m_at = m_begin;
  m_end = g_walkStore.size();
}

GumpListWalk::~GumpListWalk() { g_walkStore.resize(m_begin); }

Gump* GumpListWalk::next() {
  while (m_at < m_end) {
    Gump* gump = g_walkStore[m_at++];
    if (KZ_IS_VALID(gump) && gump->parent == m_parent && IsLinked(gump)) return gump;
  }
  return nullptr;
}

DeadGumpScope::DeadGumpScope() { ++g_deadGumpScopeDepth; }

DeadGumpScope::~DeadGumpScope() {
  if (--g_deadGumpScopeDepth == 0) FreeDeadGumps();
}

void FreeDeadGumps() {
  if (g_deadGumpScopeDepth > 0) return;
  // Freeing never runs gump code, so the list cannot grow while it is emptied.
  std::vector<Gump*> dead;
  dead.swap(g_deadGumps);
  for (Gump* gump : dead) delete gump;
}

size_t DeadGumpCount() { return g_deadGumps.size(); }

Bitmap16* Gump::currentBitmap() const {
  if (currentLayer < 0 || currentLayer >= layerCount()) return nullptr;
  Bitmap16* bitmap = layers[static_cast<size_t>(currentLayer)].bitmap.get();
  if (!bitmap || bitmap->pixels.size() < size_t{bitmap->width} * bitmap->height) return nullptr;
  return bitmap;
}

uint16_t* Gump::pixels() {
  if (layers.empty() || !layers[0].bitmap) return nullptr;
  return layers[0].bitmap->pixels.data();
}

void Gump::bringToFront(int keepFocus) {
  if (isCharCreationGump()) return;
  // The focus stays with this gump and its own fields: a press on a screen that holds the keyboard
  // (the character list under a click on a row) must not leave its Enter and Escape with nobody.
  if (!keepFocus && g_keyboardFocusGump && g_keyboardFocusGump != this && g_keyboardFocusGump->parent != this) {
    ReleaseKeyboardFocus();
  }
  const Gump* head = parent ? parent->firstChild : g_gumpListHead;
  if (head != this) {
    Unlink(this);
    LinkFirst(this);
  }
  if (!isBarkGump()) RaiseAnchoredTexts(this);
  if (g_gumpHooks.broughtToFront) g_gumpHooks.broughtToFront(this);
}

bool Gump::formShows(const Gump& child) const {
  if (child.isButtonGump()) return (static_cast<const ButtonGump&>(child).minimizedView != 0) == (minimized != 0);
  return minimized == 0;
}

Gump* Gump::childAt(int localX, int localY, const Gump* excluded) {
  if (!hitTest(localX, localY)) return nullptr;
  int screenX = localX, screenY = localY;
  GetGumpAbsolutePosition(this, screenX, screenY);
  for (Gump* child = firstChild; child; child = child->next) {
    if (!KZ_IS_VALID(child)) return nullptr;
    if (!ShownInParent(*this, *child) || child == excluded) continue;
    int cx = screenX, cy = screenY;
    ToGumpLocalPosition(child, cx, cy);
    if (child->hitTest(cx, cy)) return child->childAt(cx, cy, nullptr);
  }
  return this;
}

bool Gump::hitTest(int localX, int localY) {
  if (noHit) return false;
  if (artId >= 0) {
    int w = 0, h = 0;
    GetGumpSize(artId, w, h);
    if (localX < 0 || localY < 0 || localX >= w || localY >= h) return false;
    return GetGumpPixel(artId, localX, localY) != 0;
  }
  if (localX < 0 || localY < 0 || localX >= width || localY >= height) return false;
  if (!drawsTransparent()) return true;
  // A gump without pictures draws itself by its own operations: its rectangle is what it shows.
  if (layers.empty()) return true;
  const Bitmap16* bitmap = currentBitmap();
  if (!bitmap || localX >= bitmap->width || localY >= bitmap->height) return false;
  return bitmap->pixels[static_cast<size_t>(localY) * bitmap->width + static_cast<size_t>(localX)] != 0;
}

void Gump::draw(const Rect& clip) {
  if (!active) return;
  drawBitmap(clip, 0, 0);
  drawChildren(clip);
}

void Gump::drawBitmap(const Rect& clip, int left, int top) {
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const Rect screen{ax, ay, ax + width, ay + height};
  const Bitmap16* bitmap = currentBitmap();
  if (bitmap && g_gumpLayerTarget.base && RectsIntersect(screen, clip)) {
    Rect overlap;
    IntersectRects(screen, clip, overlap);
    BlitRect(drawsTransparent() ? CopySpanTransparent : CopySpan, bitmap->pixels.data(), overlap, bitmap->width,
             bitmap->height, ax + left, ay + top, g_gumpLayerTarget);
  }
}

void Gump::blitCurrentBitmap(const Rect& clip, SpanFunc span, int left, int top) const {
  const Bitmap16* b = currentBitmap();
  if (!b || !g_gumpLayerTarget.base) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  ax += left;
  ay += top;
  if (!RectsIntersect(Rect{ax, ay, ax + b->width, ay + b->height}, clip)) return;
  BlitRect(span, b->pixels.data(), clip, b->width, b->height, ax, ay, g_gumpLayerTarget);
}

bool Gump::onCurrentBitmap(int localX, int localY) const {
  const Bitmap16* b = currentBitmap();
  return b && localX >= 0 && localY >= 0 && localX < b->width && localY < b->height;
}

void Gump::drawChildren(const Rect& clip) {
  ForEachChildGumpBackToFront(this, [&clip](Gump* child) { child->draw(clip); });
}

void Gump::onMouseOver(int, int) { ResetCursor(0); }

void Gump::onMouseLeave() {
  SetCursorKind(0);
  if (g_gumpHooks.mouseLeftGump) g_gumpHooks.mouseLeftGump();
}

std::u16string Gump::getTooltipText(int, int) {
  const int number = tooltipTextId == -123 ? artId : tooltipTextId;
  if (number == -123 || number == -1) return {};
  const WideString* text = GetGumpText(number);
  return text ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : std::u16string();
}

void AddGump(Gump* gump, Gump* parent) {
  if (!KZ_IS_VALID(gump)) return;
  // A gump is in one list only: linking it again moves it to the front of the new one.
  if (IsLinked(gump)) Unlink(gump);
  gump->parent = KZ_IS_VALID(parent) ? parent : nullptr;
  LinkFirst(gump);
}

void AddGumpBehind(Gump* gump, Gump* sibling) {
  if (!KZ_IS_VALID(gump) || !KZ_IS_VALID(sibling) || gump == sibling) return;
  if (IsLinked(gump)) Unlink(gump);
  gump->parent = sibling->parent;
  Gump*& tail = gump->parent ? gump->parent->lastChild : g_gumpListTail;
  gump->prev = sibling;
  gump->next = sibling->next;
  if (sibling->next) sibling->next->prev = gump;
  sibling->next = gump;
  if (tail == sibling) tail = gump;
}

bool IsBarkGumpClickable(const Gump* text) {
  if (!KZ_IS_VALID(text)) return false;
  if (text->isItemLabelGump()) return true;
  const WorldObject* object = text->owner;
  return object && IsValidObject(object, __FILE__, __LINE__) && (object->isMobile() || object->isCorpse());
}

bool Gump::takesPress(int, int, bool right) {
  // Texts over the world do not block clicks unless they stand for something one can click.
  if (!isBarkGump()) return true;
  return right ? isItemLabelGump() : IsBarkGumpClickable(this);
}

Gump* GumpUnderPoint(int x, int y, const Gump* excluded, bool forMouse) {
  if (g_modalGump) {
    if (!KZ_IS_VALID(g_modalGump)) return nullptr;
    int lx = x, ly = y;
    ToGumpLocalPosition(g_modalGump, lx, ly);
    if (!g_modalGump->hitTest(lx, ly)) return nullptr;
    return g_modalGump->childAt(lx, ly, excluded);
  }
  for (Gump* gump = g_gumpListHead; gump; gump = gump->next) {
    if (!KZ_IS_VALID(gump)) return nullptr;
    if (gump == excluded || !gump->active) continue;
    int lx = x, ly = y;
    ToGumpLocalPosition(gump, lx, ly);
    if (!gump->hitTest(lx, ly)) continue;
    if (forMouse && !gump->takesPress(lx, ly, false)) continue;
    return gump->childAt(lx, ly, excluded);
  }
  return nullptr;
}

void GetGumpAbsolutePositionWide(const Gump* gump, int64_t& x, int64_t& y) {
  bool relative = false;
  for (const Gump* g = gump; g && KZ_IS_VALID(g); g = g->parent) {
    x += g->x;
    y += g->y;
    relative = relative || g->isRelativeToGameArea();
  }
  if (relative) {
    x += g_gameAreaPosition.x;
    y += g_gameAreaPosition.y;
  }
}

void GetGumpAbsolutePosition(const Gump* gump, int& x, int& y) {
  // Summed wide and held to +-kFarOffScreen: a stored position may be any 32-bit value, and the
  // hit tests and rectangles built on the result add sizes and subtract cursor positions from it.
  int64_t wideX = x, wideY = y;
  GetGumpAbsolutePositionWide(gump, wideX, wideY);
  x = static_cast<int>(std::clamp<int64_t>(wideX, -kFarOffScreen, kFarOffScreen));
  y = static_cast<int>(std::clamp<int64_t>(wideY, -kFarOffScreen, kFarOffScreen));
}

void ToGumpLocalPosition(const Gump* gump, int& x, int& y) {
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(gump, ax, ay);
  x -= ax;
  y -= ay;
}

bool ActiveChildTakesPoint(Gump* gump, int x, int y) {
  for (Gump* child = gump->firstChild; child && KZ_IS_VALID(child); child = child->next) {
    if (child->active && child->hitTest(x - child->x, y - child->y)) return true;
  }
  return false;
}

void MoveGumpTo(Gump* gump, int x, int y, int isRoot, int keepOnScreen) {
  if (!KZ_IS_VALID(gump)) return;
  MoveGumpByWide(gump, int64_t{x} - gump->x, int64_t{y} - gump->y, isRoot, keepOnScreen);
}

void MoveGumpBy(Gump* gump, int dx, int dy, int isRoot, int keepOnScreen) {
  MoveGumpByWide(gump, dx, dy, isRoot, keepOnScreen);
}

bool RectsIntersect(const Rect& a, const Rect& b) { return a.overlaps(b); }

void IntersectRects(const Rect& a, const Rect& b, Rect& out) {
  out.left = (b.left <= a.left && a.left < b.right) ? a.left : b.left;
  out.right = (b.left < a.right && a.right <= b.right) ? a.right : b.right;
  out.top = (b.top <= a.top && a.top < b.bottom) ? a.top : b.top;
  out.bottom = (b.top < a.bottom && a.bottom <= b.bottom) ? a.bottom : b.bottom;
}

void KeepGumpInsideParent(Gump* gump) {
  if (!KZ_IS_VALID(gump) || !KZ_IS_VALID(gump->parent)) return;
  if (gump->x + gump->width > gump->parent->width) gump->x = gump->parent->width - gump->width;
  if (gump->y + gump->height > gump->parent->height) gump->y = gump->parent->height - gump->height;
  gump->x = std::max(gump->x, 0);
  gump->y = std::max(gump->y, 0);
}

void ClampGumpToScreen(Gump* gump) {
  if (!KZ_IS_VALID(gump)) return;
  int w = 0, h = 0;
  ClampSize(gump, w, h);
  // Compared as x > width - w, not x + w > width: x may be any 32-bit value.
  if (gump->x < 0) {
    gump->x = 0;
  } else if (gump->x > g_backBufferSize.width - w) {
    gump->x = g_backBufferSize.width - w;
  }
  if (gump->y < 0) {
    gump->y = 20;
  } else if (gump->y > g_backBufferSize.height - h) {
    gump->y = g_backBufferSize.height - h;
  }
}

void MoveGumpOutsideGameArea(Gump* gump) {
  if (!KZ_IS_VALID(gump)) return;
  int w = 0, h = 0;
  ArtOrOwnSize(gump, w, h);
  const int gx = g_gameWindowSize.width + 5, gy = g_gameWindowSize.height + 5;
  bool below = gx - w / 2 - gump->x > gy - h / 2 - gump->y;
  // The side the gump is nearer to, unless it only fits beside the other one.
  const bool fitsBelow = gy + h <= g_backBufferSize.height;
  const bool fitsRight = gx + w <= g_backBufferSize.width;
  if (below && !fitsBelow && fitsRight) below = false;
  if (!below && !fitsRight && fitsBelow) below = true;
  if (below) {
    gump->y = gy;
  } else {
    gump->x = gx;
  }
  ClampGumpToScreen(gump);
}

void CopyRowsTransparent(int rows, int width, uint16_t* destination, const uint16_t* source, int destinationPitch,
                         int sourcePitch) {
  for (int row = 0; row < rows; ++row) {
    CopySpanTransparent(destination, source, width);
    destination += destinationPitch;
    source += sourcePitch;
  }
}

namespace {

// Tiles one piece of a frame from (x, y) in steps of its size, clipped to `clip`.
void TilePiece(SpanFunc span, int art, int x, int y, int toRight, int toBottom, bool alongX, bool alongY,
               const Rect& clip, Bitmap16& b) {
  if (art == 0 || clip.isEmpty()) return;
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  if (w <= 0 || h <= 0) return;
  for (int ty = y; ty < (alongY ? toBottom : y + 1); ty += h) {
    for (int tx = x; tx < (alongX ? toRight : x + 1); tx += w) {
      DrawGumpInRect(span, art, clip, tx, ty, b.pixels.data(), b.width, b.height);
    }
  }
}

}  // namespace

void DrawGumpFrame(Gump* gump, int x, int y, int w, int h, const int arts[9], bool transparent, int hue,
                   int partialHue) {
  if (!KZ_IS_VALID(gump) || w == 0 || h == 0 || gump->layers.empty() || !gump->layers[0].bitmap) return;
  Bitmap16& b = *gump->layers[0].bitmap;
  SpanFunc span = transparent ? CopySpanTransparent : CopySpan;
  if (partialHue) {
    g_currentHue = partialHue;
    span = transparent ? PartialHueSpanTransparent : PartialHueSpan;
  } else if (hue) {
    g_currentHue = hue;
    span = transparent ? HueSpanTransparent : HueSpan;
  }
  int size[9][2] = {};
  for (int i = 0; i < 9; ++i) GetGumpSize(arts[i], size[i][0], size[i][1]);
  const Rect outer{x, y, x + w, y + h};
  const int tlw = size[0][0], tlh = size[0][1], brw = size[8][0], brh = size[8][1];
  const Rect centre{x + tlw, y + tlh, x + w - brw, y + h - brh};
  TilePiece(span, arts[4], x, y, x + w, y + h, true, true, centre, b);
  const Rect horizontal{x + tlw, y, x + w - brw, y + h};
  TilePiece(span, arts[1], x, y, x + w, 0, true, false, horizontal, b);
  TilePiece(span, arts[7], x, y + h - size[7][1], x + w, 0, true, false, horizontal, b);
  const Rect vertical{x, y + tlh, x + w, y + h - brh};
  TilePiece(span, arts[3], x, y, 0, y + h, false, true, vertical, b);
  TilePiece(span, arts[5], x + w - size[5][0], y, 0, y + h, false, true, vertical, b);
  TilePiece(span, arts[0], x, y, 0, 0, false, false, outer, b);
  TilePiece(span, arts[2], x + w - size[2][0], y, 0, 0, false, false, outer, b);
  TilePiece(span, arts[6], x, y + h - size[6][1], 0, 0, false, false, outer, b);
  TilePiece(span, arts[8], x + w - brw, y + h - brh, 0, 0, false, false, outer, b);
}

void SetKeyboardFocus(Gump* gump) {
  if (g_keyboardFocusGump == gump) return;
  ReleaseKeyboardFocus();
  g_keyboardFocusGump = gump;
  if (g_gumpHooks.keyboardFocusMoved) g_gumpHooks.keyboardFocusMoved();
}

void ReleaseKeyboardFocus() {
  Gump* old = g_keyboardFocusGump;
  g_keyboardFocusGump = nullptr;
  if (!g_gumpsClosing && KZ_IS_VALID(old)) {
    // The text fields show their caret art while they hold the focus.
    if ((old->isInputControl() || old->isUnicodeInputControl()) && old->artId == 2444) old->artId = 2443;
    old->commitOnFocusLoss();
  }
  if (g_inWorld && g_gumpHooks.keyboardFocusMoved) g_gumpHooks.keyboardFocusMoved();
}

void SetCapturedGump(Gump* gump) { g_mouseCaptureGump = KZ_IS_VALID(gump) ? gump : nullptr; }

void ReleaseCapturedGump(const Gump* gump) {
  Gump* const captured = g_mouseCaptureGump;
  if (captured && gump && IsGumpWithin(captured, gump)) TakeCapture(captured, gump);
}

bool IsGumpWithin(const Gump* gump, const Gump* ancestor) {
  if (!gump || !ancestor) return false;
  if (gump == ancestor) return true;
  for (const Gump* g = gump; KZ_IS_VALID(g) && g->parent; g = g->parent) {
    if (g->parent == ancestor) return true;
  }
  return false;
}

bool IsGumpShown(const Gump* gump) {
  for (const Gump* g = gump;; g = g->parent) {
    if (!KZ_IS_VALID(g) || !g->active || !IsLinked(g)) return false;
    if (!g->parent) return true;
    if (!KZ_IS_VALID(g->parent) || !ShownInParent(*g->parent, *g)) return false;
  }
}

namespace {
HiddenHolderWatch g_hiddenHolderWatch = nullptr;
}  // namespace

void SetHiddenHolderWatch(HiddenHolderWatch watch) { g_hiddenHolderWatch = watch; }

void ReleaseHiddenCapture() {
  Gump* const captured = g_mouseCaptureGump;
  if (!captured || IsGumpShown(captured)) return;
  if (g_hiddenHolderWatch) g_hiddenHolderWatch(captured, false);
  TakeCapture(captured, nullptr);
}

bool CanHoldKeys(const Gump* gump) { return IsGumpShown(gump) && !gump->minimized; }

void ReleaseHiddenFocus() {
  if (!g_keyboardFocusGump || CanHoldKeys(g_keyboardFocusGump)) return;
  if (g_hiddenHolderWatch) g_hiddenHolderWatch(g_keyboardFocusGump, true);
  ReleaseKeyboardFocus();
}

void LetGoOfHiddenPartsOf(const Gump* window) {
  Gump* const focus = g_keyboardFocusGump;
  if (focus && IsGumpWithin(focus, window) && !CanHoldKeys(focus)) ReleaseKeyboardFocus();
  Gump* const captured = g_mouseCaptureGump;
  if (captured && IsGumpWithin(captured, window) && !IsGumpShown(captured)) TakeCapture(captured, nullptr);
}

void ForgetHoveredGump(const Gump* gump) {
  if (g_hoverGump == gump) g_hoverGump = nullptr;
}

void LapsePress(int& clickState, uint32_t pressTime, int pressed, int& dragging) {
  if (clickState == 1 && g_getTickCount() - pressTime > GetDoubleClickTime()) {
    clickState = 0;
    if (pressed) dragging = 1;
  }
}

bool EndPress(int& pressed, int& dragging, int& clickState) {
  pressed = 0;
  if (!dragging) return false;
  dragging = 0;
  clickState = 0;
  return true;
}

void DestroyAllGumps() {
  while (g_gumpListHead) {
    Gump* front = g_gumpListHead;
    if (!KZ_IS_VALID(front)) {
      // Never follow a stale link: drop the list rather than read freed memory.
      g_gumpListHead = g_gumpListTail = nullptr;
      break;
    }
    front->destroy();
  }
  FreeDeadGumps();
  g_keyboardFocusGump = g_modalGump = g_hoverGump = g_popupGump = g_mouseCaptureGump = nullptr;
}

uint32_t MsUntilChildUpdatesDue(const Gump* parent, uint32_t now) {
  uint32_t due = Gump::kUpdateNotDue;
  for (const Gump* child = parent->firstChild; child && KZ_IS_VALID(child); child = child->next) {
    due = std::min(due, child->msUntilUpdateDue(now));
  }
  return due;
}

uint32_t GetDoubleClickTime() { return platform::DoubleClickTimeMs(); }

void CountPress(int& clickState, uint32_t& pressTime) {
  if (clickState == 1) {
    clickState = 2;
  } else {
    clickState = 1;
    pressTime = g_getTickCount ? g_getTickCount() : 0;
  }
}

bool CountPressInTime(int& clickState, uint32_t& pressTime) {
  const uint32_t now = g_getTickCount ? g_getTickCount() : 0;
  if (clickState == 1 && now - pressTime <= GetDoubleClickTime()) {
    clickState = 2;
    return false;
  }
  clickState = 1;
  pressTime = now;
  return true;
}
