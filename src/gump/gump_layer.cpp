#include "gump/gump_layer.h"
#include "gump/gump_hooks.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/strings.h"
#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "graphics/screen_damage.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/tooltip.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "view/cursor.h"
#include "world/animated_mobiles.h"

GumpLayerCounts g_gumpLayerCounts;

namespace {

// One gump's saved rows: the ring index of the first pixel (the same in both buffers) and the
// screen rectangle. The table grows, so every saved row is restored however many gumps there are.
struct SaveRecord {
  int32_t index;
  Rect rect;
};
std::vector<SaveRecord> g_saveRecords;

// The ring offset of the piece being drawn: screen index i lies at buffer index i + g_pieceShift.
ptrdiff_t g_pieceShift = 0;

Gump* g_tooltipSourceGump = nullptr;
uint32_t g_tooltipSince = 0;
std::u16string g_tooltipText;

constexpr int kLeastToolTipDelay = 100;

int32_t BufferWidth() { return g_backBufferSize.width; }
int32_t BufferHeight() { return g_backBufferSize.height; }

bool SameTextNoCase(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && CompareWideNoCase(a.c_str(), b.c_str()) == 0;
}

void PlaceTooltip(Gump* tip, int cursorX, int cursorY, int pictureWidth) {
  tip->x = cursorX > 320 ? cursorX - tip->width : (pictureWidth <= 250 ? cursorX + pictureWidth : cursorX);
  tip->y = cursorY > 240 ? cursorY - tip->height : cursorY;
  if (tip->x >= BufferWidth() || tip->y >= BufferHeight()) {
    tip->destroy();
    g_tooltipGump = nullptr;
    return;
  }
  if (tip->x + tip->width > BufferWidth()) tip->x = BufferWidth() - tip->width;
  if (tip->y + tip->height > BufferHeight()) tip->y = BufferHeight() - tip->height;
}

void ShowTooltipIfDue() {
  if (!g_optUseToolTips) return;
  int cx = 0, cy = 0, pw = 0, ph = 0;
  GetCursorPosition(cx, cy);
  GetCursorPictureSize(pw, ph);
  Gump* under = GumpUnderPoint(cx, cy, nullptr, false);
  if (!under || std::strcmp(under->typeName(), "tutorial gump") == 0) return;
  std::u16string text = under->getTooltipText(cx, cy);
  const uint32_t now = g_getTickCount();
  const uint32_t delay = static_cast<uint32_t>(std::max(g_optToolTipPreDelay, kLeastToolTipDelay));
  if (under == g_tooltipSourceGump && SameTextNoCase(text, g_tooltipText)) {
    if (now - g_tooltipSince > delay && !text.empty()) {
      g_tooltipGump = new TooltipGump(0, 0, text);
      PlaceTooltip(g_tooltipGump, cx, cy, pw);
    }
    return;
  }
  g_tooltipSourceGump = under;
  g_tooltipText = std::move(text);
  g_tooltipSince = now;
}

Gump* g_layerDrawing = nullptr;

void DrawPiece(const Rect& rect, ptrdiff_t shift) {
  g_pieceShift = shift;
  g_gumpLayerTarget = GumpTarget{g_backBuffer, shift, BufferWidth(), BufferHeight()};
  g_gumpLayerCounts.pixelsDrawn += static_cast<uint64_t>(rect.right - rect.left) * static_cast<uint64_t>(rect.bottom - rect.top);
  // A gump that ends itself as it draws (a damage number whose time is up) leaves the rest of the
  // pass to the gumps in front of it.
  ForEachTopLevelGumpBackToFront([&rect](Gump* gump) { gump->saveUnder(rect); });
  ForEachTopLevelGumpBackToFront([&rect](Gump* gump) {
    g_layerDrawing = gump;
    gump->draw(rect);
  });
  g_layerDrawing = nullptr;
  g_gumpLayerTarget = GumpTarget{nullptr, 0, 0, 0};
}

void DropTooltip() {
  if (g_tooltipGump) DestroyGump(g_tooltipGump);
  g_tooltipGump = nullptr;
}

void RestoreSavedRows() {
  const int32_t w = BufferWidth();
  const uint16_t* save = g_gumpSaveBuffer.data();
  for (auto record = g_saveRecords.rbegin(); record != g_saveRecords.rend(); ++record) {
    const size_t count = static_cast<size_t>(record->rect.right - record->rect.left);
    for (int32_t row = 0; row < record->rect.bottom - record->rect.top; ++row) {
      const size_t at = static_cast<size_t>(record->index) + static_cast<size_t>(row) * static_cast<size_t>(w);
      std::memcpy(g_backBuffer + at, save + at, count * sizeof(uint16_t));
    }
  }
  g_saveRecords.clear();
}

// Cuts a rectangle at the ring seam into the pieces that lie on one side of it each.
int CutAtSeam(const Rect& r, int64_t seam, Rect pieces[4]) {
  const int32_t w = BufferWidth();
  const int32_t c = static_cast<int32_t>(seam % w), row = static_cast<int32_t>(seam / w);
  if (c <= r.left) {
    pieces[0] = {r.left, r.top, r.right, row};
    pieces[1] = {r.left, row, r.right, r.bottom};
    return 2;
  }
  if (c >= r.right) {
    pieces[0] = {r.left, r.top, r.right, row + 1};
    pieces[1] = {r.left, row + 1, r.right, r.bottom};
    return 2;
  }
  pieces[0] = {r.left, r.top, c, row + 1};
  pieces[1] = {c, r.top, r.right, row};
  pieces[2] = {c, row, r.right, r.bottom};
  pieces[3] = {r.left, row + 1, c, r.bottom};
  return 4;
}

// Saves under and draws every gump over one rectangle of the screen, in pieces that each lie on one
// side of the ring seam.
void DrawRect(const Rect& rect) {
  const bool drawable = !rect.isEmpty() && g_backBuffer && RingSize() > 0 &&
                        g_gumpSaveBuffer.size() >= static_cast<size_t>(RingSize());
  if (!drawable) return;
  const int64_t w = BufferWidth(), size = RingSize();
  const int64_t origin = WindowRingIndex();
  const int64_t seam = size - origin;
  const int64_t first = int64_t{rect.top} * w + rect.left;
  const int64_t last = int64_t{rect.bottom - 1} * w + rect.right - 1;
  if (first < seam && seam <= last) {
    Rect pieces[4];
    const int count = CutAtSeam(rect, seam, pieces);
    for (int i = 0; i < count; ++i) DrawRect(pieces[i]);
    return;
  }
  DrawPiece(rect, static_cast<ptrdiff_t>(first < seam ? origin : origin - size));
}

// Unless the layer is suspended: the animations step, the status windows refresh, and the frame is
// presented (the rectangles only, where the presenter holds the frame shown).
void PresentLayer(const Rect* rects, int count, bool whole) {
  if (g_gumpLayerSuspended) return;
  TickAnimations();
  if (g_gumpHooks.beforePresent) g_gumpHooks.beforePresent();
  if (whole) {
    PresentFrame();
  } else {
    PresentFrameRects(rects, count);
  }
}

void FinishPresent() {
  if (g_backBuffer) RestoreSavedRows();
  g_saveRecords.clear();
}

// What the screen showed of the gump layer at the last frame presented, gump by gump in drawing
// order: where each gump lies and a stamp of everything its drawing reads (its object's bytes and
// its pictures' revisions). A frame draws again only where a gump's entry changed, appeared or went,
// a gump changed places with another, or the world beneath changed.
struct LookEntry {
  uint64_t serial;
  uint64_t stamp;
  Rect rect;
  bool changesAlways;
};

constexpr uint64_t kTooltipSerial = ~uint64_t{0};

struct ShownScreen {
  bool valid = false;
  std::vector<LookEntry> look;
  // What the frame's pixels were drawn on: any change is a change of every pixel.
  const uint16_t* buffer = nullptr;
  Extent size{0, 0};
  int32_t ringIndex = 0;
  uint64_t wholeFrames = 0;
};
ShownScreen g_shown;
std::vector<LookEntry> g_lookScratch;
std::vector<const Bitmap16*> g_pictureScratch;

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9ull;
}

// Four words at a time in four lanes of their own: one lane's multiplies wait for each other, four
// lanes' do not, and a picture drawn again at every frame is read at every frame.
uint64_t HashBytes(uint64_t h, const unsigned char* bytes, size_t count) {
  size_t i = 0;
  if (count >= 32) {
    uint64_t a = h, b = Mix(h, 1), c = Mix(h, 2), d = Mix(h, 3);
    for (; i + 32 <= count; i += 32) {
      uint64_t words[4];
      std::memcpy(words, bytes + i, sizeof words);
      a = Mix(a, words[0]);
      b = Mix(b, words[1]);
      c = Mix(c, words[2]);
      d = Mix(d, words[3]);
    }
    h = Mix(Mix(Mix(Mix(h, a), b), c), d);
  }
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    h = Mix(h, word);
  }
  for (; i < count; ++i) h = Mix(h, bytes[i]);
  return h;
}

std::vector<unsigned char> g_objectScratch;

// The object's bytes, the fields it names as not part of its look left out.
uint64_t HashObject(const Gump* gump) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(gump);
  const size_t size = gump->lookBytes();
  Gump::SkippedLookField skipped[Gump::kMostSkippedLookFields];
  const int count = gump->lookSkippedFields(skipped);
  if (count == 0) return HashBytes(0, bytes, size);
  g_objectScratch.assign(bytes, bytes + size);
  for (int i = 0; i < count; ++i) {
    const auto* field = static_cast<const unsigned char*>(skipped[i].field);
    if (field < bytes || field + skipped[i].size > bytes + size) continue;
    std::memset(g_objectScratch.data() + (field - bytes), 0, skipped[i].size);
  }
  return HashBytes(0, g_objectScratch.data(), size);
}

// What a picture holds, by its pixels: a picture drawn again the same at every frame (a status
// window refreshed before each frame) looks the same. The pixels are read again only after an access
// that could have written them.
struct PictureContent {
  uint64_t revision;
  uint64_t stamp;
};
std::unordered_map<const Bitmap16*, PictureContent> g_pictureContents;

uint64_t PictureStamp(const Bitmap16* picture) {
  PictureContent& known = g_pictureContents[picture];
  if (known.revision != picture->pixels.revision() || known.revision == 0) {
    known.revision = picture->pixels.revision();
    known.stamp = HashBytes(Mix(picture->width, picture->height), reinterpret_cast<const unsigned char*>(picture->pixels.data()),
                            picture->pixels.size() * sizeof(uint16_t));
  }
  return known.stamp;
}

Rect Unite(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Where the gump draws: its rectangle and its current picture's, placed at its point.
Rect DrawnRect(const Gump* gump) {
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(gump, ax, ay);
  Rect r{ax, ay, ax + std::max(gump->width, 0), ay + std::max(gump->height, 0)};
  for (const Bitmap16* picture : {gump->currentBitmap(), gump->minimized && gump->layerCount() > 1
                                                             ? gump->layers[1].bitmap.get()
                                                             : nullptr}) {
    if (picture) r = Unite(r, Rect{ax, ay, ax + picture->width, ay + picture->height});
  }
  return r;
}

void AddLookEntries(const Gump* gump, std::vector<LookEntry>& look, uint64_t& picturesWritten) {
  LookEntry entry{gump->lookSerial(), 0, DrawnRect(gump), false};
  g_pictureScratch.clear();
  gump->lookPictures(g_pictureScratch);
  if (gump == g_tooltipGump) {
    // Made anew at every frame it shows: the same text in the same place looks the same.
    entry.serial = kTooltipSerial;
    for (const Bitmap16* picture : g_pictureScratch) {
      if (picture->pixels.revision() > g_bitmapWrites.mark) ++picturesWritten;
      entry.stamp = HashBytes(entry.stamp, reinterpret_cast<const unsigned char*>(picture->pixels.data()),
                              picture->pixels.size() * sizeof(uint16_t));
    }
  } else {
    entry.changesAlways = gump->lookBytes() == 0 || !gump->looksFromOwnState();
    entry.stamp = Mix(HashObject(gump), gump->lookOutside());
    for (const Bitmap16* picture : g_pictureScratch) {
      entry.stamp = Mix(entry.stamp, PictureStamp(picture));
      if (picture->pixels.revision() > g_bitmapWrites.mark) ++picturesWritten;
    }
  }
  look.push_back(entry);
  for (const Gump* child = gump->lastChild; child; child = child->prev) {
    if (!KZ_IS_VALID(child)) break;
    AddLookEntries(child, look, picturesWritten);
  }
}

// The look of every gump, back to front as the pass draws them; the count of their pictures written
// since the last mark.
uint64_t TakeLook(std::vector<LookEntry>& look) {
  look.clear();
  uint64_t picturesWritten = 0;
  for (Gump* gump = g_gumpListTail; gump && KZ_IS_VALID(gump); gump = gump->prev) {
    AddLookEntries(gump, look, picturesWritten);
  }
  return picturesWritten;
}

// Adds to the damage what differs between the look shown and the look now.
void CompareLooks(const std::vector<LookEntry>& shown, const std::vector<LookEntry>& now, ScreenDamage& damage) {
  std::vector<std::pair<uint64_t, size_t>> bySerial;
  bySerial.reserve(shown.size());
  for (size_t i = 0; i < shown.size(); ++i) bySerial.emplace_back(shown[i].serial, i);
  std::sort(bySerial.begin(), bySerial.end());
  std::vector<bool> matched(shown.size(), false);
  size_t latestShownIndex = 0;
  bool anyMatched = false;
  for (const LookEntry& entry : now) {
    auto found = std::lower_bound(bySerial.begin(), bySerial.end(), std::make_pair(entry.serial, size_t{0}));
    if (found == bySerial.end() || found->first != entry.serial || matched[found->second]) {
      damage.add(entry.rect);
      continue;
    }
    const size_t index = found->second;
    const LookEntry& before = shown[index];
    matched[index] = true;
    // Drawn before a gump it was drawn after: it changed places with that one.
    const bool reordered = anyMatched && index < latestShownIndex;
    if (reordered || entry.changesAlways || before.stamp != entry.stamp || !(before.rect == entry.rect)) {
      damage.add(before.rect);
      damage.add(entry.rect);
    }
    latestShownIndex = std::max(latestShownIndex, index);
    anyMatched = true;
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    if (!matched[i]) damage.add(shown[i].rect);
  }
}

void RememberShown() {
  // Pictures no gump draws from any more are forgotten (their memory may hold another one later).
  if (g_pictureContents.size() > 4 * g_shown.look.size() + 64) g_pictureContents.clear();
  TakeLook(g_shown.look);
  g_shown.valid = true;
  g_shown.buffer = g_backBuffer;
  g_shown.size = g_backBufferSize;
  g_shown.ringIndex = WindowRingIndex();
  g_shown.wholeFrames = g_wholeFramesPresented;
  MarkBitmapWrites();
}

void RedrawPass(const Rect& rect, bool present) {
  if (g_gumpHooks.keepMenuBarInFront) g_gumpHooks.keepMenuBarInFront();
  KeepOpeningWindowsClearOfMenuBar();
  ShowTooltipIfDue();
  g_bitmapWrites.quiet = true;
  DrawRect(rect);
  g_bitmapWrites.quiet = false;
  const bool whole = rect == Rect{0, 0, BufferWidth(), BufferHeight()};
  if (whole && present) RememberShown();
  DropTooltip();
  if (!present) return;
  PresentLayer(nullptr, 0, true);
  FinishPresent();
  // A part drawn and presented whole leaves the rest of the frame without its gumps.
  if (!whole) g_shown.valid = false;
  g_shown.wholeFrames = g_wholeFramesPresented;
}

void FrameDamage(const Rect* world, int worldCount, ScreenDamage& damage) {
  damage.clear(BufferWidth(), BufferHeight());
  const uint64_t picturesWritten = TakeLook(g_lookScratch);
  const bool sameScreen = g_shown.valid && g_shown.buffer == g_backBuffer && g_shown.size.width == g_backBufferSize.width &&
                          g_shown.size.height == g_backBufferSize.height &&
                          g_shown.ringIndex == WindowRingIndex() && g_shown.wholeFrames == g_wholeFramesPresented;
  // A picture written that no gump owns may be drawn by any of them.
  if (!sameScreen || picturesWritten < g_bitmapWrites.pictures || PresentNeedsWholeFrame()) {
    damage.addWhole();
    return;
  }
  CompareLooks(g_shown.look, g_lookScratch, damage);
  for (int i = 0; i < worldCount; ++i) damage.add(world[i]);
}

}  // namespace

namespace {

// Saves the back-buffer rows under a screen rectangle, clipped to the buffer and the pass's clip.
void SaveScreenRect(Gump* gump, const Rect& screenRect, const Rect& clip) {
  const Rect screen{std::max(screenRect.left, 0), std::max(screenRect.top, 0),
                    std::min(screenRect.right, BufferWidth()), std::min(screenRect.bottom, BufferHeight())};
  if (screen.isEmpty() || !RectsIntersect(screen, clip)) return;
  Rect o;
  IntersectRects(screen, clip, o);
  gump->drawn = 1;
  const int32_t w = BufferWidth();
  const ptrdiff_t start = g_pieceShift + static_cast<ptrdiff_t>(o.top) * w + o.left;
  g_saveRecords.push_back({static_cast<int32_t>(start), o});
  const size_t count = static_cast<size_t>(o.right - o.left);
  for (int32_t row = 0; row < o.bottom - o.top; ++row) {
    const size_t at = static_cast<size_t>(start) + static_cast<size_t>(row) * static_cast<size_t>(w);
    std::memcpy(g_gumpSaveBuffer.data() + at, g_backBuffer + at, count * sizeof(uint16_t));
  }
}

// Grows the rectangle by the screen rectangles of every descendant of the gump.
void UniteChildRects(const Gump* gump, Rect& united) {
  for (Gump* child = gump->firstChild; child; child = child->next) {
    if (!KZ_IS_VALID(child)) break;
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(child, ax, ay);
    if (child->width > 0 && child->height > 0) {
      united.left = std::min(united.left, ax);
      united.top = std::min(united.top, ay);
      united.right = std::max(united.right, ax + child->width);
      united.bottom = std::max(united.bottom, ay + child->height);
    }
    UniteChildRects(child, united);
  }
}

}  // namespace

bool ReachesUnderMenuBar(const Rect& r) {
  return !r.isEmpty() && r.left < kMenuBarWidth && r.right > 0 && r.top < kMenuBarHeight && r.bottom > 0;
}

namespace {

// Where a window shows on the screen: its own rectangle and picture, and each shown part of it.
void UniteShownParts(const Gump* gump, Rect& united) {
  for (const Gump* child = gump->firstChild; child && KZ_IS_VALID(child); child = child->next) {
    if (!child->active) continue;
    united = Unite(united, DrawnRect(child));
    UniteShownParts(child, united);
  }
}

}  // namespace

bool MenuBarStands() { return g_inWorld && !g_optDisableMenubar; }

void KeepOpeningWindowsClearOfMenuBar() {
  if (!g_inWorld) return;
  const bool barStands = MenuBarStands();
  for (Gump* gump = g_gumpListHead; gump && KZ_IS_VALID(gump); gump = gump->next) {
    // A window first shown minimized opens when it is restored.
    if (gump->placeSettled || !gump->active || gump->minimized) continue;
    gump->placeSettled = true;
    if (!barStands || gump->standsAtItsPoint() || (g_mouseCaptureGump && IsGumpWithin(g_mouseCaptureGump, gump))) {
      continue;
    }
    Rect shown = DrawnRect(gump);
    UniteShownParts(gump, shown);
    if (!ReachesUnderMenuBar(shown)) continue;
    const int64_t y = int64_t{gump->y} + kMenuBarHeight - shown.top;
    const int oldY = gump->y;
    gump->y = static_cast<int>(std::clamp<int64_t>(y, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    gump->onMovedAside(0, gump->y - oldY);
  }
}

void Gump::saveUnder(const Rect& clip) {
  if (!active || !g_backBuffer) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  SaveScreenRect(this, Rect{ax, ay, ax + width, ay + height}, clip);
}

void SaveUnderWithChildren(Gump* gump, const Rect& clip) {
  if (!KZ_IS_VALID(gump) || !gump->active || !g_backBuffer) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(gump, ax, ay);
  if (gump->minimized) {
    const Bitmap16* bar = gump->layers.size() > 1 ? gump->layers[1].bitmap.get() : nullptr;
    if (bar) SaveScreenRect(gump, Rect{ax, ay, ax + bar->width, ay + bar->height}, clip);
    return;
  }
  Rect united{ax, ay, ax + gump->width, ay + gump->height};
  UniteChildRects(gump, united);
  SaveScreenRect(gump, united, clip);
}

namespace {

std::vector<void (*)()> g_workBeforeFrame;

void DoWorkBeforeFrame() {
  std::vector<void (*)()> due;
  due.swap(g_workBeforeFrame);
  for (void (*work)() : due) work();
}

}  // namespace

void DoBeforeNextFrame(void (*work)()) {
  if (std::find(g_workBeforeFrame.begin(), g_workBeforeFrame.end(), work) == g_workBeforeFrame.end()) {
    g_workBeforeFrame.push_back(work);
  }
}

void RedrawGumpLayer(const Rect& rect, bool present) {
  DeadGumpScope freeAfterPass;
  DoWorkBeforeFrame();
  if (g_gumpHooks.beforeFrame) g_gumpHooks.beforeFrame();
  RedrawPass(rect, present);
}

void RedrawGumpLayerChanges(const Rect* world, int worldCount) {
  DeadGumpScope freeAfterPass;
  DoWorkBeforeFrame();
  if (g_gumpHooks.beforeFrame) g_gumpHooks.beforeFrame();
  if (g_gumpHooks.keepMenuBarInFront) g_gumpHooks.keepMenuBarInFront();
  KeepOpeningWindowsClearOfMenuBar();
  ShowTooltipIfDue();
  ScreenDamage damage;
  FrameDamage(world, worldCount, damage);
  if (!damage.empty()) {
    ++g_gumpLayerCounts.framesDrawn;
    g_bitmapWrites.quiet = true;
    for (const Rect& r : damage.rects()) DrawRect(r);
    g_bitmapWrites.quiet = false;
    RememberShown();
  }
  DropTooltip();
  PresentLayer(damage.rects().data(), static_cast<int>(damage.rects().size()), false);
  FinishPresent();
  g_shown.wholeFrames = g_wholeFramesPresented;
}

void PresentScreenRect(const Rect&) { PresentLayer(nullptr, 0, true); }

void ResetGumpLayer() {
  g_saveRecords.clear();
  g_shown = ShownScreen{};
  g_tooltipSourceGump = nullptr;
  g_tooltipText.clear();
  g_tooltipSince = 0;
}

size_t GumpSaveRecordCount() { return g_saveRecords.size(); }

Gump* GumpLayerDrawing() { return g_layerDrawing; }
