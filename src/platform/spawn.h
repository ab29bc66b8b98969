// Child processes: programs started with an argument vector (never through a shell), not waited
// for, and reaped when they end so none is left behind as a zombie. Tests install a hook that
// records a launch instead of starting anything.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class SpawnError { None, BadFolder, NotStarted };

struct SpawnRequest {
  std::vector<std::string> arguments;  // arguments[0] is the program, looked up along PATH
  std::string folder;                  // working folder; empty for the current one
};

// Starts the program; its process id, or -1 with the reason in error.
int SpawnProcess(const SpawnRequest& request, SpawnError& error);

// Replaces the start of every process (null restores it); the hook's answer is SpawnProcess's.
using SpawnHook = std::function<int(const SpawnRequest& request, SpawnError& error)>;
void SetSpawnHook(SpawnHook hook);

// The program that opens a web address with the user's preferred browser.
const char* BrowserOpenCommand();

}  // namespace platform
