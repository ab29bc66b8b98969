/*
 * Finds, reads and replaces settings files by walking the file layer's search paths in order, so
 * an earlier path wins over a later one. Writing checks permission first and then hands the whole
 * content to the platform's replace routine. A set of paths remembers which ones already ran out
 * of room, and lasts until each is noted as written again.
 */
#include "settings/settings_files.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "base/file_manager.h"

namespace {

namespace fs = std::filesystem;

// The paths the disk had no room for, each told once.
std::set<std::string> g_pathsWithoutRoom;

std::string WithSeparator(std::string path) {
  // An empty path stays empty instead of turning into the root "/"; "data" becomes "data/".
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path;
}

}  // namespace

std::string FindSettingsFile(const std::string& name) {
  for (int i = 0; i < FileManager::getSearchPathCount(); ++i) {
    const char* found = FileManager::statInSearchPath(FileManager::getSearchPath(i), name.c_str());
    std::error_code error;
    // A folder of the same name is passed over and the search goes on; the error argument keeps a
    // failed check from throwing.
    if (found && fs::is_regular_file(found, error)) return found;
  }
  return {};
}

std::string PathForNewSettingsFile(const std::string& name) {
  for (int i = 0; i < FileManager::getSearchPathCount(); ++i) {
    // The two parts are joined with nothing between them, so a search path must already end in a
    // separator, as AddSettingsSearchPath makes sure.
    std::string path = platform::ResolvePathNoCase(std::string(FileManager::getSearchPath(i)) + name);
    std::error_code error;
    if (fs::is_directory(fs::path(path).parent_path(), error)) return path;
  }
  return {};
}

bool ReadSettingsFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  // fread returns 0 both at the end and on an error, so only ferror tells them apart; after a
  // failure bytes may hold the part already read.
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

bool IsSettingsFileWritable(const std::string& path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return true;
  return fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) != fs::perms::none;
}

platform::FileReplace WriteSettingsFile(const std::string& path, const std::string& bytes,
                                        platform::NewFileReaders readers) {
  // On POSIX systems a rename can replace a read-only file, so the permission has to be checked
  // here.
  if (!IsSettingsFileWritable(path)) return platform::FileReplace::NotOpened;
  return platform::ReplaceFileWhole(path, bytes, readers);
}

bool ReplaceSettingsFile(const std::string& path, const std::string& bytes) {
  return WriteSettingsFile(path, bytes) == platform::FileReplace::Replaced;
}

// insert reports true only when the path was not in the set yet.
bool FirstNoRoomFor(const std::string& path) { return g_pathsWithoutRoom.insert(path).second; }

void NoteRoomFound(const std::string& path) { g_pathsWithoutRoom.erase(path); }

bool AddSettingsSearchPath(const std::string& path) {
  if (path.empty()) return false;
  std::string folder = WithSeparator(path);
  // Every read of the settings applies the key again; the path is added only the first time.
  for (int i = 0; i < FileManager::getSearchPathCount(); ++i) {
    // Compared as exact text after the separator is added: "data" matches "data/", but another
    // spelling of the same folder does not.
    if (folder == FileManager::getSearchPath(i)) return true;
  }
  FileManager::addSearchPath(folder.c_str());
  return true;
}
