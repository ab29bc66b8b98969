// Presentation: copies the finished back buffer to the window once per frame, unrolling the ring so
// the screen shows the window's pixels in order. Windowed, the ring is copied in up to four
// rectangles; full screen, in two linear runs, repacked to 565 when the display needs it.
#pragma once

#include <mutex>

#include "settings/display_settings.h"

#include <cstdint>
#include <memory>

#include "platform/presenter.h"

extern uint8_t g_pageFlipping;      // full-screen frames are flipped in
extern uint8_t g_surfaceIs565;      // the full-screen display takes 565 pixels

// The presenter frames go to; CreateMainWindow makes the window's own unless one is installed.
void SetPresenter(std::unique_ptr<platform::Presenter> presenter);
platform::Presenter* GetPresenter();

// Held around frame presentation, screen-mode switches and the cursor drawing.
extern std::recursive_mutex g_presentLock;

// What is drawn over each presented frame and taken off after it (the mouse cursor), called with the
// present lock held around the copy; the shell sets it at start-up.
struct PresentOverlay {
  void (*begin)() = nullptr;
  void (*end)() = nullptr;
};
extern PresentOverlay g_presentOverlay;

// Presents the back buffer under the present lock, with the software cursor drawn into it.
void PresentFrame();
// Shows the frame presented last again whole (the window lost its picture), under the present lock.
void RefreshPresentedFrame();
// Enters desktop full screen at "FullScreenRes" (in the world) or 640x480 and rebuilds the back
// buffer at that size; leaves g_fullScreenActive clear when the window cannot go full screen.
void InitDirectDrawFullScreen();
void ShutdownDirectDraw();

// One rectangle of the windowed copy: destination, size, source in the back buffer.
struct RingPiece {
  int32_t dstX, dstY, width, height, srcX, srcY;
  friend bool operator==(const RingPiece&, const RingPiece&) = default;
};
// The pieces that show a ring whose window starts at ring index d in a W x H buffer; returns 1..4.
int ComputeRingPieces(int32_t d, int32_t width, int32_t height, RingPiece pieces[4]);
// Copies the pieces from the ring into a surface (pitch in pixels). With a record of changed rows
// (a surface that holds the frame shown last, see platform::FrameSurface), a run is written only
// where it differs from what the surface holds, and its row is added to the record.
void CopyRingPieces(uint16_t* surface, int32_t pitch, const uint16_t* ring, int32_t width, const RingPiece* pieces,
                    int count, platform::FrameRows* changed = nullptr);
// Copies count pixels read consecutively from ring[ringIndex..] to the picture positions from
// position on (rows of width pixels, placed at column + pitch * row of the surface); changed as for
// CopyRingPieces.
void CopyRingToSurface(uint16_t* surface, const uint16_t* ring, int32_t width, int32_t position, int32_t ringIndex,
                       int32_t pitch, int32_t count, platform::FrameRows* changed = nullptr);
// The same, repacking each 555 pixel to 565.
void CopyRingToSurface565(uint16_t* surface, const uint16_t* ring, int32_t width, int32_t position,
                          int32_t ringIndex, int32_t pitch, int32_t count, platform::FrameRows* changed = nullptr);
// Ring index of the window's top-left pixel.
int32_t WindowRingIndex();
