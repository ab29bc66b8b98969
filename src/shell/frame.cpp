#include "shell/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/presentation.h"
#include "gump/gump_layer.h"
#include "messages/client_actions.h"
#include "messages/player_messages.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "text/bark_gump.h"
#include "view/redraw.h"
#include "windows/world_view_gump.h"

uint32_t g_frameCount = 0;

namespace {

constexpr int32_t kDeathTextStep = 16;
constexpr int32_t kDeathFadeEnd = 32;
constexpr uint8_t kDeathChoiceAfterFade = 2;

inline uint16_t Darken555(uint16_t p) {
  int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
  r -= r > 0;
  g -= g > 0;
  b -= b > 0;
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// 565: the top five bits of green step down; its lowest bit becomes 0.
inline uint16_t Darken565(uint16_t p) {
  int r = (p >> 11) & 31, g = (p >> 6) & 31, b = p & 31;
  r -= r > 0;
  g -= g > 0;
  b -= b > 0;
  return static_cast<uint16_t>(r << 11 | g << 6 | b);
}

void DarkenGameWindow() {
  const int32_t size = RingSize();
  const int32_t width = g_gameWindowSize.width;
  for (int32_t y = 0; y < g_gameWindowSize.height; ++y) {
    const int32_t start = RingIndexOfGamePixel(0, y);
    const int32_t first = std::min(width, size - start);
    DarkenRow(g_backBuffer + start, first);
    DarkenRow(g_backBuffer, width - first);
  }
}

void ShowDeathText() {
  BarkGump* bark = BarkGump::create(nullptr, "You are dead.", 0, 3, 0, 0);
  bark->x = g_gameWindowSize.width / 2 - bark->width / 2;
  bark->y = g_gameWindowSize.height / 2 - bark->height / 2;
}

void RunDeathFadeStep() {
  if (g_backBuffer) DarkenGameWindow();
  ++g_deathFadeStep;
  if (g_deathFadeStep == kDeathTextStep) ShowDeathText();
  if (g_deathFadeStep >= kDeathFadeEnd) {
    g_deathFadeStep = 0;
    g_deathFade = 0;
    InvalidateScreen();
    uint8_t message[2];
    BuildDeathChoice(message, kDeathChoiceAfterFade);
    if (GameConnectionExists()) SendGameMessage(message);
  }
}

// The world's rectangles drawn in this frame, in screen coordinates.
std::vector<Rect> g_worldOnScreen;

// With KZ_TRACE_FRAMES set, every frame that drew or presented pixels says how many on stderr, with
// its time on the loop's clock (the loop sleeps through steps with nothing to do, so the frames' numbers
// do not count time): a frame in which nothing changed says nothing.
void TraceFrame(uint64_t drawn, uint64_t presented) {
  static const bool trace = std::getenv("KZ_TRACE_FRAMES") != nullptr;
  if (!trace || (drawn == 0 && presented == 0)) return;
  std::fprintf(stderr, "frame %u at %u ms: drew %llu px, presented %llu px\n", g_frameCount, g_getTickCount(),
               static_cast<unsigned long long>(drawn), static_cast<unsigned long long>(presented));
}

}  // namespace

void DarkenRow(uint16_t* pixels, int32_t count) {
  if (g_use565) {
    for (int32_t i = 0; i < count; ++i) pixels[i] = Darken565(pixels[i]);
  } else {
    for (int32_t i = 0; i < count; ++i) pixels[i] = Darken555(pixels[i]);
  }
}

void CreateWorldViewGump() {
  // The tree owns the world view like every other gump; a second call replaces the first.
  DestroyGump(g_worldViewGump);
  g_worldViewGump = new WorldViewGump();
  AddGump(g_worldViewGump, nullptr);
  g_worldViewGump->active = 0;
  if (!GetPresenter()) SetPresenter(platform::CreateWindowPresenter());
  RecreateBackBuffer();
}

void RenderFrame() {
  ++g_frameCount;
  if (!GameConnectionExists()) return;
  std::vector<Rect>& world = g_worldOnScreen;
  world.clear();
  const Point area = g_gameAreaPosition;
  if (g_deathFadeStep == 0) {
    RedrawDirtyRects();
    for (const Rect& r : RedrawnWorldRects()) {
      world.push_back(Rect{r.left + area.x, r.top + area.y, r.right + area.x, r.bottom + area.y});
    }
  } else {
    RunDeathFadeStep();
    world.push_back(Rect{area.x, area.y, area.x + g_gameWindowSize.width, area.y + g_gameWindowSize.height});
  }
  const uint64_t drawnBefore = g_gumpLayerCounts.pixelsDrawn, presentedBefore = g_pixelsPresented;
  RedrawGumpLayerChanges(world.data(), static_cast<int>(world.size()));
  RefreshSpeechLineText();
  TraceFrame(g_gumpLayerCounts.pixelsDrawn - drawnBefore, g_pixelsPresented - presentedBefore);
}
