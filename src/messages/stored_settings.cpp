/*
 * Keeps a fixed table of settings files in step with a server, using one Adler-32 checksum per
 * slot to tell whether a file has changed. An incoming message goes through storeFile, which
 * inflates the data, replaces the file, records its checksum and reloads the settings.
 * checkForUpload works the other way and sends the files whose checksum differs from the recorded
 * one. Both share g_exchange, so a file just stored does not look changed to the next check.
 */
#include "messages/stored_settings.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/file_manager.h"
#include "base/tick.h"
#include "graphics/system_text.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "platform/files.h"
#include "settings/char_data.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/name_rules.h"
#include "settings/options.h"
#include "settings/server_config_files.h"
#include "text/macros.h"
#include "windows/skills.h"

namespace {

constexpr int kSlots = 12;
constexpr uint32_t kCheckInterval = 300000;
// Limits the compressed size, not the file's own: a larger file still goes out if it packs into
// 4096 bytes.
constexpr size_t kMaxSent = 4096;
constexpr size_t kMaxReceived = 8192;

struct ExchangeState {
  bool uploadDue = false;
  uint32_t lastCheck = 0;
  // Checksums of the content last stored or picked for sending. They start at 0, the value AdlerOf
  // gives for no content, so a missing file is not sent from a fresh state.
  uint32_t adler[kSlots] = {};
};
ExchangeState g_exchange;

// The even slots name the same files as the odd ones after them and are never exchanged.
bool Exchanged(int slot) { return slot >= 0 && slot < kSlots && (slot < 2 || slot % 2 == 1); }

// A failed read and an empty file both give an empty vector; callers cannot tell them apart.
std::vector<uint8_t> ReadSlot(int slot) {
  char* buffer = nullptr;
  int32_t size = FileManager::readWholeFile(GetConfigFilePath(slot).c_str(), &buffer);
  // Takes ownership before the size test, so the early return frees the buffer too.
  std::unique_ptr<char[]> owned(buffer);
  if (size <= 0 || buffer == nullptr) return {};
  return std::vector<uint8_t>(buffer, buffer + size);
}

// The single byte 0x61 gives 0x00620062; no bytes give 0 instead of Adler-32's usual start value
// 1.
uint32_t AdlerOf(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return 0;
  return static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

// Slot 9 (desktop.kzs) has no case: a new copy is written to disk but nothing is read again here.
void ReloadSlot(int slot) {
  switch (slot) {
    case 0: case 1: LoadWordLists(); break;
    case 3: ReadConfigFile("kz.cfg", true); break;
    case 5: LoadCharData(); break;
    case 7: InitSkillGroups(); break;
    case 11: LoadMacros(); break;
    default: break;
  }
}

// Where the slot's file is written: where it is found along the search paths, else under the base
// directory.
std::string WritePathOf(int slot) {
  const std::string name = GetConfigFilePath(slot);
  for (int i = 0; i < FileManager::getSearchPathCount(); ++i)
    if (const char* found = FileManager::statInSearchPath(FileManager::getSearchPath(i), name.c_str())) return found;
  std::string path = FileManager::getBaseDir();
  // The table's names use backslashes, so "Desktop\common\kz.cfg" is appended as
  // "Desktop/common/kz.cfg".
  for (char c : name) path += c == '\\' ? '/' : c;
  return path;
}

// Writes the bytes beside the file and renames them over it: the old file stays until the new one is
// whole, and the new one keeps the old one's mode.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // The directory error is ignored on purpose of the result: only a completed replacement counts
  // as success.
  return platform::ReplaceFileWhole(path, std::string(bytes.begin(), bytes.end())) == platform::FileReplace::Replaced;
}

}  // namespace

std::string GetConfigFilePath(int slot) {
  static const char* const kNames[] = {"ignore.lst",   "kzbscene.lst", "kz.cfg",      "kz.cfg",
                                       "chardata.mul", "chardata.mul", "skillgrp.mul", "skillgrp.mul",
                                       "desktop.kzs",  "desktop.kzs",  "macros.txt",   "macros.txt"};
  const char* name = slot >= 0 && slot < kSlots ? kNames[slot] : "IGRerror.txt";
  if (slot == 0 || slot == 1) return name;
  return std::string("Desktop\\common\\") + name;
}

void UploadConfigFile(int slot) {
  if (!ServerConfigFiles::isEnabled()) return;
  std::vector<uint8_t> bytes = ReadSlot(slot);
  std::vector<uint8_t> packed;
  // An empty file skips compression and is sent as a message of just 4 bytes.
  if (!bytes.empty()) {
    uLongf size = kMaxSent;
    packed.resize(kMaxSent);
    if (compress(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK) return;
    packed.resize(size);
  }
  if (g_optRuntimeDebugMsg) {
    char text[80];
    std::snprintf(text, sizeof text, "Sending config file packet to server!  File %d.", slot);
    ShowSystemMessage(33, 3, text);
  }
  std::vector<uint8_t> message(4 + packed.size());
  BuildConfigFileChunk(message, static_cast<uint8_t>(slot), packed);
  SendGameMessage(message.data());
}

namespace ServerConfigFiles {

void checkForUpload(int force) {
  if (!g_inWorld) return;
  const uint32_t now = g_getTickCount();
  if (!force && !g_exchange.uploadDue) {
    if (GetElapsedTicks(now, g_exchange.lastCheck) > kCheckInterval) g_exchange.uploadDue = true;
    return;
  }
  // From here until the flag is set again, storeFile no longer answers a stored file by uploading
  // it.
  setCharacterUsesServerFiles(0);
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!Exchanged(slot)) continue;
    uint32_t adler = AdlerOf(ReadSlot(slot));
    if (adler == g_exchange.adler[slot]) continue;
    // Recorded before the upload, whose outcome is not reported: a file too large to send is not
    // tried again until its content changes.
    g_exchange.adler[slot] = adler;
    UploadConfigFile(slot);
    if (!force) ReloadSlot(slot);
  }
  g_exchange.uploadDue = false;
  g_exchange.lastCheck = g_getTickCount();
}

void storeFile(int slot, const uint8_t* data, size_t length) {
  g_exchange.lastCheck = g_getTickCount();
  // The slots above 11 all store "IGRerror.txt"; they have no checksum of their own.
  const bool beyondTable = slot >= kSlots;
  // Even slots from 2 to 10 are dropped here, while a slot such as 200 goes on and is written
  // under the fallback name.
  if (!beyondTable && !Exchanged(slot)) return;
  std::vector<uint8_t> bytes;
  if (length > 0) {
    bytes.resize(kMaxReceived);
    uLongf size = kMaxReceived;
    // A stream that does not decompress keeps the file as it was.
    if (uncompress(bytes.data(), &size, data, static_cast<uLong>(length)) != Z_OK) return;
    bytes.resize(size);
  }
  if (!ReplaceFile(WritePathOf(slot), bytes)) return;
  // Without this the next check would take the server's own file for a local change and send it
  // back.
  if (!beyondTable) g_exchange.adler[slot] = AdlerOf(bytes);
  g_exchange.lastCheck = g_getTickCount();
  ReloadSlot(slot);
  if (characterUsesServerFiles()) UploadConfigFile(slot);
}

}  // namespace ServerConfigFiles

void HandleConfigFile(const uint8_t* message) {
  if (!ServerConfigFiles::isEnabled()) return;
  const uint32_t length = PacketLength(message);
  // The length counts the 4 header bytes. A length of exactly 4 leaves no data, and storeFile then
  // replaces the file with an empty one.
  if (length < 4) return;
  ServerConfigFiles::storeFile(message[3], message + 4, length - 4);
}

void ResetServerConfigFiles() { g_exchange = ExchangeState{}; }
