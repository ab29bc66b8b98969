/*
 * Works out the base directory from the command line and keeps it for readers as a C string.
 */
#include "shell/file_manager.h"
#include <cstring>

#include <string>

#include "platform/process.h"

namespace {
std::string g_baseDirectory;
}

std::string BaseDirectoryFromCommandLine(const char* commandLine) {
  const char* option = commandLine ? std::strstr(commandLine, "-r") : nullptr;
  if (!option || option[2] == '\0' || option[3] == '\0') return platform::ExecutableDirectory();
  // Skips the option and one separator, then takes the whole rest of the line: "-r /data" gives
  // "/data/".
  std::string directory = option + 3;
  if (directory.back() != '/') directory += '/';
  return directory;
}

bool InitFileManager(const char* commandLine) {
  g_baseDirectory = BaseDirectoryFromCommandLine(commandLine);
  return true;
}
void ShutdownFileManager() {}
const char* GetBaseDirectory() { return g_baseDirectory.c_str(); }
