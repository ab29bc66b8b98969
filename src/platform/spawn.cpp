/*
 * Starts child programs with posix_spawnp, or hands the request to an installed hook instead. A
 * request is checked first, then turned into an argument vector, a folder change and a signal
 * reset that apply to the child alone. Each started child is then waited for by a detached thread.
 * The hook is the only shared state and is guarded by its mutex.
 */
#include "platform/spawn.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "platform/process.h"

extern char** environ;

namespace platform {
namespace {

std::mutex g_hookLock;
SpawnHook g_hook;

bool IsFolder(const std::string& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Each child gets a thread that waits for it, so an ended browser never stays a zombie.
void ReapWhenDone(pid_t pid) {
  // The pid is captured by value because the thread outlives this call. The child's exit status is
  // dropped, and no other code should wait for the same pid.
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

int Spawn(const SpawnRequest& request, SpawnError& error) {
  error = SpawnError::None;
  if (request.arguments.empty() || request.arguments[0].empty()) {
    error = SpawnError::NotStarted;
    return -1;
  }
  // Tested ahead of the start so that a bad folder is told apart from a program that cannot be
  // run.
  if (!request.folder.empty() && !IsFolder(request.folder)) {
    error = SpawnError::BadFolder;
    return -1;
  }
  std::vector<char*> argv;
  // The pointers borrow the request's strings, which must stay unchanged until the spawn returns;
  // the null after them ends the vector.
  for (const std::string& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!request.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, request.folder.c_str());
  // The client ignores SIGPIPE and SIGXFSZ (InstallQuitSignals); a program it starts gets the usual
  // defaults (the signals the client handles get theirs as the program starts).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int ignored : SignalsIgnored()) sigaddset(&defaults, ignored);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    error = result == ENOTDIR ? SpawnError::BadFolder : SpawnError::NotStarted;
    return -1;
  }
  ReapWhenDone(pid);
  return static_cast<int>(pid);
}

}  // namespace

int SpawnProcess(const SpawnRequest& request, SpawnError& error) {
  SpawnHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookLock);
    // Copied under the lock and called after its release, so a hook may itself call SpawnProcess
    // or SetSpawnHook without deadlock.
    hook = g_hook;
  }
  return hook ? hook(request, error) : Spawn(request, error);
}

void SetSpawnHook(SpawnHook hook) {
  std::lock_guard<std::mutex> lock(g_hookLock);
  g_hook = std::move(hook);
}

const char* BrowserOpenCommand() { return "xdg-open \"%1\""; }

}  // namespace platform
