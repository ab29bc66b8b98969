#include "platform/event_wait.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/display_connection.h"
#include "platform/process.h"
#include "platform/window.h"

namespace platform {
namespace {

// The wake-up descriptor: written by WakeMainThread, read empty after every wait.
const int g_doorbell = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
bool g_forceSdlWait = false;

void Ring(int fd) {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(fd, &one, sizeof one);
}

void Drain(int fd) {
  uint64_t count = 0;
  [[maybe_unused]] ssize_t got = ::read(fd, &count, sizeof count);
}

std::vector<pollfd> PollFds(const std::vector<PollEntry>& sockets) {
  std::vector<pollfd> fds;
  fds.push_back({g_doorbell, POLLIN, 0});
  for (const PollEntry& e : sockets) {
    fds.push_back({e.handle, static_cast<short>((e.wantRead ? POLLIN : 0) | (e.wantWrite ? POLLOUT : 0)), 0});
  }
  return fds;
}

// SDL's input drivers wait for their own events; the dummy and offscreen drivers make none (SDL would
// only poll them every millisecond), so without a display the descriptors are polled directly.
bool DisplayDeliversEvents() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  if (g_forceSdlWait) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

// Polls the sockets and the doorbell while the main thread waits in SDL, and pushes one SDL event
// when any of them is ready. The main thread hands it the descriptors before its wait and takes
// them back (stopping the poll) before it touches the sockets again.
class Watcher {
 public:
  Watcher() : stop_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), thread_([this] { run(); }) {}
  ~Watcher() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      quit_ = true;
    }
    changed_.notify_all();
    Ring(stop_);
    thread_.join();
    ::close(stop_);
  }

  void start(std::vector<pollfd> fds) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      fds_ = std::move(fds);
      fds_.push_back({stop_, POLLIN, 0});
      armed_ = true;
    }
    changed_.notify_all();
  }

  void finish() {
    Ring(stop_);
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !armed_; });
    Drain(stop_);
  }

  static uint32_t EventType() {
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      changed_.wait(hold, [this] { return armed_ || quit_; });
      if (quit_) return;
      std::vector<pollfd> fds = fds_;
      hold.unlock();
      int ready = ::poll(fds.data(), fds.size(), -1);
      if (ready != 0 && fds.back().revents == 0 && EventType() != static_cast<uint32_t>(-1)) {
        SDL_Event event{};
        event.type = EventType();
        SDL_PushEvent(&event);
      }
      hold.lock();
      armed_ = false;
      changed_.notify_all();
    }
  }

  int stop_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<pollfd> fds_;
  bool armed_ = false;
  bool quit_ = false;
  std::thread thread_;
};

bool WaitInSdl(const std::vector<PollEntry>& sockets, int timeoutMs) {
  static Watcher watcher;
  watcher.start(PollFds(sockets));
  bool woken = SDL_WaitEventTimeout(nullptr, timeoutMs) != 0;
  watcher.finish();
  SDL_FlushEvent(Watcher::EventType());
  return woken;
}

// One poll on the X connection beside the sockets and the doorbell: a readable socket ends the wait
// as directly as an X event, with no thread and no trip through the X server between them.
bool WaitOnDisplay(int display, const std::vector<PollEntry>& sockets, int timeoutMs) {
  // What the last pass's window calls read from the connection waits in Xlib's queue, where poll
  // cannot see it: pumping moves it into SDL's queue (and sends the requests still buffered).
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  std::vector<pollfd> fds = PollFds(sockets);
  fds.push_back({display, POLLIN, 0});
  return ::poll(fds.data(), fds.size(), timeoutMs) != 0;
}

bool WaitInPoll(const std::vector<PollEntry>& sockets, int timeoutMs) {
  std::vector<pollfd> fds = PollFds(sockets);
  // A signal ends the poll early (EINTR); the pass that follows takes its quit request.
  return ::poll(fds.data(), fds.size(), timeoutMs) != 0;
}

}  // namespace

void WakeMainThread() { Ring(g_doorbell); }

bool WaitForEvents(const std::vector<PollEntry>& sockets, int timeoutMs) {
  // Events SDL queued while the last pass ran (its own window calls) are pending already.
  bool pending = timeoutMs <= 0 || QueuedWindowMessageCount() > 0 || QuitSignalPending() ||
                 (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT));
  if (!pending) {
    const int display = DisplayDeliversEvents() && !g_forceSdlWait ? DisplayConnectionDescriptor() : -1;
    if (display >= 0) {
      pending = WaitOnDisplay(display, sockets, timeoutMs);
    } else if (DisplayDeliversEvents()) {
      // A display whose connection is not known here (Wayland, say): SDL's own wait, with the watcher.
      pending = WaitInSdl(sockets, timeoutMs);
    } else {
      pending = WaitInPoll(sockets, timeoutMs);
    }
  }
  // The pass that follows looks at everything a wake-up call could have been about.
  Drain(g_doorbell);
  return pending;
}

void ForceSdlEventWait(bool on) { g_forceSdlWait = on; }

}  // namespace platform
