// Arbitrary bytes as the login-phase messages, each handed whole to its handler: the first input
// byte picks the message and the screens open before it, the rest is the message after its header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "gump/gump.h"
#include "gump/message_box.h"
#include "login/login_messages.h"
#include "login/login_relay.h"
#include "login/login_screens.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/message_codec.h"
#include "net/packet_lengths.h"
#include "own_folder.h"

namespace {

const uint8_t kIds[] = {0x53, 0x81, 0x82, 0x85, 0x86, 0x8C, 0xA8, 0xA9, 0xCE};

// Settings the handlers write go to a folder of their own.
void UseScratchBaseDirectory() {
  const std::string folder = fuzzfolder::MakeOwnFolder("kz-fuzz-login");
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    UseScratchBaseDirectory();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  uint8_t id = kIds[(data[0] & 0x0F) % sizeof kIds];
  bool shard = (data[0] & 0x10) != 0;
  bool relayed = (data[0] & 0x20) != 0;
  bool withList = (data[0] & 0x40) != 0;

  // One socket for every input (it is never connected); each input gets a fresh record for it.
  static CGameSock* socket = new CGameSock;
  g_connections.clear();
  g_scheduledSocketDeletes.clear();
  ConnectionRecord* record = AddConnectionRecord(socket, "Shard");
  socket->shardConnection = shard ? 1 : 0;
  socket->sendLength = 0;
  g_servicedConnection = record;
  g_onGameServer = relayed;
  CloseLoginScreens();
  DestroyAllGumps();  // the boxes the last input opened
  // With the list open the deletion notice removes a row; without it, it would end the process.
  if (withList || id == 0x53) ShowCharacterSelect(new CharacterSelectGump());

  std::vector<uint8_t> message;
  if (IsVariablePacket(id)) {
    size_t n = std::min<size_t>(size - 1, kMaxMessageSize - 3);
    message.resize(3 + n);
    message[0] = id;
    WriteLE16(message.data() + 1, static_cast<uint16_t>(message.size()));
    std::copy(data + 1, data + 1 + n, message.begin() + 3);
  } else {
    message.assign(FixedPacketLength(id), 0);
    message[0] = id;
    std::copy(data + 1, data + std::min(size, message.size()), message.begin() + 1);
  }
  if (MessageHandler handler = FindMessageHandler(id)) handler(message.data());
  return 0;
}
