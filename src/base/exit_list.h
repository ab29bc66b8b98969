// The exit list: teardowns registered right after their initialisers, run in reverse order when the
// program ends. And the one way the program ends.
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

// What ends the run before the exit list: the start-up sets it once the main loop's objects exist
// (the cursor timer stopped first, the connections, the journal log, the window...). EndRun runs it
// once and forgets it; nothing happens when none is set.
void SetEndOfRun(TeardownFn steps);
void EndRun();

// The one way the program ends, whatever ends it: the main loop's quit, a quit or a refusal on the
// way in, a fatal report, a second copy, a signal, the window's close or loss. It ends the run, runs
// the exit list, then stops the threads the platform still runs, and ends the process with the code;
// no static object is destroyed after it. Called again from inside (a fatal report in a teardown,
// the display lost while the window goes), it finishes what is left, and a failure's code (not 0)
// wins over the code of a clean end. Main thread only.
[[noreturn]] void EndProgram(int code);
