// Arbitrary bytes as 0xD0 payloads from the server: the first byte is the slot, the rest the file's
// zlib stream. A stored file must be the stream's whole decompression (or the old file, when the
// stream does not decompress), and a forced check afterwards must not send it back.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "messages/stored_settings.h"
#include "net/connection.h"
#include "own_folder.h"
#include "settings/client_core.h"
#include "settings/server_config_files.h"

namespace {

std::string g_folder;
bool g_macrosSent = false;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    g_folder = fuzzfolder::MakeOwnFolder("kz-fuzz-stored-settings") + "/";
    FileManager::setCommandLine(("kz -r " + g_folder).c_str());
    FileManager::init();
    SetGameMessageSink([](std::span<const uint8_t> m) { g_macrosSent |= m.size() >= 4 && m[3] == 11; });
    ServerConfigFiles::setEnabled(true);
    return true;
  }();
  (void)ready;
  if (size == 0 || size > 0xFFF0) return 0;
  // Only the macros slot and one the client never exchanges: reloading the configuration or the
  // character data from random bytes is their own targets' work.
  const uint8_t slot = (data[0] & 1) ? 11 : 10;
  std::vector<uint8_t> message{0xD0, 0, 0, slot};
  message.insert(message.end(), data + 1, data + size);
  message[1] = static_cast<uint8_t>(message.size());
  message[2] = static_cast<uint8_t>(message.size() >> 8);
  const std::string path = g_folder + "Desktop/common/macros.txt";
  const std::string before = ReadAll(path);
  HandleConfigFile(message.data());
  const std::string after = ReadAll(path);
  if (slot == 10 && after != before) std::abort();
  if (slot != 11) return 0;
  uLongf unpacked = 8192;
  std::vector<uint8_t> expected(unpacked);
  const bool whole = size == 1 || uncompress(expected.data(), &unpacked, data + 1, size - 1) == Z_OK;
  if (size == 1) unpacked = 0;
  if (whole && after != std::string(expected.begin(), expected.begin() + unpacked)) std::abort();
  if (!whole && after != before) std::abort();
  // A file just received is as last exchanged: a check does not send it back.
  if (whole) {
    g_macrosSent = false;
    g_inWorld = true;
    ServerConfigFiles::checkForUpload(1);
    g_inWorld = false;
    if (g_macrosSent) std::abort();
  }
  return 0;
}
