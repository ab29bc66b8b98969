// Every program of the client links this file (through kz_all): the engine's hooks are filled
// before main runs, so that the tests, tools and benchmarks meet the wiring kz itself has.
#include "shell/engine_hooks.h"

namespace {
const bool g_engineHooksInstalled = (InstallEngineHooks(), true);
}  // namespace
