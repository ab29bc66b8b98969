#include "platform/process.h"

#include <sched.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/event_wait.h"
#include "platform/timer.h"

#if defined(__SANITIZE_ADDRESS__)
#define KZ_CHECKS_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KZ_CHECKS_LEAKS 1
#endif
#endif
#if defined(KZ_CHECKS_LEAKS)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {
namespace {

volatile std::sig_atomic_t g_quitSignal = 0;
// Readable from the first quit signal on (never emptied): what waits for a person's answer watches it.
const int g_quitBell = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
std::atomic<bool> g_processEnding{false};
bool g_checkLeaksAtEnd = false;

// The turn a prompt thread asks for: the shortest the kernel grants.
constexpr uint64_t kPromptSliceNs = 100'000;

extern "C" void OnQuitSignal(int) {
  const int savedErrno = errno;
  g_quitSignal = 1;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(g_quitBell, &one, sizeof one);
  WakeMainThread();
  errno = savedErrno;
}

}  // namespace

void TerminateProcess(int code) {
#if defined(KZ_CHECKS_LEAKS)
  // The run time's own check at exit never runs here: it is made now (it ends the process when it
  // finds a leak, as at exit).
  if (g_checkLeaksAtEnd) __lsan_do_leak_check();
#endif
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

void CheckLeaksAtEnd() { g_checkLeaksAtEnd = true; }

void MarkProcessEnding() { g_processEnding.store(true); }
bool ProcessEnding() { return g_processEnding.load(); }

void StopPlatformThreads() {
  StopAllPeriodicTimers();
  StopEventWaitWatcher();
}

std::string ExecutableDirectory() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Every signal by which a terminal or a desktop asks a program to end: Ctrl+C, a kill or the
  // session's end, the terminal that started it closing, Ctrl+\. Each ends the client as its
  // window's close does, the layout saved in the world; none leaves a core.
  for (int quit : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(quit, &action, nullptr);
  // Every other signal that would end the process where it stands (another program's SIGUSR1, an
  // alarm, a processor-time limit reached, a real-time signal nobody asked for) ends it the same way
  // instead: the world's layout saved, a status of the client's own. One that a library loaded
  // before took over, or that the starter ignored, stays as it is.
  for (int other : OtherEndingSignals()) {
    struct sigaction now {};
    if (sigaction(other, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) sigaction(other, &action, nullptr);
  }
  // A write to a connection whose other end has gone fails instead of killing the process: the
  // display's connection, which the window system's library writes without asking for that, then
  // ends the program through its own way out like any lost display (the client's own sockets ask
  // for it on every send). A write past the size limit of files fails the same way (EFBIG), and the
  // writer goes its way for a full disk: the file it replaces stays whole and the game goes on.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int ignored : SignalsIgnored()) sigaction(ignored, &ignore, nullptr);
}

std::vector<int> OtherEndingSignals() {
  std::vector<int> signals = {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO};
#if defined(SIGPWR)
  signals.push_back(SIGPWR);
#endif
#if defined(SIGSTKFLT)
  signals.push_back(SIGSTKFLT);
#endif
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) signals.push_back(realTime);
  return signals;
}

std::vector<int> SignalsIgnored() { return {SIGPIPE, SIGXFSZ}; }

bool QuitSignalPending() { return g_quitSignal != 0; }
int QuitSignalDescriptor() { return g_quitBell; }
void ClearQuitSignal() { g_quitSignal = 0; }

void LowerCurrentThreadPriority() {
  // On Linux a thread's nice value is its own: the thread id names it alone.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}

void PreferPromptWakeups() {
  // The fair scheduler lets a waking thread take the core from the running one only where it asked
  // for shorter turns than that one; with the default turn of a few milliseconds a message waits
  // behind a busy process for the rest of its turn. Any thread may ask for its own (no privilege);
  // a kernel without such turns refuses or ignores the request, and its default stays.
  struct {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period;
  } attributes{};
  attributes.size = sizeof attributes;
  attributes.policy = SCHED_OTHER;
  // The request sets the nice value too: the thread keeps its own.
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
  attributes.nice = errno == 0 ? nice : 0;
  attributes.runtime = kPromptSliceNs;
  ::syscall(SYS_sched_setattr, 0, &attributes, 0);
}

}  // namespace platform
