#include "platform/event_wait.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/clock.h"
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

// The watcher, made at the first wait in SDL; stopped (its thread joined) by StopEventWaitWatcher or
// with the other statics.
std::unique_ptr<Watcher>& TheWatcher() {
  static std::unique_ptr<Watcher> watcher;
  return watcher;
}

bool WaitInSdl(const std::vector<PollEntry>& sockets, int timeoutMs) {
  std::unique_ptr<Watcher>& watcher = TheWatcher();
  if (!watcher) watcher = std::make_unique<Watcher>();
  watcher->start(PollFds(sockets));
  bool woken = SDL_WaitEventTimeout(nullptr, timeoutMs) != 0;
  watcher->finish();
  SDL_FlushEvent(Watcher::EventType());
  return woken;
}

// The pumps of the X connection: see PumpDisplayEvents.
struct DisplayPump {
  bool pumped = false;
  unsigned long requestsBefore = 0;  // the request count when the last pump began
  uint32_t pumpedAt = 0;
  uint32_t eventsAt = 0;             // when the connection was last seen with bytes to read
  bool seenQuiet = false;            // a poll found nothing to read on it at quietAt
  uint32_t quietAt = 0;
};
DisplayPump g_displayPump;

// SDL reports a focus loss only at a pump this long after the event (its own delay is 200 ms).
constexpr uint32_t kHeldEventsMs = 500;
// ... and a pump at least this often catches whatever else it holds back.
constexpr uint32_t kLongestUnpumpedMs = 1000;

// Whether a pump could find anything, without reading the socket: false only when the socket has
// been read since the last pump by the pump alone.
bool PumpDue(uint32_t now) {
  const DisplayPump& p = g_displayPump;
  return !p.pumped || DisplayRequestCount() != p.requestsBefore || now - p.pumpedAt >= kLongestUnpumpedMs ||
         now - p.eventsAt < kHeldEventsMs;
}

void Pump(uint32_t now) {
  // Counted before: requests the pump itself sends (to answer an event) make the next one run too.
  g_displayPump.requestsBefore = DisplayRequestCount();
  SDL_PumpEvents();
  g_displayPump.pumped = true;
  g_displayPump.pumpedAt = now;
}

bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

// One poll on the X connection beside the sockets and the doorbell: a readable socket ends the wait
// as directly as an X event, with no thread and no trip through the X server between them. Sets
// doorbell when the doorbell was rung.
bool WaitOnDisplay(int display, const std::vector<PollEntry>& sockets, int timeoutMs, bool& doorbell) {
  // What the last pass's window calls read from the connection waits in Xlib's queue, where poll
  // cannot see it: pumping moves it into SDL's queue (and sends the requests still buffered). A pump
  // may wait on the display server, though, which a busy machine keeps waiting: what the sockets
  // hold already ends the wait first, and the pass reads it before it pumps.
  std::vector<pollfd> fds = PollFds(sockets);
  const uint32_t now = MonotonicMs();
  if (PumpDue(now)) {
    if (::poll(fds.data(), fds.size(), 0) > 0) {
      doorbell = fds.front().revents != 0;
      return true;
    }
    Pump(now);
  }
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    doorbell = true;
    return true;
  }
  fds.push_back({display, POLLIN, 0});
  const bool ready = ::poll(fds.data(), fds.size(), timeoutMs) != 0;
  doorbell = fds.front().revents != 0;
  if (fds.back().revents != 0) {
    g_displayPump.eventsAt = MonotonicMs();
  } else {
    g_displayPump.seenQuiet = true;
    g_displayPump.quietAt = MonotonicMs();
  }
  return ready;
}

bool WaitInPoll(const std::vector<PollEntry>& sockets, int timeoutMs, bool& doorbell) {
  std::vector<pollfd> fds = PollFds(sockets);
  // A signal ends the poll early (EINTR); the pass that follows takes its quit request.
  const bool ready = ::poll(fds.data(), fds.size(), timeoutMs) != 0;
  doorbell = fds.front().revents != 0;
  return ready;
}

}  // namespace

void WakeMainThread() { Ring(g_doorbell); }

bool WaitForEvents(const std::vector<PollEntry>& sockets, int timeoutMs) {
  // Events SDL queued while the last pass ran (its own window calls) are pending already.
  bool pending = timeoutMs <= 0 || QueuedWindowMessageCount() > 0 || QuitSignalPending() ||
                 (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT));
  // Whether the doorbell may have been rung: a poll that saw it quiet spares the read (a ring after
  // the poll is left for the next wait, which then ends at once).
  bool doorbell = true;
  if (!pending) {
    const int display = DisplayDeliversEvents() && !g_forceSdlWait ? DisplayConnectionDescriptor() : -1;
    if (display >= 0) {
      pending = WaitOnDisplay(display, sockets, timeoutMs, doorbell);
    } else if (DisplayDeliversEvents()) {
      // A display whose connection is not known here (Wayland, say): SDL's own wait, with the watcher.
      pending = WaitInSdl(sockets, timeoutMs);
    } else {
      pending = WaitInPoll(sockets, timeoutMs, doorbell);
    }
  }
  // The pass that follows looks at everything a wake-up call could have been about.
  if (doorbell) Drain(g_doorbell);
  return pending;
}

void PumpDisplayEvents() {
  const int display = SDL_WasInit(SDL_INIT_VIDEO) ? DisplayConnectionDescriptor() : -1;
  const uint32_t now = MonotonicMs();
  if (display < 0) {
    SDL_PumpEvents();
    return;
  }
  if (!PumpDue(now)) {
    // The wait that ended this pass, or the look before, found the connection quiet within this
    // millisecond: a look again would cost a system call for nothing. What comes meanwhile ends the
    // next wait at once.
    if (g_displayPump.seenQuiet && g_displayPump.quietAt == now) return;
    if (!Readable(display)) {
      g_displayPump.seenQuiet = true;
      g_displayPump.quietAt = now;
      return;
    }
    g_displayPump.eventsAt = now;
  }
  g_displayPump.seenQuiet = false;
  Pump(now);
}

void ForceSdlEventWait(bool on) { g_forceSdlWait = on; }

void StopEventWaitWatcher() { TheWatcher().reset(); }

}  // namespace platform
