#include "support/full_disk.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

void LimitFileSizes(size_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

bool MountFullDiskAt(const std::string& folder) {
  // A namespace of its own, whose mounts reach no other process (the system's are shared by default).
  if (unshare(CLONE_NEWNS) != 0) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  // One inode, the disk's root: no file or folder can be made on it.
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k,nr_inodes=1") == 0;
}

bool FullDiskPossible() {
  const std::string folder = std::filesystem::temp_directory_path() / ("kz_full_disk_probe_" + std::to_string(getpid()));
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  const pid_t child = fork();
  if (child == 0) _exit(MountFullDiskAt(folder) ? 0 : 1);
  int status = 0;
  const bool possible = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::filesystem::remove(folder, error);
  return possible;
}

}  // namespace testsupport
