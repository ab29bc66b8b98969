#include "view/cursor.h"

#include "world/player_mobile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "net/connection.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/mouse.h"
#include "platform/presenter.h"
#include "platform/timer.h"
#include "settings/client_core.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "world/player_state.h"

CursorEntry CursorTable[kCursorEntryCount];
int32_t g_waitCursorCount = 0;

namespace {

constexpr int kNearEllipseLimit = 409600;  // 9 dx^2 + 16 dy^2 at most this is near
constexpr int kPeaceHueIndex = 50;          // hue 51
constexpr int kTintedArtCount = 23;         // arts 24659-24681 take the combat tint
constexpr int kPeaceArtShift = 23;          // a peace picture's art follows its war art by 23

// A rectangle of the frame (client coordinates); empty when width or height is 0.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool isEmpty() const { return width <= 0 || height <= 0; }
};

Box Clip(const Box& box, int frameWidth, int frameHeight) {
  const int left = std::max(box.x, 0), top = std::max(box.y, 0);
  const int right = std::min(box.x + box.width, frameWidth), bottom = std::min(box.y + box.height, frameHeight);
  if (right <= left || bottom <= top) return Box{};
  return Box{left, top, right - left, bottom - top};
}

// The game area's geometry and the war mode as the main thread last saw them: the timer thread reads
// this copy, never the main thread's globals. Guarded by the position lock.
struct CursorScene {
  int left = 0, top = 0, width = 640, height = 480;
  bool peace = true;
  bool inWorld = false;
};

struct CursorPicture {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> set1;
  std::vector<uint16_t> set2;
};

// What one drawing needs, copied under the locks.
struct CursorSnapshot {
  int x = 0, y = 0;
  int index = -1;
  const CursorPicture* picture = nullptr;
};

std::recursive_mutex g_positionLock;
std::recursive_mutex g_stateLock;
std::recursive_mutex g_pictureLock;

std::atomic<int> g_cursorKind{0};
std::atomic<bool> g_cursorChanged{true};
std::atomic<bool> g_drawingEnabled{false};
std::atomic<bool> g_redrawPending{false};
std::atomic<bool> g_inMouseTimer{false};
// The timer found the pointer still and the cursor unchanged, and waits until the main loop sees
// either change.
std::atomic<bool> g_timerResting{false};

// Position lock.
int g_pictureX = 0, g_pictureY = 0;
CursorScene g_scene;
// State lock.
int g_pictureIndex = -1;
int g_pictureArt = 0;
// Picture lock.
int g_publishedWidth = 0, g_publishedHeight = 0;

// Built by LoadCursors before the timer starts, read-only afterwards except for the main thread's
// one-time peace recolouring of set 2 (which the timer never reads).
CursorPicture g_pictures[kCursorArtCount];
bool g_anyPicture = false;
bool g_peaceRecoloured = false;

// The save-under surfaces (main thread): what lies under the cursor, and the composition of the two.
std::vector<uint16_t> g_saveSurface;
std::vector<uint16_t> g_composeSurface;
int g_surfaceWidth = 0;
int g_surfaceHeight = 0;
// The frame shown last holds the cursor at this rectangle, over the pixels in the save surface.
bool g_saved = false;
Box g_savedBox;
// The picture composed there.
const CursorPicture* g_savedPicture = nullptr;

std::mutex g_audioLock;
bool g_audioBusy = false;

int Red555(uint16_t p) { return p >> 10 & 31; }
int Red565(uint16_t p) { return p >> 11 & 31; }
uint16_t Repack555(uint16_t p) { return static_cast<uint16_t>((p >> 1 & 0x7FE0) | (p & 0x1F)); }

void FillArtRanges() {
  for (CursorEntry& e : CursorTable) e = CursorEntry{-1, -1, 0, 0, 0, 0, 0};
  auto set = [](int entry, int warFirst, int warLast) {
    CursorTable[entry].firstArt = warFirst;
    CursorTable[entry].lastArt = warLast;
    CursorTable[entry + kPeaceCursorOffset].firstArt = warFirst + kPeaceArtShift;
    CursorTable[entry + kPeaceCursorOffset].lastArt = warLast + kPeaceArtShift;
  };
  for (int i = 0; i < 8; ++i) {
    set(i, kFirstCursorArt + i, kFirstCursorArt + i);
    set(i + 8, kFirstCursorArt + i, kFirstCursorArt + i);
  }
  set(16, 24667, 24667);
  set(17, 24668, 24669);
  set(18, 24670, 24670);
  set(19, 24671, 24671);
  set(20, 24672, 24672);
  set(21, 24673, 24673);
  set(22, 24674, 24674);
}

bool ValidIndex(int index) { return index >= 0 && index < kCursorEntryCount; }

const CursorPicture* PictureOfEntry(int index) {
  if (!ValidIndex(index) || !CursorTable[index].loaded) return nullptr;
  const int art = CursorTable[index].firstArt - kFirstCursorArt;
  if (art < 0 || art >= kCursorArtCount || g_pictures[art].width <= 0) return nullptr;
  return &g_pictures[art];
}

// Position lock held: the hot spot of the current picture (the picture position itself without one).
void HotSpotLocked(int& x, int& y) {
  std::lock_guard<std::recursive_mutex> state(g_stateLock);
  x = g_pictureX;
  y = g_pictureY;
  if (ValidIndex(g_pictureIndex) && CursorTable[g_pictureIndex].loaded) {
    x += CursorTable[g_pictureIndex].hotSpotX;
    y += CursorTable[g_pictureIndex].hotSpotY;
  }
}

// Sectors of slope 2 and 1/2 around the centre; screen y grows downwards.
int DirectionOf(int dx, int dy) {
  if (dx > 0) {
    if (dy < -2 * dx) return 0;
    if (2 * dy < -dx) return 1;
    if (2 * dy < dx) return 2;
    if (dy >= 2 * dx) return 4;
    return 3;
  }
  if (dy > -2 * dx) return 4;
  if (2 * dy > -dx) return 5;
  if (2 * dy > dx) return 6;
  if (dy <= 2 * dx) return 0;
  return 7;
}

int64_t EllipseValue(int dx, int dy) { return 9 * int64_t{dx} * dx + 16 * int64_t{dy} * dy; }

// Position lock held: the hot spot's offset from the game area's centre.
void OffsetFromCentreLocked(int& dx, int& dy, bool& inside) {
  int x = 0, y = 0;
  HotSpotLocked(x, y);
  const CursorScene& s = g_scene;
  dx = x - (s.left + s.width / 2);
  dy = y - (s.top + s.height / 2);
  inside = x >= s.left && x < s.left + s.width && y >= s.top && y < s.top + s.height;
}

int DirectionLocked(int anywhere) {
  int dx = 0, dy = 0;
  bool inside = false;
  OffsetFromCentreLocked(dx, dy, inside);
  if (!inside && anywhere == 0) return -1;
  return DirectionOf(dx, dy);
}

// Main thread: publishes what the timer thread needs of the main thread's state.
void RefreshCursorScene() {
  CursorScene scene;
  scene.left = g_gameAreaPosition.x;
  scene.top = g_gameAreaPosition.y;
  scene.width = GetGameWindowWidth();
  scene.height = GetGameWindowHeight();
  scene.peace = !PlayerObjectExists() || !PlayerInWarMode();
  scene.inWorld = g_inWorld;
  std::lock_guard<std::recursive_mutex> position(g_positionLock);
  g_scene = scene;
}

// Chooses the picture from the kind, the direction and the war mode; answers whether it changed.
// Kinds outside 0..22 have no picture and leave the current one.
bool SelectCursorPicture() {
  std::lock_guard<std::recursive_mutex> position(g_positionLock);
  std::lock_guard<std::recursive_mutex> state(g_stateLock);
  const int direction = DirectionLocked(0);
  int kind = g_cursorKind.load();
  // The kind may still be the world's (it starts as 0, and leaving the world requests nothing): the
  // front-end screens show the pointer, or the wait cursor.
  if (!g_scene.inWorld && kind != kWaitCursorKind) kind = kPointerCursorKind;
  int index = 0;
  if (kind == 0) {
    if (direction == -1) {
      index = kPointerCursorKind;
    } else {
      int dx = 0, dy = 0;
      bool inside = false;
      OffsetFromCentreLocked(dx, dy, inside);
      index = direction + (EllipseValue(dx, dy) <= kNearEllipseLimit ? 8 : 0);
    }
  } else if (kind > 0 && kind < kPeaceCursorOffset) {
    index = kind;
  } else {
    return false;
  }
  if (g_scene.peace) index += kPeaceCursorOffset;
  if (!ValidIndex(index) || index == g_pictureIndex) return false;
  g_cursorChanged.store(true);
  {
    std::lock_guard<std::recursive_mutex> picture(g_pictureLock);
    g_publishedWidth = CursorTable[index].width;
    g_publishedHeight = CursorTable[index].height;
  }
  g_pictureIndex = index;
  g_pictureArt = CursorTable[index].firstArt;
  return true;
}

// Places the picture so that its hot spot lies on the point, then chooses the picture again; a new
// picture with another hot spot is placed again, so the hot spot stays on the point.
void StorePositionAndChoose(int x, int y) {
  std::lock_guard<std::recursive_mutex> position(g_positionLock);
  int hotX = 0, hotY = 0;
  HotSpotLocked(hotX, hotY);
  g_pictureX += x - hotX;
  g_pictureY += y - hotY;
  if (!SelectCursorPicture()) return;
  HotSpotLocked(hotX, hotY);
  g_pictureX += x - hotX;
  g_pictureY += y - hotY;
}

CursorSnapshot TakeSnapshot() {
  CursorSnapshot s;
  std::lock_guard<std::recursive_mutex> position(g_positionLock);
  std::lock_guard<std::recursive_mutex> state(g_stateLock);
  std::lock_guard<std::recursive_mutex> picture(g_pictureLock);
  s.x = g_pictureX;
  s.y = g_pictureY;
  s.index = g_pictureIndex;
  s.picture = PictureOfEntry(g_pictureIndex);
  return s;
}

// Set 2 shows while the player is in peace on a facet other than 0.
bool UsesSecondSet() { return !PlayerInWarMode() && g_currentFacet != 0; }

const uint16_t* PixelsOf(const CursorPicture& picture) {
  if (!UsesSecondSet()) return picture.set1.data();
  RecolorPeaceCursors();
  return picture.set2.data();
}

// Hot-spot marks of one art: x from the first run of the top row, y from the left column.
void ReadHotSpotMarks(const uint16_t* record, CursorEntry& entry) {
  const int width = RleArtWidth(record), height = RleArtHeight(record);
  if (height > 0) {
    const uint16_t* run = record + 4 + height + record[4];
    const int skip = run[0], count = run[1];
    for (int i = 0; i < count && skip + i < width; ++i) {
      if (run[2 + i] == kHotSpotMarkColor) {
        entry.hotSpotX = static_cast<uint8_t>(std::min(skip + i, 255));
        break;
      }
    }
  }
  for (int y = 0; y < height; ++y) {
    if (GetRleImagePixel(record, 0, y) == kHotSpotMarkColor) {
      entry.hotSpotY = static_cast<uint8_t>(std::min(y, 255));
      break;
    }
  }
}

bool CarriesMarks(const uint16_t* record) {
  const int width = RleArtWidth(record), height = RleArtHeight(record);
  for (int x = 0; x < width; ++x) {
    if (GetRleImagePixel(record, x, 0) == kHotSpotMarkColor) return true;
  }
  for (int y = 0; y < height; ++y) {
    if (GetRleImagePixel(record, 0, y) == kHotSpotMarkColor) return true;
  }
  return false;
}

void LoadEntries() {
  for (CursorEntry& entry : CursorTable) {
    entry.width = entry.height = entry.loaded = 0;
    entry.hotSpotX = entry.hotSpotY = 0;
    if (entry.firstArt < 0) continue;
    for (int art = entry.firstArt; art <= entry.lastArt; ++art) {
      const uint16_t* record = GetArtImage(static_cast<uint32_t>(art));
      if (!record) continue;
      if (CarriesMarks(record)) {
        entry.hotSpotX = entry.hotSpotY = 0;
        ReadHotSpotMarks(record, entry);
      }
      entry.width = std::max<int32_t>(entry.width, RleArtWidth(record));
      entry.height = std::max<int32_t>(entry.height, RleArtHeight(record));
      if (art == entry.firstArt) entry.loaded = 1;
    }
  }
}

// (red of p x channel of c) / 32 for each channel: the art's red is its brightness. A result of 0
// stays 1 so that the pixel keeps its place in the picture.
uint16_t CombatHueTint(uint16_t p, int32_t color) {
  const int red = Red555(p);
  const int r = red * (color >> 10 & 31) / 32, g = red * (color >> 5 & 31) / 32, b = red * (color & 31) / 32;
  const uint16_t tinted = static_cast<uint16_t>(r << 10 | g << 5 | b);
  return tinted ? tinted : 1;
}

void BuildPicture(int art, CursorPicture& picture) {
  picture = CursorPicture{};
  const uint16_t* record = GetArtImage(static_cast<uint32_t>(kFirstCursorArt + art));
  if (!record) return;
  const int width = RleArtWidth(record) & ~1, height = RleArtHeight(record);
  if (width <= 0 || height <= 0) return;
  picture.width = width;
  picture.height = height;
  picture.set1.assign(static_cast<size_t>(width) * height, 0);
  // The top row and the left column carry the hot-spot marks, not the picture.
  const Rect clip{1, 1, width - 1, height};
  SetBlitTarget(picture.set1.data(), width);
  BlitRleImageClipped(CopySpan, record, clip, 0, 0);
  picture.set2 = picture.set1;
  if (art < kTintedArtCount && g_optCombatHueColor != 0) {
    for (uint16_t& p : picture.set1) {
      if (p) p = CombatHueTint(p, g_optCombatHueColor);
    }
  }
  if (g_use565) {
    for (uint16_t& p : picture.set1) p = Repack565(p);
    for (uint16_t& p : picture.set2) p = Repack565(p);
  }
}

void FreePictures() {
  for (CursorPicture& picture : g_pictures) picture = CursorPicture{};
  g_saveSurface.clear();
  g_composeSurface.clear();
  g_surfaceWidth = g_surfaceHeight = 0;
  g_anyPicture = false;
}

// A frame presented in 565 from a 555 back buffer: the cursor's own pixels are converted on the way.
void WriteToFrame(const platform::FrameSurface& frame, bool to565, const uint16_t* source, int pitch, const Box& box) {
  for (int row = 0; row < box.height; ++row) {
    uint16_t* out = frame.pixels + static_cast<size_t>(box.y + row) * frame.pitch + box.x;
    const uint16_t* in = source + static_cast<size_t>(row) * pitch;
    if (to565) {
      for (int i = 0; i < box.width; ++i) out[i] = Repack565(in[i]);
    } else {
      std::memcpy(out, in, static_cast<size_t>(box.width) * 2);
    }
  }
}

void ReadFromFrame(const platform::FrameSurface& frame, bool from565, uint16_t* target, int pitch, const Box& box) {
  for (int row = 0; row < box.height; ++row) {
    const uint16_t* in = frame.pixels + static_cast<size_t>(box.y + row) * frame.pitch + box.x;
    uint16_t* out = target + static_cast<size_t>(row) * pitch;
    if (from565) {
      for (int i = 0; i < box.width; ++i) out[i] = Repack555(in[i]);
    } else {
      std::memcpy(out, in, static_cast<size_t>(box.width) * 2);
    }
  }
}

// The composition: the saved frame pixels with the picture over them, colour 0 transparent.
void ComposeCursor(const uint16_t* pixels, const CursorSnapshot& s, const Box& box) {
  const size_t bytes = static_cast<size_t>(g_surfaceWidth) * box.height * 2;
  std::memcpy(g_composeSurface.data(), g_saveSurface.data(), bytes);
  const int pitch = s.picture->width;
  for (int row = 0; row < box.height; ++row) {
    const uint16_t* source =
        pixels + static_cast<size_t>(box.y + row - s.y) * pitch + static_cast<size_t>(box.x - s.x);
    CopySpanTransparent(g_composeSurface.data() + static_cast<size_t>(row) * g_surfaceWidth, source, box.width);
  }
}

Box PictureBox(const CursorSnapshot& s) {
  if (!s.picture) return Box{};
  return Box{s.x, s.y, s.picture->width, s.picture->height};
}

void AddArea(const platform::FrameSurface& frame, const Box& box) {
  if (!frame.changed) return;
  frame.changed->add(platform::FrameRect{box.x, box.y, box.width, box.height});
}

// Puts back the frame pixels the cursor covers; the rectangle shown again goes to shown.
void EraseFromFrame(const platform::FrameSurface& frame, bool convert, platform::FrameRect* shown, int& shownCount) {
  if (!g_saved) return;
  g_saved = false;
  const Box old = Clip(g_savedBox, frame.width, frame.height);
  if (old.width != g_savedBox.width || old.height != g_savedBox.height || old.isEmpty()) return;
  WriteToFrame(frame, convert, g_saveSurface.data(), g_surfaceWidth, old);
  AddArea(frame, old);
  shown[shownCount++] = platform::FrameRect{old.x, old.y, old.width, old.height};
}

// Keeps the frame pixels under the cursor's picture and composes the picture over them.
void ComposeOnFrame(const platform::FrameSurface& frame, bool convert, platform::FrameRect* shown, int& shownCount) {
  const CursorSnapshot s = TakeSnapshot();
  const Box box = Clip(PictureBox(s), frame.width, frame.height);
  if (!box.isEmpty() && !g_saveSurface.empty()) {
    ReadFromFrame(frame, convert, g_saveSurface.data(), g_surfaceWidth, box);
    ComposeCursor(PixelsOf(*s.picture), s, box);
    WriteToFrame(frame, convert, g_composeSurface.data(), g_surfaceWidth, box);
    AddArea(frame, box);
    shown[shownCount++] = platform::FrameRect{box.x, box.y, box.width, box.height};
    g_saved = true;
    g_savedBox = box;
    g_savedPicture = s.picture;
  }
  g_cursorChanged.store(false);
}

void DrawOnFrame(platform::Presenter& presenter) {
  platform::FrameSurface frame;
  platform::PixelLayout layout = platform::PixelLayout::Rgb555;
  if (!presenter.lastFrame(frame, layout)) return;
  const bool convert = layout == platform::PixelLayout::Rgb565 && !g_use565;
  platform::FrameRect shown[2];
  int shownCount = 0;
  EraseFromFrame(frame, convert, shown, shownCount);
  ComposeOnFrame(frame, convert, shown, shownCount);
  if (shownCount) presenter.reshowFrame(shown, shownCount);
}

bool Overlaps(const Box& box, const Rect& r) {
  return r.left < box.x + box.width && box.x < r.right && r.top < box.y + box.height && box.y < r.bottom;
}

}  // namespace

void InitCursorState() {
  g_cursorKind.store(0);
  g_cursorChanged.store(true);
  g_waitCursorCount = 0;
  g_drawingEnabled.store(false);
  g_redrawPending.store(false);
  g_timerResting.store(false);
  {
    std::lock_guard<std::recursive_mutex> position(g_positionLock);
    std::lock_guard<std::recursive_mutex> state(g_stateLock);
    std::lock_guard<std::recursive_mutex> picture(g_pictureLock);
    g_pictureIndex = -1;
    g_pictureArt = 0;
    g_pictureX = g_pictureY = 0;
    g_publishedWidth = g_publishedHeight = 0;
    g_scene = CursorScene{};
  }
  g_saved = false;
  g_leftButtonDown = false;
  g_rightButtonDown = false;
  FreePictures();
  FillArtRanges();
}

void ShutdownCursorState() {
  std::lock_guard<std::recursive_mutex> present(g_presentLock);
  FreePictures();
  g_saved = false;
}

void LoadCursors() {
  LoadEntries();
  int widest = 0, tallest = 0;
  g_anyPicture = false;
  for (int art = 0; art < kCursorArtCount; ++art) {
    BuildPicture(art, g_pictures[art]);
    widest = std::max(widest, g_pictures[art].width);
    tallest = std::max(tallest, g_pictures[art].height);
    g_anyPicture = g_anyPicture || g_pictures[art].width > 0;
  }
  g_peaceRecoloured = false;
  g_surfaceWidth = std::max(4, (widest + 3) & ~3);
  g_surfaceHeight = std::max(4, tallest);
  g_saveSurface.assign(static_cast<size_t>(g_surfaceWidth) * g_surfaceHeight, 0);
  g_composeSurface.assign(g_saveSurface.size(), 0);
  g_saved = false;
}

bool CursorPicturesLoaded() { return g_anyPicture; }

void EnableCursorDrawing(int enabled) { g_drawingEnabled.store(enabled != 0); }

void StopCursorTimer() {
  uint32_t id = 0;
  {
    // The timer's callback answers only to the registered id, so clearing it under the lock is what
    // stops the drawing; the thread is joined outside the lock, which the callback may be waiting for.
    std::lock_guard<std::recursive_mutex> hold(g_presentLock);
    id = g_cursorTimerId;
    g_cursorTimerId = 0;
    g_timerResting.store(false);
  }
  if (id) platform::StopPeriodicTimer(id);
}

void SetCursorKind(int kind) {
  if (!g_inWorld) kind = kPointerCursorKind;
  if (kind == kWaitCursorKind && g_waitCursorCount <= 0) ++g_waitCursorCount;
  const int effective = g_waitCursorCount > 0 ? kWaitCursorKind : kind;
  if (g_cursorKind.exchange(effective) != effective) g_cursorChanged.store(true);
}

int GetCursorKind() { return g_cursorKind.load(); }

void PushWaitCursor() {
  ++g_waitCursorCount;
  if (g_cursorKind.exchange(kWaitCursorKind) != kWaitCursorKind) g_cursorChanged.store(true);
}

void PopWaitCursor() {
  if (g_waitCursorCount > 0) --g_waitCursorCount;
}

void ResetCursor(int pointerMode) {
  const bool directional = (pointerMode >= 1 && pointerMode <= 8) || (pointerMode >= 31 && pointerMode <= 38);
  SetCursorKind(directional ? 0 : kPointerCursorKind);
}

bool IsCursorChanged() { return g_cursorChanged.load(); }

void UpdateCursorPosition(int x, int y) {
  RefreshCursorScene();
  StorePositionAndChoose(x, y);
}

void GetCursorPosition(int& x, int& y) {
  std::lock_guard<std::recursive_mutex> position(g_positionLock);
  HotSpotLocked(x, y);
}

void GetCursorPictureSize(int& width, int& height) {
  std::lock_guard<std::recursive_mutex> picture(g_pictureLock);
  width = g_publishedWidth;
  height = g_publishedHeight;
}

void SetCursorPictureSize(int width, int height) {
  std::lock_guard<std::recursive_mutex> picture(g_pictureLock);
  g_publishedWidth = width;
  g_publishedHeight = height;
}

int GetCursorPictureIndex() {
  std::lock_guard<std::recursive_mutex> state(g_stateLock);
  return g_pictureIndex;
}

int GetCursorDirection(int anywhere) {
  RefreshCursorScene();
  std::lock_guard<std::recursive_mutex> position(g_positionLock);
  return DirectionLocked(anywhere);
}

bool IsCursorNearPlayer() {
  RefreshCursorScene();
  std::lock_guard<std::recursive_mutex> position(g_positionLock);
  int dx = 0, dy = 0;
  bool inside = false;
  OffsetFromCentreLocked(dx, dy, inside);
  return EllipseValue(dx, dy) < kNearEllipseLimit + 1;
}

const uint16_t* GetCursorPicture(int artIndex, int set, int& width, int& height) {
  width = height = 0;
  if (artIndex < 0 || artIndex >= kCursorArtCount || g_pictures[artIndex].width <= 0) return nullptr;
  const CursorPicture& picture = g_pictures[artIndex];
  width = picture.width;
  height = picture.height;
  return set == 2 ? picture.set2.data() : picture.set1.data();
}

void RecolorPeaceCursors() {
  if (g_peaceRecoloured) return;
  g_peaceRecoloured = true;
  const HueEntry* hue = LookupHue(kPeaceHueIndex);
  if (!hue) return;
  for (CursorPicture& picture : g_pictures) {
    for (uint16_t& p : picture.set2) {
      if (!p) continue;
      // The pictures may already be repacked to 565: the brightness is read in their own layout.
      int red = g_use565 ? Red565(p) : Red555(p);
      if (red == 0) red = 1;
      const uint16_t color = hue->colors[red];
      // An empty hue entry would make the pixel transparent: the art's own colour stays then.
      if (!color) continue;
      p = g_use565 ? Repack565(color) : color;
    }
  }
}

void DrawCursor(bool takePresentLock) {
  if (g_suppressConnectionLost || !g_drawingEnabled.load()) return;
  std::unique_lock<std::recursive_mutex> present(g_presentLock, std::defer_lock);
  if (takePresentLock) present.lock();
  if (GetCursorPictureIndex() < 0) return;
  if (!g_optMouseThread) return;
  if (platform::Presenter* presenter = GetPresenter()) DrawOnFrame(*presenter);
}

void PresentPendingCursor() {
  if (g_timerResting.load()) {
    int x = 0, y = 0, hotX = 0, hotY = 0;
    const bool pointer = platform::GetLatestPointerPosition(x, y);
    GetCursorPosition(hotX, hotY);
    if (((pointer && (x != hotX || y != hotY)) || g_cursorChanged.load()) && g_timerResting.exchange(false)) {
      platform::WakePeriodicTimer(g_cursorTimerId);
    }
  }
  if (!g_redrawPending.exchange(false)) return;
  DrawCursor(true);
}

void OnMouseTimer(uint32_t timerId, uintptr_t userData) {
  {
    std::lock_guard<std::mutex> audio(g_audioLock);
    if (g_audioBusy) return;
    g_audioBusy = true;
  }
  if (userData == 1 && !g_inMouseTimer.exchange(true)) {
    std::lock_guard<std::recursive_mutex> present(g_presentLock);
    int x = 0, y = 0;
    // Nothing to move: the timer rests until the main loop sees the pointer move or the cursor
    // change (PresentPendingCursor); the frames choose the picture meanwhile.
    auto rest = [timerId] {
      g_timerResting.store(true);
      platform::RestPeriodicTimer(timerId);
    };
    if (timerId != 0 && timerId == g_cursorTimerId && g_drawingEnabled.load()) {
      if (platform::GetLatestPointerPosition(x, y)) {
        std::lock_guard<std::recursive_mutex> position(g_positionLock);
        int hotX = 0, hotY = 0;
        HotSpotLocked(hotX, hotY);
        SelectCursorPicture();
        if (x != hotX || y != hotY || g_cursorChanged.load()) {
          StorePositionAndChoose(x, y);
          g_redrawPending.store(true);
          platform::WakeMainThread();
        } else {
          rest();
        }
      } else {
        rest();
      }
    }
    g_inMouseTimer.store(false);
  }
  std::lock_guard<std::mutex> audio(g_audioLock);
  g_audioBusy = false;
}

bool TakeCursorOffFrame(const platform::FrameSurface& frame, platform::PixelLayout layout, const Rect* rects, int count) {
  if (!frame.changed) g_saved = false;  // the frame is written whole: what the cursor covered goes with it
  if (!g_drawingEnabled.load()) {
    if (frame.changed) {
      platform::FrameRect shown[1];
      int shownCount = 0;
      EraseFromFrame(frame, layout == platform::PixelLayout::Rgb565 && !g_use565, shown, shownCount);
    }
    return false;
  }
  RefreshCursorScene();
  int x = 0, y = 0;
  if (platform::GetMouseClientPosition(x, y)) {
    // What the timer chooses on each tick while it runs (the war mode, the direction).
    if (g_timerResting.load()) SelectCursorPicture();
    int hotX = 0, hotY = 0;
    GetCursorPosition(hotX, hotY);
    // The frame about to be shown carries the cursor, so it is not drawn over the old frame first.
    if (x != hotX || y != hotY || g_cursorChanged.load()) StorePositionAndChoose(x, y);
  }
  g_redrawPending.store(false);
  const CursorSnapshot s = TakeSnapshot();
  if (g_saved && !g_cursorChanged.load() && s.picture == g_savedPicture) {
    // The cursor stays where the frame shown has it, and nothing is written under it: it stays.
    const Box box = Clip(PictureBox(s), frame.width, frame.height);
    bool under = rects == nullptr;  // the whole frame is written
    for (int i = 0; i < count && !under; ++i) under = Overlaps(g_savedBox, rects[i]);
    if (!under && box.x == g_savedBox.x && box.y == g_savedBox.y && box.width == g_savedBox.width &&
        box.height == g_savedBox.height) {
      return false;
    }
  }
  platform::FrameRect shown[1];
  int shownCount = 0;
  EraseFromFrame(frame, layout == platform::PixelLayout::Rgb565 && !g_use565, shown, shownCount);
  return true;
}

void PutCursorOnFrame(const platform::FrameSurface& frame, platform::PixelLayout layout) {
  if (!g_drawingEnabled.load()) return;
  platform::FrameRect shown[1];
  int shownCount = 0;
  ComposeOnFrame(frame, layout == platform::PixelLayout::Rgb565 && !g_use565, shown, shownCount);
}

void BeginAudioBusy() {
  for (;;) {
    {
      std::lock_guard<std::mutex> audio(g_audioLock);
      if (!g_audioBusy) {
        g_audioBusy = true;
        return;
      }
    }
    platform::SleepMs(1);
  }
}

void EndAudioBusy() {
  std::lock_guard<std::mutex> audio(g_audioLock);
  g_audioBusy = false;
}
