/*
 * Takes the server messages between account login and world entry, fills the login tables from
 * them and opens the screen that comes next. Handlers that read fields take them into locals first
 * and change globals, connection or screens after the last required one was found inside the
 * message, so a short message leaves the state as it was. Two questions pick the road: whether the
 * serviced connection belongs to a further shard, which is answered without any screen, and
 * whether the main connection has been relayed to a game server. Refusals close the serviced
 * connection where the log-in cannot go on.
 */
#include "login/login_messages.h"

#include "login/server_choice_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "base/random.h"
#include "base/report.h"
#include "graphics/app_window.h"
#include "graphics/system_text.h"
#include "gump/message_box.h"
#include "l10n/cliloc.h"
#include "login/hardware_survey.h"
#include "login/igr_sessions.h"
#include "login/login_relay.h"
#include "login/login_road.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "messages/enter_world.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "net/shard_pinger.h"
#include "platform/dialog.h"
#include "platform/time_zone.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/features.h"
#include "settings/login_servers.h"
#include "settings/map_files_mask.h"
#include "settings/options.h"
#include "settings/server_addresses.h"
#include "text/messenger.h"
#include "windows/desktop.h"

CharacterSlot g_characterSlots[kCharacterSlotCount];
int32_t g_characterCount = 0;
int32_t g_selectedCharacterSlot = 0;
ServerTable g_serverTable;
StartLocationTable g_startLocations;

// Gives the columns one row more than the count, so even a list of no servers has a row 0 to read.
// assign() overwrites the old rows, so nothing of an earlier, longer list shows through where a
// handler skips a nameless server.
void ServerTable::reset(int32_t newCount) {
  count = newCount;
  size_t n = static_cast<size_t>(newCount) + 1;
  names.assign(n, {});
  ids.assign(n, 0);
  percentFull.assign(n, 0);
  timeZones.assign(n, 0);
  distances.assign(n, 0);
  unused.assign(n, 0);
  addresses.assign(n, 0);
}

void StartLocationTable::reset(int32_t newCount) {
  count = newCount;
  texts.assign(static_cast<size_t>(newCount) + 1, {});
  indices.assign(static_cast<size_t>(newCount) + 1, 0);
}

namespace {

constexpr size_t kSlotField = 30;
constexpr size_t kSlotChars = 29;
constexpr size_t kLocationField = 31;
constexpr size_t kLocationChars = 30;
// The same limit serves two field widths: 16 bytes in HandleCharacterSlots and 32 in
// HandleServerList. The rest of the wider field is read past and ignored.
constexpr size_t kServerNameChars = 15;
constexpr int kMinSlotsCarried = 5;
constexpr int kWarningHue = 33;
constexpr const char16_t* kServersDownText =
    u"The Virelune servers are currently down.  Please try again in a few moments.";
// A large UTF-16 box of the road over the screen it leaves waiting (may be null).
WaitingGump* RoadBox(const std::u16string& text, Gump* opener, bool logOut) {
  return ShowMessageBox(text, opener, true, logOut, true, false);
}

// ---- Reading: every field is taken whole from inside the message, or the message is dropped.

bool ReadText(const uint8_t* message, int32_t& cursor, size_t field, size_t maxChars, std::string& out) {
  // The whole field is taken whatever the length of its text, because the next field starts at a
  // fixed distance. strnlen stops at maxChars, so a field without a terminator does not run on
  // into its neighbour.
  const uint8_t* p = PacketReadSpan(message, cursor, static_cast<uint32_t>(field));
  if (p == nullptr) return false;
  out.assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), std::min(field, maxChars)));
  return true;
}

struct SlotEntry {
  std::string name, password;
};

// The max(count, 5) slots a character list carries.
bool ReadSlots(const uint8_t* message, int32_t& cursor, uint8_t count, std::vector<SlotEntry>& out) {
  // A count of 2 still brings five slots of 60 bytes, 300 in all, and a count of 7 brings 420.
  // Reading just the counted slots would leave the cursor inside the padding and spoil the fields
  // that follow.
  int carried = std::max<int>(count, kMinSlotsCarried);
  for (int i = 0; i < carried; ++i) {
    SlotEntry e;
    if (!ReadText(message, cursor, kSlotField, kSlotChars, e.name)) return false;
    if (!ReadText(message, cursor, kSlotField, kSlotChars, e.password)) return false;
    out.push_back(std::move(e));
  }
  return true;
}

struct LocationEntry {
  uint8_t index;
  std::string name, area;
};

bool ReadLocations(const uint8_t* message, int32_t& cursor, std::vector<LocationEntry>& out) {
  uint8_t count;
  if (!PacketReadU8(message, cursor, count)) return false;
  for (int i = 0; i < count; ++i) {
    LocationEntry e;
    if (!PacketReadU8(message, cursor, e.index)) return false;
    if (!ReadText(message, cursor, kLocationField, kLocationChars, e.name)) return false;
    if (!ReadText(message, cursor, kLocationField, kLocationChars, e.area)) return false;
    out.push_back(std::move(e));
  }
  return true;
}

void Dropped(const uint8_t* message) {
  ReportMessage("Server message 0x%02X dropped: a field lies past its end\n", message[0]);
}

// ---- Storing.

void ClearCharacterSlots() {
  for (CharacterSlot& s : g_characterSlots) s = CharacterSlot{};
}

void CopySlotText(char (&out)[kSlotTextSize], const std::string& text) {
  std::snprintf(out, sizeof out, "%s", text.c_str());
}

// Stores the filled slots that fit the six places; answers (name, slot) of each in order.
std::vector<std::pair<std::string, int>> StoreSlots(const std::vector<SlotEntry>& slots) {
  // Expects ClearCharacterSlots to have run, since skipped places are not touched here. An empty
  // name marks a free place and the others do not close up: names in places 0 and 2 give the pairs
  // (name, 0) and (name, 2), with place 1 left at slotId -1.
  std::vector<std::pair<std::string, int>> filled;
  for (int i = 0; i < kCharacterSlotCount && i < static_cast<int>(slots.size()); ++i) {
    if (slots[i].name.empty()) continue;
    g_characterSlots[i].slotId = i;
    CopySlotText(g_characterSlots[i].name, slots[i].name);
    CopySlotText(g_characterSlots[i].password, slots[i].password);
    filled.emplace_back(slots[i].name, i);
  }
  return filled;
}

// The count byte can say up to 255 while there are six places: 5 stays 5, and 7 becomes 6.
int32_t BoundedSlotCount(uint8_t count) { return std::min<int32_t>(count, kCharacterSlotCount); }

std::string LocationText(const LocationEntry& e) { return e.name + ": " + e.area; }

// Kept in memory, where ConnectAdditionalShard takes it for its account login, and in the
// configuration as well.
void StoreNextLoginKey(uint8_t key) {
  g_nextLoginKey = key;
  WriteConfigValue(kCfgNextLoginKey, std::to_string(key));
}

// The account's first and last name, and on a game server the chosen shard's name after them.
void SetLoginWindowTitle() {
  // The account names are fixed arrays, so strnlen bounds the read at the array's end even if no
  // terminator is there.
  std::string title(g_accountName, strnlen(g_accountName, sizeof g_accountName));
  title += ' ';
  title.append(g_accountLastName, strnlen(g_accountLastName, sizeof g_accountLastName));
  if (g_onGameServer) title += " (" + g_chosenShardName + ")";
  SetMainWindowTitle(title.c_str());
}

CGameSock* ServicedSocket() { return g_servicedConnection != nullptr ? g_servicedConnection->socket : nullptr; }

void CloseServicedConnection() {
  if (CGameSock* socket = ServicedSocket()) socket->close();
}

// Without a serviced connection or without its socket the answer is false, and the handlers then
// take the road of the main connection. A true answer therefore also promises that
// g_servicedConnection and its socket are not null, which PlayFirstCharacterOnShard and
// ChooseShardServer rely on.
bool OnShardConnection() {
  CGameSock* socket = ServicedSocket();
  return socket != nullptr && socket->shardConnection != 0;
}

// The main menu stays as the backdrop; only its log-in screen goes.
void MakeMainMenuInactive() {
  if (g_acctLoginGump) g_acctLoginGump->active = false;
}

// No game server is up: the main menu stays with a notice and the connection goes.
void ShowServersDown() {
  DestroyWaitingBox();
  if (g_mainMenuGump) {
    MakeMainMenuInactive();
    RoadBox(kServersDownText, g_acctLoginGump, false);
  }
  // Switched off before the close, because this end of the connection is wanted and has its own
  // notice.
  g_reportConnectionLoss = false;
  CloseServicedConnection();
}

// Shows the new character list, or goes to character creation when it has no row.
void PresentCharacterList(CharacterSelectGump* list) {
  // An empty list is destroyed here, so callers must not touch their pointer after this call. They
  // look at g_characterSelectGump instead.
  if (list->characterCount() == 0) {
    list->destroy();
    CloseCharacterSelect();
    StartNewCharacter();
    return;
  }
  ShowCharacterSelect(list);
}

// Start locations in runs of equal names, the runs put in random order, each run in its own order.
void StoreShuffledLocations(const std::vector<LocationEntry>& locations) {
  int32_t count = static_cast<int32_t>(locations.size());
  std::vector<std::vector<size_t>> groups;
  for (size_t j = 0; j < locations.size(); ++j) {
    // A skipped entry does not break a run, because the comparison below is with the last entry
    // that was kept.
    if (locations[j].name.empty() || locations[j].index > count) continue;  // no place for it
    // Neighbours alone are compared: the names A, A, B, A make three runs, {0, 1}, {2} and {3}. A
    // new group gets its first entry at once, so back().back() never meets an empty group.
    if (groups.empty() || locations[j].name != locations[groups.back().back()].name) groups.emplace_back();
    groups.back().push_back(j);
  }
  std::vector<size_t> remaining(groups.size());
  for (size_t g = 0; g < remaining.size(); ++g) remaining[g] = g;
  // Kept entries are packed from position 0, so the places of skipped ones end up as empty texts
  // at the end of the table.
  g_startLocations.reset(count);
  size_t position = 0;
  while (!remaining.empty()) {
    // Draws a run without putting it back: the last number fills the hole and the list shrinks by
    // one. From {0, 1, 2}, picking position 0 takes run 0 and leaves {2, 1}. The loop ends after
    // one pass for each run.
    size_t pick = static_cast<size_t>(KzRand()) % remaining.size();
    size_t group = remaining[pick];
    remaining[pick] = remaining.back();
    remaining.pop_back();
    for (size_t j : groups[group]) {
      g_startLocations.texts[position] = LocationText(locations[j]);
      g_startLocations.indices[position] = locations[j].index;
      ++position;
    }
  }
}

void StoreLocationsInOrder(const std::vector<LocationEntry>& locations) {
  // Unlike the shuffled table this one keeps the message's positions, so a nameless entry leaves
  // an empty text at its own place.
  g_startLocations.reset(static_cast<int32_t>(locations.size()));
  for (size_t j = 0; j < locations.size(); ++j) {
    if (locations[j].name.empty()) continue;
    g_startLocations.texts[j] = LocationText(locations[j]);
    g_startLocations.indices[j] = locations[j].index;
  }
}

// ---- 0xA9 on a further shard's connection: the first character is played at once.

void PlayFirstCharacterOnShard(const std::vector<std::pair<std::string, int>>& filled) {
  // Called when OnShardConnection() is true, so the record and its socket can be used without a
  // check.
  ConnectionRecord* record = g_servicedConnection;
  char text[160];
  if (filled.empty()) {
    std::snprintf(text, sizeof text, "You have no characters on %s!", record->shardName.c_str());
    ShowSystemMessage(0, kSystemFont, text);
    // The record is only marked for closing and stays in place when this returns.
    record->closeRequest = 1;
    return;
  }
  // The first filled slot need not be slot 0. If place 0 is free and place 1 holds a name, slot 1
  // is played, and its number also picks the speech and emote hues.
  auto [name, slot] = filled.front();
  g_selectedCharacterSlot = slot;
  std::snprintf(g_characterName, sizeof g_characterName, "%s", name.c_str());
  record->characterName = name;
  g_speechHue = g_slotSpeechHues[slot];
  g_emoteHue = g_slotEmoteHues[slot];
  // Filled by hand and not through BuildClientBlock, so the log-in counter is not advanced and,
  // apart from the map mask in bytes 5 and 6, the block stays zero.
  ClientBlock block = {};
  uint32_t mask = GetMapFilesMask();
  block[5] = static_cast<uint8_t>(mask);
  block[6] = static_cast<uint8_t>(mask >> 8);
  uint8_t message[73];
  BuildPlayCharacter(message, name.c_str(), block, static_cast<uint32_t>(slot), GetLocalIPv4());
  record->socket->queueMessage(message);
  // The new shard becomes the current connection just when there is no open one. Otherwise play
  // goes on where it was and this connection waits in its record.
  if (g_gameSocket == nullptr || !IsConnectionOpen()) g_gameSocket = record->socket;
  std::snprintf(text, sizeof text, "Connected to %s with %s", record->shardName.c_str(), name.c_str());
  ShowSystemMessage(0, kSystemFont, text);
}

// HandleServerList fills all five fields. HandleCharacterSlots has only an id and a name to give
// and leaves the others at zero.
struct ListedServer {
  uint16_t id;
  std::string name;
  uint8_t percentFull;
  int8_t timeZone;
  uint32_t address;
};

// On a further shard's connection the server of the shard's name is chosen without asking.
void ChooseShardServer(const std::vector<ListedServer>& servers) {
  ConnectionRecord* record = g_servicedConnection;
  for (const ListedServer& s : servers) {
    // The lengths must agree before the comparison below, because std::equal reads as many
    // characters from the shard name as the server's name has.
    if (s.name.empty() || s.name.size() != record->shardName.size()) continue;
    // tolower is undefined for a negative char, hence the casts to unsigned char. With them "ABC"
    // and "abc" count as the same shard.
    if (!std::equal(s.name.begin(), s.name.end(), record->shardName.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b)); })) {
      continue;
    }
    uint8_t message[3];
    BuildSelectServer(message, s.id);
    record->socket->queueMessage(message);
    return;
  }
  char text[160];
  std::snprintf(text, sizeof text, "%s is not in the server list!", record->shardName.c_str());
  ShowSystemMessage(kWarningHue, kSystemFont, text);
  // Comes last, as the notice above still reads the record's shard name.
  RemoveConnectionRecord(record);
}

void ShowDeniedText(uint32_t cliloc, bool logOut) { RoadBox(GetCliloc(cliloc), g_acctLoginGump, logOut); }

// Reason 254: back to a fresh main menu without a word.
void ReturnToMainMenu() {
  // Clears the shard and character names and replaces the messenger's socket, mailbox, address
  // book and user id before the new menu opens, so nothing of the last account is carried over to
  // the next log-in.
  CloseLoginScreens();
  SetMainWindowTitle(nullptr);
  g_chosenShardName.clear();
  g_characterName[0] = '\0';
  DestroyMessengerSocket();
  CreateMessengerSocket();
  FreeMailbox();
  FreeAddressBook();
  g_messengerUserId = -1;
  OpenNewMainMenu();
}

}  // namespace

// Takes the shorter way round a 24-hour clock: a is the direct difference and w the way across the
// day's end. For t = 10 and b = -9 they are 19 and 5, so the answer is 5. For t = 5 and b = 8 they
// are 3 and 27, so it is 3.
uint8_t TimeZoneDistance(int t, int b) {
  int a = std::abs(t - b);
  int w = t > 0 ? b + 24 - t : t + 24 - b;
  return static_cast<uint8_t>(a) < w ? static_cast<uint8_t>(a) : static_cast<uint8_t>(w);
}

// The bias counts west of UTC (UTC = local time + bias): the opposite sign of the offset east.
int GetTimeZoneBiasHours() { return -platform::LocalUtcOffsetHours(); }

void ClearLoginTables() {
  ClearCharacterSlots();
  g_characterCount = 0;
  g_selectedCharacterSlot = 0;
  // Fresh tables have empty columns, without the spare row that reset() adds. Row 0 may be read
  // again after the next reset().
  g_serverTable = ServerTable{};
  g_startLocations = StartLocationTable{};
}

void HandleErrorNotice(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t code;
  if (!PacketReadU8(message, cursor, code)) return Dropped(message);
  // Code 7 leaves the open screens standing and just puts its notice over them. The other codes
  // end the wait that was going on.
  if (code != 7) {
    DestroyWaitingBox();
    CloseCreationScreens();
    // The list creation left waiting behind it comes back with the refusal.
    if (g_characterSelectGump) g_characterSelectGump->active = true;
    CloseServerList();
  }
  // Asked after the clean-up above, so the switch sees the screens as they are now. In the cases
  // below, list being true is what allows g_characterSelectGump to be used without a null check.
  bool list = g_characterSelectGump != nullptr;
  Gump* overList = list ? g_characterSelectGump : nullptr;
  // Before the character list the log-in screen waits beneath, hidden since the log-in: the box's OK
  // brings it back rather than leave the backdrop alone.
  Gump* overScreen = list ? static_cast<Gump*>(g_characterSelectGump) : g_acctLoginGump;
  switch (code) {
    case 0:
      if (list) {
        RoadBox(GetCliloc(3000007), g_characterSelectGump, false);
      } else {
        RoadBox(GetCliloc(3000008), nullptr, true);
      }
      break;
    case 1:
      // With no character list to go back to, this refusal ends the client, and the return keeps
      // the row handling below from running without a list.
      if (!list) {
        platform::ShowMessageBoxWide(GetCliloc(3000009), u"Access Denied!", platform::BoxIcon::None);
        StopIgrSessions();
        EndClient(0);
        return;
      }
      RoadBox(GetCliloc(3000009), g_characterSelectGump, false);
      // The selection is checked against the rows before the erase, because erasing outside them
      // is undefined.
      if (g_selectedCharacterSlot >= 0 && g_selectedCharacterSlot < g_characterSelectGump->characterCount()) {
        auto& rows = g_characterSelectGump->rows;
        rows.erase(rows.begin() + g_selectedCharacterSlot);
      }
      // Moves the selection one row up without going below the first: 3 becomes 2, and 0 stays 0.
      g_selectedCharacterSlot = std::max(0, g_selectedCharacterSlot - 1);
      break;
    case 2: RoadBox(GetCliloc(3000006), overScreen, false); break;
    case 5:
      RoadBox(GetCliloc(3000012), g_acctLoginGump, false);
      g_reportConnectionLoss = false;
      g_onGameServer = false;
      CloseServicedConnection();
      break;
    case 6: RoadBox(GetCliloc(3000013), overScreen, false); break;
    case 7: RoadBox(GetCliloc(3000005), overList, false); break;
    case 9:
    case 10:
      // Of the two codes 9 alone stores the desktop, and it does so before the connection is
      // closed.
      if (code == 9) SaveDesktop();
      g_loginConfirmed = false;
      g_reportConnectionLoss = false;
      g_onGameServer = false;
      CloseServicedConnection();
      RoadBox(GetCliloc(code == 9 ? 1062848 : 3000611), overList, true);
      break;
    default: RoadBox(GetCliloc(3000014), overScreen, false); break;
  }
}

void HandleLoginComplete(const uint8_t*) { EnterWorld(); }

void HandleCharacterSlots(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t count, key, serverCount;
  std::vector<SlotEntry> slots;
  if (!PacketReadU8(message, cursor, count) || !PacketReadU8(message, cursor, key) ||
      !ReadSlots(message, cursor, count, slots) || !PacketReadU8(message, cursor, serverCount)) {
    return Dropped(message);
  }
  std::vector<ListedServer> servers;
  for (int k = 0; k < serverCount; ++k) {
    ListedServer s{};
    // Ids are one byte here and two in HandleServerList. ListedServer holds the wider form for
    // both.
    uint8_t id;
    if (!PacketReadU8(message, cursor, id) || !ReadText(message, cursor, 16, kServerNameChars, s.name)) {
      return Dropped(message);
    }
    s.id = id;
    servers.push_back(std::move(s));
  }
  // Three outcomes follow from these flags. On a game server, or with a server address set by
  // hand, the characters are shown. Otherwise the servers are offered for choice, or reported down
  // when there are none.
  bool relayed = g_onGameServer;
  bool characterList = relayed || g_editServerAddress != 0;
  bool serversDown = !characterList && serverCount == 0;
  std::vector<LocationEntry> locations;
  // With the servers down the start locations are not looked at, so a message that ends after its
  // server count is still accepted.
  if (!serversDown && !ReadLocations(message, cursor, locations)) return Dropped(message);

  ClearCharacterSlots();
  g_characterCount = 0;
  SetLoginWindowTitle();
  CharacterSelectGump* list = nullptr;
  if (characterList) {
    list = new CharacterSelectGump();
    g_characterCount = BoundedSlotCount(count);
  }
  // After a relay the key in this message is ignored and the one stored before stays.
  if (!relayed) StoreNextLoginKey(key);
  if (characterList) {
    for (auto& [name, slot] : StoreSlots(slots)) list->addCharacter(name, slot);
  }
  if (serversDown) {
    if (list) list->destroy();
    return ShowServersDown();
  }
  if (!relayed) {
    g_serverTable.reset(serverCount);
    for (size_t i = 0; i < servers.size(); ++i) {
      // A nameless server leaves an empty row at its position, so later servers keep the row
      // numbers of the message.
      if (servers[i].name.empty()) continue;
      g_serverTable.ids[i] = servers[i].id;
      g_serverTable.names[i] = servers[i].name;
    }
    StoreShuffledLocations(locations);
  }
  DestroyWaitingBox();
  CloseCharacterSelect();
  MakeMainMenuInactive();
  // The chooser is modal: it goes once the character list takes over.
  CloseServerChoice();
  if (!characterList) {
    auto* chooser = new ServerChoiceGump(g_mainMenuGump, 100, 100, false);
    // The order is a list of table rows, so ids and names are looked up through i and the table
    // itself is not rearranged.
    for (int i : ServerDisplayOrder(ServerSortKey::TimeZoneDistance)) {
      chooser->addEntry(g_serverTable.ids[size_t(i)], g_serverTable.names[size_t(i)], 0);
    }
    AddGump(chooser, nullptr);
    g_serverChoiceGump = chooser;
    g_modalGump = chooser;
  } else {
    PresentCharacterList(list);
  }
  // Asks the global and not the local list, which PresentCharacterList may have destroyed when it
  // had no characters.
  if (g_optAutoLogIn && g_characterSelectGump) g_characterSelectGump->enter();
}

void HandleLoginDenied(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t reason;
  if (!PacketReadU8(message, cursor, reason)) return Dropped(message);
  DestroyWaitingBox();
  switch (reason) {
    case 0: ShowDeniedText(3000033, true); break;
    case 1: ShowDeniedText(3000034, false); break;
    case 2: ShowDeniedText(3000035, false); break;
    case 3: ShowDeniedText(3000036, false); break;
    case 5: case 6: case 7:
      // The three reasons map to neighbouring texts: 5 gives 1043324, 6 gives 1043325 and 7 gives
      // 1043326.
      ShowDeniedText(1043324 + (reason - 5), false);
      ReportPlain("KZIGR: IGR acct login fail reason %d.  IsIGREnabled(%d)\n", reason, IsIgrMode() ? 1 : 0);
      break;
    case 9: ShowDeniedText(1062849, false); break;
    // The lines after the switch still run: the fresh menu gets the focus and the serviced
    // connection is closed as for the other reasons.
    case 254: ReturnToMainMenu(); break;
    default: ShowDeniedText(3000037, true); break;
  }
  g_reportConnectionLoss = false;
  if (g_mainMenuGump) g_mainMenuGump->focused = true;
  g_onGameServer = false;
  CloseServicedConnection();
}

void HandleDeleteCharacterError(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t reason;
  if (!PacketReadU8(message, cursor, reason)) return Dropped(message);
  // The character list may have gone before the answer came. There is then nothing to show the
  // refusal over, and it is passed by.
  if (!g_characterSelectGump) return;
  static const char16_t* const kReasons[] = {
      u"That character password is invalid.",
      u"That character does not exist.",
      u"That character is being played right now.",
      u"That character is not old enough to delete. The character must be 7 days old before it can be deleted.",
      u"That character is currently queued for backup and cannot be deleted.",
  };
  // Reasons 0 to 4 have texts of their own. From 5 up the general text is used, which also keeps
  // the index inside the array.
  const char16_t* text = reason < std::size(kReasons) ? kReasons[reason] : u"Couldn't carry out your request.";
  DestroyWaitingBox();
  // The list waits inactive under the refusal; dismissing it gives the list back.
  RoadBox(text, g_characterSelectGump, false);
}

void HandleCharacterListUpdate(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t count;
  std::vector<SlotEntry> slots;
  if (!PacketReadU8(message, cursor, count) || !ReadSlots(message, cursor, count, slots)) return Dropped(message);
  if (!g_characterSelectGump) return;
  // The six places are emptied before any is filled, since the new list may leave free a place
  // that the old one used.
  for (int i = 0; i < kCharacterSlotCount; ++i) g_characterSelectGump->removeCharacter(i);
  ClearCharacterSlots();
  g_characterCount = BoundedSlotCount(count);
  for (auto& [name, slot] : StoreSlots(slots)) g_characterSelectGump->addCharacter(name, slot);
  DestroyWaitingBox();
  // The list comes back even when it is now empty. The step to character creation belongs to
  // PresentCharacterList, which is not used here.
  g_characterSelectGump->active = true;
}

void HandleServerRelay(const uint8_t* message) {
  int32_t cursor = 0;
  uint32_t address, key;
  uint16_t port;
  if (!PacketReadU32(message, cursor, address) || !PacketReadU16(message, cursor, port) ||
      !PacketReadU32(message, cursor, key)) {
    return Dropped(message);
  }
  // The key becomes the seed that BuildGameLoginMessage puts into the game login, so it has to be
  // in place before the relay runs.
  g_connectionSeed = key;
  ScheduleRelay(address, port);
}

void HandleServerList(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t key;
  uint16_t count;
  if (!PacketReadU8(message, cursor, key) || !PacketReadU16(message, cursor, count)) return Dropped(message);
  // Only the count's low byte counts: 0x0101 lists one server.
  count &= 0xFF;
  // Refused before an entry is read, and with the list of an earlier message left as it was.
  if (count > kMaxListedServers) {
    ReportMessage("Server list of %u servers refused: at most %d are supported\n", count, kMaxListedServers);
    return;
  }
  std::vector<ListedServer> servers;
  // One entry takes 40 bytes: id 2, name 32, fullness 1, zone 1 and address 4. A list cut short
  // anywhere is dropped as a whole.
  for (int i = 0; i < count; ++i) {
    ListedServer s{};
    uint8_t zone;
    if (!PacketReadU16(message, cursor, s.id) || !ReadText(message, cursor, 32, kServerNameChars, s.name) ||
        !PacketReadU8(message, cursor, s.percentFull) || !PacketReadU8(message, cursor, zone) ||
        !PacketReadU32(message, cursor, s.address)) {
      return Dropped(message);
    }
    // The zone byte is signed: 0xFB on the wire is -5 hours.
    s.timeZone = static_cast<int8_t>(zone);
    servers.push_back(std::move(s));
  }
  SendHardwareInfoIfDue();
  SetLoginWindowTitle();
  StoreNextLoginKey(key);
  // The new key has been stored by now, so it is kept even when no server is listed.
  if (count == 0) return ShowServersDown();
  // A list still open from before goes first: its going stops the pinger the new list uses.
  if (!OnShardConnection()) CloseServerList();
  g_serverTable.reset(count);
  StartShardPinger();
  for (int i = 0; i < count; ++i) {
    const ListedServer& s = servers[i];
    if (s.name.empty()) continue;
    g_serverTable.ids[i] = s.id;
    g_serverTable.percentFull[i] = s.percentFull;
    g_serverTable.timeZones[i] = s.timeZone;
    g_serverTable.addresses[i] = s.address;
    g_serverTable.names[i] = s.name;
    // The row number goes along with the address, which ties the ping target to its place in
    // g_serverTable.
    if (ShardPinger* pinger = GetShardPinger()) pinger->addTarget(s.address, i);
  }
  // A further shard's connection is answered straight from the message. The return leaves the
  // waiting box, the character list and the server list screen alone.
  if (OnShardConnection()) return ChooseShardServer(servers);
  DestroyWaitingBox();
  CloseCharacterSelect();
  MakeMainMenuInactive();
  int bias = GetTimeZoneBiasHours();
  // Worked out before the list opens, so that the distances are there when it is shown. Nameless
  // rows get one too, from their zone of 0.
  for (int i = 0; i < count; ++i) g_serverTable.distances[i] = TimeZoneDistance(g_serverTable.timeZones[i], bias);
  OpenServerList();
}

void HandleCharacterList(const uint8_t* message) {
  int32_t cursor = 0;
  uint8_t count;
  std::vector<SlotEntry> slots;
  if (!PacketReadU8(message, cursor, count) || !ReadSlots(message, cursor, count, slots)) return Dropped(message);
  std::vector<LocationEntry> locations;
  uint32_t flags = 0;
  // Settled before the rest is read, because it decides which fields the message must have.
  bool shard = OnShardConnection();
  // A further shard's list is played at once; its start locations are never looked at.
  if (!shard && (!ReadLocations(message, cursor, locations) || !PacketReadU32(message, cursor, flags))) {
    return Dropped(message);
  }
  ClearCharacterSlots();
  SetLoginWindowTitle();
  g_characterCount = BoundedSlotCount(count);
  // The pairs serve both roads: the shard plays the first of them, and the main connection makes a
  // row of each.
  std::vector<std::pair<std::string, int>> filled = StoreSlots(slots);
  if (shard) return PlayFirstCharacterOnShard(filled);
  StoreLocationsInOrder(locations);
  SetCharacterListFlags(flags);
  auto* list = new CharacterSelectGump();
  for (auto& [name, slot] : filled) list->addCharacter(name, slot);
  DestroyWaitingBox();
  MakeMainMenuInactive();
  PresentCharacterList(list);
}

void HandleIgrSession(const uint8_t* message) {
  int32_t cursor = 0;
  IgrSessionDescription s;
  const uint8_t* room = nullptr;
  const uint8_t* context = nullptr;
  // The || chain stops at the first field that does not fit, so the fields are read in wire order
  // and both spans are set once the check is passed.
  if (!PacketReadU32(message, cursor, s.pingValue) || !PacketReadU32(message, cursor, s.heartbeatSeconds) ||
      (room = PacketReadSpan(message, cursor, 16)) == nullptr ||
      (context = PacketReadSpan(message, cursor, 36)) == nullptr || !PacketReadU32(message, cursor, s.serviceId)) {
    return Dropped(message);
  }
  s.account = g_accountName[0] ? g_accountName : "default";
  s.roomId.assign(reinterpret_cast<const char*>(room), strnlen(reinterpret_cast<const char*>(room), 16));
  s.contextId.assign(reinterpret_cast<const char*>(context), strnlen(reinterpret_cast<const char*>(context), 36));
  // These two texts are optional: one that cannot be read stays empty and the session begins all
  // the same. A longer text is cut at 256 characters.
  for (std::string* text : {&s.firstText, &s.secondText}) {
    const char* t = nullptr;
    if (PacketReadBoundedString(message, cursor, t)) text->assign(t, strnlen(t, 256));
  }
  BeginIgrSession(s);
}
