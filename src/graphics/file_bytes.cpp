/*
 * Reads a file in 4096-byte chunks, appending each until fread returns nothing, which end of file
 * and a read error both cause.
 */
#include "graphics/file_bytes.h"

#include <cstdio>

#include "base/file_manager.h"

std::optional<std::vector<uint8_t>> ReadFileBytes(const char* name) {
  std::FILE* file = FileManager::openFile(name, "rb");
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  FileManager::closeFile(file);
  return bytes;
}
