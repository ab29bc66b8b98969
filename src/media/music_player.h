// The digital music player: music numbers listed in "MUSIC\DIGITAL\CONFIG.TXT" play as MP3 files, each
// a track on its own two-channel ring of the shared mixer. A worker thread refills the rings from the
// decoder and fades: a new track fades in while the previous one fades out.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/mpeg/mp3_decoder.h"

namespace platform {
class AudioMixer;
class SoundRing;
}  // namespace platform

// A track's ring holds 1.49 s of its file's sound (65536 frames at 44.1 kHz), whatever the file's rate:
// the worker refills it once every 750 ms while the tracks just play on, which leaves it as long again
// to be late on a busy machine before a gap is heard.
constexpr uint32_t kMusicRingFramesAt44k = 0x10000;
// The bytes of two-channel 16-bit sound that last as long at `sampleRate`, in whole frames.
uint32_t MusicRingBytes(uint32_t sampleRate);

// A source of decoded 16-bit PCM.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  virtual bool open(const std::string& path) = 0;
  // Bytes of PCM written into the buffer; 0 at the end of the data.
  virtual int read(uint8_t* buffer, int bytes) = 0;
  virtual void rewind() = 0;
  // Property 0 is the loop switch; others are ignored.
  void setProperty(int which, int value) {
    if (which == 0) loop = value != 0;
  }
  int sampleRate = -1;
  bool loop = false;
};

// An MP3 file mapped into memory and decoded in place.
class Mp3FileStream : public AudioStream {
 public:
  ~Mp3FileStream() override;
  bool open(const std::string& path) override;
  int read(uint8_t* buffer, int bytes) override;
  void rewind() override;
  // Channels of the stream (1 or 2) once opened.
  uint32_t channels() const { return decoder_.channelCount(); }

 private:
  const unsigned char* view_ = nullptr;
  size_t viewSize_ = 0;
  kz::mpeg::Mp3Decoder decoder_;
  uint32_t dataSize_ = 0;
  uint32_t startOffset_ = 0;
  // A one-channel file is decoded here and given to both channels of the ring.
  std::vector<uint8_t> mono_;
};

class MusicTrack {
 public:
  enum State { kPlaying = 0, kFadingIn = 1, kFadingOut = 2 };
  explicit MusicTrack(platform::AudioMixer* mixer);
  ~MusicTrack();
  // Opens the file and makes the track's ring at its rate; false when either fails.
  bool open(const std::string& baseDir, const std::string& entry);
  // Refills the ring and sets the faded volume; false when the track has ended or faded out and
  // should be removed.
  bool update(uint32_t now);
  // The stream has run out: silence is being written behind its end.
  bool ending() const { return ended_; }
  // While ending: the milliseconds of the stream the ring still holds ahead of the play cursor as of
  // the last refill, the time until its last sample is heard.
  uint32_t soundLeftMilliseconds() const;

  std::atomic<int> state{kPlaying};
  std::atomic<uint32_t> stateTime{0xFFFFFFFFu};
  std::atomic<int> baseVolume{0};
  platform::SoundRing* buffer() const { return buffer_; }

 private:
  platform::AudioMixer* mixer_;
  platform::SoundRing* buffer_ = nullptr;
  int writeMark_ = -1;
  bool ended_ = false;
  uint32_t silenceWritten_ = 0;
  std::vector<uint8_t> decoded_;  // what the next refill puts into the ring
  std::unique_ptr<AudioStream> stream_;
};

// The music numbers and their file entries of the configuration text.
using MusicConfig = std::map<int, std::vector<std::string>>;
// Reads the configuration text (lines as the file holds them).
MusicConfig ParseMusicConfig(const std::string& text);

class MusicPlayer {
 public:
  // Reads the configuration from the base directory; `startWorker` false leaves the updates to the
  // caller (tests drive them).
  MusicPlayer(platform::AudioMixer* mixer, const std::string& baseDir, bool startWorker = true);
  ~MusicPlayer();
  bool playIndex(int number);
  MusicTrack* startTrack(const std::string& entry, bool isNumberZero);
  void stopAll();
  bool isPlaying();
  void setVolume(int volume);
  void updateTracks();
  // Stops the worker, waiting for it at most 5000 ms on the tick clock, then frees the tracks. False
  // when the worker did not end in time: it is left running and the tracks are not touched.
  bool shutdown();
  const MusicConfig& config() const { return config_; }
  size_t trackCount();

 private:
  // How long the worker may wait before the next update: none while nothing plays (it is woken),
  // a short step while a volume moves or a track ends, a longer one while every track just plays
  // on (the ring holds far more than that).
  std::optional<std::chrono::milliseconds> workerPause();
  // Ends the worker's wait at once: a track started or fades, the volume changed, or shutdown.
  void wakeWorker();

  platform::AudioMixer* mixer_;
  std::string baseDir_;
  std::atomic<bool> running_{true};
  std::recursive_mutex lock_;
  MusicTrack* currentTrack_ = nullptr;
  std::atomic<int> volume_{255};
  std::vector<std::unique_ptr<MusicTrack>> tracks_;
  MusicConfig config_;
  std::thread thread_;
  std::mutex wakeLock_;
  std::condition_variable wake_;
  bool woken_ = false;
  // Set by the worker as it leaves its loop.
  std::mutex workerEndLock_;
  std::condition_variable workerEnded_;
  bool workerDone_ = false;
};

bool CreateMusicPlayer(platform::AudioMixer* mixer);
void DestroyMusicPlayer();
MusicPlayer* GetMusicPlayer();
