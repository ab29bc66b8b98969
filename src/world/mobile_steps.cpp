/*
 * Moves mobiles other than the player one frame per call and settles what they show meanwhile.
 * UpdateMobileStep counts down stepFramesLeft, takes the next record off moveQueue when it reaches
 * zero, then derives the pixel offsets that slide the figure between cells. With nothing queued
 * the mobile turns to standing after a while and may play an idle action through playAction.
 * lastMoveTime times the standing and idling, while stepCounter picks the walk frame, from which
 * the footstep sounds follow. A mobile leaves its cell before its place changes and rejoins it
 * afterwards.
 */
#include "world/mobile_steps.h"
#include "world/world_hooks.h"

#include <algorithm>

#include "base/def_tables.h"
#include "base/random.h"
#include "base/tick.h"
#include "graphics/dirty_rects.h"
#include "settings/audio_settings.h"
#include "world/animated_mobiles.h"
#include "world/body_conversion.h"
#include "world/movement.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

FootstepSoundHook g_footstepSoundHook = nullptr;

namespace {

constexpr uint32_t kStandAfterMs = 2000;
constexpr uint32_t kIdleAfterMs = 15000;
constexpr int kIdleMobileLimit = 20;
constexpr int kFallUnit = 11;
// Two fall units, so a falling move lasts at least 4 frames longer than a walking step.
constexpr int kFallingDrop = 22;

bool LitByTileFlag(const Item* item) { return KZ_IS_VALID(item) && (item->getTileFlags() & kTileLightSource); }

// The first queued move becomes the mobile's place; the others move up.
void StartNextMove(Mobile* mobile) {
  const MoveRecord move = mobile->moveQueue[0];
  mobile->direction = move.direction & 0x7F;
  mobile->running = (move.direction & 0x80) ? 1 : 0;
  // Taken before z is overwritten. Going from z 30 to 5 drops 25, which reaches 22 and falls; a
  // climb gives a negative drop and does not.
  const int drop = mobile->z - move.z;
  mobile->falling = drop >= kFallingDrop ? 1 : 0;
  if (mobile->falling) mobile->fallDistance = drop;
  mobile->graphic = move.graphic & 0x3FFF;
  mobile->previousX = mobile->x;
  mobile->previousY = mobile->y;
  mobile->previousZ = mobile->z;
  mobile->x = move.x;
  mobile->y = move.y;
  mobile->z = move.z;
  mobile->hue = move.hue;
  mobile->displayGraphic = DisplayGraphicOf(mobile->graphic);
  // The hue is kept as sent; what is drawn goes through the display rule, so it stays in the table.
  mobile->displayHue = DisplayHueOf(mobile->graphic, move.hue);
  SetServerFlags(mobile, move.flags);
  const int dx = std::abs(move.x - mobile->previousX), dy = std::abs(move.y - mobile->previousY);
  // A move of more than one cell, or none, is a jump.
  mobile->stepFramesLeft = (dx < 2 && dy < 2 && (dx | dy) != 0) ? std::max(mobile->getStepLength() - 1, 0) : 0;
  std::copy(mobile->moveQueue + 1, mobile->moveQueue + 4, mobile->moveQueue);
  mobile->moveQueue[3] = MoveRecord{};
  --mobile->moveQueueCount;
}

// The mobile is drawn this far back towards its previous cell: a share f / L of the 22-pixel units of
// its direction, truncated toward zero.
void SetPixelOffsets(Mobile* mobile) {
  static const int kUnits[8][2] = {{1, -1}, {2, 0}, {1, 1}, {0, 2}, {-1, 1}, {-2, 0}, {-1, -1}, {0, -2}};
  mobile->pixelOffsetX = 0;
  mobile->pixelOffsetY = 0;
  const int f = mobile->stepFramesLeft;
  // StartNextMove keeps seven direction bits, so a direction of 8 or more can get here and has no
  // row in the table.
  if (f == 0 || mobile->direction >= 8) return;
  const int length = std::max(mobile->getStepLength(), 1);
  // In direction 2 with a length of 4, f of 3, 2 and 1 gives 16, 11 and 5 on both axes. Dividing
  // first would turn each share into 0.
  mobile->pixelOffsetX = 22 * kUnits[mobile->direction][0] * f / length;
  mobile->pixelOffsetY = 22 * kUnits[mobile->direction][1] * f / length;
}

struct IdleAction {
  int action;
  int frames;
  int repeat;
};

// chance is 0 or 1 here, because MaybePlayIdleAction gives up on larger values; it picks between
// two idle actions of the body's type. An animal with flag 2 plays action 9 for both.
IdleAction ChooseIdleAction(int body, int chance) {
  switch (g_mobileTypes.getType(body)) {
    case kMobileMonster:
      return chance == 1 ? IdleAction{17, 5, body == 21} : IdleAction{18, 5, body == 21};
    case kMobileSeaMonster:
      return chance == 1 ? IdleAction{3, 15, 0} : IdleAction{4, 20, 0};
    case kMobileAnimal:
      if (chance == 1 || g_mobileTypes.hasFlag2(body)) return {9, 5, 0};
      return {10, 3, 0};
    default:
      return chance == 1 ? IdleAction{5, 5, 1} : IdleAction{6, 5, 0};
  }
}

void PlayFootstepSound(int sound, const Mobile* mobile) {
  if (g_footstepSoundHook) return g_footstepSoundHook(sound, mobile);
  if (mobile->isPlayer()) {
    if (g_worldHooks.playSoundEffect) g_worldHooks.playSoundEffect(sound, 0, -1000, 0, 14, 1);
  } else {
    if (g_worldHooks.playSoundAt) g_worldHooks.playSoundAt(sound, mobile->x, mobile->y, mobile->z, 1.0f, 0, 14, 1);
  }
}

}  // namespace

bool KeepsAnimatingWhileStanding(const Mobile* mobile) {
  const int body = mobile->graphic & 0x3FFF;
  if (body == 13 || body == 15 || body == 16 || body == 574) return true;
  return mobile->graphic >= 400 && LitByTileFlag(mobile->layers[2]);
}

// Repeats the conditions under which UpdateMobileStep ends the action of a dying mobile, so a
// change to that branch must be made here as well.
bool MobileStepMayRelease(const Mobile* mobile) {
  return mobile->deathStarted && mobile->actionPlaying && (mobile->stepFramesLeft != 0 || mobile->moveQueueCount > 0);
}

bool UpdateMobileStep(Mobile* mobile) {
  const uint32_t now = CurrentTick();
  mobile->moveQueueCount = std::clamp(mobile->moveQueueCount, 0, 4);
  bool tookOut = false, framePassed = false;
  if (mobile->stepFramesLeft != 0 || mobile->moveQueueCount > 0) {
    mobile->lastMoveTime = now;
    // The light is invalidated while the mobile is still at its old place; the call near the end
    // covers the new one.
    if (mobile->inCell) {
      mobile->invalidateLightAndCircle();
      tookOut = TakeOutOfCell(mobile);
    }
    // A move cuts a playing action short. When that releases the mobile, the function leaves
    // without touching it again or putting it back into a cell.
    if (mobile->actionPlaying && RemoveAnimatedObject(mobile, 0)) return false;
    ++mobile->stepCounter;
  } else if (mobile->standing) {
    if (!mobile->warMode && !mobile->actionPlaying) MaybePlayIdleAction(mobile);
    if (KeepsAnimatingWhileStanding(mobile)) {
      tookOut = TakeOutOfCell(mobile);
      ++mobile->stepCounter;
    }
  } else if (GetElapsedTicks(now, mobile->lastMoveTime) > kStandAfterMs || mobile->graphic == 80 ||
             mobile->graphic == 81) {
    tookOut = TakeOutOfCell(mobile);
    mobile->standing = 1;
    mobile->stepCounter = 3;
  }
  // The countdown comes before the next move is taken, so the end of one step and the start of the
  // next share an update and the walk has no resting frame between them.
  if (mobile->stepFramesLeft != 0) {
    --mobile->stepFramesLeft;
    framePassed = true;
  }
  if (mobile->stepFramesLeft == 0 && mobile->moveQueueCount > 0) StartNextMove(mobile);
  SetPixelOffsets(mobile);
  if (tookOut) {
    mobile->moveToward();
    mobile->addToCell();
    if (framePassed) mobile->invalidateLightAndCircle();
  }
  return true;
}

void MaybePlayIdleAction(Mobile* mobile) {
  if (KZ_IS_VALID(mobile->layers[kMountLayer]) || g_mobileCount > kIdleMobileLimit || IsMultiPreviewActive()) return;
  if (GetElapsedTicks(CurrentTick(), mobile->lastMoveTime) <= kIdleAfterMs) return;
  // With 10 mobiles the draw is out of 160 and 0 or 1 plays, about one update in 80; more mobiles
  // make it rarer for each.
  const int chance = KzRand() % (120 + 4 * g_mobileCount);
  if (chance >= 2) return;
  const int body = g_bodyDefs ? g_bodyDefs->translate(mobile->graphic, 0) : mobile->graphic;
  const IdleAction idle = ChooseIdleAction(body, chance);
  mobile->playAction(idle.action, idle.frames, 0, 1, 0, idle.repeat);
}

MoveAction ChooseMoveAction(int body, int stepCounter, int actionFrame, int playingAction, bool running,
                            bool mountedHuman, bool holdingLight) {
  if (actionFrame != -1) return {playingAction, actionFrame};
  int action = 0, frames = 10;
  const int type = g_mobileTypes.getType(body);
  if (type == kMobileAnimal && !g_mobileTypes.hasFlag20(body)) {
    action = running ? 1 : 0;
    frames = 5;
  } else if (type == kMobileMonster || type == kMobileSeaMonster || type == kMobileAnimal) {
    if (g_mobileTypes.hasFlag40(body)) {
      action = running ? 1 : 0;
      frames = 5;
    } else if (running) {
      action = g_mobileTypes.hasFlag8(body) ? 19 : 0;
    }
  } else if (mountedHuman) {
    action = running ? 24 : 23;
    frames = 5;
  } else {
    action = running ? (holdingLight ? 6 : 4) : (holdingLight ? 2 : 0);
  }
  // The cycle leaves out the last frame: 10 frames give 0 to 8, 5 give 0 to 3. Adding frames - 1
  // keeps a negative counter in range, so -1 with 10 frames gives 8.
  const int frame = frames > 1 ? ((stepCounter % (frames - 1)) + (frames - 1)) % (frames - 1) : 0;
  return {action, frame};
}

int FootstepSoundFor(int action, int frame) {
  if ((action >= 0 && action <= 7) || action == 23) return frame == 1 ? 299 : frame == 6 ? 300 : 0;
  if (action == 24) return frame == 1 ? 297 : frame == 3 ? 298 : 0;
  return 0;
}

// ---- Mobile ----

void Mobile::playFootsteps() {
  if (graphic > 999 || isDead() || standing || (serverFlags & 0x80)) return;
  if (g_mobileTypes.getType(graphic) != kMobileHuman || !g_footstepsEnabled) return;
  const bool mountedHuman = KZ_IS_VALID(layers[kMountLayer]);
  const bool player = isPlayer();
  // The player is animated by MovementTick, which keeps count and pace in its own globals instead
  // of stepCounter and running.
  const int counter = player ? g_stepAnimCounter : stepCounter;
  const bool ran = player ? g_lastStepRan : running != 0;
  const bool light = player && LitByTileFlag(layers[1]);
  const MoveAction move =
      ChooseMoveAction(graphic, counter, getActionFrame(), action + actionRepeatIndex, ran, mountedHuman, light);
  if (const int sound = FootstepSoundFor(move.action, move.frame)) PlayFootstepSound(sound, this);
}

int Mobile::clearForcedAction() {
  if (!actionPlaying) return 0;
  actionPlaying = 0;
  return RemoveAnimatedObject(this, 0);
}

void Mobile::playAction(int actionNumber, int frameCount, int delay, int repeatCount, int backwards, int repeat) {
  // Counts as activity: the wait for standing and the 15 seconds before another idle action both
  // start again.
  lastMoveTime = CurrentTick();
  ChangeOutOfCell(this, [&] {
    action = static_cast<uint16_t>(actionNumber);
    actionPlaying = 1;
    // Played backwards, both counters start at their end: 5 frames and 3 repeats begin at frame 4
    // of repeat 2. A count of 0 starts at 0 instead of wrapping below it.
    actionFrame = static_cast<uint16_t>(backwards ? std::max(frameCount - 1, 0) : 0);
    actionRepeatIndex = static_cast<uint16_t>(backwards ? std::max(repeatCount - 1, 0) : 0);
    actionBackwards = backwards ? 1 : 0;
    actionRepeatCount = static_cast<uint16_t>(repeatCount);
    actionRepeat = repeat ? 1 : 0;
    actionDelayCounter = 0;
    actionDelay = static_cast<uint16_t>(delay);
    actionFrameCount = static_cast<uint16_t>(frameCount);
    AddAnimatedMobile(this);
  });
}

void Mobile::startDeath(Serial corpseSerial, int fallKind) {
  // The server may bring a mobile back and kill it again while its last fall still plays (a burst of
  // messages after the client was held up). That fall ends now: two dying figures under one marked
  // serial would each end by releasing whichever the lookup finds, and the other would stand at the
  // cell for good.
  const Serial marked = serial | 0x80000000u;
  if (marked != serial) {
    Item* earlier = FindItemBySerial(marked);
    if (earlier != nullptr && earlier != this && earlier->isMobile() && static_cast<Mobile*>(earlier)->deathStarted)
      RemoveAnimatedObject(static_cast<Mobile*>(earlier), 0);
  }
  ChangeObjectSerial(this, marked);
  if (corpseSerial != 0) AddDyingMobile(corpseSerial, serial, direction, fallKind);
  // fallKind picks one of two falls, except for sea monsters, which have a single one of 15
  // frames.
  int deathAction = 0, frames = 5;
  switch (g_mobileTypes.getType(graphic)) {
    case kMobileMonster: deathAction = fallKind ? 2 : 3; break;
    case kMobileSeaMonster: deathAction = 8; frames = 15; break;
    case kMobileAnimal: deathAction = fallKind ? 8 : 12; break;
    default: deathAction = fallKind ? 21 : 22; break;
  }
  playAction(deathAction, frames, 0, 1, 0, 0);
  deathStarted = 1;
}

int Mobile::getStepLength() {
  if (graphic >= 1000) graphic = 50;
  int walkLength = 4, runLength = 2;
  GetBodyStepFrames(graphic, walkLength, runLength);
  // A fall builds on the walk length even when running: with 4 frames and a drop of 25, 25 / 11 is
  // 2 and the step takes 8.
  if (falling) return walkLength + (fallDistance / kFallUnit) * 2;
  return running ? runLength : walkLength;
}

void Mobile::invalidateLightAndCircle() {
  if (g_worldHooks.invalidateMobileLight) g_worldHooks.invalidateMobileLight(*this);
}
