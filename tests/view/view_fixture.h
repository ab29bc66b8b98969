// Shared set-up of the view tests: a fresh back buffer of a chosen size with the dirty list, the
// fade, the presentation state and the gump layer's saved rows back at their start values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/presentation.h"
#include "gump/gump_layer.h"

namespace viewtest {

inline void ResetView(Extent gameWindow = {640, 480}, Extent buffer = {640, 480}) {
  g_deathFadeStep = 0;
  g_dirtyRectsRaisedCap = false;
  g_use565 = 0;
  g_fullScreenActive = 0;
  g_gdiFullScreen = 0;
  g_surfaceIs565 = 0;
  g_gameWindowSize = gameWindow;
  g_backBufferSize = buffer;
  g_gameAreaPosition = {0, 0};
  FreeBackBuffer();
  RecreateBackBuffer();
  // Rows saved under the windows by a pass drawn without presenting belong to the buffer just
  // dropped: the next presented frame would put them back over the new one.
  ResetGumpLayer();
  g_fullRedrawPending = false;
  g_dirtyRectCount = 0;
  SetRingStart(0);
}

// Writes value(x, y) into every game-window pixel at its ring position.
template <typename Fn>
void PaintGameWindow(Fn value) {
  for (int y = 0; y < g_gameWindowSize.height; ++y) {
    for (int x = 0; x < g_gameWindowSize.width; ++x) g_backBuffer[RingIndexOfGamePixel(x, y)] = value(x, y);
  }
}

inline uint16_t GamePixel(int x, int y) { return g_backBuffer[RingIndexOfGamePixel(x, y)]; }

inline std::vector<Rect> ListedRects() { return std::vector<Rect>(g_dirtyRects, g_dirtyRects + g_dirtyRectCount); }

// The whole file in one read of its size (empty when it cannot be read).
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetView(); }
  void TearDown() override { ResetView(); }
};

}  // namespace viewtest

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
