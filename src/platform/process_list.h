// Other processes on this machine: found by their executable's file name, watched and ended; and the
// running program replaced by another (exec).
#pragma once

#include <string>
#include <vector>

namespace platform {

// Ids of the running processes whose executable's file name (or, without one, their command name)
// equals the name ignoring ASCII case. The calling process is never among them.
std::vector<int> ProcessesNamed(const std::string& name);
// Whether the process is still running (a zombie counts as ended).
bool ProcessAlive(int pid);
// Asks the process to end (SIGTERM); false when it cannot be signalled.
bool EndProcess(int pid);
// Replaces the running program with the one at the path, started in the folder with no arguments but
// its name. Returns only when that fails.
void ReplaceProcess(const std::string& folder, const std::string& program);

}  // namespace platform
