// A burst of effects, sounds and mobile actions the server brackets with two sequence messages:
// recorded while the first is in force, then played step by step (each step starting when the one
// before it finished) as many times as the closing message asks. Mobiles are kept by serial; a step
// whose mobile has gone is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gump/missile_gump.h"

class EffectSequence {
 public:
  // A recording keeps at most this many steps; later ones are dropped.
  static constexpr size_t kMaxRecords = 4096;

  EffectSequence();
  ~EffectSequence();
  EffectSequence(const EffectSequence&) = delete;
  EffectSequence& operator=(const EffectSequence&) = delete;

  void appendEffect(const EffectFields& effect);
  void appendAction(uint32_t mobile, uint16_t action, uint16_t frameCount, uint16_t delay, uint16_t repeatCount,
                    uint16_t backwards, uint16_t repeat);
  void appendSound(uint16_t sound, uint16_t x, uint16_t y, uint16_t z);
  size_t recordCount() const { return m_records.size(); }

  // Plays the list `repeat` times from its first step; a sequence without steps is destroyed at once.
  void play(int repeat);
  // The step played finished: plays the next one, or the first again, or destroys the sequence.
  void next();
  // The world it played in is gone: the step it waits on is its last, and its end frees it.
  void stopAfterStep() { m_stopped = true; }
  // The program ends and no step will end any more: the mobile or the effect its step waits on
  // forgets it.
  void releaseWaiter();

 private:
  enum class Kind { Effect, Action, Sound };
  struct Record {
    Kind kind;
    EffectFields effect;
    uint32_t mobile;
    uint16_t values[6];
  };
  // Starts the step; false when it finished at once (played a sound, or was skipped).
  bool playRecord(const Record& record);
  void append(const Record& record);

  std::vector<Record> m_records;
  size_t m_current = 0;
  int m_repeat = 0;
  bool m_stopped = false;
};

// Set while the server's sequence records into g_recordingSequence.
extern bool g_isSequencing;
extern EffectSequence* g_recordingSequence;

// Leaving the world (log-out, world reset): an open recording is dropped, so the next start is not
// refused, and every sequence still playing ends with the step it waits on (the effect's or the
// action's end frees it) instead of playing on in the next world.
void EndEffectSequences();
// The program ends: every sequence still recording, waiting on a step or orphaned by its mobile is
// freed, and no mobile keeps a pointer to one (a later run in the same process ticks them again).
void FreeEffectSequences();
