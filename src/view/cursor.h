// The software mouse cursor. The system cursor is hidden over the game once the cursor pictures are
// built from the cursor art; the rest of the client asks for a kind (pointer, directions, target,
// wait...), and the picture follows from the kind, the war mode and the pointer's direction from the
// centre of the game area. The cursor is drawn into the back buffer for each presented frame and taken
// out again afterwards, so the back buffer keeps the world alone.
//
// Between frames a 25 ms timer keeps the cursor moving. It runs on its own thread, which may not draw:
// it reads the pointer position the platform layer keeps, chooses the picture under the locks and
// flags the cursor; the main loop (PresentPendingCursor) then shows the last frame again with the
// cursor composed over it.
//
// Locks, always taken in this order: present (frame presentation, screen-mode switches, the cursor
// drawing), position (picture position and hot spot), state (picture index and art), picture (the
// published picture size). The kind and the changed flag are atomic.
#pragma once

#include "graphics/presentation.h"

#include <cstdint>
#include <mutex>

constexpr int kCursorEntryCount = 46;
// Entries 0-22 are the war-mode pictures; entry k + 23 is the peace counterpart of entry k.
constexpr int kPeaceCursorOffset = 23;
constexpr int kFirstCursorArt = 24659;
constexpr int kCursorArtCount = 39;  // arts 24659-24697
constexpr int kWaitCursorKind = 20;
constexpr int kPointerCursorKind = 17;
// The colour that marks the hot spot in the top row and the left column of a cursor art.
constexpr uint16_t kHotSpotMarkColor = 0x03E0;

struct CursorEntry {
  int32_t firstArt;  // -1 when unused
  int32_t lastArt;
  uint8_t hotSpotX;
  uint8_t hotSpotY;
  int32_t width;  // largest over the art range
  int32_t height;
  int32_t loaded;  // the first art of the range was found: the entry shows that art
};
extern CursorEntry CursorTable[kCursorEntryCount];
extern int32_t g_waitCursorCount;

void InitCursorState();
void ShutdownCursorState();
// Builds the hot spots, pictures and save-under surfaces from the art (after the data files open).
void LoadCursors();
// True when at least one cursor picture was built: only then is the system cursor hidden.
bool CursorPicturesLoaded();
void EnableCursorDrawing(int enabled);
// Stops the 25 ms cursor timer under the present lock when it runs.
void StopCursorTimer();


// Outside the world every kind becomes 17 (pointer); 20 (wait) holds while the wait count is above 0.
void SetCursorKind(int kind);
int GetCursorKind();
void PushWaitCursor();
// The count never goes below 0; the next request shows its kind again.
void PopWaitCursor();
// Pointer modes 1-8 and 31-38 give the directional kind 0, every other mode the pointer.
void ResetCursor(int pointerMode);
// Set when the picture or the kind changed since the cursor was last shown.
bool IsCursorChanged();

// Stores a new pointer position (the picture placed by its hot spot) and chooses the picture again.
void UpdateCursorPosition(int x, int y);
// The hot spot.
void GetCursorPosition(int& x, int& y);
// The current picture's size (for placing tooltips).
void GetCursorPictureSize(int& width, int& height);
// Stands in for the current picture's size until another picture is chosen (tests of placement).
void SetCursorPictureSize(int width, int height);
// Current picture index 0-45, -1 before one is chosen.
int GetCursorPictureIndex();
// Direction 0-7 of the hot spot from the game area's centre; -1 when it is outside the game area and
// anywhere is 0.
int GetCursorDirection(int anywhere);
// True when the hot spot lies inside the ellipse 9 dx^2 + 16 dy^2 < 409601 around the centre.
bool IsCursorNearPlayer();

// Picture pixels of art 24659 + artIndex in set 1 or 2 (null when the art is missing); for tests.
const uint16_t* GetCursorPicture(int artIndex, int set, int& width, int& height);
// Set 2 takes the colours of hue 51 at each pixel's brightness, once per run.
void RecolorPeaceCursors();

// Composes the cursor over the frame shown last (restoring what lay under it before) and shows that
// frame again; takes the present lock when asked. Main thread only.
void DrawCursor(bool takePresentLock);
// Main loop: shows the cursor again when the timer flagged a move or a new picture.
void PresentPendingCursor();
// The 25 ms cursor timer's callback.
void OnMouseTimer(uint32_t timerId, uintptr_t userData);
// Called with the present lock held around the copy of a frame into the presenter's surface (the
// present overlay): the cursor is taken off the frame shown where it moves, changes or has pixels
// written under it (rects null: the whole frame; a surface that holds no frame shown has lost it),
// true then, and composed over the new frame after the copy. The back buffer never holds it.
bool TakeCursorOffFrame(const platform::FrameSurface& frame, platform::PixelLayout layout, const Rect* rects, int count);
void PutCursorOnFrame(const platform::FrameSurface& frame, platform::PixelLayout layout);
// The audio code brackets its device calls with these; the timer skips its runs meanwhile.
void BeginAudioBusy();
void EndAudioBusy();
