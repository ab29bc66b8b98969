#include "platform/dialog.h"

#include <SDL.h>
#include <dirent.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/named_object.h"
#include "platform/process.h"

namespace platform {
namespace {

std::mutex g_recorderLock;
std::function<void(const MessageBoxCall&)> g_recorder;

Uint32 SdlFlags(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case BoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

bool QuitSignalCame() {
  pollfd bell{QuitSignalDescriptor(), POLLIN, 0};
  return ::poll(&bell, 1, 0) > 0 && (bell.revents & POLLIN) != 0;
}

std::string FirstLineOf(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// The processes the thread started (on X, the box is a process of its own, forked by the thread
// that asks for it, which waits for it). Where the kernel does not list a thread's children, the
// children of the process that are copies of that thread (a program started by the client has its
// own name).
std::vector<pid_t> ChildrenOfThread(pid_t thread) {
  std::vector<pid_t> children;
  const std::string task = "/proc/self/task/" + std::to_string(thread);
  std::ifstream listed(task + "/children");
  if (listed) {
    for (pid_t pid; listed >> pid;) children.push_back(pid);
    return children;
  }
  const std::string name = FirstLineOf(task + "/comm");
  const pid_t self = ::getpid();
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return children;
  while (dirent* entry = ::readdir(processes)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    const std::string proc = "/proc/" + std::to_string(pid);
    // The state line: "pid (name) state ppid ...", the name in parentheses may hold anything.
    const std::string stat = FirstLineOf(proc + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == self && FirstLineOf(proc + "/comm") == name) children.push_back(pid);
  }
  ::closedir(processes);
  return children;
}

// While a box waits for its OK, a quit signal ends the box: the process that shows it is ended, so
// that the wait returns and the program goes its one way out (the box's own process, a copy of the
// client, would keep the client's handling of the signal and stay on the screen). Looked for again
// until the box is over: the signal may come before that process has started.
//
// The box's process is forked once the watcher stands in its wait: a fork taken while the watcher
// was still starting (the sanitizer build's allocator busy making its state) gave a box process that
// waited for ever on a lock none of its threads would let go, and no box showed.
class QuitEndsBox {
 public:
  QuitEndsBox()
      : owner_(static_cast<pid_t>(::syscall(SYS_gettid))),
        stop_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
        thread_([this] { run(); }) {
    std::unique_lock<std::mutex> lock(startLock_);
    started_.wait(lock, [this] { return waiting_; });
  }
  ~QuitEndsBox() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(stop_, &one, sizeof one);
    thread_.join();
    ::close(stop_);
  }
  QuitEndsBox(const QuitEndsBox&) = delete;
  QuitEndsBox& operator=(const QuitEndsBox&) = delete;

  bool ended() const { return ended_.load(); }

 private:
  static constexpr int kLookAgainMs = 20;

  void run() {
    pollfd fds[2] = {{stop_, POLLIN, 0}, {QuitSignalDescriptor(), POLLIN, 0}};
    int timeout = -1;
    {
      std::lock_guard<std::mutex> lock(startLock_);
      waiting_ = true;
    }
    started_.notify_one();
    for (;;) {
      const int ready = ::poll(fds, 2, timeout);
      if (ready < 0 && errno != EINTR) return;
      if (fds[0].revents != 0) return;
      if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
        ended_.store(true);
        fds[1].fd = -1;  // heard: from now on the box's process is looked for until the box is over
        timeout = kLookAgainMs;
      }
      if (ended_.load()) {
        for (pid_t child : ChildrenOfThread(owner_)) ::kill(child, SIGKILL);
      }
    }
  }

  const pid_t owner_;
  const int stop_;
  std::atomic<bool> ended_{false};
  std::mutex startLock_;
  std::condition_variable started_;
  bool waiting_ = false;
  std::thread thread_;
};

// On X the box is a process of its own: SDL forks the thread that asks for it (to keep the client's
// locale from the box's), and that copy of the client runs until the box is answered. Whatever ends
// the client (a SIGKILL, the out-of-memory killer) must end that copy too, and the copy must hold
// nothing a next start needs: not the client's markers (the next start would be refused as a second
// copy) nor, once the client has gone, its display connection (the dead client's window would stay
// on the screen). The copy is told of the client's end by the kernel (the parent-death signal, asked
// for in the copy itself; a client gone already by then is seen at once) and lets go of the
// markers' descriptors at its start (the client keeps its hold on them).
thread_local bool t_forkingForBox = false;
std::atomic<pid_t> g_boxClient{0};

extern "C" void OnForkedForBox() {
  if (!t_forkingForBox) return;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != g_boxClient.load(std::memory_order_relaxed)) ::_exit(1);
  CloseMarkersInForkedChild();
}

// Marks the calling thread's forks, for as long as it lives, as those of a box.
class ForkingForBox {
 public:
  ForkingForBox() {
    static const bool watched = ::pthread_atfork(nullptr, nullptr, OnForkedForBox) == 0;
    static_cast<void>(watched);
    g_boxClient.store(::getpid(), std::memory_order_relaxed);
    t_forkingForBox = true;
  }
  ~ForkingForBox() { t_forkingForBox = false; }
  ForkingForBox(const ForkingForBox&) = delete;
  ForkingForBox& operator=(const ForkingForBox&) = delete;
};

// The box on the display. Its own connection to the display, made for the box alone, now and then
// fails on a busy machine: the box is asked for twice more, a quarter of a second apart, before its
// text goes to the error output, the one place left where the player can still read why.
// A box that a quit signal ended counts as shown: the player saw it, and asked for the end.
bool ShownOnTheDisplay(const std::string& text, const std::string& caption, BoxIcon icon) {
  QuitEndsBox quitEnds;
  ForkingForBox forking;
  for (int attempt = 0; attempt < 3 && !quitEnds.ended(); ++attempt) {
    if (attempt > 0) SDL_Delay(250);
    if (SDL_ShowSimpleMessageBox(SdlFlags(icon), caption.c_str(), text.c_str(), nullptr) == 0) return true;
  }
  return quitEnds.ended();
}

}  // namespace

bool IsHeadless() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return !(x11 && *x11) && !(wayland && *wayland);
}

void SetMessageBoxRecorder(std::function<void(const MessageBoxCall&)> recorder) {
  std::lock_guard<std::mutex> lock(g_recorderLock);
  g_recorder = std::move(recorder);
}

void ShowMessageBox(const std::string& text, const std::string& caption, BoxIcon icon) {
  {
    std::lock_guard<std::mutex> lock(g_recorderLock);
    if (g_recorder) {
      g_recorder(MessageBoxCall{text, caption, icon});
      return;
    }
  }
  // Once the program has been asked to end, no box waits for a press: its text goes where the
  // player can still read it.
  if (IsHeadless() || QuitSignalCame() || !ShownOnTheDisplay(text, caption, icon)) {
    std::fprintf(stderr, "[box] %s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    std::fflush(stderr);
  }
}

void ShowMessageBoxWide(const std::u16string& text, const std::u16string& caption, BoxIcon icon) {
  ShowMessageBox(Utf16ToUtf8(text), Utf16ToUtf8(caption), icon);
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace platform
