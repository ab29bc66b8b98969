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

// Who may read a file that ReplaceFileWhole makes where there was none: Everyone as the user's
// umask allows (0666 less it), or its Owner alone (0600), for a file that holds a password.
enum class NewFileReaders { Everyone, Owner };

// Writes the bytes into path + ".tmp", then renames that over path, so that the file is either the
// old one or the new one, never a part of either. A file replaced keeps its mode, and its owner and
// group where the system lets the process give them; a new one is readable as readers says. Until the
// new bytes have the mode they keep, only their owner can read them.
FileReplace ReplaceFileWhole(const std::string& path, const std::string& bytes,
                             NewFileReaders readers = NewFileReaders::Everyone);

// The system's words for an error code (errno), as a person reads them.
std::string ErrorText(int code);

// How making a folder went. NoRoom: the disk or the quota has no room for another entry; Refused:
// any other reason (no permission, a file of that name, a read-only disk).
enum class FolderMade { Made, NoRoom, Refused };

// Makes the folder (its parent must exist); Made when it is there already.
FolderMade MakeFolder(const std::string& path);

}  // namespace platform
