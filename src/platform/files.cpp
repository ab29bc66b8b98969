#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// A full disk, a full quota or a file grown to its limit: no room for what was to be written.
bool IsNoRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The entry of the folder whose name equals the component ignoring case, or "" when none.
std::string FindEntryNoCase(const std::string& folder, const std::string& component) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return "";
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, component.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// What a file replaced had, given to the one replacing it: its owner and group where the process
// may give them (a user may keep the group of a file of theirs when they belong to it), then its
// mode, set last because a change of owner clears the set-id bits. Neither is worth failing the
// write over: the new file is then its writer's, readable by them alone.
void KeepOwnerAndMode(int fd, const struct stat& old) {
  [[maybe_unused]] const bool owned =
      ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
  [[maybe_unused]] const bool moded = ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

std::string ResolvePathNoCase(const std::string& path) {
  std::string slashed = path;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  if (slashed.empty() || Exists(slashed)) return slashed;

  std::string resolved;
  size_t start = 0;
  if (slashed[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= slashed.size()) {
    size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    std::string component = slashed.substr(start, end - start);
    if (!component.empty()) {
      std::string candidate = resolved + component;
      if (!Exists(candidate)) {
        std::string match = FindEntryNoCase(resolved, component);
        if (match.empty()) return slashed;
        candidate = resolved + match;
      }
      resolved = candidate;
      if (end < slashed.size()) resolved += '/';
    }
    start = end + 1;
  }
  return resolved;
}

int64_t FileSizeOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

int LastErrorCode() { return errno; }

FileReplace ReplaceFileWhole(const std::string& path, const std::string& bytes, NewFileReaders readers) {
  const std::string temporary = path + ".tmp";
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // The temporary is made afresh: one left by an earlier run (or a link put in its place) is never
  // written through, and it keeps no mode of its own. It is its owner's alone until it is whole.
  ::unlink(temporary.c_str());
  const mode_t made = replacing || readers == NewFileReaders::Owner ? 0600 : 0666;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, made);
  if (fd < 0) {
    // A disk too full to hold even the new, empty file is the same want of room.
    return IsNoRoom(errno) ? FileReplace::FellShort : FileReplace::NotOpened;
  }
  bool whole = true;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (whole && replacing) KeepOwnerAndMode(fd, old);
  whole = ::close(fd) == 0 && whole;
  if (whole && std::rename(temporary.c_str(), path.c_str()) == 0) return FileReplace::Replaced;
  ::unlink(temporary.c_str());
  return FileReplace::FellShort;
}

std::string ErrorText(int code) {
  char buffer[256];
  return ::strerror_r(code, buffer, sizeof buffer);
}

FolderMade MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return FolderMade::Made;
  const int error = errno;
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return FolderMade::Made;
  return IsNoRoom(error) ? FolderMade::NoRoom : FolderMade::Refused;
}

}  // namespace platform
