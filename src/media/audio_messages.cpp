#include "media/audio_messages.h"

#include "base/def_tables.h"
#include "gump/effect_sequence.h"
#include "media/music.h"
#include "media/sound.h"
#include "net/message_codec.h"

namespace {

constexpr uint16_t kStopMusicField = 0x0FFF;

}  // namespace

void HandlePlaySound(const uint8_t* message) {
  MessageFieldReader read{message};
  const uint8_t mode = read.u8();
  uint16_t id = read.u16();
  read.u16();  // not used
  const auto x = static_cast<int16_t>(read.u16());
  const auto y = static_cast<int16_t>(read.u16());
  const auto z = static_cast<int16_t>(read.u16());
  if (!read.complete) return;
  if (mode == 0) {
    SetAmbientSound(id);
    return;
  }
  // Seed 0: a listed id always gives the same substitute, wherever it is heard.
  if (g_soundDefs != nullptr && g_soundDefs->contains(id)) id = g_soundDefs->translate(id, 0);
  if (id >= kFirstIgnoredServerSound) return;
  // While the server records an effect sequence the sound is one of its steps, played in its turn.
  if (g_isSequencing && g_recordingSequence != nullptr) {
    g_recordingSequence->appendSound(id, static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(z));
    return;
  }
  PlaySoundAt(id, x, y, z, 1.0f, 0, 0, 0);
}

void HandleMusic(const uint8_t* message) {
  MessageFieldReader read{message};
  const uint16_t value = read.u16();
  if (!read.complete) return;
  const uint16_t field = value & 0x0FFF;
  const int track = field == kStopMusicField ? kNoMusic : field;
  SetMusicTrack(track, value >> 12);
}
