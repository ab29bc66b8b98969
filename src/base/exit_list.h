// The exit list: teardowns registered right after their initialisers, run in reverse order when the
// process ends normally (after the main loop, or through ExitThroughRuntime).
#pragma once

#include <string>
#include <vector>

using TeardownFn = void (*)();

// Set by the first teardown at exit; data-file reads and music then answer nothing.
extern bool g_shuttingDown;

// Adds a teardown; the name is for diagnostics and tests.
void RegisterTeardown(const char* name, TeardownFn teardown);

// Runs every registered teardown, last registered first, and empties the list. A teardown that
// registers another while the list runs gets it run before the older ones.
void RunExitList();

// Names of the registered teardowns, in registration order.
std::vector<std::string> RegisteredTeardowns();

// The orderly end: runs the exit list, then ends the process with the code.
[[noreturn]] void ExitThroughRuntime(int code);

// The abrupt end: ends the process with the code and runs nothing.
[[noreturn]] void ExitProcess(int code);
