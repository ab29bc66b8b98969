#include "base/exit_list.h"

#include <cstdio>
#include <cstdlib>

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

void ExitThroughRuntime(int code) {
  RunExitList();
  platform::TerminateProcess(code);
}

void ExitProcess(int code) { platform::TerminateProcess(code); }
