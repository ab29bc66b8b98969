/*
 * Finds, reads and replaces settings files over an ordered list of folders: the base directory,
 * then the added ones. The list is rebuilt for each lookup, so an added folder counts from the
 * next call. Both lookups take the first folder that fits and return an empty string when none
 * does.
 */
#include "shell/settings_files.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "shell/file_manager.h"

namespace {

namespace fs = std::filesystem;

// Search paths added by the settings, tried after the base directory.
std::vector<std::string> g_extraSearchPaths;

std::vector<std::string> SearchPaths() {
  std::vector<std::string> paths{GetBaseDirectory()};
  paths.insert(paths.end(), g_extraSearchPaths.begin(), g_extraSearchPaths.end());
  return paths;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

std::string FindSettingsFile(const std::string& name) {
  for (const std::string& folder : SearchPaths()) {
    std::string path = Join(folder, name);
    std::error_code error;
    if (fs::is_regular_file(path, error)) return path;
  }
  return {};
}

std::string PathForNewSettingsFile(const std::string& name) {
  for (const std::string& folder : SearchPaths()) {
    std::string path = Join(folder, name);
    std::error_code error;
    // Only the parent folder must exist, and it is not created: "x/y.cfg" under "/a" needs "/a/x".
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
  // fread returns 0 at the end and on an error alike; after an error, bytes keeps what was read
  // before it.
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

bool IsSettingsFileWritable(const std::string& path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  // A missing file passes, so that ReplaceSettingsFile can create it.
  if (!fs::exists(status)) return true;
  return fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) != fs::perms::none;
}

bool ReplaceSettingsFile(const std::string& path, const std::string& bytes) {
  if (!IsSettingsFileWritable(path)) return false;
  std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok &= std::fflush(file) == 0;
  // &= does not short-circuit, so the file is closed even after a short write.
  ok &= std::fclose(file) == 0;
  // The old file keeps its content until the new one is completely written and closed.
  if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

bool AddSettingsSearchPath(const std::string& path) {
  if (path.empty()) return false;
  for (const std::string& known : SearchPaths()) {
    // Compared as text: "/a" and "/a/" count as two folders.
    if (known == path) return true;
  }
  g_extraSearchPaths.push_back(path);
  return true;
}
