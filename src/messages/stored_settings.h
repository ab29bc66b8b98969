// The exchange of server-stored settings files (0xD0): while the character list says the server
// keeps the settings, the files live under "Desktop/common/"; each file the server sends is stored
// and reloaded, and each file the client changes is compressed and sent back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ServerConfigFiles {
// Compares the settings files with what was last exchanged and sends those that changed. Unforced it
// only runs every five minutes (the first call after them marks the check due, the next one checks)
// and reloads what it sends; forced (log-out and quit) it checks at once and reloads nothing.
void checkForUpload(int force);
// Stores a file the server sent (the slot and its zlib stream) and reloads it. The file is written
// beside its place and renamed over it, so a crash or a stream that does not decompress leaves the
// old file.
void storeFile(int slot, const uint8_t* data, size_t length);
}  // namespace ServerConfigFiles

// Sends the slot's file (compressed) with 0xD0; nothing when it compresses past 4096 bytes.
void UploadConfigFile(int slot);
// The slot's file name: slots 0 and 1 a bare name, the others "Desktop\common\" and the name.
std::string GetConfigFilePath(int slot);
// 0xD0 from the server.
void HandleConfigFile(const uint8_t* message);
// Forgets what was exchanged (a new process's state; for tests).
void ResetServerConfigFiles();
