#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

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

FileReplace ReplaceFileWhole(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    // A disk too full to hold even the new, empty file is the same want of room.
    const bool noRoom = errno == ENOSPC || errno == EDQUOT || errno == EFBIG;
    return noRoom ? FileReplace::FellShort : FileReplace::NotOpened;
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
  whole = ::close(fd) == 0 && whole;
  if (whole && std::rename(temporary.c_str(), path.c_str()) == 0) return FileReplace::Replaced;
  ::unlink(temporary.c_str());
  return FileReplace::FellShort;
}

}  // namespace platform
