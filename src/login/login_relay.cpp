/*
 * Opens the login connection, logs the account in, follows the relay to a game server and sends
 * the request to play or create a character; it also connects further shards and switches play
 * between them. g_gameSocket is the current connection and g_connections holds the records, so
 * code that replaces a socket has to move both pointers along. Switching saves the player's state
 * into the old record, clears the surroundings and then takes up the new record. The road shows
 * one waiting box at a time, held in g_waitingBox.
 */
#include "login/login_relay.h"

#include "world/player_mobile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "base/random.h"
#include "base/report.h"
#include "base/tick.h"
#include "graphics/app_window.h"
#include "graphics/system_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/message_box.h"
#include "gump/waiting_gump.h"
#include "l10n/cliloc.h"
#include "login/igr_sessions.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "login/new_character.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/login_servers.h"
#include "settings/map_files_mask.h"
#include "settings/options.h"
#include "settings/server_addresses.h"
#include "settings/server_config_files.h"
#include "text/speech.h"
#include "world/player_state.h"
#include "world/world_objects.h"

bool g_onGameServer = false;
LiveRef<WaitingGump> g_waitingBox;
int g_connectionLostBoxCount = 0;
uint32_t g_resolvedServerAddress = 0;
uint16_t g_resolvedServerPort = 0;

namespace {

constexpr int kRelayAttempts = 3;
constexpr uint32_t kRelayToNowhereText = 3000015;
constexpr const char16_t* kAttachFailedText =
    u"The client could not attach to the game server. It must have been taken down, please wait a few minutes "
    u"and try again.";

ConnectionMenuChooser g_connectionMenuChooser;

// The account login on a socket: 0x80, or in room mode 0xCF with the last room id.
void QueueAccountLogin(CGameSock* socket, const char* account, const char* password, uint8_t key) {
  uint8_t message[78];
  if (IsIgrMode()) {
    uint8_t room[16] = {};
    const std::string& id = LastIgrId();
    // At most 16 bytes of the id are sent. A shorter one is padded with zeros, and one of 16 has
    // no terminator.
    std::copy_n(id.begin(), std::min(id.size(), sizeof room), room);
    BuildIgrAccountLogin(message, account, password, key, room);
  } else {
    BuildAccountLogin(message, account, password, key);
  }
  // The current connection is written through SendGameMessage and another socket through its own
  // queue. A null socket that is not the current one sends nothing.
  if (socket == g_gameSocket) {
    SendGameMessage(message);
  } else if (socket != nullptr) {
    socket->queueMessage(message);
  }
}

void BuildGameLoginMessage(uint8_t (&message)[65]) {
  BuildGameLogin(message, g_connectionSeed, g_accountName, g_accountPassword);
}

ConnectionRecord* FindRecordByHandle(int handle) {
  // ShowConnectionMenu answers 0 when nothing was chosen, so its result can be passed here
  // directly and gives null.
  if (handle <= 0) return nullptr;
  for (auto& r : g_connections) {
    if (r->socket != nullptr && r->socket->handle() == handle) return r.get();
  }
  return nullptr;
}

bool SameShardName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A shard connection's relay: a new socket in game mode on the record, logged in there at once.
void RelayShardConnection(ConnectionRecord* record, uint32_t address, uint16_t port) {
  CGameSock* old = record->socket;
  old->close();
  ScheduleSocketDelete(old);
  auto* socket = new CGameSock;
  socket->relayed = 1;
  socket->shardConnection = 1;
  socket->gameMode = 1;
  // The record, and perhaps g_gameSocket too, still points at the old socket, which is due for
  // deletion. Both must move to the new one before this returns.
  record->socket = socket;
  if (g_gameSocket == old) g_gameSocket = socket;  // the current connection stays current
  socket->connect(address, port);
  uint8_t message[65];
  BuildGameLoginMessage(message);
  socket->queueMessage(message);
  char text[128];
  std::snprintf(text, sizeof text, "Logging into %s.", record->shardName.c_str());
  ShowSystemMessage(0, kSystemFont, text);
}

// Reconnects the main connection in game mode; false after three failed attempts.
bool ReconnectRelayed(uint32_t address, uint16_t port) {
  // The two marks are saved here and put back after the close, so the connection keeps its
  // standing across the change of server.
  int32_t shard = g_gameSocket->shardConnection;
  int32_t inGame = g_gameSocket->inGame;
  CloseCurrentConnection();
  g_gameSocket->shardConnection = shard;
  g_gameSocket->inGame = inGame;
  for (int attempt = 0; attempt < kRelayAttempts; ++attempt) {
    SetRelayedFlag(1);
    if (ConnectGameConnection(address, port)) return true;
  }
  return false;
}

}  // namespace

namespace {

void ForgetWaitingBox(WaitingGump* box) {
  // The check matters when a box goes after a newer one has taken its place: forgetting it must
  // not drop the newer one.
  if (g_waitingBox == box) g_waitingBox = nullptr;
}

// Every box of the log-in road is large; progress boxes hold the wait cursor, message boxes do not.
void PutWaitingBox(const std::u16string& text, Gump* opener, bool progress, bool logOutWhenDismissed) {
  DestroyWaitingBox();
  g_waitingGumpGone = ForgetWaitingBox;
  g_waitingBox = new WaitingGump(-1, -1, text, opener, progress ? 1 : 0, 1, logOutWhenDismissed ? 1 : 0, 1, 0);
  AddGump(g_waitingBox, nullptr);
}

}  // namespace

bool WaitingBoxOpen() { return g_waitingBox && IsValidObject(g_waitingBox, __FILE__, __LINE__); }

void OpenWaitingBox(const std::u16string& text, Gump* opener, bool logOutWhenDismissed) {
  PutWaitingBox(text, opener, true, logOutWhenDismissed);
}

void DestroyWaitingBox() {
  WaitingGump* box = g_waitingBox;
  // Emptied before the box is destroyed, so a call of ForgetWaitingBox on the way finds nothing
  // left to clear.
  g_waitingBox = nullptr;
  DestroyGump(box);
}

void OpenRelayWaitingBox() {
  OpenWaitingBox(u"Connecting... ", nullptr, true);
  if (WaitingBoxOpen() && KZ_IS_VALID(g_waitingBox->firstChild)) g_waitingBox->firstChild->active = false;
}

bool ResolveLoginServer() {
  g_loginConfirmed = false;
  EnsureGameConnection();
  g_gameSocket->gameMode = 0;
  g_gameSocket->relayed = 0;
  // An address set by hand goes before the server list, and no index is needed for it.
  if (g_editServerAddress != 0) {
    g_resolvedServerAddress = g_editServerAddress;
    g_resolvedServerPort = g_editServerPort;
    return true;
  }
  int32_t index = g_chosenLoginServer;
  if (index < 0 || index >= g_loginServers.count) {
    g_suppressConnectionLost = true;
    return false;
  }
  const LoginServerEntry& entry = g_loginServers.entries[index];
  // An entry without a host name carries its address ready for use. The others have to be looked
  // up by name.
  if (entry.host.empty()) {
    g_resolvedServerAddress = entry.address;
    g_resolvedServerPort = entry.port;
    return true;
  }
  uint8_t octets[4] = {0, 0, 0, 0};
  uint16_t port = 0;
  ResolveServerAddress(entry.host, octets, port);
  // The first octet ends up highest: 1, 2, 3, 4 gives 0x01020304. Four zeros mean that no address
  // was found, and the address resolved before is then left in place.
  uint32_t address = static_cast<uint32_t>(octets[0]) << 24 | octets[1] << 16 | octets[2] << 8 | octets[3];
  if (address == 0) return false;
  g_resolvedServerAddress = address;
  g_resolvedServerPort = port;
  return true;
}

int ConnectLoginServer() {
  g_reportConnectionLoss = true;
  // A connection that is already open is used again, and no new server is drawn.
  if (HasOpenConnection()) return 1;
  KzSrand(g_getTickCount());
  int count = g_loginServers.count;
  // With no server listed there is nothing to pick from (and nothing to divide by).
  if (count <= 0 && g_editServerAddress == 0) {
    g_chosenLoginServer = -1;
    ReportMessage("No login server is configured\n");
    return 0;
  }
  g_chosenLoginServer = count > 0 ? KzRand() % count : -1;
  // A configured login seed is the login connection's seed; the relay's key takes over after it.
  if (g_configuredLoginSeed != 0) g_connectionSeed = static_cast<uint32_t>(g_configuredLoginSeed);
  // A socket with a record belongs to that record and stays. One without, such as the socket of a
  // failed earlier call, would be lost when g_gameSocket is overwritten.
  if (g_gameSocket != nullptr && FindRecordBySocket(g_gameSocket) == nullptr) ScheduleSocketDelete(g_gameSocket);
  auto* socket = new CGameSock;
  // Set before the loop, because ResolveLoginServer works on g_gameSocket and would otherwise
  // reset the flags of another socket.
  g_gameSocket = socket;
  bool connected = false;
  // Starts at the server drawn above and goes round the list: with three servers and a start at 2
  // the order is 2, 0, 1. An empty list with an address set by hand gets a single attempt, so the
  // % count below is never reached with a count of 0.
  for (int attempt = 0; attempt < std::max(count, 1) && !connected; ++attempt) {
    if (attempt > 0) g_chosenLoginServer = (g_chosenLoginServer + 1) % count;
    connected = ResolveLoginServer() && socket->connect(g_resolvedServerAddress, g_resolvedServerPort);
  }
  if (!connected) return 0;
  socket->shardConnection = socket->inGame = socket->gameMode = 0;
  ConnectionRecord* record = AddConnectionRecord(socket);
  record->selectOnConfirmation = 0;
  // The login_messages handlers answer and close through this pointer, so it must name the new
  // record before the first reply is handled.
  g_servicedConnection = record;
  return 1;
}

void BeginAccountLogin(const char* account, const char* password, uint8_t key) {
  OpenWaitingBox(u"Verifying Account... ", g_acctLoginGump, true);
  EnsureGameConnection();
  QueueAccountLogin(g_gameSocket, account, password, key);
}

void RelayToGameServer(uint32_t address, uint16_t port) {
  ConnectionRecord* record = g_servicedConnection;
  if (address == 0) {
    OpenWaitingBox(GetCliloc(kRelayToNowhereText), g_acctLoginGump, false);
    if (record != nullptr && record->socket != nullptr) record->socket->close();
    return;
  }
  // A further shard moves over on its own record. The window title, g_onGameServer and the main
  // connection's road below are not touched by it.
  if (record != nullptr && record->socket != nullptr && record->socket->shardConnection) {
    RelayShardConnection(record, address, port);
    return;
  }
  SetMainWindowTitle("Connecting...");
  EnsureGameConnection();
  // A relay to this machine's own address keeps the connection that is open, and the game login
  // goes out on it. Any other address needs a new connection first.
  if (address != GetLocalIPv4()) {
    if (!ReconnectRelayed(address, port)) {
      DestroyWaitingBox();
      ShowMessageBox(kAttachFailedText, g_acctLoginGump, true, true, true, false);
      CloseCurrentConnection();
      g_reportConnectionLoss = false;
      g_onGameServer = false;
      return;
    }
    if (record != nullptr) record->socket = g_gameSocket;
    SetGameMode(1);
  }
  SetRelayedFlag(1);
  uint8_t message[65];
  BuildGameLoginMessage(message);
  SendGameMessage(message);
  // From here on HandleCharacterSlots treats its message as coming from a game server, and the
  // window title carries the shard's name. On a kept connection game mode starts after the login
  // was handed over, while on a new one it is on already.
  g_onGameServer = true;
  SetGameMode(1);
}

void BuildClientBlock(ClientBlock block, uint8_t usesServerFiles, uint8_t byte14) {
  std::fill(block, block + kClientBlockSize, uint8_t{0});
  uint32_t mask = GetMapFilesMask();
  // The mask goes low byte first and the counter below high byte first: a mask of 0x0103 gives
  // 0x03, 0x01, and a counter of 258 gives 0, 0, 1, 2.
  block[5] = static_cast<uint8_t>(mask);
  block[6] = static_cast<uint8_t>(mask >> 8);
  block[9] = usesServerFiles;
  // Building a block has a side effect: the counter goes up and is written to the configuration.
  // Build one block for one message, or numbers are skipped.
  ++g_optClientLogin;
  uint32_t counter = static_cast<uint32_t>(g_optClientLogin);
  for (int i = 0; i < 4; ++i) block[10 + i] = static_cast<uint8_t>(counter >> (24 - 8 * i));
  block[14] = byte14;
  WriteGlobalConfigValue(kCfgClientLogin, std::to_string(g_optClientLogin));
}

void BeginPlayCharacter(const char* name, uint32_t slot) {
  OpenWaitingBox(u"Entering Ostvane...", g_characterSelectGump, true);
  ClientBlock block;
  BuildClientBlock(block, static_cast<uint8_t>(ServerConfigFiles::characterUsesServerFiles()), 0);
  uint8_t message[73];
  BuildPlayCharacter(message, name, block, slot, GetLocalIPv4());
  SendGameMessage(message);
  g_optAllowWindowResize = 1;
}

void BeginCreateCharacter() {
  OpenWaitingBox(u"Creating character... ", nullptr, false);
  PushUnicodeTextStyle(0);
  // Set to agree with the 1 that goes into byte 9 of the block below. BeginPlayCharacter later
  // reads this setting back for the same byte.
  ServerConfigFiles::setCharacterUsesServerFiles(1);
  ClientBlock block;
  BuildClientBlock(block, 1, g_newCharacterData.professionChoice);
  uint8_t message[104];
  BuildCreateCharacter(message, g_newCharacterData, block, GetLocalIPv4());
  SendGameMessage(message);
}

void ConnectAdditionalShard(const std::string& shardName, int32_t selectFlag) {
  for (auto& r : g_connections) {
    if (!SameShardName(r->shardName, shardName)) continue;
    ShowSystemMessage(0, kSystemFont, "You are already connected to that shard!");
    // A selectFlag of -1 leaves the record's present setting alone.
    if (selectFlag != -1) r->selectOnConfirmation = selectFlag;
    // An open connection is taken directly. If the shard's own is not open, the player is asked,
    // so the target may be another shard than the one named.
    int handle = r->socket != nullptr && r->socket->isOpen() ? r->socket->handle() : ShowConnectionMenu(true);
    ConnectionRecord* target = FindRecordByHandle(handle);
    if (target != nullptr && target->socket != g_gameSocket) {
      ResetWorldForSwitch();
      SwitchServer(target);
    }
    return;
  }
  auto* socket = new CGameSock;
  socket->shardConnection = 1;
  // Goes to the login server that was resolved last. The shard itself is picked when the server
  // list arrives, by the name stored in the record.
  socket->connect(g_resolvedServerAddress, g_resolvedServerPort);
  ConnectionRecord* record = AddConnectionRecord(socket, shardName);
  record->playerSerial = 0xFFFFFFFF;
  record->selectOnConfirmation = selectFlag;
  QueueAccountLogin(socket, g_accountName, g_accountPassword, g_nextLoginKey);
}

void SetConnectionMenuChooser(ConnectionMenuChooser chooser) { g_connectionMenuChooser = std::move(chooser); }

int ShowConnectionMenu(bool saveCurrent) {
  if (saveCurrent) SaveConnectionState();
  std::vector<ConnectionMenuEntry> entries;
  for (auto& r : g_connections) {
    if (r->socket == nullptr) continue;
    bool connecting = r->socket->inGame == 0;
    std::string text = r->shardName.empty() ? std::string("(login)") : r->shardName;
    if (connecting) text += " (connecting)";
    // When switching, the current connection is greyed, as there is nothing to switch to. For
    // closing, saveCurrent is false and it can be chosen. Connections not yet in the game are
    // greyed in both menus.
    bool greyed = connecting || (saveCurrent && r->socket == g_gameSocket);
    entries.push_back({r->socket->handle(), text, greyed});
  }
  int chosen = g_connectionMenuChooser ? g_connectionMenuChooser(entries) : 0;
  // The answer must match an entry that is not greyed. A dismissed menu, a missing chooser or an
  // unknown number gives 0.
  for (const ConnectionMenuEntry& e : entries) {
    if (e.command == chosen) return e.greyed ? 0 : chosen;
  }
  return 0;
}

void SelectConnection(int handle) {
  if (handle == -1) handle = ShowConnectionMenu(true);
  ConnectionRecord* record = FindRecordByHandle(handle);
  // No choice, an unknown handle and the current connection all end here, before the player's
  // surroundings are cleared.
  if (record == nullptr || record->socket == g_gameSocket) return;
  ResetWorldForSwitch();
  SwitchServer(record);
}

void CloseConnectionFromMenu() {
  if (ConnectionRecord* record = FindRecordByHandle(ShowConnectionMenu(false))) record->closeRequest = 1;
}

void SaveConnectionState() {
  ConnectionRecord* record = FindRecordBySocket(g_gameSocket);
  if (record == nullptr) return;
  // Without a player the position and walk keys saved earlier stay in the record, while facet and
  // season are still brought up to date.
  if (g_player != nullptr) {
    record->x = g_player->x;
    record->y = g_player->y;
    record->z = g_player->z;
    record->direction = g_player->direction;
    record->updateRange = g_player->updateRange;
    std::copy(std::begin(g_player->walkKeys), std::end(g_player->walkKeys), record->walkKeys);
  }
  record->currentFacet = g_currentFacet;
  record->season = g_season;
}

void SwitchServer(ConnectionRecord* record) {
  if (record == nullptr) return;
  ShowSystemMessage(0, kSystemFont, "Switching server!");
  // Changed before the speech below is sent, which is meant for the new server.
  g_gameSocket = record->socket;
  g_playerSerial = record->playerSerial;
  SetPlayerObjectSerial(record->playerSerial);
  if (g_player != nullptr) {
    g_player->updateRange = record->updateRange;
    std::copy(std::begin(record->walkKeys), std::end(record->walkKeys), g_player->walkKeys);
  }
  g_season = record->season;
  g_currentFacet = record->currentFacet;
  char text[64];
  // The place is taken up by asking the server for it in speech: x 100, y 200, z 5 gives "=tp (100
  // 200 5)". Three full 32-bit numbers make at most 41 characters, so the text fits and n is its
  // true length.
  int n = std::snprintf(text, sizeof text, "=tp (%d %d %d)", record->x, record->y, record->z);
  SendAsciiSpeechDirect(text, static_cast<size_t>(n), 0);
  char title[128];
  std::snprintf(title, sizeof title, "%s (%s)", g_accountName, record->shardName.c_str());
  SetMainWindowTitle(title);
}

// The world model is not kept per connection: a switch starts the player's surroundings afresh.
void ResetWorldForSwitch() {
  // This wipes the position and direction that SaveConnectionState copies, so a save has to come
  // before it. SwitchServer comes after it.
  if (g_player == nullptr) return;
  if (!g_player->outOfWorld) g_player->leaveWorld();
  g_player->x = g_player->y = g_player->z = 0;
  g_player->direction = 0;
}

void ShowConnectionLostBox() {
  PutWaitingBox(u"Connection lost", nullptr, false, !g_inWorld);
  ++g_connectionLostBoxCount;
}

// A progress box gives way to the notice, since what it waits for will not come. A message box
// stays for the player to read, and the loss is then neither shown nor counted.
void ReportConnectionLost() {
  // A wait's box holds the wait cursor; a message box does not.
  if (!WaitingBoxOpen() || g_waitingBox->waitCursorPushed) ShowConnectionLostBox();
}
