#include "media/music_player.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/random.h"
#include "base/tick.h"
#include "platform/audio_mixer.h"
#include "platform/files.h"
#include "platform/memory_map.h"
#include "base/file_manager.h"
#include "settings/features.h"

namespace {

constexpr uint32_t kMusicFeature = 0x08;
constexpr int kFadeHalfMilliseconds = 1000;
constexpr uint32_t kWorkerEndWaitMilliseconds = 5000;
MusicPlayer* g_musicPlayer = nullptr;
// Players whose worker did not end in time: kept, never freed, and never destroyed at exit either,
// since the worker may still be using its player then.
std::vector<MusicPlayer*>& g_abandonedPlayers = *new std::vector<MusicPlayer*>;

bool IsLineBlank(unsigned char c) { return c <= ' ' || c == 0x7F; }

// The entry's file name with ".mp3" added when its last four characters hold no '.'.
std::string WithExtension(std::string name) {
  const size_t tail = name.size() >= 4 ? name.size() - 4 : 0;
  if (name.find('.', tail) == std::string::npos) name += ".mp3";
  return name;
}

bool HasMp3Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "mp3";
}

}  // namespace

// --- the configuration text -------------------------------------------------------------------

MusicConfig ParseMusicConfig(const std::string& text) {
  MusicConfig config;
  size_t at = 0;
  while (at < text.size()) {
    // A line is read in pieces of at most 511 characters, its end included.
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    end = std::min(end, at + 511);
    std::string line = text.substr(at, end - at);
    at = end;
    while (!line.empty() && IsLineBlank(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> words;
    size_t p = 0;
    while (p < line.size()) {
      while (p < line.size() && line[p] == ' ') ++p;
      const size_t q = std::min(line.find(' ', p), line.size());
      if (q > p) words.push_back(line.substr(p, q - p));
      p = q;
    }
    if (words.empty()) continue;
    const int number = static_cast<int>(std::strtol(words[0].c_str(), nullptr, 10));
    // A number without any file is not listed (choosing among none would divide by zero).
    if (words.size() < 2) continue;
    auto& list = config[number];
    list.insert(list.end(), words.begin() + 1, words.end());
  }
  return config;
}

// --- the MP3 file stream ----------------------------------------------------------------------

Mp3FileStream::~Mp3FileStream() {
  if (view_ != nullptr) {
    decoder_.close();
    platform::UnmapFile(view_, viewSize_);
  }
}

bool Mp3FileStream::open(const std::string& path) {
  const platform::FileMapping mapping = platform::MapFileReadOnly(platform::ResolvePathNoCase(path));
  if (mapping.status != platform::MapStatus::Ok || mapping.size == 0 || mapping.size > 0xFFFFFFFFu) {
    if (mapping.view) platform::UnmapFile(mapping.view, mapping.size);
    return false;
  }
  view_ = mapping.view;
  viewSize_ = mapping.size;
  const void* first = std::memchr(view_, 0xFF, viewSize_);
  if (first == nullptr) return false;
  startOffset_ = static_cast<uint32_t>(static_cast<const unsigned char*>(first) - view_);
  dataSize_ = static_cast<uint32_t>(viewSize_ - startOffset_);
  if (decoder_.open(view_ + startOffset_, dataSize_) != 0) return false;
  if (decoder_.channelCount() < 1 || decoder_.channelCount() > 2) return false;
  sampleRate = static_cast<int>(decoder_.sampleRate());
  return true;
}

int Mp3FileStream::read(uint8_t* buffer, int bytes) {
  if (view_ == nullptr || bytes <= 0) return 0;
  if (decoder_.bitPosition() / 8 > dataSize_) return 0;
  if (decoder_.channelCount() == 2) return decoder_.decode(buffer, bytes & ~3);
  // The ring is two-channel: a one-channel file gives each sample to both sides.
  const int frames = bytes / 4;
  if (mono_.size() < size_t(frames) * 2) mono_.resize(size_t(frames) * 2);
  const int got = decoder_.decode(mono_.data(), frames * 2);
  if (got <= 0) return got;
  for (int i = 0; i < got / 2; ++i) {
    std::memcpy(buffer + 4 * i, mono_.data() + 2 * i, 2);
    std::memcpy(buffer + 4 * i + 2, mono_.data() + 2 * i, 2);
  }
  return (got / 2) * 4;
}

void Mp3FileStream::rewind() {
  if (view_ != nullptr) decoder_.rewind();
}

// --- one track --------------------------------------------------------------------------------

uint32_t MusicRingBytes(uint32_t sampleRate) {
  return static_cast<uint32_t>((uint64_t(kMusicRingFramesAt44k) * sampleRate + 44099) / 44100) * 4;
}

MusicTrack::MusicTrack(platform::AudioMixer* mixer) : mixer_(mixer) {}

MusicTrack::~MusicTrack() {
  if (buffer_) {
    buffer_->stop();
    mixer_->releaseRing(buffer_);
  }
}

bool MusicTrack::open(const std::string& baseDir, const std::string& entry) {
  const size_t comma = entry.find(',');
  const std::string name = WithExtension(entry.substr(0, comma));
  const std::string flag = comma == std::string::npos ? "" : entry.substr(comma + 1);
  if (!HasMp3Extension(name)) return false;
  auto stream = std::make_unique<Mp3FileStream>();
  if (mixer_ == nullptr || !stream->open(baseDir + "MUSIC\\DIGITAL\\" + name)) return false;
  // The ring is made for the file: sized in bytes alone, a faster file would run through it sooner
  // than the worker's refills assume.
  const uint32_t rate = static_cast<uint32_t>(stream->sampleRate);
  buffer_ = mixer_->createRing({MusicRingBytes(rate), 2, rate});
  if (buffer_ == nullptr) return false;
  buffer_->setVolume(state == kFadingIn ? platform::kSilentVolume : baseVolume.load());
  buffer_->play(true);
  if (flag == "loop" || flag == "lop") stream->setProperty(0, 1);
  stream_ = std::move(stream);
  return true;
}

uint32_t MusicTrack::soundLeftMilliseconds() const {
  if (!ended_ || buffer_ == nullptr || silenceWritten_ >= buffer_->bytes()) return 0;
  const uint64_t bytesPerSecond = uint64_t(buffer_->frequency()) * buffer_->frameBytes();
  return static_cast<uint32_t>(uint64_t(buffer_->bytes() - silenceWritten_) * 1000 / bytesPerSecond);
}

bool MusicTrack::update(uint32_t now) {
  if (!stream_ || buffer_ == nullptr) return true;
  uint32_t play = 0;
  uint32_t write = 0;
  buffer_->currentPosition(&play, &write);
  if (writeMark_ < 0) writeMark_ = static_cast<int>(write);
  const uint32_t ringBytes = buffer_->bytes();
  const uint32_t mark = static_cast<uint32_t>(writeMark_);
  const uint32_t span = play >= mark ? play - mark : play + ringBytes - mark;
  if (span > 0) {
    // Decoded first, then copied into the ring under its lock: the mixer waits only for the copy.
    decoded_.resize(span);
    uint32_t done = 0;
    while (done < span) {
      uint8_t* at = decoded_.data() + done;
      int got = ended_ ? 0 : stream_->read(at, static_cast<int>(span - done));
      if (got == 0 && stream_->loop && !ended_) {
        stream_->rewind();
        got = stream_->read(at, static_cast<int>(span - done));
      }
      if (got <= 0) {
        // The stream has ended: silence follows, so the sound still in the ring is heard out.
        ended_ = true;
        got = static_cast<int>(span - done);
        std::memset(at, 0, static_cast<size_t>(got));
        silenceWritten_ += static_cast<uint32_t>(got);
      }
      done += static_cast<uint32_t>(got);
    }
    uint8_t* pieces[2] = {};
    uint32_t sizes[2] = {};
    if (!buffer_->lock(mark, span, &pieces[0], &sizes[0], &pieces[1], &sizes[1])) return false;
    std::memcpy(pieces[0], decoded_.data(), sizes[0]);
    if (pieces[1] != nullptr) std::memcpy(pieces[1], decoded_.data() + sizes[0], sizes[1]);
    buffer_->unlock();
    writeMark_ = static_cast<int>((mark + span) % ringBytes);
  }
  // A whole ring of silence written behind the end: its last sample has been heard.
  if (ended_ && silenceWritten_ >= ringBytes) return false;
  int volume = baseVolume;
  const uint32_t h = (now - stateTime) / 2;
  if (state == kFadingOut) {
    if (h > kFadeHalfMilliseconds) return false;
    volume = baseVolume - 10 * static_cast<int>(h);
  } else if (state == kFadingIn) {
    if (stateTime == 0xFFFFFFFFu) {
      stateTime = now;
      volume = baseVolume - kFadeHalfMilliseconds;
    } else if (h > kFadeHalfMilliseconds) {
      state = kPlaying;
    } else {
      volume = baseVolume + static_cast<int>(h) - kFadeHalfMilliseconds;
    }
  }
  buffer_->setVolume(std::max(volume, platform::kSilentVolume));
  return true;
}

// --- the player -------------------------------------------------------------------------------

MusicPlayer::MusicPlayer(platform::AudioMixer* mixer, const std::string& baseDir, bool startWorker)
    : mixer_(mixer), baseDir_(baseDir) {
  std::ifstream file(platform::ResolvePathNoCase(baseDir_ + "MUSIC\\DIGITAL\\CONFIG.TXT"), std::ios::binary);
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    config_ = ParseMusicConfig(text.str());
  }
  if (startWorker) {
    thread_ = std::thread([this] {
      while (running_) {
        updateTracks();
        const std::optional<std::chrono::milliseconds> pause = workerPause();
        std::unique_lock<std::mutex> hold(wakeLock_);
        auto woken = [this] { return woken_ || !running_; };
        if (pause) {
          wake_.wait_for(hold, *pause, woken);
        } else {
          wake_.wait(hold, woken);
        }
        woken_ = false;
      }
      std::lock_guard<std::mutex> guard(workerEndLock_);
      workerDone_ = true;
      workerEnded_.notify_all();
    });
  }
}

std::optional<std::chrono::milliseconds> MusicPlayer::workerPause() {
  constexpr std::chrono::milliseconds kStep{15};
  // A refill writes the whole ring up to the play cursor, 1.49 s ahead: waking every 750 ms leaves as
  // long again for a worker held up on a busy machine. Each wake of a thread costs the system far
  // more than the decoding it does, so the worker wakes seldom and decodes much at once.
  constexpr std::chrono::milliseconds kPlayingOn{750};
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (tracks_.empty()) return std::nullopt;
  std::chrono::milliseconds pause = kPlayingOn;
  for (const auto& track : tracks_) {
    if (track->state != MusicTrack::kPlaying) return kStep;
    // An ending track goes (and lets the device rest) soon after its last sample is heard: the
    // worker wakes near that moment, not every step of the way there.
    if (track->ending()) {
      pause = std::min(pause, std::max(kStep, std::chrono::milliseconds(track->soundLeftMilliseconds())));
    }
  }
  return pause;
}

void MusicPlayer::wakeWorker() {
  {
    std::lock_guard<std::mutex> hold(wakeLock_);
    woken_ = true;
  }
  wake_.notify_all();
}

MusicPlayer::~MusicPlayer() {
  if (shutdown()) return;
  // The worker still uses this object: it cannot be freed before the worker has left.
  std::unique_lock<std::mutex> wait(workerEndLock_);
  workerEnded_.wait(wait, [this] { return workerDone_; });
  wait.unlock();
  if (thread_.joinable()) thread_.join();
}

bool MusicPlayer::playIndex(int number) {
  const auto found = config_.find(number);
  if (found == config_.end() || found->second.empty()) return false;
  const std::string& entry = found->second[RandomBelow(static_cast<int>(found->second.size()))];
  return startTrack(entry, number == 0) != nullptr;
}

MusicTrack* MusicPlayer::startTrack(const std::string& entry, bool isNumberZero) {
  if (!isNumberZero && !HasFeature(kMusicFeature)) return nullptr;
  auto track = std::make_unique<MusicTrack>(mixer_);
  track->baseVolume = (volume_ * 2500 >> 8) - 2500;
  track->stateTime = 0xFFFFFFFFu;
  track->state = MusicTrack::kFadingIn;
  if (!track->open(baseDir_, entry)) return nullptr;
  MusicTrack* raw = track.get();
  // The previous track is handed over under the lock: the worker may be removing it this moment.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (const auto& live : tracks_) {
    if (live.get() == currentTrack_) {
      live->stateTime = g_getTickCount();
      live->state = MusicTrack::kFadingOut;
    }
  }
  currentTrack_ = raw;
  tracks_.push_back(std::move(track));
  wakeWorker();
  return raw;
}

void MusicPlayer::stopAll() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const uint32_t now = g_getTickCount();
  for (const auto& track : tracks_) {
    track->stateTime = now;
    track->state = MusicTrack::kFadingOut;
  }
  currentTrack_ = nullptr;
  wakeWorker();
}

bool MusicPlayer::isPlaying() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (const auto& track : tracks_) {
    if (track->state != MusicTrack::kFadingOut) return true;
  }
  return false;
}

void MusicPlayer::setVolume(int volume) {
  volume_ = std::clamp(volume, 0, 255);
  const int base = (volume_ * 2500 >> 8) - 2500;
  bool changed = false;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (const auto& track : tracks_) {
    if (track->state == MusicTrack::kPlaying && track->baseVolume != base) {
      track->baseVolume = base;
      changed = true;
    }
  }
  // The main loop gives the volume again at every step: only a change needs the worker before its
  // next refill.
  if (changed) wakeWorker();
}

void MusicPlayer::updateTracks() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const uint32_t now = g_getTickCount();
  for (size_t i = 0; i < tracks_.size();) {
    if (tracks_[i]->update(now)) {
      ++i;
      continue;
    }
    if (tracks_[i].get() == currentTrack_) currentTrack_ = nullptr;
    tracks_.erase(tracks_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

size_t MusicPlayer::trackCount() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return tracks_.size();
}

bool MusicPlayer::shutdown() {
  running_ = false;
  wakeWorker();
  if (thread_.joinable()) {
    const uint32_t start = g_getTickCount();
    std::unique_lock<std::mutex> wait(workerEndLock_);
    while (!workerDone_ && g_getTickCount() - start < kWorkerEndWaitMilliseconds) {
      workerEnded_.wait_for(wait, std::chrono::milliseconds(10));
    }
    if (!workerDone_) return false;
    wait.unlock();
    thread_.join();
  }
  std::lock_guard<std::recursive_mutex> guard(lock_);
  tracks_.clear();
  currentTrack_ = nullptr;
  return true;
}

bool CreateMusicPlayer(platform::AudioMixer* mixer) {
  DestroyMusicPlayer();
  g_musicPlayer = new MusicPlayer(mixer, FileManager::getBaseDir() ? FileManager::getBaseDir() : "");
  return true;
}

void DestroyMusicPlayer() {
  if (g_musicPlayer && !g_musicPlayer->shutdown()) {
    // A worker that does not end is not waited for further; it keeps its player, which is never freed.
    g_abandonedPlayers.push_back(g_musicPlayer);
  } else {
    delete g_musicPlayer;
  }
  g_musicPlayer = nullptr;
}

MusicPlayer* GetMusicPlayer() { return g_musicPlayer; }
