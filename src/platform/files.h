// Files on disk. The data was written for a case-insensitive file system with '\' separators, so
// names are resolved here: '\' becomes '/', and each path component that does not exist as spelled
// is matched against its folder's entries ignoring ASCII case.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The path as it exists on disk; when some component has no match, the path with '\' turned into
// '/' (so a file about to be created gets the caller's spelling).
std::string ResolvePathNoCase(const std::string& path);

// Size in bytes of a regular file, or -1 when it cannot be found.
int64_t FileSizeOf(const std::string& path);

// The last system error code of this thread (errno).
int LastErrorCode();

// How the replacement of a file's whole text went. NotOpened: it could not be opened for writing (no
// permission, a read-only disk). FellShort: no room for it, or a write fell short once it was open
// (the disk, the quota or the size limit is full). Either way the old file stays as it was.
enum class FileReplace { Replaced, NotOpened, FellShort };

// Writes the bytes into path + ".tmp", then renames that over path, so that the file is either the
// old one or the new one, never a part of either.
FileReplace ReplaceFileWhole(const std::string& path, const std::string& bytes);

}  // namespace platform
