// The player's walk: requests resolved locally and queued (at most four), sent with a sequence
// number and a walk key, animated frame by frame while the server acknowledges, rejects or orders
// steps; the map position moves one cell per acknowledged step.
#pragma once

#include <cstdint>

constexpr int kWalkQueueSize = 4;

// Direction deltas; entries 8 and 9 repeat 0 and 1.
extern const int kDirectionDx[10];
extern const int kDirectionDy[10];

struct WalkEntry {
  uint8_t direction;  // 0..7
  uint8_t facing;     // the direction before this entry
  uint8_t sequence;
  uint8_t acknowledged;
  uint8_t running;
  uint8_t bigDrop;  // a step down 11 or more
  int8_t z;         // z after the entry
  bool isStep() const { return direction == facing; }
};

struct WalkQueue {
  WalkEntry entries[kWalkQueueSize];
  int length;
  int executed;  // entries at the front already animated
  uint8_t nextSequence;
  bool blocked;
  bool resyncSent;
};
extern WalkQueue g_walkQueue;
extern bool g_following;
extern int32_t g_stepRequestsPending;
extern uint32_t g_lastStepRequestTime;

// Step animation state.
extern int32_t g_stepFrame;
extern int32_t g_stepFrames;
extern bool g_lastStepRan;
extern int32_t g_stepAnimCounter;
struct FallRecord {
  bool active;
  int zBefore, zAfter;
};
extern FallRecord g_fall;
struct StepOffset {
  int32_t x, y;
};
extern StepOffset g_stepOffset;

// A step takes the player away from the bank box and perhaps from containers he has open: their
// windows close.
void CloseGumpsOutOfReach();
// Direction code 1..8 (direction = (code - 1) mod 8); run 1, 0 or -1 (run while the cursor is far
// from the player); move 0 asks for a turn only.
void RequestStep(int directionCode, int run, int move);
// Ends following the player's target, saying "Stopped following." over the player when it was on.
void StopFollowing();
// Keyboard walking: key flag 0x40000000 marks a repeated key.
void WalkInDirection(int directionCode, uint32_t keyFlags);
// Mouse walking: steps only while every queued entry is animated.
void WalkWhenIdle(int directionCode, int run);
void HandleWalkAck(uint8_t sequence);
void HandleServerStep(uint8_t direction);
// mode -1: the player takes the map position; otherwise the map position and player become x, y, z.
void ResetMovement(int mode, int x, int y, int z);
void ClearMovementState();
void MovementTick();

// The player's map position advanced by every queued step not yet acknowledged, and that z.
void PredictPlayerPosition(int& x, int& y, int& z);
// The direction of the last queued entry, or the player's when the queue is empty.
int CurrentFacing();
// Frames of a walking and a running step for a body (4 and 2 without counts).
void GetBodyStepFrames(int body, int& walking, int& running);
