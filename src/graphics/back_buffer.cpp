/*
 * Owns the back buffer's memory and the arithmetic that treats it as a ring. Sizes are set in the
 * globals first, then RecreateBackBuffer frees the old pixels, allocates new ones and moves the
 * game area back inside. Drawing code turns game-window coordinates into ring indices with
 * RingIndexOfGamePixel and fills runs with FillRing, which handles the wrap. g_backBuffer and
 * g_backBufferEnd only point into g_pixels, so they have to change whenever that block does.
 */
#include "graphics/back_buffer.h"

#include <algorithm>

#include "graphics/dirty_rects.h"
#include "platform/memory_map.h"

Extent g_gameWindowSize = {640, 480};
Extent g_backBufferSize = {640, 480};
uint16_t* g_backBuffer = nullptr;
uint16_t* g_backBufferEnd = nullptr;
PixelBlock g_gumpSaveBuffer;
int32_t g_gumpSaveBufferSize = 0;
bool g_gumpLayerSuspended = true;
int32_t g_backBufferScroll = 0;
int32_t g_backBufferScrollColumn = 0;
int32_t g_backBufferScrollRow = 0;
Point g_gameAreaPosition = {0, 0};

int32_t g_redShift = 10;
int32_t g_greenShift = 5;
uint16_t g_halfMask = 0x7BDE;
uint16_t g_quarterMask = 0x739C;
uint16_t g_halfMaskShifted = 0x3DEF;

namespace {

PixelBlock g_pixels;

}  // namespace

void PixelBlock::assign(size_t count) {
  // The old block goes first, so two large buffers are never held at once; if the mapping then
  // fails, the block stays empty.
  release();
  const platform::MemoryBlock block = platform::MapMemoryBlock(count * sizeof(uint16_t));
  if (block.data == nullptr) return;
  m_pixels = reinterpret_cast<uint16_t*>(block.data);
  m_count = count;
  // Unmapping needs the size the platform reported, so it is kept apart from the pixel count.
  m_mapped = block.size;
}

void PixelBlock::release() {
  if (m_pixels != nullptr) platform::UnmapMemoryBlock({reinterpret_cast<unsigned char*>(m_pixels), m_mapped});
  m_pixels = nullptr;
  m_count = 0;
  m_mapped = 0;
}

int GetGameWindowWidth() { return g_gameWindowSize.width; }
int GetGameWindowHeight() { return g_gameWindowSize.height; }
int GetGameWindowHalfWidth() { return g_gameWindowSize.width / 2; }
int GetGameWindowHalfHeight() { return g_gameWindowSize.height / 2; }

void SetGameWindowSize(int width, int height) {
  g_gameWindowSize = (width == 800 && height == 600) ? Extent{800, 600} : Extent{640, 480};
  RecreateBackBuffer();
}

int32_t RingSize() { return g_backBuffer ? g_backBufferSize.width * g_backBufferSize.height : 0; }

void SetRingStart(int64_t start) {
  int64_t size = RingSize();
  // The second modulo brings negative starts into range: in a 640x480 buffer, -1 becomes 307199,
  // which is column 639 of row 479.
  int64_t s = size > 0 ? ((start % size) + size) % size : 0;
  g_backBufferScroll = static_cast<int32_t>(s);
  // A width of 1 stands in for an unset one, to avoid dividing by zero.
  int32_t width = g_backBufferSize.width > 0 ? g_backBufferSize.width : 1;
  g_backBufferScrollColumn = g_backBufferScroll % width;
  g_backBufferScrollRow = g_backBufferScroll / width;
}

int32_t RingIndexOfGamePixel(int32_t x, int32_t y) {
  int64_t size = RingSize();
  if (size == 0) return 0;
  // Rows are a back-buffer width apart, not a game-window width. With 640x480 and a ring start of
  // 307000, pixel (0, 1) lies at 307640 modulo 307200, which is 440.
  int64_t index = (static_cast<int64_t>(g_backBufferScroll) + static_cast<int64_t>(y) * g_backBufferSize.width + x) % size;
  return static_cast<int32_t>(index < 0 ? index + size : index);
}

void FillRing(int32_t start, int32_t count, uint16_t value) {
  int32_t size = RingSize();
  if (size == 0 || count <= 0) return;
  count = std::min(count, size);
  start = ((start % size) + size) % size;
  // The run is split at the end of the array: 640 pixels from index 307000 of 307200 fill the last
  // 200 and then the first 440.
  int32_t first = std::min(count, size - start);
  std::fill_n(g_backBuffer + start, first, value);
  std::fill_n(g_backBuffer, count - first, value);
}

void FreeBackBuffer() {
  g_pixels.release();
  g_backBuffer = nullptr;
  g_backBufferEnd = nullptr;
}

// Takes the wanted size from g_backBufferSize and raises it to the game window's where it is
// smaller. When the memory is refused, both buffer pointers end up null, and RingSize then reports
// 0.
void ResizeBackBuffer() {
  g_backBufferSize.width = std::max(g_backBufferSize.width, g_gameWindowSize.width);
  g_backBufferSize.height = std::max(g_backBufferSize.height, g_gameWindowSize.height);
  size_t count = static_cast<size_t>(g_backBufferSize.width) * static_cast<size_t>(g_backBufferSize.height);
  g_pixels.assign(count);
  g_backBuffer = g_pixels.data();
  g_backBufferEnd = g_backBuffer != nullptr ? g_backBuffer + g_pixels.size() : nullptr;
  // Replaced only when too small, so a smaller back buffer keeps the larger save buffer.
  if (g_gumpSaveBuffer.size() < count) {
    g_gumpSaveBuffer.assign(count);
    g_gumpSaveBufferSize = static_cast<int32_t>(g_gumpSaveBuffer.size() * 2);
  }
  g_fullRedrawPending = false;
  InvalidateScreen();
}

namespace {

// How far the game area must move along one axis to lie inside the buffer.
int32_t KeepInside(int32_t position, int32_t bufferLength, int32_t windowLength) {
  int32_t delta = position < 0 ? -position : 0;
  // The far edge is decided last. With a buffer of 1000 and a window of 640, position 500 gives
  // -140 and so 360, and position -20 gives 20 and so 0. The result cannot turn negative while the
  // buffer is at least as long as the window.
  if (bufferLength < windowLength + position + delta) delta = bufferLength - position - windowLength;
  return delta;
}

}  // namespace

void RecreateBackBuffer() {
  if (g_backBuffer) FreeBackBuffer();
  ResizeBackBuffer();
  g_gumpLayerSuspended = false;
  int32_t dx = KeepInside(g_gameAreaPosition.x, g_backBufferSize.width, g_gameWindowSize.width);
  int32_t dy = KeepInside(g_gameAreaPosition.y, g_backBufferSize.height, g_gameWindowSize.height);
  if (dx != 0 || dy != 0) {
    g_gameAreaPosition.x += dx;
    g_gameAreaPosition.y += dy;
    InvalidateScreen();
  }
}

int ClearFrameBuffer() {
  if (g_backBuffer) std::fill(g_backBuffer, g_backBufferEnd, 0);
  return 0;
}

void ClearGameWindowBuffer() {
  if (!g_backBuffer) return;
  for (int32_t y = 0; y < g_gameWindowSize.height; ++y) {
    // Each row goes through FillRing because it may run past the end of the array.
    FillRing(RingIndexOfGamePixel(0, y), g_gameWindowSize.width, 0);
  }
}

// Only the low 8 bits of each channel count, and their lowest three are dropped: (255, 128, 8)
// gives 31, 16 and 1, packed as 0x7E01.
uint16_t PackColor(int red, int green, int blue) {
  return static_cast<uint16_t>((((red & 0xFF) >> 3) << 10) | (((green & 0xFF) >> 3) << 5) | ((blue & 0xFF) >> 3));
}

