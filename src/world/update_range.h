// The update range: how many cells around the player the server sends objects for and the client
// keeps them. The server confirms the range it uses; the client asks for the range it wants (from the
// game area's width, or as the macros set it), at most once per 750 ms, and can colour what lies
// beyond the range.
#pragma once

#include <cstdint>

constexpr int kMinUpdateRange = 5;
constexpr int kMaxUpdateRange = 18;
constexpr uint32_t kUpdateRangeRequestGapMs = 750;

// Everything back to the defaults: range 18, automatic, nothing pending or sent.
void ResetUpdateRange();
// The server's confirmation (0xC8). A smaller range releases the ground objects now outside it.
void SetUpdateRangeFromServer(int range, int keepDesired);

// The player's choices (macro actions): each turns the automatic range off.
void SetDesiredUpdateRange(int range);
void ModifyDesiredUpdateRange(int delta);
void IncreaseUpdateRange();
void DecreaseUpdateRange();
void SetMinUpdateRange();
void SetMaxUpdateRange();
void ShowUpdateRangeInfo();

// Colouring of objects beyond the range.
void EnableRangeColoring();
void DisableRangeColoring();
void ToggleRangeColoring();
void SetColorOutOfRange(bool on);
bool IsColorOutOfRangeOn();

// Sends a waiting request when the 750 ms allow it.
void SendUpdateRange();
// Every 76 ms group: follows the game area's width while automatic, and retries a waiting request.
void AutoUpdateRange();
// After the player's map position changed: redraws what came into or left the range.
void RefreshRangeColorAfterMove();

// The range wanted from a game area width: one cell per 44 pixels plus 3, within 5..18.
int UpdateRangeForWidth(int widthPixels);
// What the operations compare with: the waiting request, else the player's range, else the desired.
int GetCurrentUpdateRange();
int GetDesiredUpdateRange();
bool IsUpdateRangeAutomatic();
bool IsUpdateRangeRequestPending();

// Where the range changes are redrawn (the world grid's invalidation; tests record the calls).
using RangeInvalidator = void (*)(int x1, int y1, int range1, int x2, int y2, int range2, bool outOfRangeToo);
extern RangeInvalidator g_invalidateRangeChanges;
