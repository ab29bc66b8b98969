#include "base/exit_list.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/process.h"

bool g_shuttingDown = false;

namespace {

struct Teardown {
  const char* name;
  TeardownFn fn;
};

std::vector<Teardown>& List() {
  static std::vector<Teardown> list;
  return list;
}

TeardownFn g_endOfRun = nullptr;
bool g_ending = false;
int g_endCode = 0;

}  // namespace

void RegisterTeardown(const char* name, TeardownFn teardown) { List().push_back({name, teardown}); }

void RunExitList() {
  // KZ_TRACE_TEARDOWNS names each teardown on stderr as it runs (diagnostics of the shutdown order).
  bool trace = std::getenv("KZ_TRACE_TEARDOWNS") != nullptr;
  auto& list = List();
  while (!list.empty()) {
    Teardown last = list.back();
    list.pop_back();
    if (trace) std::fprintf(stderr, "teardown: %s\n", last.name);
    last.fn();
  }
}

std::vector<std::string> RegisteredTeardowns() {
  std::vector<std::string> names;
  for (const auto& t : List()) names.emplace_back(t.name);
  return names;
}

void SetEndOfRun(TeardownFn steps) { g_endOfRun = steps; }

void EndRun() {
  if (TeardownFn steps = std::exchange(g_endOfRun, nullptr)) steps();
}

void EndProgram(int code) {
  if (!g_ending) {
    g_ending = true;
    g_endCode = code;
    // From here on a thread that does not stop in time is left to the end of the process rather
    // than waited for without end: one may wait on a lock that the code the end came from holds.
    platform::MarkProcessEnding();
  } else if (g_endCode == 0) {
    g_endCode = code;
  }
  EndRun();
  RunExitList();
  platform::StopPlatformThreads();
  platform::TerminateProcess(g_endCode);
}
