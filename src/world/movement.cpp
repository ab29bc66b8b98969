/*
 * Walks the player ahead of the server's answer. A request is resolved, queued and sent under a
 * sequence number, and MovementTick animates the queue one frame per call. Two positions advance
 * separately: the player's own coordinates when a step finishes its animation, the map position
 * when that step is acknowledged. An entry leaves the queue once both have happened, in either
 * order, and executed counts those at the front that still wait for their acknowledgement. An
 * acknowledgement that does not fit the queue empties and blocks it until the state is reset.
 */
#include "world/movement.h"
#include "world/world_hooks.h"

#include <algorithm>
#include <cstdlib>

#include "base/random.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/palette.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "world/follow_view.h"
#include "world/house_designer.h"
#include "world/object_gumps.h"
#include "world/step_placement.h"
#include "world/terrain.h"
#include "world/walkability.h"
#include "world/world_objects.h"

const int kDirectionDx[10] = {0, 1, 1, 1, 0, -1, -1, -1, 0, 1};
const int kDirectionDy[10] = {-1, -1, 0, 1, 1, 1, 0, -1, -1, -1};

WalkQueue g_walkQueue = {};
bool g_following = false;
int32_t g_stepRequestsPending = 0;
uint32_t g_lastStepRequestTime = 0;
int32_t g_stepFrame = 0;
int32_t g_stepFrames = 4;
bool g_lastStepRan = false;
int32_t g_stepAnimCounter = 0;
FallRecord g_fall = {};
StepOffset g_stepOffset = {0, 0};

namespace {

// Mouse steps run while the cursor is far from the player; without a view to ask, they walk.
bool CursorNearPlayer() { return !g_worldHooks.isCursorNearPlayer || g_worldHooks.isCursorNearPlayer(); }

// 255 is followed by 1, so 0 is left for the first entry after a reset.
uint8_t NextSequence(uint8_t sequence) { return sequence == 255 ? 1 : static_cast<uint8_t>(sequence + 1); }

// Leaves executed alone: removing an entry in front of it needs a decrement by the caller, while
// removing the one at executed moves the next entry into its place.
void RemoveEntry(int index) {
  std::copy(g_walkQueue.entries + index + 1, g_walkQueue.entries + g_walkQueue.length, g_walkQueue.entries + index);
  --g_walkQueue.length;
}

// Gives up the local walk: what is queued is dropped and new requests are refused while blocked
// stays set. resyncSent keeps further mismatches from sending another request before the first is
// answered.
void Resynchronise() {
  if (!g_walkQueue.resyncSent) {
    uint8_t message[3];
    BuildResyncRequest(message);
    SendGameMessage(message);
    g_walkQueue.resyncSent = true;
  }
  g_walkQueue.blocked = true;
  g_walkQueue.length = 0;
  g_walkQueue.executed = 0;
}

void AcknowledgeEntry(uint8_t sequence) {
  int index = -1;
  for (int i = 0; i < g_walkQueue.length; ++i) {
    if (g_walkQueue.entries[i].sequence == sequence) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    Resynchronise();
    return;
  }
  const WalkEntry entry = g_walkQueue.entries[index];
  if (entry.isStep()) MoveMapPosition(kDirectionDx[entry.direction], kDirectionDy[entry.direction], entry.z);
  // Entries in front of executed lack nothing but their acknowledgement. It has to arrive for the
  // first of them: with 5 and 6 both animated, an answer to 6 means 5 was passed over, and the
  // queue is resynchronised.
  if (index < g_walkQueue.executed) {
    if (index == 0) {
      RemoveEntry(0);
      --g_walkQueue.executed;
    } else {
      Resynchronise();
    }
    return;
  }
  g_walkQueue.entries[index].acknowledged = 1;
}

}  // namespace

void CloseGumpsOutOfReach() {
  CloseBankGump();
  if (g_worldHooks.closeContainerGumpsOutOfReach) g_worldHooks.closeContainerGumpsOutOfReach();
}

namespace {

bool PlayerAlive() { return g_player && !g_player->isDead(); }

// Queues a resolved entry; false when there is no player to walk.
bool QueueEntry(int direction, int z, bool running) {
  // Callers must provide a free slot: RequestStep refuses when four are queued and
  // HandleServerStep empties a full queue first.
  if (g_player == nullptr) return false;
  WalkEntry& entry = g_walkQueue.entries[g_walkQueue.length];
  entry.direction = static_cast<uint8_t>(direction & 7);
  // Read before length grows, while the last queued entry is still the previous one. With facing 2
  // and direction 3 the two differ, which makes the entry a turn and not a step.
  entry.facing = static_cast<uint8_t>(CurrentFacing());
  entry.sequence = g_walkQueue.nextSequence;
  entry.acknowledged = 0;
  entry.running = running ? 1 : 0;
  entry.z = static_cast<int8_t>(z);
  entry.bigDrop = entry.isStep() && g_player->z - z >= 11 ? 1 : 0;
  ++g_walkQueue.length;
  return true;
}

// The end of a fall: a living player who fell 22 or more says so and a fall sound plays.
void FinishFall() {
  const int fell = g_fall.zBefore - g_fall.zAfter;
  if (PlayerAlive() && fell >= 22) {
    g_player->addOverheadText("ouch!", g_speechHue, 3);
    const int body = g_player->graphic;
    const int first = (body == 401 || body == 606) ? 331 : 340;
    if (g_worldHooks.playSoundSimple) g_worldHooks.playSoundSimple(first + KzRand() % 5);
  }
  g_fall.active = false;
}

int StepFramesFor(bool falling) {
  int walking = 4, running = 2;
  GetBodyStepFrames(g_player->graphic, walking, running);
  int frames;
  if (!g_player->isMounted() && !(g_player->movementMode & 0x01)) {
    if (falling) frames = walking + 2 * ((g_fall.zBefore - g_fall.zAfter) / 11);
    else frames = g_lastStepRan ? running : walking;
  } else {
    // Half the frames when mounted or with mode bit 0x01, and a fall adds none here. A count of 1
    // halves to 0, which the lower bound below raises to 1 again.
    frames = (g_lastStepRan ? running : walking) / 2;
  }
  return std::max(1, frames);
}

// Scrolls what follows the view by the change of the view offset.
void FollowViewChange(const ViewOffset& before) {
  const int dx = before.x - g_viewOffset.x, dy = before.y - g_viewOffset.y;
  if (g_worldHooks.scrollWeatherParticles) g_worldHooks.scrollWeatherParticles(dx, dy);
  if (g_worldHooks.moveMissileGumpsBy) g_worldHooks.moveMissileGumpsBy(dx, dy);
  if (dx == 0 && dy == 0) return;
  // A shift of a full screen width or half its height, or more, redraws everything instead of
  // moving the old picture.
  if (std::abs(dx) < g_backBufferSize.width && std::abs(dy) < g_backBufferSize.height / 2)
    ScrollScreenAndInvalidate(dx, dy);
  else
    InvalidateScreen();
  if (g_worldHooks.reanchorWorldGumps) g_worldHooks.reanchorWorldGumps();
}

}  // namespace

void GetBodyStepFrames(int body, int& walking, int& running) {
  walking = 4;
  running = 2;
  if (body < 0 || body >= kAnimInfoBodies) return;
  const int w = g_animInfo[body][0], r = g_animInfo[body][1];
  // A count of 0 or less would make a step of no frames: such a body takes the defaults.
  if (w > 0 && r > 0) {
    walking = w;
    running = r;
  }
}

int CurrentFacing() {
  if (g_walkQueue.length > 0) return g_walkQueue.entries[g_walkQueue.length - 1].direction;
  return g_player ? (g_player->direction & 7) : 0;
}

void PredictPlayerPosition(int& x, int& y, int& z) {
  x = g_terrain.x;
  y = g_terrain.y;
  z = g_terrain.z;
  for (int i = 0; i < g_walkQueue.length; ++i) {
    const WalkEntry& entry = g_walkQueue.entries[i];
    // An acknowledged step is already part of the map position and would be counted twice. From x
    // 100, two open steps in direction 2 give 102.
    if (entry.acknowledged || !entry.isStep()) continue;
    x += kDirectionDx[entry.direction];
    y += kDirectionDy[entry.direction];
    z = entry.z;
  }
}

void StopFollowing() {
  if (g_player == nullptr || !g_player->following) return;
  g_player->addOverheadText("Stopped following.", 0, 3);
  g_player->following = 0;
}

void RequestStep(int directionCode, int run, int move) {
  g_lastStepRequestTime = static_cast<uint32_t>(GetClockSeconds());
  if (g_walkQueue.blocked || g_walkQueue.length >= kWalkQueueSize || !GameConnectionExists() || g_player == nullptr)
    return;
  // Adding 8 before the second modulo brings codes below 1 into range: 1 gives 0, 8 gives 7 and 0
  // also gives 7.
  int direction = ((directionCode - 1) % 8 + 8) % 8;
  int z = 0;
  if (!ResolveStep(direction, z, move)) return;
  // The always-run option outranks the caller's wish, but mode bit 0x02 and, for the living,
  // stamina of 1 or less still force a walk.
  bool running = g_optAlwaysRun ? true : (run == -1 ? !CursorNearPlayer() : run != 0);
  if (g_player->movementMode & 0x02) running = false;
  if (PlayerAlive() && g_player->stamina <= 1) running = false;
  if (!QueueEntry(direction, z, running)) return;
  // The message is built from the queued entry, so the answer's sequence finds it again. Running
  // in direction 2 sends 0x82. The walk key is taken only now, so a refused request uses none.
  const WalkEntry& entry = g_walkQueue.entries[g_walkQueue.length - 1];
  uint8_t message[7];
  BuildMoveRequest(message, static_cast<uint8_t>(entry.direction | (entry.running ? 0x80 : 0)), entry.sequence,
                   g_player->takeWalkKey());
  SendGameMessage(message);
  ++g_stepRequestsPending;
  g_walkQueue.nextSequence = NextSequence(g_walkQueue.nextSequence);
  CloseGumpsOutOfReach();
}

void WalkInDirection(int directionCode, uint32_t keyFlags) {
  StopFollowing();
  const bool run = platform::GetKeyModifiers().ctrl;
  // A held key waits until the whole queue is animated; a fresh press may queue ahead, up to four
  // entries.
  if (keyFlags & 0x40000000) {
    if (g_walkQueue.blocked || g_walkQueue.executed != g_walkQueue.length) return;
  }
  RequestStep(directionCode, run ? 1 : 0, 1);
}

void WalkWhenIdle(int directionCode, int run) {
  StopFollowing();
  if (g_walkQueue.blocked || g_walkQueue.executed != g_walkQueue.length) return;
  RequestStep(directionCode, run, 1);
}

void HandleWalkAck(uint8_t sequence) {
  if (g_stepRequestsPending > 0) --g_stepRequestsPending;
  AcknowledgeEntry(sequence);
}

void HandleServerStep(uint8_t directionByte) {
  g_lastStepRequestTime = static_cast<uint32_t>(GetClockSeconds());
  if (g_walkQueue.blocked) return;
  if (g_walkQueue.length >= kWalkQueueSize) Resynchronise();
  if (!GameConnectionExists() || g_player == nullptr) return;
  // The direction byte indexes eight-entry tables: a byte of 8 or more keeps its direction bits.
  int direction = directionByte & 7;
  int z = 0;
  if (!ResolveStep(direction, z, 1)) return;
  if (!QueueEntry(direction, z, !CursorNearPlayer())) return;
  // The server ordered this step, so no message goes out and the entry is acknowledged on the
  // spot: the map position moves at once and the animation catches up.
  const uint8_t sequence = g_walkQueue.nextSequence;
  g_walkQueue.nextSequence = NextSequence(sequence);
  AcknowledgeEntry(sequence);
}

void ResetMovement(int mode, int x, int y, int z) {
  g_stepRequestsPending = 0;
  // The player leaves the cell while the old coordinates still hold and enters one again after the
  // new ones are set below.
  if (g_player) g_player->removeFromCell();
  g_stepFrame = 0;
  g_walkQueue.nextSequence = 0;
  g_walkQueue.length = 0;
  g_walkQueue.executed = 0;
  g_stepOffset = {0, 0};
  g_walkQueue.blocked = false;
  if (mode == -1) {
    // Only the player update answers a resynchronisation: another one may now be asked for.
    g_walkQueue.resyncSent = false;
    if (g_player) {
      g_player->x = static_cast<int16_t>(g_terrain.x);
      g_player->y = static_cast<int16_t>(g_terrain.y);
    }
  } else {
    SetMapPosition(x, y, z);
    if (g_player) {
      g_player->x = static_cast<int16_t>(x);
      g_player->y = static_cast<int16_t>(y);
      g_player->z = static_cast<int16_t>(z);
    }
  }
  if (g_player == nullptr) return;
  g_player->addToCell();
  InvalidateScreen();
  PlacePlayerForStep();
  UpdateRoofCutoff();
}

void ClearMovementState() {
  g_walkQueue.nextSequence = 0;
  g_walkQueue.length = 0;
  g_walkQueue.executed = 0;
  g_walkQueue.blocked = false;
  g_stepFrame = 0;
  // A step cut off halfway leaves no shift of the view behind it (the next world would be drawn off
  // by the part of a step its player never took).
  g_stepOffset = {0, 0};
  g_stepAnimCounter = 0;
  g_lastStepRan = false;
  g_following = false;
  g_stepRequestsPending = 0;
}

void MovementTick() {
  if (g_player == nullptr || g_deathFadeStep != 0) return;
  PlayerMobile* player = g_player;
  // Computed anew on each tick; the player's z changes in this function only when the step ends,
  // so the drop stays the same through its frames.
  if (g_walkQueue.executed < g_walkQueue.length && g_walkQueue.entries[g_walkQueue.executed].bigDrop) {
    g_fall = {true, player->z, g_walkQueue.entries[g_walkQueue.executed].z};
  } else {
    g_fall.active = false;
  }
  if (player->inCell) {
    // The player's standing state is settled here alone: the world update reads it for the at-rest
    // animation, the turn toward a combat target and the idle actions.
    if (g_walkQueue.length == 0 && !player->standing) {
      player->removeFromCell();
      player->standing = 1;
      g_stepAnimCounter = 3;
      player->addToCell();
    } else if (g_walkQueue.length != 0 && player->standing) {
      player->removeFromCell();
      player->standing = 0;
      player->addToCell();
    }
  }
  if (g_walkQueue.executed >= g_walkQueue.length) return;
  // While following, an entry waits for the server's acknowledgement instead of being animated
  // ahead of it.
  if (g_following && !g_walkQueue.entries[g_walkQueue.executed].acknowledged) return;

  const int oldX = player->x, oldY = player->y, oldZ = player->z;
  player->clearForcedAction();
  player->removeFromCell();
  player->lastMoveTime = GetClockMs();
  ++g_stepAnimCounter;
  ++g_stepFrame;
  // A copy, because RemoveEntry may shift the queue below and the direction is still needed for
  // the scroll offset.
  const WalkEntry entry = g_walkQueue.entries[g_walkQueue.executed];
  g_stepFrames = StepFramesFor(g_fall.active);
  // A turn ends on its first tick; a step of 4 frames only scrolls for three ticks and changes
  // cell on the fourth.
  if (!(g_stepFrame < g_stepFrames && entry.isStep())) {
    if (g_fall.active) FinishFall();
    g_stepFrame = 0;
    g_lastStepRan = entry.running != 0;
    player->direction = entry.direction;
    if (entry.isStep()) {
      player->x = static_cast<int16_t>(player->x + kDirectionDx[entry.direction]);
      player->y = static_cast<int16_t>(player->y + kDirectionDy[entry.direction]);
      player->z = entry.z;
      if (HouseDesigner::isActive()) HouseDesigner::playerStepped();
    }
    if (entry.acknowledged) {
      RemoveEntry(g_walkQueue.executed);
      CloseGumpsOutOfReach();
    } else {
      ++g_walkQueue.executed;
    }
  }
  const ViewOffset before = g_viewOffset;
  SetStepScrollOffset(entry.direction, g_stepFrame);
  PlacePlayerForStep();
  FollowViewChange(before);
  player->addToCell();
  // The light the player carries and the see-through circle move with every frame of the step.
  player->invalidateLightAndCircle();
  // Frames within a step keep the player's coordinates, so the roof is left alone until the cell
  // or height really changes.
  if (player->x != oldX || player->y != oldY || player->z != oldZ) UpdateRoofCutoff();
}
