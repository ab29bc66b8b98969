// The process-wide file layer: the base directory of the installation, the client directory, the
// ordered search paths, and a table of every file opened by name. Names may use '\' and any case;
// each path component is matched ignoring case. Directories end in '/'.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct OpenFileRecord {
  std::string name;  // as the caller gave it (the full path for openFileAtPath)
  std::string path;  // where the file was found
  std::string mode;  // fopen mode of the last open
  FILE* stream = nullptr;
  bool open = false;
  int32_t openCount = 0;
  int32_t size = 0;  // bytes at the last open, 0 when unknown
  int32_t readCount = 0;
};

class FileManager {
 public:
  static constexpr int kMaxSearchPaths = 10;      // the tenth addition is fatal: nine are usable
  static constexpr int kMaxOpenFiles = 1000;      // the thousandth record is fatal
  static constexpr size_t kMaxSearchPathLength = 511;
  static constexpr size_t kMaxRecordedName = 1024;
  static constexpr size_t kMaxMode = 8;

  // The command line the base directory comes from ("-r DIR"); set before init.
  static void setCommandLine(const char* commandLine);
  static void init();
  static void shutdown();
  static bool isInitialised();

  static const char* getBaseDir();
  // The key store file of the base directory; "" while none is known.
  static std::string getKeyStorePath();
  static const char* getClientDir();
  // The executable's folder with its trailing separator; "" when unknown.
  static std::string getModuleDirAlloc();
  // The same copied into the buffer; null (and an empty buffer) when it does not fit.
  static char* getModuleDir(char* buffer, size_t size);
  static void initBaseDir();
  static void addSearchPath(const char* path);
  static const char* getSearchPath(int index);
  static int getSearchPathCount();
  // search path + name when that file exists, else null; valid until the next join.
  static const char* statInSearchPath(const char* searchPath, const char* name);

  // Opens a name along the search paths, remembering where it was found. A name opened before is
  // re-opened at its recorded path, closing the stream handed out before. Null when not found.
  static FILE* openFile(const char* name, const char* mode);
  static FILE* openFileAtPath(const char* path, const char* mode);
  static size_t readFile(void* buffer, size_t size, size_t count, FILE* stream);
  static size_t writeFile(const void* buffer, size_t size, size_t count, FILE* stream);
  static int seekFile(FILE* stream, long offset, int whence);
  static void closeFile(FILE* stream);
  // Reads the whole named file into *buffer (allocated with new[] when *buffer is null); returns
  // the bytes read, 0 for a missing or empty file.
  static int32_t readWholeFile(const char* name, char** buffer);
  static void recordOpenFile(const char* name, const char* path, const char* mode, FILE* stream);
  static int32_t getFileSize(FILE* stream);
  // The record of a name (for diagnostics and tests), or null.
  static const OpenFileRecord* findRecord(const char* name);
  static int getOpenFileCount();
};

// The executable's folder with the key's file name ("ExePath" the client itself, "StartExePath",
// "PatchExePath", "InstCDPath" the folder itself); empty for any other key.
std::string GetExePath(const char* key);

// The product's install settings; the buffer on success, null (and an empty buffer) when missing.
char* ReadProductRegistryValue(const char* valueName, char* buffer, size_t size);
// The key under which the product keeps its install settings.
extern const char* const kProductRegistryKey;

// The base directory the command line names ("-r" and a directory), else the program's folder;
// ends in '/'.
std::string BaseDirectoryFromCommandLine(const char* commandLine);
