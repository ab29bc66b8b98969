// The server side of the login sequence for tests and the kz-testserver program: the messages a
// login server and a game server send, and a server that plays the whole sequence for one client.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/carried_items.h"
#include "support/chat_messages.h"
#include "support/loopback_server.h"
#include "support/generic_panel.h"
#include "support/help_and_profiles.h"
#include "support/house_scene.h"
#include "support/mahjong_table.h"
#include "support/mobile_scene.h"
#include "support/quest_chain.h"
#include "support/server_tour.h"
#include "support/skills_tips.h"
#include "support/tower_deed.h"
#include "support/vendor_trade.h"
#include "support/world_extras.h"

namespace testsupport {

struct ListedShard {
  uint16_t id;
  std::string name;
  uint8_t percentFull = 0;
  int8_t timeZone = 0;
  uint32_t address = 0x7F000001;
};
struct StartLocation {
  uint8_t index;
  std::string name, area;
};

// 0xA8: the next login key, then one 40-byte entry per server.
Bytes ServerListMessage(uint8_t nextLoginKey, const std::vector<ListedShard>& shards);
// 0x8C: address (host order), port and the key of the game connection.
Bytes RelayMessage(uint32_t address, uint16_t port, uint32_t key);
// 0xA9: the slot count, max(count, 5) slots (names; empty for none), start locations and flags.
Bytes CharacterListMessage(const std::vector<std::string>& names, const std::vector<StartLocation>& locations,
                           uint32_t flags, int slotCount = -1);
// 0x81: the older character list, with its server entries and start locations.
Bytes CharacterSlotsMessage(const std::vector<std::string>& names, uint8_t nextLoginKey,
                            const std::vector<std::pair<uint8_t, std::string>>& servers,
                            const std::vector<StartLocation>& locations, int slotCount = -1);
// 0x86: the list after a deletion.
Bytes CharacterListUpdateMessage(const std::vector<std::string>& names, int slotCount = -1);

// One login server and one game server on two ports of 127.0.0.1, answering one client's login:
// the server list, the relay with the key, the character list, and for play or create the world-entry
// scene: the login confirmation, objects around the player and the login-complete message.
class LoginFlowServer {
 public:
  // The game server is on 127.0.0.2: where the host's name resolves to 127.0.0.1 (common in
  // containers), a relay to 127.0.0.1 would read as the client's own address and keep the login
  // connection instead of reconnecting.
  static constexpr uint32_t kGameServerAddress = 0x7F000002;
  // loginPort 0: ports chosen by the kernel. The game server listens on the next free port.
  explicit LoginFlowServer(uint16_t loginPort = 0);
  // A server's end ends the session of the character it played: what follows in the same process
  // meets "Loopling" again.
  ~LoginFlowServer();
  LoginFlowServer(const LoginFlowServer&) = delete;
  LoginFlowServer& operator=(const LoginFlowServer&) = delete;
  bool listening() const { return m_login.listening() && m_game.listening(); }
  uint16_t loginPort() const { return m_login.port(); }
  uint16_t gamePort() const { return m_game.port(); }
  // Runs the client side while either server waits (tests that drive the client in this thread).
  void setPump(const std::function<void()>& pump) {
    m_login.setPump(pump);
    m_game.setPump(pump);
  }
  // Serves one client from its account login to the world, then answers its pings until it closes
  // or idleMs pass without a message. False when a step did not come as expected.
  bool serveOneClient(int acceptTimeoutMs, int idleMs);
  std::string log;  // one line per step, for the program's output
  // The characters the list offers (empty: the client goes straight to character creation). A
  // deletion request empties its slot and is answered with the new list (0x86), or refused (0x85,
  // reason 1) when the slot holds no character.
  std::vector<std::string> characters = {"Loopling"};
  // The account log-in of this name is refused (0x82 with the reason below) and the client served.
  static constexpr uint8_t kAccountRefusalReason = 3;
  std::string refusedAccount = "refused";
  // The account log-in of this name is answered with the error notice 0x53 code 1, which ends a
  // client that has no character list.
  std::string deniedAccount = "denied";
  // The account log-in of "notice" and a code (as "notice6") is answered with the error notice 0x53
  // of that code, the connection kept: each further log-in on it gets the notice again.
  static constexpr const char* kNoticeAccountPrefix = "notice";
  // The game server drops the connection of this account as soon as its game log-in (0x91) comes.
  std::string droppedAccount = "dropped";
  // This account's settings are kept on the server (as with storedSettings), which never answers
  // its log-out request (0xD1).
  std::string unansweredAccount = "unanswered";
  // Every client message received, deciphered, in order (tests read what the client sent).
  std::vector<Bytes> received;
  // Told of each world message as it arrives, on the serving thread (a test that runs the client
  // beside the server reads what was sent there, under its own lock, while the server goes on).
  std::function<void(const Bytes&)> heard;
  // Whether the player's update 0x20 follows the world-entry scene, as most game servers send it.
  // Off: the scene ends with the login-complete message, and the client places the view itself.
  bool playerUpdateAfterEntry = true;
  // Whether the world entry is followed by the town's music (0x6D), the ambient loop and the
  // full-scale test tone at the player's cell (0x54), each logged as sent (kz-testserver).
  bool soundsAfterEntry = false;
  // Whether rain (0x65 type 0) follows the world entry and the player's first step clears it
  // (type 255), each logged as sent (kz-testserver --weather).
  bool weatherAfterEntry = false;
  // The server keeps the settings: the character list's bit 1 is set and the stored "macros.txt"
  // (slot 11) follows it; each settings file the client sends back (0xD0) is logged and the log-out
  // request (0xD1) that follows them at quit is answered.
  bool storedSettings = false;
  // The macros.txt the server keeps: F5 says "kept", in the form the client writes its macros, so
  // that the client's save at quit leaves it as it is.
  static std::string storedMacros();
  // A mahjong table beside the player, answered as the game server does (kz-testserver), or none.
  MahjongTable* mahjongTable = nullptr;
  // The hut, property lists and context menus after the entry (kz-testserver), or none.
  const WorldExtras* worldExtras = nullptr;
  // The deed's tower: where it may stand, raised and taken down (kz-testserver), or none. It learns
  // where things stand from what the server sends.
  TowerDeed* towerDeed = nullptr;
  // The server-described panel after the world entry, and its replies answered (kz-testserver).
  GenericPanel* genericPanel = nullptr;
  // The help menu and the characters' profiles (kz-testserver), or none.
  HelpAndProfiles* helpAndProfiles = nullptr;
  // The vendor and the trading partner beside the player (kz-testserver), or none.
  VendorTrade* vendorTrade = nullptr;
  // The things the player carries about: lifts, drops, equips and the containers' uses answered
  // (kz-testserver), or none. It learns where everything is from what the server sends.
  CarriedItems* carriedItems = nullptr;
  // The chat's conference server (kz-testserver), or none.
  ChatServer* chatServer = nullptr;
  // The skills request, skill locks and tip requests answered (kz-testserver), or none.
  SkillsAndTips* skillsAndTips = nullptr;
  // The quest arrow and its chain of dialogs, the board and the course map (kz-testserver), or none.
  const QuestChain* questChain = nullptr;
  // The player's house with the design tool opened on it, its commands logged (kz-testserver), or none.
  HouseScene* houseScene = nullptr;
  // The mobiles kept busy around the player after the entry (kz-testserver), or none. While it is
  // set the world's messages are waited for in short slices, so that its timed steps go out on time.
  MobileScene* mobileScene = nullptr;
  // The tour of server messages after the entry, paced by the client's answers and walk
  // (kz-testserver --tour), or none.
  ServerTour* tour = nullptr;

  // War mode (0x72) is granted: the state and the fighting style come back as asked. An attack (0x05)
  // makes its mobile the player's combatant (0xAA), which peace clears (0xAA 0). Each is logged.
  // The walk: each walk request 0x02 is answered with 0x22 (sequence, notoriety 1) and moves the
  // player's cell kept here (a request in a new direction only turns it); the request numbered
  // rejectWalkRequest (counting from 1) is answered with 0x21 and the kept position instead. While
  // holdWalkAcks is set the acknowledgements wait until releaseWalkAcks. A resynchronisation
  // request 0x22 is answered with the player update 0x20.
  struct WalkPosition {
    int x, y, z;
    uint8_t direction;
  };
  WalkPosition walk;
  int walkRequests = 0;
  int rejectWalkRequest = 0;
  bool holdWalkAcks = false;
  int resyncRequests = 0;
  // Sends the held acknowledgements, oldest first or in reverse order.
  void releaseWalkAcks(bool reversed = false);
  // The player update 0x20 for the kept position.
  Bytes playerUpdateMessage() const;

 private:
  void answerWalkRequest(const Bytes& request);
  void sendSounds();
  std::vector<Bytes> m_heldAcks;
  bool m_raining = false;
  uint32_t m_combatant = 0;

  LoopbackServer m_login;
  LoopbackServer m_game;
  uint32_t m_key = 0x1A2B3C4D;
};

}  // namespace testsupport
