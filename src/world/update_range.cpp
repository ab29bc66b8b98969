/*
 * Weighs the update range the client wants against the one the player object holds and asks the
 * server for a change. Requests share one pending slot: Request fills it and SendUpdateRange
 * empties it once the time gap allows, so AutoUpdateRange has to keep running for a delayed
 * request to go out. The answer comes in through SetUpdateRangeFromServer, which stores it in the
 * player and lets the same value be sent again. The colouring functions redraw through
 * g_invalidateRangeChanges.
 */
#include "world/update_range.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/system_text.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

RangeInvalidator g_invalidateRangeChanges = InvalidateRangeChanges;

namespace {

struct UpdateRangeState {
  int desired = kMaxUpdateRange;
  bool pending = false;
  int pendingValue = 0;
  // The last value sent and not yet confirmed, or -1; while it is set, the same value is not sent
  // twice.
  int lastSent = -1;
  uint32_t lastSendTime = 0;
  bool automatic = true;
  int colouredX = -1, colouredY = -1;
  bool colouringForced = true;
};
UpdateRangeState g_range;

// The single-precision value nearest 1/44, a little above it: whole multiples of 44 round up.
constexpr float kCellsPerPixel = 0.022727273f;

int Clamp(int range) { return std::clamp(range, kMinUpdateRange, kMaxUpdateRange); }

void Request(int range) {
  // The comparison is with a waiting request first: with 10 waiting and 18 in force, asking for 18
  // replaces the 10 instead of being dropped.
  if (range == GetCurrentUpdateRange()) return;
  g_range.pending = true;
  g_range.pendingValue = range;
  g_range.desired = range;
  SendUpdateRange();
}

// A macro's choice: asked for, and the automatic range gives way to the player's.
void RequestByPlayer(int range) {
  Request(Clamp(range));
  // Cleared even when Request returned early because the range was already the current one.
  g_range.automatic = false;
}

// Redraws every visible object beyond the range around the player, now that the colouring changed.
void RecolourOutOfRange() {
  if (!g_player) return;
  const int range = GetCurrentUpdateRange();
  g_invalidateRangeChanges(g_player->x, g_player->y, range, g_player->x, g_player->y, range, true);
}

}  // namespace

void ResetUpdateRange() {
  g_range = UpdateRangeState{};
  if (g_player) g_player->resetUpdateRange();
}

int GetCurrentUpdateRange() {
  // Sending clears pending, so from then until the server answers this gives the player's old
  // range again.
  if (g_range.pending) return g_range.pendingValue;
  if (g_player) return g_player->getUpdateRange();
  return g_range.desired;
}

int GetDesiredUpdateRange() { return g_range.desired; }
bool IsUpdateRangeAutomatic() { return g_range.automatic; }
bool IsUpdateRangeRequestPending() { return g_range.pending; }

int UpdateRangeForWidth(int widthPixels) {
  // Worked in double from the single-precision factor: its excess over 1/44 must survive.
  const double cells = widthPixels * static_cast<double>(kCellsPerPixel) + 3.0;
  // A width of 440 gives slightly over 10 + 3, which rounds up to 14, not 13; 800 gives 22, cut to
  // 18.
  return Clamp(static_cast<int>(std::ceil(cells)));
}

void SendUpdateRange() {
  if (!g_inWorld || !g_range.pending) return;
  if (g_range.lastSent != -1 && g_range.lastSent == g_range.pendingValue) return;
  const uint32_t now = g_getTickCount ? g_getTickCount() : 0;
  // Too early, and exactly 750 ms still is: the request stays pending for a later call.
  if (GetElapsedTicks(now, g_range.lastSendTime) <= kUpdateRangeRequestGapMs) return;
  g_range.lastSent = g_range.pendingValue;
  uint8_t message[2];
  BuildUpdateRangeRequest(message, static_cast<uint8_t>(g_range.pendingValue));
  SendGameMessage(message);
  g_range.lastSendTime = now;
  g_range.pending = false;
}

void SetUpdateRangeFromServer(int range, int keepDesired) {
  if (g_player) {
    const int old = g_player->getUpdateRange();
    g_range.lastSent = -1;
    g_player->setUpdateRange(range);
    // Read back from the player, so the comparison and the redraw use the range it really holds.
    const int stored = g_player->getUpdateRange();
    if (stored < old) ApplyUpdateRange();
    if (IsColorOutOfRangeOn() && g_player) {
      g_invalidateRangeChanges(g_player->x, g_player->y, old, g_player->x, g_player->y, stored, false);
    }
  }
  if (!keepDesired) g_range.desired = range;
}

void SetDesiredUpdateRange(int range) { RequestByPlayer(range); }
// Steps count from the desired range, not the confirmed one, and are clamped: 17 + 3 asks for 18.
void ModifyDesiredUpdateRange(int delta) { RequestByPlayer(g_range.desired + delta); }
void IncreaseUpdateRange() { RequestByPlayer(g_range.desired + 1); }
void DecreaseUpdateRange() { RequestByPlayer(g_range.desired - 1); }
void SetMinUpdateRange() { RequestByPlayer(kMinUpdateRange); }
void SetMaxUpdateRange() { RequestByPlayer(kMaxUpdateRange); }

void ShowUpdateRangeInfo() {
  if (!g_player) return;
  const int current = g_player->getUpdateRange();
  char text[96];
  if (current == g_range.desired) {
    std::snprintf(text, sizeof text, "Current update range is %d", current);
  } else {
    std::snprintf(text, sizeof text, "Desired update range is %d, current is %d", g_range.desired, current);
  }
  ShowSystemMessage(0, 3, text);
}

void EnableRangeColoring() { SetColorOutOfRange(true); }
void DisableRangeColoring() { SetColorOutOfRange(false); }

void ToggleRangeColoring() {
  g_optColorOutOfRange = g_optColorOutOfRange ? 0 : 1;
  RecolourOutOfRange();
}

void SetColorOutOfRange(bool on) {
  const bool changed = (g_optColorOutOfRange != 0) != on;
  g_optColorOutOfRange = on ? 1 : 0;
  if (changed) RecolourOutOfRange();
}

bool IsColorOutOfRangeOn() { return g_optColorOutOfRange != 0; }

void AutoUpdateRange() {
  if (!g_inWorld) return;
  if (g_range.automatic) {
    const int range = UpdateRangeForWidth(GetGameWindowWidth());
    if (range != GetCurrentUpdateRange()) Request(range);
  }
  // Also retries a player's request that the time gap held back, even with the automatic range
  // off.
  if (g_range.pending) SendUpdateRange();
}

void RefreshRangeColorAfterMove() {
  if (!IsColorOutOfRangeOn() || !g_player) return;
  // The player's map cell, which moves when a step is acknowledged; the drawn position runs ahead.
  const int cellX = g_terrain.x, cellY = g_terrain.y;
  const bool moved = cellX != g_range.colouredX || cellY != g_range.colouredY;
  // The forced flag lets the first call after a reset through even if the cell is unchanged.
  if (!g_range.colouringForced && !moved) return;
  const int range = GetCurrentUpdateRange();
  g_invalidateRangeChanges(g_range.colouredX, g_range.colouredY, range, cellX, cellY, range, g_range.colouringForced);
  g_range.colouringForced = false;
  // Stored after the redraw, which needs the previous cell as its old centre.
  g_range.colouredX = cellX;
  g_range.colouredY = cellY;
}
