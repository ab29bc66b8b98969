#include "platform/midi_sequencer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/audio_device.h"
#include "platform/audio_mixer.h"
#include "platform/window.h"

namespace platform {

namespace {

// The synthesizer's own gain; with it a General MIDI piece played at full volume peaks well below
// clipping, near the level of the digital tunes.
constexpr double kSynthGain = 0.5;
constexpr int kFullVolume = 255;

void SilenceFluidLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
  });
}

bool ReadWholeFile(const std::string& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
}

// A standard MIDI file starts with its header chunk: "MThd", length 6, format, tracks, division.
// A soundfont is a RIFF file of form "sfbk".
bool LooksLikeSoundFont(const std::string& path) {
  char head[12] = {};
  std::ifstream in(path, std::ios::binary);
  return in.read(head, sizeof head) && std::equal(head, head + 4, "RIFF") && std::equal(head + 8, head + 12, "sfbk");
}

bool LooksLikeMidiFile(const std::vector<char>& bytes) {
  return bytes.size() >= 14 && std::equal(bytes.begin(), bytes.begin() + 4, "MThd") && bytes[4] == 0 &&
         bytes[5] == 0 && bytes[6] == 0 && bytes[7] == 6;
}

class SoftSynthSequencer final : public MidiSequencer, public AudioSource {
 public:
  SoftSynthSequencer(AudioMixer* mixer, std::string soundFont) : fixedMixer_(mixer), soundFont_(std::move(soundFont)) {}

  ~SoftSynthSequencer() override {
    // Nobody is left to hear a notice at teardown.
    stop();
    std::lock_guard<std::mutex> guard(mutex_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  bool open(const std::string& path) override {
    close();
    AudioMixer* mixer = fixedMixer_ ? fixedMixer_ : SystemAudioMixer();
    if (mixer == nullptr) return false;
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes) || !LooksLikeMidiFile(bytes)) return false;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (!ensureSynth(mixer->outputRate())) return false;
      player_ = new_fluid_player(synth_);
      if (player_ == nullptr) return false;
      file_ = std::move(bytes);
      if (fluid_player_add_mem(player_, file_.data(), file_.size()) != FLUID_OK) {
        delete_fluid_player(player_);
        player_ = nullptr;
        return false;
      }
      noticeArmed_ = false;
    }
    mixer_ = mixer;
    mixer_->addSource(this);
    return true;
  }

  // A play while the notice of an earlier one is pending supersedes it: that notice is posted now.
  bool play() override {
    bool superseded = false;
    bool started = false;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (player_ == nullptr) return false;
      superseded = noticeArmed_;
      started = fluid_player_play(player_) == FLUID_OK;
      noticeArmed_ = started;
    }
    if (superseded) PostWindowMessage(WindowMessage{Msg::MusicNotify});
    if (started && mixer_) mixer_->wake();
    return started;
  }

  bool playing() const override {
    std::lock_guard<std::mutex> guard(mutex_);
    return player_ != nullptr && !reachedEnd();
  }

  // Closing a piece whose notice is pending aborts it: the notice is posted now, as when it ends.
  void close() override {
    if (stop()) PostWindowMessage(WindowMessage{Msg::MusicNotify});
  }

 private:
  // Tears the open piece down; true when its notice was pending.
  bool stop() {
    // The mixer's lock is taken before ours while it mixes: leave it first, then tear down.
    if (mixer_) mixer_->removeSource(this);
    mixer_ = nullptr;
    std::lock_guard<std::mutex> guard(mutex_);
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
      player_ = nullptr;
    }
    if (synth_) fluid_synth_system_reset(synth_);
    file_.clear();
    const bool pending = noticeArmed_;
    noticeArmed_ = false;
    return pending;
  }

 public:
  bool hasVolume() const override { return true; }
  int volume() const override { return volume_; }
  void setVolume(int volume) override { volume_ = std::clamp(volume, 0, kFullVolume); }

  void mixInto(float* accumulator, uint32_t frames, float masterGain) override {
    std::lock_guard<std::mutex> guard(mutex_);
    if (player_ == nullptr || synth_ == nullptr) return;
    if (soundingLocked()) {
      buffer_.resize(size_t(frames) * 2);
      fluid_synth_write_float(synth_, static_cast<int>(frames), buffer_.data(), 0, 2, buffer_.data(), 1, 2);
      const float gain = 32768.0f * masterGain * static_cast<float>(volume_.load()) / kFullVolume;
      for (size_t i = 0; i < buffer_.size(); ++i) accumulator[i] += buffer_[i] * gain;
    }
    if (noticeArmed_ && reachedEnd()) {
      noticeArmed_ = false;
      PostWindowMessage(WindowMessage{Msg::MusicNotify});
    }
  }

  // Silent once the piece has ended, its last notes have died away and its notice is out.
  bool sounding() const override {
    std::lock_guard<std::mutex> guard(mutex_);
    return player_ != nullptr && synth_ != nullptr && (noticeArmed_ || soundingLocked());
  }

 private:
  // Called with the lock held: the piece plays or notes still sound.
  bool soundingLocked() const {
    return fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING || fluid_synth_get_active_voice_count(synth_) > 0;
  }

  // Called with the lock held. The piece ends with its last event, as a sequencer device's would; the
  // synthesizer's player waits for the last notes to die away too, and they still sound meanwhile.
  bool reachedEnd() const {
    if (fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) return true;
    const int total = fluid_player_get_total_ticks(player_);
    return total > 0 && fluid_player_get_current_tick(player_) >= total;
  }

  // Called with the lock held. The synthesizer and its instruments are made once, at the mixer's rate.
  bool ensureSynth(uint32_t rate) {
    if (synth_ && rate_ == rate) return true;
    if (synth_) delete_fluid_synth(synth_);
    synth_ = nullptr;
    if (!LooksLikeSoundFont(soundFont_)) return false;
    SilenceFluidLog();
    if (settings_ == nullptr) settings_ = new_fluid_settings();
    if (settings_ == nullptr) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", rate);
    fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
    fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    fluid_settings_setint(settings_, "synth.lock-memory", 0);
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) return false;
    if (fluid_synth_sfload(synth_, soundFont_.c_str(), 1) == FLUID_FAILED) {
      delete_fluid_synth(synth_);
      synth_ = nullptr;
      return false;
    }
    rate_ = rate;
    return true;
  }

  AudioMixer* const fixedMixer_;
  const std::string soundFont_;
  AudioMixer* mixer_ = nullptr;  // the mixer the open file plays into
  mutable std::mutex mutex_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  uint32_t rate_ = 0;
  std::vector<char> file_;
  std::vector<float> buffer_;
  bool noticeArmed_ = false;
  std::atomic<int> volume_{kFullVolume};
};

}  // namespace

std::unique_ptr<MidiSequencer> CreateSoftSynthSequencer(AudioMixer* mixer, const std::string& soundFont) {
  return std::make_unique<SoftSynthSequencer>(mixer, soundFont);
}

MidiSequencer& SystemMidiSequencer() {
  static SoftSynthSequencer sequencer(nullptr, kDefaultSoundFont);
  return sequencer;
}

}  // namespace platform
