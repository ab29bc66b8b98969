// The 16-bit back buffer every picture is drawn into, addressed as a ring of W*H pixels so the
// world view scrolls by moving the ring start instead of the pixels; the game window's size and its
// place in the buffer; the colour layout constants.
//
// All ring arithmetic is done with indices into the pixel array: a drawing pass that needs the
// picture to start at the ring start gets a base pointer and a signed origin index, and forms a
// pointer only for pixels that lie inside the array.
#pragma once

#include "settings/display_settings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct Extent {
  int32_t width;
  int32_t height;
};

struct Point {
  int32_t x;
  int32_t y;
};

extern Extent g_gameWindowSize;   // 640x480 or 800x600
extern Extent g_backBufferSize;   // W (also the pitch in pixels) and H; never below the game window
extern uint16_t* g_backBuffer;    // W*H pixels, null while no buffer exists
extern uint16_t* g_backBufferEnd; // one past the last pixel
// A block of pixels in fresh memory, zero until drawn, asked to be backed by huge pages where the
// system allows it: the back buffer and the save buffer are as large as the main window, and memory of
// ordinary pages costs a fault for every 4 KB at its first touch (tens of milliseconds at the world
// entry, whose window grows to the desktop's size). Empty when the system refuses the memory.
class PixelBlock {
 public:
  PixelBlock() = default;
  ~PixelBlock() { release(); }
  PixelBlock(const PixelBlock&) = delete;
  PixelBlock& operator=(const PixelBlock&) = delete;
  // `count` fresh pixels of 0 in place of what it held.
  void assign(size_t count);
  void release();
  uint16_t* data() const { return m_pixels; }
  size_t size() const { return m_count; }

 private:
  uint16_t* m_pixels = nullptr;
  size_t m_count = 0;
  size_t m_mapped = 0;
};

// Where the gump layer saves the world pixels under the gumps; W*H*2 bytes, grown, never shrunk.
extern PixelBlock g_gumpSaveBuffer;
extern int32_t g_gumpSaveBufferSize;  // in bytes
// Set until the back buffer exists; no frame is presented while it is set.
extern bool g_gumpLayerSuspended;
// The ring start S (0 <= S < W*H), with S mod W and S div W.
extern int32_t g_backBufferScroll;
extern int32_t g_backBufferScrollColumn;
extern int32_t g_backBufferScrollRow;
// Top-left corner of the game area inside the back buffer (the client area); never negative. The
// view keeps it inside the buffer; the window's sizes and screen-mode switches reset it.
extern Point g_gameAreaPosition;

// The back buffer holds 565 pixels (the program's own colours stay 555).
extern int32_t g_redShift;         // 10
extern int32_t g_greenShift;       // 5
extern uint16_t g_halfMask;        // 0x7BDE
extern uint16_t g_quarterMask;     // 0x739C
extern uint16_t g_halfMaskShifted; // 0x3DEF

int GetGameWindowWidth();
int GetGameWindowHeight();
int GetGameWindowHalfWidth();
int GetGameWindowHalfHeight();
// Exactly 800x600 selects 800x600, anything else 640x480; then rebuilds the back buffer.
void SetGameWindowSize(int width, int height);

// Grows the buffer to at least the game window, allocates the save buffer, invalidates the screen.
void ResizeBackBuffer();
void FreeBackBuffer();
// Rebuilds the buffer at the current sizes and keeps the game area inside it.
void RecreateBackBuffer();

// Sets all W*H pixels to 0.
int ClearFrameBuffer();
// Sets the game window's pixels to 0, row by row from the ring start.
void ClearGameWindowBuffer();

// 8-bit channels to a 555 colour.
uint16_t PackColor(int red, int green, int blue);
// 555 to 565: red and green move up one bit, the new lowest green bit is 0.
inline uint16_t Repack565(uint16_t p) { return static_cast<uint16_t>(((p & 0xFFE0) << 1) | (p & 0x1F)); }


// W*H, 0 while there is no buffer.
int32_t RingSize();
// Sets the ring start (taken modulo W*H, so W*H behaves as 0) with its column and row.
void SetRingStart(int64_t start);
// Linear index of game-window pixel (x, y).
int32_t RingIndexOfGamePixel(int32_t x, int32_t y);
// Sets count pixels to value from ring index start on, continuing at index 0 past the end.
void FillRing(int32_t start, int32_t count, uint16_t value);
