/*
 * Steps recorded sequences through their effects, sounds and actions, and keeps a set of the live
 * ones so that they can be stopped or freed together. play() starts the first step; a sound or
 * skipped step moves on at once, while an action or effect holds a pointer to the sequence until
 * it ends and next() is due. A sequence deletes itself when its passes run out or it was stopped,
 * so it may be gone after play() or next().
 */
#include "gump/effect_sequence.h"

#include <unordered_set>
#include <vector>

#include "base/validity.h"
#include "gump/gump.h"

#include "world/animated_mobiles.h"
#include "world/object_manager.h"
#include "world/world_hooks.h"
#include "world/world_objects.h"

bool g_isSequencing = false;
EffectSequence* g_recordingSequence = nullptr;

namespace {

// Every sequence made and not yet freed.
std::unordered_set<EffectSequence*> g_liveSequences;

}  // namespace

EffectSequence::EffectSequence() { g_liveSequences.insert(this); }

EffectSequence::~EffectSequence() { g_liveSequences.erase(this); }

void EndEffectSequences() {
  delete g_recordingSequence;
  g_recordingSequence = nullptr;
  g_isSequencing = false;
  // The open recording was deleted above and its destructor took it out of the set. Stopping
  // merely sets a flag, so the set does not change during this loop.
  for (EffectSequence* sequence : g_liveSequences) sequence->stopAfterStep();
}

void FreeEffectSequences() {
  EndEffectSequences();
  ForgetOrphanedSequences();
  // A copy is walked because each delete erases from the set, which would invalidate the iterator
  // in use.
  const std::vector<EffectSequence*> live(g_liveSequences.begin(), g_liveSequences.end());
  for (EffectSequence* sequence : live) {
    sequence->releaseWaiter();
    delete sequence;
  }
}

void EffectSequence::releaseWaiter() {
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) {
    if (!g->isMissileGump()) continue;
    auto* effect = static_cast<MissileGump*>(g);
    if (effect->sequence == this) effect->sequence = nullptr;
  }
  // The bounds test also covers a recording without steps, where index 0 would not exist.
  if (m_current >= m_records.size() || m_records[m_current].kind != Kind::Action) return;
  Mobile* mobile = FindMobileBySerial(m_records[m_current].mobile);
  // The mobile may wait for a different sequence by now, so its pointer is cleared only if it is
  // this one.
  if (mobile != nullptr && mobile->attachedSequence == this) mobile->attachedSequence = nullptr;
}

void EffectSequence::append(const Record& record) {
  if (m_records.size() < kMaxRecords) m_records.push_back(record);
}

void EffectSequence::appendEffect(const EffectFields& effect) { append({Kind::Effect, effect, 0, {}}); }

void EffectSequence::appendAction(uint32_t mobile, uint16_t action, uint16_t frameCount, uint16_t delay,
                                  uint16_t repeatCount, uint16_t backwards, uint16_t repeat) {
  append({Kind::Action, {}, mobile, {action, frameCount, delay, repeatCount, backwards, repeat}});
}

void EffectSequence::appendSound(uint16_t sound, uint16_t x, uint16_t y, uint16_t z) {
  append({Kind::Sound, {}, 0, {sound, x, y, z, 0, 0}});
}

void EffectSequence::play(int repeat) {
  m_repeat = repeat;
  m_current = 0;
  if (m_records.empty()) {
    delete this;
    return;
  }
  if (playRecord(m_records[0])) return;
  next();
}

// Iterative: skipped and sound steps move on in this loop, never by calling back into it.
void EffectSequence::next() {
  if (m_stopped) {
    delete this;
    return;
  }
  for (;;) {
    if (++m_current >= m_records.size()) {
      // With play(3) the end of the list is reached at 3, 2 and then 1, which gives three passes.
      // A count of 0 or less still plays one pass.
      if (m_repeat <= 1) {
        delete this;
        return;
      }
      --m_repeat;
      m_current = 0;
    }
    if (playRecord(m_records[m_current])) return;
  }
}

bool EffectSequence::playRecord(const Record& record) {
  switch (record.kind) {
    case Kind::Sound:
      if (g_worldHooks.playSoundAt) {
        g_worldHooks.playSoundAt(record.values[0], record.values[1], record.values[2], record.values[3], 1.0f, 0, 0, 0);
      }
      return false;
    case Kind::Action: {
      Mobile* mobile = FindMobileBySerial(record.mobile);
      if (mobile == nullptr) return false;
      // Another sequence waiting on this mobile would never hear its action end.
      if (mobile->attachedSequence != this) HandOnWaitingSequence(mobile);
      ChangeOutOfCell(mobile, [&] {
        mobile->action = record.values[0];
        mobile->actionFrameCount = record.values[1];
        mobile->actionDelay = record.values[2];
        mobile->actionFrame = 0;
        mobile->actionDelayCounter = 0;
        mobile->actionPlaying = 1;
        // This pointer is the link back to the waiting sequence, and releaseWaiter() must clear it
        // before the sequence is freed early.
        mobile->attachedSequence = this;
        AddAnimatedMobile(mobile);
      });
      return true;
    }
    case Kind::Effect: {
      MissileGump* effect = CreateEffect(record.effect);
      // An effect gone as soon as made would never say it ended.
      if (!KZ_IS_VALID(effect)) return false;
      effect->sequence = this;
      return true;
    }
  }
  return false;
}
