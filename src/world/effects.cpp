/*
 * Routes each requested effect either into the sequence being recorded or straight to creation,
 * which keeps a copy of the latest effect and counts it. Playback sends the recorded effects
 * directly to creation, past the recording check, so playing a sequence adds nothing to one being
 * recorded.
 */
#include "world/effects.h"

#include <cstring>

bool g_isSequencing = false;
EffectSequence* g_recordingSequence = nullptr;
EffectSequence* g_playingSequence = nullptr;
EffectFields g_lastDispatchedEffect;
int g_dispatchedEffectCount = 0;

namespace {

// Effect records hold the fields as they were dispatched.
constexpr int kEffectRecordType = 1;

// Copies the raw bytes, so EffectFields must stay trivially copyable; playRecord copies the same
// number back.
void RecordEffect(const EffectFields& effect) {
  uint8_t bytes[sizeof(EffectFields)];
  std::memcpy(bytes, &effect, sizeof effect);
  g_recordingSequence->append(kEffectRecordType, bytes, sizeof bytes);
}

void CreateEffect(const EffectFields& effect) {
  g_lastDispatchedEffect = effect;
  ++g_dispatchedEffectCount;
}

}  // namespace

void EffectSequence::append(int type, const uint8_t* bytes, int length) {
  m_records.push_back({type, std::vector<uint8_t>(bytes, bytes + (length > 0 ? length : 0))});
}

// Must be the last use of a sequence allocated with new, since it deletes itself. A repeatCount of
// 0 or less still plays once, and each run starts again at `record`.
void EffectSequence::playRecord(int record) {
  g_playingSequence = this;
  for (int run = 0; run < (repeatCount > 0 ? repeatCount : 1); ++run) {
    for (size_t i = static_cast<size_t>(record); i < m_records.size(); ++i) {
      if (m_records[i].type != kEffectRecordType) continue;
      EffectFields effect;
      std::memcpy(&effect, m_records[i].bytes.data(), sizeof effect);
      CreateEffect(effect);
    }
  }
  g_playingSequence = nullptr;
  delete this;
}

void DispatchGraphicEffect(const EffectFields& effect) {
  EffectFields plain = effect;
  plain.hue = plain.renderMode = 0;
  DispatchEffect(plain);
}

void DispatchEffect(const EffectFields& effect) {
  if (g_isSequencing && g_recordingSequence != nullptr) {
    RecordEffect(effect);
    return;
  }
  CreateEffect(effect);
}
