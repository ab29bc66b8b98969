// The process: how it ends, where its executable lives, and the quit signals.
#pragma once

#include <string>

namespace platform {

// Ends the process at once with the code; nothing else runs (no exit list, no destructors).
[[noreturn]] void TerminateProcess(int code);

// Folder that holds the running executable, with a trailing '/'.
std::string ExecutableDirectory();

// SIGINT and SIGTERM set a flag that the window event pump turns into a quit request.
void InstallQuitSignals();
bool QuitSignalPending();
void ClearQuitSignal();

// Gives the calling thread the lowest scheduling priority (a background worker's).
void LowerCurrentThreadPriority();

// Asks that the calling thread, when it wakes, take its core at once from a process that computes
// without pause: the kernel gives it short turns (where it can; elsewhere nothing changes). Its share
// of the processor stays the same.
void PreferPromptWakeups();

}  // namespace platform
