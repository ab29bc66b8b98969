// What the fuzz targets that hand server messages to a game socket share: the socket made current
// with its connection record and the handlers registered, the ids that have a handler (the log-in
// road's left out), and one message cut from the input after its selector byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/deep_creature.h"
#include "datagen/installation.h"
#include "datagen/multi_data.h"
#include "datagen/tiledata.h"
#include "messages/message_handlers.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/packet_lengths.h"
#include "net/sockets.h"
#include "own_folder.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_grid.h"

namespace fuzzsocket {

// The data folder (a folder of that name in the temporary directory, filled by `write`), then the
// live-object registry, the object manager and an empty grid; `load` runs between the two.
template <typename Write, typename Load>
std::string StartWorld(const char* name, Write write, Load load) {
  const std::string folder = fuzzfolder::MakeOwnFolder(name);
  write(folder);
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
  load();
  CreateLiveObjectRegistry();
  InitObjectManager();
  ClearWorldGrid();
  return folder;
}

// A world whose folder holds the installation's files, the sample multis, a creature whose picture
// reaches below its feet (its bands fill the cells below it) and the tile data, then what `more`
// writes; the data files are open and the tile data loaded.
template <typename More>
std::string StartWorldWithMultis(const char* name, More more) {
  return StartWorld(
      name,
      [&](const std::string& folder) {
        datagen::WriteMinimalInstallation(folder);
        datagen::WriteSampleMultiFiles(folder);
        datagen::WriteDeepCreature(folder);
        datagen::WriteTileDataFile(folder);
        more(folder);
      },
      [] {
        BuildCacheFileName();
        OpenDataFiles();
        LoadTileData();
      });
}
inline std::string StartWorldWithMultis(const char* name) {
  return StartWorldWithMultis(name, [](const std::string&) {});
}

// Inside the fuzz folder while it lives: what the messages write to the current folder lands there,
// never where the fuzzer runs (its corpus and artifacts are named from there).
struct InFolder {
  explicit InFolder(const std::string& folder) : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  std::filesystem::path previous;
};

// Sends go nowhere; the socket is the game connection, serviced as the dispatch expects.
inline void MakeCurrent(CGameSock* socket) {
  SetGameMessageSink([](std::span<const uint8_t>) {});
  ConnectionRecord* record = AddConnectionRecord(socket, "Fuzz");
  g_gameSocket = socket;
  RegisterMessageHandlers();
  g_servicedConnection = record;
}

// The log-in road's ids (fuzz/login_messages.cpp covers them; a relay would dial the address it
// names), 0x53, whose refusal before a character list ends the program, and 0xA5, whose address
// would start the browser.
inline bool LoginRoad(int id) {
  for (int road : {0x53, 0x81, 0x82, 0x85, 0x86, 0x8C, 0xA5, 0xA8, 0xA9, 0xCE, 0xD1}) {
    if (id == road) return true;
  }
  return false;
}

// Every id with a handler but the log-in road's; after MakeCurrent.
inline std::vector<uint8_t> HandledIds() {
  std::vector<uint8_t> ids;
  for (int id = 0; id < 256; ++id) {
    if (FindMessageHandler(static_cast<uint8_t>(id)) != nullptr && !LoginRoad(id)) ids.push_back(static_cast<uint8_t>(id));
  }
  return ids;
}

// A message of the id from the input at `at`: a fixed one takes its length from the table, a variable
// one a 16-bit length and up to that many bytes. Bytes 1-2 of a variable message are written
// big-endian as on the wire (for the framing) or in the client's order (for handleMessage).
inline std::vector<uint8_t> CutMessage(uint8_t id, const uint8_t* data, size_t size, size_t& at, bool wireOrder) {
  std::vector<uint8_t> message(1, id);
  const uint16_t fixed = FixedPacketLength(id);
  if (fixed != 0) {
    for (size_t k = 1; k < fixed; ++k) message.push_back(at < size ? data[at++] : 0);
  } else {
    size_t n = at < size ? data[at++] : 0;
    n |= (at < size ? static_cast<size_t>(data[at++]) : 0) << 8;
    message.push_back(0);
    message.push_back(0);
    for (size_t k = 3; k < n && at < size; ++k) message.push_back(data[at++]);
    const auto high = static_cast<uint8_t>(message.size() >> 8), low = static_cast<uint8_t>(message.size());
    message[1] = wireOrder ? high : low;
    message[2] = wireOrder ? low : high;
  }
  // A facet outside 0..4 ends the program by design (a fatal report): keep 0xBF 0x08's in range.
  if (id == 0xBF && message.size() > 5 && message[3] == 0 && message[4] == 0x08) message[5] %= 5;
  return message;
}

}  // namespace fuzzsocket
