// The gump layer: each frame every top-level gump saves the world pixels under it and draws itself
// over the world view; the frame is presented and the world pixels are put back, so the back buffer
// always holds the world view alone. The pass also keeps the menu bar in front and shows the hover
// tooltip after its delay.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/rect.h"

class Gump;

// The menubar's size, unfolded. The layer keeps the bar in front across the top-left corner of the
// screen while a character is in the world.
constexpr int kMenuBarWidth = 610;
constexpr int kMenuBarHeight = 27;
// Whether a screen rectangle reaches under the unfolded menubar.
bool ReachesUnderMenuBar(const Rect& screen);
// Whether the menubar stands at the top left: in the world, unless "DisableMenubar" takes it away
// (folded, it still stands, and opens again over what is under it).
bool MenuBarStands();
// The rule of every window that opens in the world while the menubar stands, wherever its place
// comes from (its own first place, a server's, a remembered one, the layout's, the one it returns to
// from its minimized form): at its first frame shown whole, a window that would stand with a part
// (itself or a part of it) under the menubar moves down until its top row is the bar's foot, x kept;
// a window that stands clear of the bar keeps its place. Without the bar ("DisableMenubar") a window
// opens where its place puts it. What stands where a point of its own puts it
// (Gump::standsAtItsPoint), and a window the player holds as it first shows (a status bar he pulls
// out), keep their places; from then on a window is the player's to drag anywhere
// (Gump::placeSettled). Each frame of the layer runs it before drawing.
void KeepOpeningWindowsClearOfMenuBar();

// The save-under of windows whose children reach outside them (framed windows, chat windows): the
// rows under the union of the window's and all its children's screen rectangles (the minimized bar
// alone when minimized), clipped to the back buffer. Every saved row is put back after the frame.
void SaveUnderWithChildren(Gump* window, const Rect& clip);
// Work that only the frame needs (a window's picture of a list that many messages of one read changed):
// done once, just before the gump layer's next frame is drawn, however often it was asked for since.
void DoBeforeNextFrame(void (*work)());
// Draws the gump layer over the rectangle (screen coordinates); with present set it also presents the
// frame and restores the world pixels. Destroyed gumps are freed after each outermost pass.
void RedrawGumpLayer(const Rect& rect, bool present);
// The frame of a game step: the gump layer drawn again, and presented, only where the screen differs
// from the frame shown: where the world was drawn again (the rectangles, screen coordinates), and
// where a gump appeared, went, moved, changed places with another or may look different (its state
// or one of its pictures changed since). The whole screen when the back buffer was made anew,
// scrolled or presented by someone else, and when the presenter needs the whole frame.
void RedrawGumpLayerChanges(const Rect* world, int worldCount);
// What the gump layer drew since start-up (the trace of the frames reports it).
struct GumpLayerCounts {
  uint64_t framesDrawn = 0;  // frames that drew anything
  uint64_t pixelsDrawn = 0;  // screen pixels drawn over
};
extern GumpLayerCounts g_gumpLayerCounts;
// Unless the layer is suspended: status gumps refresh, and the frame is presented.
void PresentScreenRect(const Rect& rect);
// Forgets the save records and the tooltip state (start-up of the gump system).
void ResetGumpLayer();
// Save records waiting for the presenting piece (tests).
size_t GumpSaveRecordCount();
// The top-level gump the layer is drawing now, null between its draws: whoever watches the drawing
// primitives (a test reading what a window shows) learns from it whose pixels it hears of.
Gump* GumpLayerDrawing();
