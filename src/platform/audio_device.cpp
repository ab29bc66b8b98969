#include "platform/audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace platform {

namespace {

SDL_AudioDeviceID g_device = 0;
std::unique_ptr<AudioMixer> g_mixer;

// An exit that skips the teardowns (std::exit) destroys the mixer with static storage. A resting
// callback waits on the mixer's condition, whose destruction would wait for it for ever, and a running
// one mixes from it: the device closes first (declared after the mixer, so destroyed before it).
struct CloseAtExit {
  CloseAtExit() = default;
  CloseAtExit(const CloseAtExit&) = delete;
  CloseAtExit& operator=(const CloseAtExit&) = delete;
  ~CloseAtExit() { CloseAudioDevice(); }
} g_closeAtExit;

void Callback(void* user, Uint8* stream, int length) {
  auto* mixer = static_cast<AudioMixer*>(user);
  // While nothing plays the device rests here: SDL's thread would otherwise wake for every period
  // only to mix silence. A sound that starts wakes it, and its first period is mixed at once.
  mixer->waitUntilAudible();
  mixer->mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
}

// The sound libraries below SDL (ALSA above all) print their own complaints on stderr while SDL tries
// them in turn; the client reports the outcome itself, so stderr points at /dev/null meanwhile.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

bool OpenAudioDevice() {
  QuietStderr quiet;
  if (g_device) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kAudioOutputRate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  // 2048 frames, 46 ms: the device's thread wakes 22 times a second while sound plays (on a busy
  // machine each wake costs ten times the period's mixing), and a sound started is heard from the
  // next period on, its write cursor one period ahead of the play cursor.
  want.samples = 2048;
  want.callback = Callback;
  // The mixer exists before the callback can run; the device converts if the hardware differs.
  SDL_AudioSpec have{};
  auto mixer = std::make_unique<AudioMixer>(kAudioOutputRate, want.samples);
  want.userdata = mixer.get();
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_mixer = std::move(mixer);
  g_device = device;
  // Takes the device's lock too; the callback has not run yet (a device opens paused).
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void CloseAudioDevice() {
  if (!g_device) return;
  // SDL holds the device's lock around the callback, and closing takes it: a resting callback must
  // return first, or the close would wait until a sound started.
  g_mixer->releaseWaits();
  SDL_CloseAudioDevice(g_device);  // waits for a running callback
  g_device = 0;
  g_mixer.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioMixer* SystemAudioMixer() { return g_mixer.get(); }

}  // namespace platform
