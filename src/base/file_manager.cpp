/*
 * Finds files by trying a name against an ordered list of directories, opens them through stdio
 * and keeps a record of each name opened. The state lives in g_files, and the first call that
 * needs the directories runs init, so the command line must be set before that. Init settles the
 * base directory, reads the client directory through the key store found there, then fills the
 * search list. A name opened before is reopened at its recorded path without a new search, and the
 * stream links later size, seek and close calls to its record.
 */
#include "base/file_manager.h"


#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/key_store.h"
#include "platform/process.h"
#include "base/report.h"
#include "base/strings.h"

const char* const kProductRegistryKey = "SOFTWARE\\Corvane\\Virelune\\1.0\\";

namespace {

struct FileManagerState {
  // True while init runs, so that getBaseDir, which init itself calls, does not start init again
  // through EnsureInit.
  bool initialising = false;
  bool initialised = false;
  std::string commandLine;
  std::string baseDir;
  std::string clientDir;
  std::vector<std::string> searchPaths;
  std::vector<OpenFileRecord> records;
  // Backs the pointer statInSearchPath returns; the next successful call of it, or a search by
  // openFile, overwrites the text.
  std::string joinBuffer;
};

FileManagerState g_files;

// Callers rely on this not returning: getFileSize, for one, uses its record right after the check
// without another test.
[[noreturn]] void FileFatal() { ReportFatal("%s", ""); }

void EnsureInit() {
  if (!g_files.initialised && !g_files.initialising) FileManager::init();
}

// An empty directory stays empty, since adding a separator would turn it into the root "/".
std::string WithSeparator(std::string directory) {
  if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') directory += '/';
  return directory;
}

// The text after "-r " on the command line, or "" when there is none (at least one character of
// directory must follow the blank). The option starts a word: a "-r" inside the program's own path
// (a folder named "wt-r2", say) is not the option.
std::string RequestedBaseDir(const char* commandLine) {
  // In "/wt-r2/kz -r /data" the first match follows a 't' and is passed over; the second follows a
  // blank, and skipping its three characters leaves "/data".
  const char* option = commandLine;
  while (option && (option = std::strstr(option, "-r")) != nullptr) {
    if (option == commandLine || option[-1] == ' ') break;
    option += 2;
  }
  // Tested in this order so that nothing beyond the terminator is read when the line ends in "-r".
  if (!option || option[2] == '\0' || option[3] == '\0') return "";
  return option + 3;
}

// A closed record has a null stream, so openOnly also keeps a null argument from matching one.
OpenFileRecord* RecordHolding(FILE* stream, bool openOnly) {
  for (OpenFileRecord& record : g_files.records)
    if (record.stream == stream && (!openOnly || record.open)) return &record;
  return nullptr;
}

// A missing file and one above INT32_MAX bytes both give 0, which callers can't tell from an empty
// file.
int32_t SizeOf(const std::string& path) {
  int64_t size = platform::FileSizeOf(path);
  return size < 0 || size > INT32_MAX ? 0 : static_cast<int32_t>(size);
}

// Re-opens every record of the name at its recorded path. Returns true when a record existed;
// *stream is the stream of the last one, null when its re-open failed.
bool ReopenRecorded(const char* name, const char* mode, FILE** stream) {
  bool found = false;
  *stream = nullptr;
  for (OpenFileRecord& record : g_files.records) {
    if (CompareBytesNoCase(record.name.c_str(), name) != 0) continue;
    found = true;
    // A name has one stream at a time: opening it again closes the earlier one, and a caller still
    // holding that pointer must not use it.
    if (record.open) FileManager::closeFile(record.stream);
    FILE* reopened = std::fopen(record.path.c_str(), mode);
    if (!reopened) {
      // The file went away since it was found: answer null and let the caller decide.
      *stream = nullptr;
      continue;
    }
    record.stream = reopened;
    record.mode = mode;
    record.size = SizeOf(record.path);
    record.open = true;
    ++record.openCount;
    *stream = reopened;
  }
  return found;
}

}  // namespace

std::string BaseDirectoryFromCommandLine(const char* commandLine) {
  std::string requested = RequestedBaseDir(commandLine);
  if (requested.empty()) return platform::ExecutableDirectory();
  return WithSeparator(requested);
}

// Takes effect at the next init; once initialised, the directories stay as they are until
// shutdown.
void FileManager::setCommandLine(const char* commandLine) { g_files.commandLine = commandLine ? commandLine : ""; }

bool FileManager::isInitialised() { return g_files.initialised; }

void FileManager::init() {
  if (g_files.initialised || g_files.initialising) return;
  g_files.initialising = true;
  g_files.searchPaths.clear();
  // Room for every path the limit allows, so the texts getSearchPath handed out never move.
  g_files.searchPaths.reserve(kMaxSearchPaths);
  g_files.records.clear();
  // Must come before the registry read below, which looks for the key store in the base directory
  // and answers null while that is empty.
  initBaseDir();
  addSearchPath(getBaseDir());

  char registry[1024];
  // Both calls empty the buffer before anything can fail, so it holds a valid string whatever
  // happens.
  if (!ReadProductRegistryValue("InstCDPath", registry, sizeof registry)) getModuleDir(registry, sizeof registry);
  // Appended directly, as the stored value already ends in a separator.
  g_files.clientDir = std::string(registry) + "client/";
  if (!g_files.clientDir.empty()) addSearchPath(g_files.clientDir.c_str());

  // Added last, so a file in the base or client directory hides one of the same name here.
  addSearchPath((g_files.baseDir + "tutorial/").c_str());
  addSearchPath((g_files.clientDir + "tutorial/").c_str());
  g_files.initialising = false;
  g_files.initialised = true;
}

// The command line survives so that a later init finds the same "-r" directory. Pointers from
// getBaseDir, getClientDir and getSearchPath are invalid afterwards.
void FileManager::shutdown() {
  std::string commandLine = g_files.commandLine;
  g_files = FileManagerState();
  g_files.commandLine = commandLine;
}

void FileManager::initBaseDir() {
  // Built in a growable string: a long "-r" directory cannot overrun anything, and one too long
  // for a search path ends the process when it is added.
  std::string requested = RequestedBaseDir(g_files.commandLine.c_str());
  if (!requested.empty()) {
    g_files.baseDir = WithSeparator(requested);
    addSearchPath(g_files.baseDir.c_str());
    return;
  }
  g_files.baseDir = getModuleDirAlloc();
}

const char* FileManager::getBaseDir() {
  EnsureInit();
  if (g_files.baseDir.empty()) FileFatal();
  return g_files.baseDir.c_str();
}

std::string FileManager::getKeyStorePath() {
  const char* base = getBaseDir();
  return base != nullptr && *base ? platform::KeyStorePathIn(base) : std::string();
}

const char* FileManager::getClientDir() {
  EnsureInit();
  if (g_files.clientDir.empty()) FileFatal();
  return g_files.clientDir.c_str();
}

std::string FileManager::getModuleDirAlloc() {
  std::string directory = platform::ExecutableDirectory();
  if (directory.empty()) ReportError("FileManager::getModuleDirAlloc(): error in GetModuleFileName(): %d\n", 0);
  return directory;
}

// Needs room for the directory and its terminator: 10 characters take a size of 11. Otherwise it
// returns null and leaves an empty string when size is not 0.
char* FileManager::getModuleDir(char* buffer, size_t size) {
  if (size) buffer[0] = 0;
  std::string directory = getModuleDirAlloc();
  if (directory.empty() || size < directory.size() + 1) return nullptr;
  std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  return buffer;
}

// The path should end in a separator, because file names are appended to it directly.
void FileManager::addSearchPath(const char* path) {
  if (!path || std::strlen(path) > kMaxSearchPathLength) FileFatal();
  g_files.searchPaths.push_back(path);
  // Checked after the append, so the list can't outgrow the room init reserved; reaching
  // kMaxSearchPaths already ends the process.
  if (g_files.searchPaths.size() >= static_cast<size_t>(kMaxSearchPaths)) FileFatal();
}

const char* FileManager::getSearchPath(int index) {
  EnsureInit();
  if (index < 0 || index >= static_cast<int>(g_files.searchPaths.size())) return nullptr;
  return g_files.searchPaths[static_cast<size_t>(index)].c_str();
}

int FileManager::getSearchPathCount() {
  EnsureInit();
  return static_cast<int>(g_files.searchPaths.size());
}

const char* FileManager::statInSearchPath(const char* searchPath, const char* name) {
  if (!searchPath || !name) FileFatal();
  std::string joined = std::string(searchPath) + name;
  if (joined.size() > 4095) FileFatal();
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string resolved = platform::ResolvePathNoCase(joined);
    if (platform::FileSizeOf(resolved) >= 0) {
      g_files.joinBuffer = resolved;
      return g_files.joinBuffer.c_str();
    }
  }
  return nullptr;
}

FILE* FileManager::openFile(const char* name, const char* mode) {
  EnsureInit();
  if (!name || !mode) return nullptr;
  FILE* stream = nullptr;
  // A known name ends here even when its reopening failed, in which case the answer is null and no
  // other directory is tried.
  if (ReopenRecorded(name, mode, &stream)) return stream;
  // With a mode that creates files, such as "wb", the first directory where creation succeeds
  // wins, even if a later one holds the file.
  for (const std::string& searchPath : g_files.searchPaths) {
    g_files.joinBuffer = platform::ResolvePathNoCase(searchPath + name);
    stream = std::fopen(g_files.joinBuffer.c_str(), mode);
    if (stream) {
      recordOpenFile(name, g_files.joinBuffer.c_str(), mode, stream);
      return stream;
    }
  }
  return nullptr;
}

// The path as given serves as the record's name, so opening the same path again reuses that
// record.
FILE* FileManager::openFileAtPath(const char* path, const char* mode) {
  EnsureInit();
  if (!path || !mode) return nullptr;
  FILE* stream = nullptr;
  if (ReopenRecorded(path, mode, &stream)) return stream;
  std::string resolved = platform::ResolvePathNoCase(path);
  stream = std::fopen(resolved.c_str(), mode);
  if (stream) recordOpenFile(path, resolved.c_str(), mode, stream);
  return stream;
}

// A stream without a record is still read, just not counted, whereas seekFile ends the process for
// one.
size_t FileManager::readFile(void* buffer, size_t size, size_t count, FILE* stream) {
  for (OpenFileRecord& record : g_files.records)
    if (record.stream == stream) ++record.readCount;
  return std::fread(buffer, size, count, stream);
}

size_t FileManager::writeFile(const void* buffer, size_t size, size_t count, FILE* stream) {
  return std::fwrite(buffer, size, count, stream);
}

int FileManager::seekFile(FILE* stream, long offset, int whence) {
  if (!RecordHolding(stream, true)) FileFatal();
  return std::fseek(stream, offset, whence);
}

// Streams without an open record are ignored and left open. The record itself stays, keeping the
// path for the next open.
void FileManager::closeFile(FILE* stream) {
  if (!stream) return;
  OpenFileRecord* record = RecordHolding(stream, true);
  if (!record) return;
  std::fclose(stream);
  record->open = false;
  // Cleared because stdio may give a later stream the same address, and readFile and getFileSize
  // match on the stream alone.
  record->stream = nullptr;
}

// A null *buffer is replaced by a new[] array that the caller must delete[]; otherwise it must
// already have room for the whole file. No terminator is added. A missing or empty file returns 0
// and leaves *buffer untouched, and a short read ends the process.
int32_t FileManager::readWholeFile(const char* name, char** buffer) {
  FILE* stream = openFile(name, "rb");
  if (!stream) return 0;
  int32_t size = getFileSize(stream);
  if (size > 0) {
    if (!*buffer) *buffer = new char[static_cast<size_t>(size)];
    if (readFile(*buffer, 1, static_cast<size_t>(size), stream) != static_cast<size_t>(size)) FileFatal();
  }
  closeFile(stream);
  return size > 0 ? size : 0;
}

void FileManager::recordOpenFile(const char* name, const char* path, const char* mode, FILE* stream) {
  // Closed records count too, so this limits the different names opened since init, not the
  // streams open at once. With a limit of 100, the 100th new name would end the process.
  if (g_files.records.size() + 1 >= static_cast<size_t>(kMaxOpenFiles)) FileFatal();
  if (std::strlen(name) > kMaxRecordedName || std::strlen(path) > kMaxRecordedName || std::strlen(mode) > kMaxMode)
    FileFatal();
  OpenFileRecord record;
  record.name = name;
  record.path = path;
  record.mode = mode;
  record.stream = stream;
  record.open = true;
  record.openCount = 1;
  record.size = SizeOf(path);
  g_files.records.push_back(std::move(record));
}

// Gives the size taken when the stream was opened; later writes do not change it.
int32_t FileManager::getFileSize(FILE* stream) {
  const OpenFileRecord* last = nullptr;
  for (const OpenFileRecord& record : g_files.records)
    if (record.stream == stream) last = &record;
  if (!last) FileFatal();
  return last->size;
}

// The pointer is valid only until another new name is recorded, as the vector may then move its
// records.
const OpenFileRecord* FileManager::findRecord(const char* name) {
  for (const OpenFileRecord& record : g_files.records)
    if (CompareBytesNoCase(record.name.c_str(), name) == 0) return &record;
  return nullptr;
}

int FileManager::getOpenFileCount() { return static_cast<int>(g_files.records.size()); }

// Keys must match exactly, including case; null or an unknown key gives an empty string.
std::string GetExePath(const char* key) {
  const std::string folder = platform::ExecutableDirectory();
  if (key == nullptr) return {};
  const std::string k = key;
  if (k == "ExePath") return folder + "kz";
  if (k == "StartExePath") return folder + "kz.exe";
  if (k == "PatchExePath") return folder + "kzpatch.exe";
  if (k == "InstCDPath") return folder;
  return {};
}

// Does not call EnsureInit, as init itself uses it. A value that does not fit with its terminator
// is refused rather than cut: a 1024-byte buffer takes at most 1023 characters.
char* ReadProductRegistryValue(const char* valueName, char* buffer, size_t size) {
  if (!buffer || size == 0) return nullptr;
  buffer[0] = 0;
  if (g_files.baseDir.empty()) return nullptr;
  platform::KeyStore store(platform::KeyStorePathIn(g_files.baseDir));
  std::optional<std::string> value = store.getString(kProductRegistryKey, valueName);
  if (!value || value->size() + 1 > size) return nullptr;
  std::memcpy(buffer, value->c_str(), value->size() + 1);
  return buffer;
}
