// Presentation: copies the finished back buffer to the window once per frame, unrolling the ring so
// the screen shows the window's pixels in order. Windowed, the ring is copied in up to four
// rectangles; full screen, in two linear runs, repacked to 565 when the display needs it.
#pragma once

#include <mutex>

#include "settings/display_settings.h"
#include "graphics/rect.h"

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

// What is drawn over each presented frame (the mouse cursor), on the surface of the frame rather
// than in the back buffer, so that a frame can carry only the rectangles that changed; called with
// the present lock held. The shell sets it at start-up.
struct PresentOverlay {
  // Before the frame's pixels go into the surface: with a surface that holds the frame shown last
  // and the rectangles about to be written (none: the whole frame), takes the overlay off that
  // surface, unless it would come back the same; a surface that holds nothing has lost it. True when
  // putOn must draw it.
  bool (*takeOff)(const platform::FrameSurface& surface, platform::PixelLayout layout, const Rect* rects,
                  int count) = nullptr;
  // After: draws it over the surface.
  void (*putOn)(const platform::FrameSurface& surface, platform::PixelLayout layout) = nullptr;
};
extern PresentOverlay g_presentOverlay;

// Pixels the presentation compared with the frame shown or wrote since start-up (a frame that
// changed little costs little: the trace of the frames reports it).
extern uint64_t g_pixelsPresented;
// Whole frames presented by PresentFrame since start-up.
extern uint64_t g_wholeFramesPresented;

// Presents the whole back buffer under the present lock, with the software cursor drawn over it.
void PresentFrame();
// Presents only the rectangles (screen coordinates) of the back buffer where the presenter holds the
// frame shown last; the whole back buffer where it does not. Nothing at all for no rectangle while
// the presenter holds the frame shown.
void PresentFrameRects(const Rect* rects, int count);
// Whether the next frame must be presented whole (the presenter shows nothing yet, lost its picture,
// or changed size or layout): only then is the whole back buffer's picture wanted.
bool PresentNeedsWholeFrame();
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
// Copies the pieces from the ring into a surface (pitch in pixels). With a record of changes (a
// surface that holds the frame shown last, see platform::FrameSurface), a run is written only where
// it differs from what the surface holds, and its row, from its first to its last differing pixel,
// is added to the record.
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
