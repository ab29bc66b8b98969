/*
 * Runs the one-off actions of mobiles from a list of those currently playing one. Each tick counts
 * up a mobile's delay and, when it has passed, steps its frame forwards or backwards; when no pass
 * is left the action ends, the mobile leaves the list and any effect sequence waiting on it is
 * moved on. The list and the mobile's animatedMark must change together, -1 meaning not listed.
 * Sequences whose mobile can no longer carry them are queued and moved on at the next tick.
 */
#include "world/animated_mobiles.h"

#include <algorithm>
#include <vector>

#include "base/validity.h"
#include "world/object_manager.h"
#include "world/world_hooks.h"
#include "world/world_objects.h"

namespace {

std::vector<Mobile*> g_animatedMobiles;
// Sequences whose waiting mobile was destroyed.
std::vector<EffectSequence*> g_orphanedSequences;

void MoveSequenceOn(EffectSequence* sequence) {
  if (sequence != nullptr && g_worldHooks.effectSequenceActionEnded) g_worldHooks.effectSequenceActionEnded(sequence);
}


void Unlist(Mobile* mobile) {
  auto it = std::find(g_animatedMobiles.begin(), g_animatedMobiles.end(), mobile);
  if (it != g_animatedMobiles.end()) g_animatedMobiles.erase(it);
  mobile->animatedMark = -1;
}

}  // namespace

void AddAnimatedMobile(Mobile* mobile) {
  // The mark keeps a mobile from being listed twice.
  if (mobile == nullptr || mobile->animatedMark != -1) return;
  g_animatedMobiles.push_back(mobile);
  mobile->animatedMark = 1;
}

int RemoveAnimatedObject(Mobile* mobile, int keepMobile) {
  if (!KZ_IS_VALID(mobile)) return 0;
  if (mobile->animatedMark != -1) {
    ChangeOutOfCell(mobile, [mobile] { mobile->actionPlaying = 0; });
    // The sequence is detached and the mobile unlisted before the hook runs, because the hook may
    // destroy the mobile. That is also why validity is tested again afterwards.
    EffectSequence* waiting = mobile->attachedSequence;
    mobile->attachedSequence = nullptr;
    Unlist(mobile);
    MoveSequenceOn(waiting);
    if (!KZ_IS_VALID(mobile)) return 0;
  } else {
    mobile->actionPlaying = 0;
  }
  const bool dying = mobile->deathStarted != 0;
  // Cleared before the removal below, so a second call does not remove the mobile again. The
  // result is 1 only when a dying mobile that is not a player was removed.
  mobile->deathStarted = 0;
  if (!dying || mobile->isPlayer()) return 0;
  const Serial serial = mobile->serial;
  RemoveDyingMobile(0, serial, keepMobile);
  return 1;
}

void ForgetAnimatedMobile(Mobile* mobile) {
  if (mobile == nullptr) return;
  // The sequence is queued rather than moved on here, so the hook does not run while the mobile is
  // being torn down.
  if (mobile->attachedSequence != nullptr) g_orphanedSequences.push_back(mobile->attachedSequence);
  mobile->attachedSequence = nullptr;
  if (mobile->animatedMark != -1) Unlist(mobile);
}

// Unlike ForgetAnimatedMobile, this leaves the mobile listed and its action playing.
void HandOnWaitingSequence(Mobile* mobile) {
  if (mobile == nullptr || mobile->attachedSequence == nullptr) return;
  g_orphanedSequences.push_back(mobile->attachedSequence);
  mobile->attachedSequence = nullptr;
}

void ForgetOrphanedSequences() { g_orphanedSequences.clear(); }

void StepMobileAnimation(Mobile* mobile) {
  auto advance = [mobile](int frame) {
    ChangeOutOfCell(mobile, [mobile, frame] {
      mobile->actionFrame = static_cast<uint16_t>(frame);
      mobile->actionDelayCounter = 0;
    });
  };
  const int frame = mobile->actionFrame, count = mobile->actionFrameCount;
  if (!mobile->actionBackwards) {
    if (frame < count - 1) return advance(frame + 1);
    // With 5 frames, a repeat count of 2 and actionRepeat set, frames run 0 to 4 twice, then 3
    // down to 0, then 4 down to 0, and the action ends. The backward passes count
    // actionRepeatIndex down again.
    if (mobile->actionRepeatIndex + 1 < mobile->actionRepeatCount) {
      ++mobile->actionRepeatIndex;
      return advance(0);
    }
    if (mobile->actionRepeat) {
      mobile->actionBackwards = 1;
      mobile->actionRepeat = 0;
      return advance(std::max(frame - 1, 0));
    }
  } else {
    // A frame above the count, possible when the count has shrunk, is treated as the end of the
    // pass.
    if (frame != 0 && frame <= count) return advance(frame - 1);
    if (mobile->actionRepeatIndex != 0) {
      --mobile->actionRepeatIndex;
      return advance(std::max(count - 1, 0));
    }
    if (mobile->actionRepeat) {
      mobile->actionBackwards = 0;
      mobile->actionRepeat = 0;
      return advance(frame + 1);
    }
  }
  RemoveAnimatedObject(mobile, 0);
}

void TickAnimations() {
  WorldWalkGuard guard;
  // The queue is emptied before any hook runs, so sequences orphaned by a hook wait for the next
  // tick instead of changing the vector being walked.
  const std::vector<EffectSequence*> orphaned = std::move(g_orphanedSequences);
  g_orphanedSequences.clear();
  for (EffectSequence* sequence : orphaned) MoveSequenceOn(sequence);
  // A step may end an action (and release its mobile): walk a copy, and skip what is gone.
  const std::vector<Mobile*> listed = g_animatedMobiles;
  for (Mobile* mobile : listed) {
    if (!KZ_IS_VALID(mobile) || mobile->animatedMark == -1) continue;
    const int counter = mobile->actionDelayCounter;
    ++mobile->actionDelayCounter;
    // The old counter value is compared, so a step comes every actionDelay + 2 ticks: with a delay
    // of 0, on every second tick.
    if (counter > mobile->actionDelay) StepMobileAnimation(mobile);
  }
}

int AnimatedMobileCount() { return static_cast<int>(g_animatedMobiles.size()); }

int64_t RadiansToDirection(float radians) {
  // A full turn is 256 units. The factor is slightly above 1 / pi, so pi gives 128 and is not
  // truncated to 127.
  return static_cast<int64_t>(static_cast<double>(radians) * 128.0 * 0.31831724770174946);
}
