// The process: how it ends, where its executable lives, and the quit signals.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Ends the process at once with the code; nothing else runs (no exit list, no destructors).
[[noreturn]] void TerminateProcess(int code);

// In a build with the leak checker, TerminateProcess checks for leaks first, as the run time's exit
// would (the program asks for it; a test's ended child does not).
void CheckLeaksAtEnd();

// The process is ending (the program's one way out has begun): from now on a stop of a platform
// thread waits a bounded time for it (see StopPeriodicTimer). Any thread may ask.
void MarkProcessEnding();
bool ProcessEnding();

// Stops every thread the platform still runs: the periodic timers left and the event wait's watcher.
// The program's end calls it after its teardowns, before TerminateProcess.
void StopPlatformThreads();

// Folder that holds the running executable, with a trailing '/'.
std::string ExecutableDirectory();

// SIGINT, SIGTERM, SIGHUP and SIGQUIT set a flag that the window event pump turns into a quit
// request, and so does every other signal whose default would end the process where it stands
// (OtherEndingSignals) while it is at that default; SIGPIPE and SIGXFSZ are ignored (a write to a
// connection that has gone, or past the size limit of files, fails instead).
void InstallQuitSignals();
// The signals beside the four quit signals that InstallQuitSignals turns into quit requests: those
// another program or a limit sends, never those of a fault in the program itself (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), after which it cannot go on.
std::vector<int> OtherEndingSignals();
// The signals InstallQuitSignals ignores; a program the client starts gets their defaults back.
std::vector<int> SignalsIgnored();
bool QuitSignalPending();
void ClearQuitSignal();
// A descriptor that is readable from the first quit signal on and stays so (clearing the flag
// leaves it): a wait for a person's answer polls it to end when the program is asked to.
int QuitSignalDescriptor();

// Gives the calling thread the lowest scheduling priority (a background worker's).
void LowerCurrentThreadPriority();

// Asks that the calling thread, when it wakes, take its core at once from a process that computes
// without pause: the kernel gives it short turns (where it can; elsewhere nothing changes). Its share
// of the processor stays the same.
void PreferPromptWakeups();

}  // namespace platform
