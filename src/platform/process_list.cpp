/*
 * Finds other processes through /proc, tests and signals them with kill, and swaps the running
 * program for another with execv. The name search passes its matches through the same liveness
 * test that callers can use. No state is kept between calls, so a returned id is a snapshot: its
 * process may end at any moment after.
 */
#include "platform/process_list.h"

#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

std::string ProcessStatusState(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(in, text);
  // The command name stands in parentheses and may itself hold ')' or spaces, so the last ')' ends
  // it: "42 (a) b) S 1" gives "S".
  size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return {};
  return text.substr(close + 2, 1);
}

}  // namespace

std::vector<int> ProcessesNamed(const std::string& name) {
  std::vector<int> found;
  std::error_code error;
  const int self = static_cast<int>(::getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename().string();
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::atoi(id.c_str());
    if (pid == self) continue;
    std::error_code linkError;
    std::string file = std::filesystem::read_symlink(entry.path() / "exe", linkError).filename().string();
    if (linkError || file.empty()) {
      std::ifstream comm(entry.path() / "comm");
      std::getline(comm, file);
    }
    if (!file.empty() && ::strcasecmp(file.c_str(), name.c_str()) == 0 && ProcessAlive(pid)) found.push_back(pid);
  }
  return found;
}

bool ProcessAlive(int pid) {
  // Signal 0 is not delivered; it only tests that the process exists and may be signalled. A
  // zombie passes that test, hence the look at its state below.
  if (pid <= 0 || ::kill(pid, 0) != 0) return false;
  const std::string state = ProcessStatusState(pid);
  return state != "Z" && state != "X";
}

bool EndProcess(int pid) { return pid > 0 && ::kill(pid, SIGTERM) == 0; }

void ReplaceProcess(const std::string& folder, const std::string& program) {
  // A program that cannot run leaves the caller where it was, its current folder included.
  const std::string absolute = std::filesystem::absolute(program).string();
  if (::access(absolute.c_str(), X_OK) != 0) return;
  char previous[4096];
  if (::getcwd(previous, sizeof previous) == nullptr) return;
  // The program's path is already absolute here, so a relative one still means the caller's folder
  // after this change.
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) return;
  const std::string name = std::filesystem::path(program).filename().string();
  char* const arguments[] = {const_cast<char*>(name.c_str()), nullptr};
  ::execv(absolute.c_str(), arguments);
  if (::chdir(previous) != 0) return;
}

}  // namespace platform
