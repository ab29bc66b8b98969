/*
 * Runs the server list and the character list and leads the player between them and onward.
 * Choosing a server sends its id and swaps the list for the waiting box; a character row leads to
 * play, to a password box or to creation. Each screen is reached through a global pointer that its
 * own onDestroy clears, so code that may have closed a screen tests the pointer again before using
 * it. Going back from the server list and Escape on the character list both close the connection
 * and open a new main menu. Ping results reach the server list only as a flag, which the next draw
 * turns into rebuilt rows.
 */
#include "login/login_screens.h"

#include "login/server_choice_gump.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "base/tick.h"
#include "graphics/app_window.h"
#include "graphics/back_buffer.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/thumb_gump.h"
#include "graphics/unicode_text.h"
#include "l10n/cliloc.h"
#include "login/character_boxes.h"
#include "login/igr_sessions.h"
#include "login/login_messages.h"
#include "login/login_relay.h"
#include "login/login_road.h"
#include "login/screens.h"
#include "login/screens.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/shard_pinger.h"
#include "net/sockets.h"
#include "platform/clock.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/features.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "settings/server_config_files.h"

ServerListGump* g_serverListGump = nullptr;
CharacterSelectGump* g_characterSelectGump = nullptr;
// Belongs to the character list and is set only while the settings are kept on the server, so
// readers must allow for null.
ToggleControl* g_useServerSettingsToggle = nullptr;
ScrollChoiceGump* g_serverChoiceGump = nullptr;

namespace {

// Raised by the pinger's thread; outside the screen so that a screen going away is never written.
std::atomic<bool> g_serverRowsStale{false};

// The right and bottom edges are outside: on a 640 wide gump, x 639 is inside and 640 is not.
bool Inside(const Gump* gump, int x, int y) { return x >= 0 && y >= 0 && x < gump->width && y < gump->height; }

// Gives the table row, not the id. A row without a name is passed over as if it were not there, so
// -1 means unknown or nameless.
int FindServerRow(uint16_t id) {
  for (int i = 0; i < g_serverTable.count; ++i) {
    if (g_serverTable.ids[i] == id && !g_serverTable.names[i].empty()) return i;
  }
  return -1;
}

// At least one character stays: "Ab  " becomes "Ab", but three blanks become one. The size test
// also keeps back() from being called on an empty string.
std::string TrimTrailingBlanks(std::string name) {
  while (name.size() > 1 && name.back() == ' ') name.pop_back();
  return name;
}

void ServerListForward(Gump*) {
  if (!KZ_IS_VALID(g_serverListGump)) return;
  g_serverListGump->active = false;
  // A successful choice destroys the list, and a refused one leaves it open but inactive. Hence
  // the pointer is read again, and only a list that is still there is switched back on.
  if (!SelectServer(static_cast<uint16_t>(g_serverListGump->selectedId)) && KZ_IS_VALID(g_serverListGump)) {
    g_serverListGump->active = true;
  }
}

void ServerListBack(Gump*) {
  RequestStopIgrSessions();
  if (!KZ_IS_VALID(g_serverListGump)) return;
  CloseServerList();
  CloseCurrentConnection();
  g_reportConnectionLoss = false;
  SetMainWindowTitle(nullptr);
  OpenNewMainMenu();
}

void PlaySelectedCharacter(Gump*) {
  if (KZ_IS_VALID(g_characterSelectGump)) g_characterSelectGump->enter();
}

void StartNewCharacterAction(Gump*) { StartNewCharacter(); }

// Pushes out what is queued on the current connection for at most limitMs; a peer that takes
// nothing cannot hold the client longer (the connection is closed after it).
void FlushCurrentConnection(uint32_t limitMs) {
  CGameSock* socket = g_gameSocket;
  if (!socket) return;
  const uint32_t start = g_getTickCount();
  while (socket->flush()) {
    // Tested after a flush attempt, so even a limit of 0 gives the socket one try. A true result
    // from flush() is taken to mean that something is still queued.
    if (GetElapsedTicks(g_getTickCount(), start) >= limitMs) return;
    platform::SleepMs(1);
  }
}

}  // namespace

ServerListGump::ServerListGump() : Gump(0, 0, 0, nullptr, 1, 640, 480) {
  m_typeName = "normal gump";
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{640}, uint16_t{480});
  if (ShardPinger* pinger = GetShardPinger()) pinger->setCallback(OnShardPingUpdate);
  // Clearing the flag after the callback is installed loses nothing, since the rows are first made
  // further down by buildSortOrder().
  g_serverRowsStale = false;
  g_keyboardFocusGump = this;
  // Pre-selection: the server chosen last time when it is listed with a name, else the first row.
  const int last = FindServerRow(static_cast<uint16_t>(g_optLastServerID));
  const int row = last >= 0 ? last : 0;
  // With an empty table row is 0 and the count is 0, so nothing is read and the preselection keeps
  // its initial values.
  if (row < g_serverTable.count) {
    preselectedId = g_serverTable.ids[size_t(row)];
    preselectedName = g_serverTable.names[size_t(row)];
  }
  // When the last server is not listed, the remembered id is left alone; falling back to the first
  // row does not replace it until a server is really chosen.
  if (last >= 0) g_optLastServerID = static_cast<int32_t>(preselectedId);
  selectedId = preselectedId;

  list = new ServerChoiceGump(this, 150, 90, true);
  list->sortAction = [this](int key) {
    if (key == 0) buildSortOrder();
    if (key == 1) sortByFullness();
    if (key == 2) sortByLatency();
  };
  // Has to follow the creation of the list: refreshRows() returns before showing anything when
  // there is no list to fill.
  buildSortOrder();
  AddGump(list, this);
  AddScreenButton(this, 150, 390, 1417, 1417, 1417, nullptr, -1);
  AddScreenButton(this, 160, 400, 5608, 5610, 5609, ServerListForward, 100015);
  AddScreenLabel(this, 240, 418, 160, 30, 9, 1153, preselectedName);
  AddScreenButton(this, 610, 435, 5540, 5542, 5541, ServerListForward, 100019);
  AddScreenButton(this, 586, 435, 5537, 5539, 5538, ServerListBack, 100018);
  AddServerListHeaders(this);
}

// Stores table row indices in display order and notes the id of the first one as the mark for this
// key, -1 when there are no rows. Each key has its own mark: if sorting by latency gives rows 2,
// 0, 1, the id of row 2 goes into markedIds[2], and the marks of the other two keys stay as they
// were.
void ServerListGump::sortBy(ServerSortKey key, int marked) {
  order = ServerDisplayOrder(key);
  markedIds[marked] = order.empty() ? -1 : int64_t{MakeServerListEntry(order.front()).id};
  refreshRows();
}

void ServerListGump::buildSortOrder() { sortBy(ServerSortKey::TimeZoneDistance, 0); }
void ServerListGump::sortByFullness() { sortBy(ServerSortKey::Fullness, 1); }
void ServerListGump::sortByLatency() { sortBy(ServerSortKey::Latency, 2); }

// Reads the entries again but keeps the order of the last sort, so a ping update changes the
// figures without moving rows under the player's pointer.
void ServerListGump::refreshRows() {
  entries.clear();
  for (int r : order) entries.push_back(MakeServerListEntry(r));
  if (!KZ_IS_VALID(list)) return;
  list->clearEntries();
  for (const ServerListEntry& entry : entries) {
    list->addEntry(static_cast<int>(entry.id), entry.name, 0, entry.latency, entry.loss);
  }
  for (size_t k = 0; k < 3; ++k) list->markedIds[k] = static_cast<int>(markedIds[k]);
  list->redraw();
}

void OnShardPingUpdate() { g_serverRowsStale = true; }

void ServerListGump::draw(const Rect& clip) {
  // The exchange reads and clears in one step. An update that arrives while the rows are being
  // rebuilt raises the flag again and is picked up by the next draw.
  if (g_serverRowsStale.exchange(false)) refreshRows();
  DrawTransparentWithChildren(this, clip);
}
bool ServerListGump::hitTest(int x, int y) { return active && x >= 0 && y >= 0 && x < 840 && y < 630; }
void ServerListGump::onMouseUp(int, int) { ReleaseCapturedGump(this); }
void ServerListGump::onKey(int code) {
  if (code == 13) onEnter();
}
void ServerListGump::onEnter() { SelectServer(static_cast<uint16_t>(preselectedId)); }

void ServerListGump::onDestroy() {
  StopShardPinger();
  // Whoever closes the screen without a server chosen sees to the connection and the main menu
  // itself; only a chosen server is left to the list's closing ("Connecting... ").
  if (KZ_IS_VALID(list) && list->cancelled) list->serverMode = false;
  // The comparisons leave the globals alone when they already name another gump.
  if (g_serverListGump == this) g_serverListGump = nullptr;
  if (g_keyboardFocusGump == this) g_keyboardFocusGump = nullptr;
}

// g_serverListGump is set only after construction, so whatever the constructor calls must work
// from the screen itself and not from the global.
void OpenServerList() {
  CloseServerList();
  auto* list = new ServerListGump();
  AddGump(list, nullptr);
  g_serverListGump = list;
  AddLoginScreenButtons(list);
  list->hasLoginButtons = true;
}

void CloseServerList() {
  DestroyGump(g_serverListGump);
  g_serverListGump = nullptr;
}

// True means that the id was known and the request was handed on, not that the server has
// answered. The choice is written to the config file at once, so the next list preselects it even
// if the relay fails.
bool SelectServer(uint16_t serverId) {
  const int row = FindServerRow(serverId);
  // An id the table does not hold names no server: nothing goes out and the list stays.
  if (row < 0) return false;
  const std::string& name = g_serverTable.names[size_t(row)];
  char id[16];
  std::snprintf(id, sizeof id, "%u", serverId);
  WriteConfigValue(kCfgLastServerID, id);
  // The log-in connection keeps the name as it came; the title and the paths get it without its
  // trailing blanks.
  if (!g_connections.empty() && g_connections.front()) g_connections.front()->shardName = name;
  uint8_t message[3];
  BuildSelectServer(message, serverId);
  SendGameMessage(message);
  g_optLastServerID = serverId;
  g_chosenShardName = TrimTrailingBlanks(name);
  if (KZ_IS_VALID(g_serverListGump)) {
    // A server is chosen: the list's closing shows "Connecting... ".
    if (KZ_IS_VALID(g_serverListGump->list)) g_serverListGump->list->cancelled = 0;
    CloseServerList();
    // The list's closing may already have put up its box; a second one is opened only when none is
    // there.
    if (!WaitingBoxOpen()) OpenRelayWaitingBox();
  }
  return true;
}

// Builds every row empty and shows nothing yet: addCharacter() fills the rows and
// ShowCharacterSelect() puts the screen up.
CharacterSelectGump::CharacterSelectGump() : Gump(0, 0, 0, nullptr, 1, 640, 480) {
  m_typeName = "Login gump";
  artId = 1100;
  tooltipTextId = -1;
  // This is a row index and may point at a row that stays empty; enter() checks for that. The
  // clamp only keeps it within the rows, so -3 becomes 0.
  selected = std::clamp(g_defaultCharSlot, 0, kRows - 1);
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{640}, uint16_t{480});
  Bitmap16& picture = *layers[0].bitmap;
  int32_t a = 0, b = 0;
  // The size of one frame piece sets the layout: the frame grows by two pieces each way and the
  // contents shift by one. A piece 20 wide gives a frame 360 wide with rows starting at x 200.
  GetGumpSize(2600, a, b);
  DrawNinePieceBackground(160, 70, 2 * a + 320, 2 * b + 300, 2600, picture, false);
  AddScreenLabel(this, a + 220, b + 60, 320, 30, 2, 847, "Character Selection");
  // Rows are 30 high and 40 apart, which leaves a gap of 10: row 0 starts at y 150, row 2 at y
  // 230.
  for (int i = 0; i < kRows; ++i) {
    // Rows take no focus and no typing; their presses and double clicks reach the screen.
    auto* row = new NumberInputControl(a + 180, 150 + 40 * i, 0, 280, 30, kInputText, 30, 5, 902, 1, 0, 0);
    row->centred = 1;
    row->highlightColour = 35;
    row->hoverColour = 696;
    row->marginLeft = 22;
    row->marginTop = 0;
    row->disabled = 1;
    row->tooltipTextId = 100023;
    row->active = false;
    AddGump(row, this);
    rowGumps[i] = row;
  }
  // Kept in a member because addCharacter() and removeCharacter() switch it off and on as the
  // slots fill and free up.
  newButton = AddScreenButton(this, a + 180, 395, 5533, 5535, 5534, StartNewCharacterAction, 100025);
  AddScreenButton(this, a + 398, 395, 5530, 5532, 5531, AskDeleteCharacter, 100024);
  playButton = AddScreenButton(this, 610, 435, 5540, 5542, 5541, PlaySelectedCharacter, 100027);
  backButton = AddScreenButton(this, 586, 435, 5537, 5539, 5538, ReturnToServerList, 100026);
  if (ServerConfigFiles::isEnabled()) addServerSettingsToggle(picture);
  AddLoginScreenButtons(this);
}

// With the settings kept on the server, the player chooses per character whether this one uses them.
void CharacterSelectGump::addServerSettingsToggle(Bitmap16& picture) {
  auto* toggle = new ToggleControl(200, 420, 0, kServerSettingsOffArt, kServerSettingsOnArt, 1, 902, "",
                                   ServerConfigFiles::characterUsesServerFiles(), 0, 0);
  AddGump(toggle, this);
  serverSettingsToggle = toggle;
  g_useServerSettingsToggle = toggle;
  const std::u16string label = GetCliloc(kServerSettingsText);
  const Rect whole{0, 0, picture.width, picture.height};
  // The label is painted into the screen's own picture, so it needs no gump and is not redrawn
  // when the toggle changes.
  DrawUnicodeText(picture.pixels.data(), picture.width, label.c_str(), 230, 420, 0x7BDE, whole);
}

// Brings one row's text, highlight and tooltip into line with the data, for filled and empty rows
// alike. Characters are packed from the top, so with three of them rows 0 to 2 are filled and the
// rest are blanked.
void CharacterSelectGump::showRow(int index) {
  if (index < 0 || index >= kRows) return;
  NumberInputControl* row = rowGumps[index];
  if (!KZ_IS_VALID(row)) return;
  const bool filled = index < characterCount();
  row->setText(filled ? rows[size_t(index)].name : std::string());
  row->active = filled;
  row->highlighted = index == selected;
  row->tooltipTextId = filled ? 100022 : 100023;
  row->redraw();
}

void CharacterSelectGump::addCharacter(const std::string& name, int slot) {
  // The smaller limit counts: neither the allowed slots nor the rows on the screen may be
  // exceeded. Further characters and nameless ones are dropped silently.
  if (name.empty() || characterCount() >= std::min(GetCharacterSlotCount(), kRows)) return;
  rows.push_back({name, slot});
  showRow(characterCount() - 1);
  if (characterCount() >= GetCharacterSlotCount() && KZ_IS_VALID(newButton)) newButton->active = false;
}

// Looks up by slot, since row and slot part ways after a removal: with slots 0, 1, 2, removing
// slot 1 leaves slot 2 in row 1. All rows are shown again because those below move up. The
// selected index does not move, so it then stands on the next character or on an empty row.
void CharacterSelectGump::removeCharacter(int slot) {
  auto it = std::find_if(rows.begin(), rows.end(), [slot](const Row& r) { return r.slot == slot; });
  if (it == rows.end()) return;
  rows.erase(it);
  for (int i = 0; i < kRows; ++i) showRow(i);
  if (characterCount() < GetCharacterSlotCount() && KZ_IS_VALID(newButton)) newButton->active = true;
}

void CharacterSelectGump::enter() {
  ReleaseKeyboardFocus();
  if (selected < 0 || selected >= characterCount()) {
    active = false;
    ShowMessageBox(u"No character to login with.", this, true, false, true, false);
    return;
  }
  const Row& row = rows[size_t(selected)];
  // Copies, so that the calls below hold no reference into rows.
  const std::string name = row.name;
  const int slot = row.slot;
  // A slot with a stored password goes through a box first, which is given an empty string and not
  // the stored text; other slots start play at once.
  if (!StoredSlotPassword(slot).empty()) {
    auto* box = new PlayCharGump(name, std::string());
    AddGump(box, nullptr);
  } else {
    PlayCharacterRow(name, selected, slot, "");
  }
  active = false;
}

void CharacterSelectGump::draw(const Rect& clip) { DrawTransparentWithChildren(this, clip); }
bool CharacterSelectGump::hitTest(int x, int y) { return active && Inside(this, x, y); }
void CharacterSelectGump::onMouseUp(int, int) { ReleaseCapturedGump(this); }
void CharacterSelectGump::onRightMouseUp(int, int) { ReleaseCapturedGump(this); }
void CharacterSelectGump::onKey(int code) {
  // Under a box the list keeps the keys only to give them back: it acts on none of them.
  if (!active) return;
  if (code == 13) onEnter();
  if (code == 27) onEscape();
}

void CharacterSelectGump::onEscape() {
  // The log-out notice goes out before the connection closes.
  uint8_t notice[5];
  BuildLogoutNotice(notice);
  SendGameMessage(notice);
  // Holds the client for about a second at worst when the peer takes nothing.
  FlushCurrentConnection(1000);
  // This destroys the screen the method runs on, so what follows uses only globals and free
  // functions, no members.
  CloseCharacterSelect();
  OpenNewMainMenu();
  g_reportConnectionLoss = false;
  g_onGameServer = false;
  CloseCurrentConnection();
  SetMainWindowTitle(nullptr);
}

void CharacterSelectGump::onChildPressed(Gump* child) {
  for (int i = 0; i < kRows; ++i) {
    if (rowGumps[i] != child || i == selected) continue;
    const int old = selected;
    // The selection changes before the rows are shown, because showRow() derives the highlight
    // from it. Going from row 0 to row 3, showRow(0) puts the light out and showRow(3) lights the
    // new row.
    selected = i;
    showRow(old);
    showRow(i);
    return;
  }
}

void CharacterSelectGump::onChildDoubleClicked(Gump* child) {
  // Selects the clicked row first, so the test below judges that row: a filled one is entered, an
  // empty one starts a new character.
  onChildPressed(child);
  if (selected < characterCount()) {
    // Only a double click carries the toggle's choice; the play arrow and Enter keep the stored one.
    if (ServerConfigFiles::isEnabled() && KZ_IS_VALID(g_useServerSettingsToggle)) {
      // Has to be stored before enter(), which may start play right away.
      ServerConfigFiles::setCharacterUsesServerFiles(g_useServerSettingsToggle->on ? 1 : 0);
    }
    enter();
  } else {
    StartNewCharacter();
  }
}

void CharacterSelectGump::onDestroy() {
  if (g_characterSelectGump == this) g_characterSelectGump = nullptr;
  // A replacement list is constructed before the old one is closed, so the global may already hold
  // the new screen's toggle. Clearing it without the comparison would lose that one.
  if (serverSettingsToggle && g_useServerSettingsToggle == serverSettingsToggle) g_useServerSettingsToggle = nullptr;
}

void ShowCharacterSelect(CharacterSelectGump* list) {
  // A list that is already the current one must not be closed here, as that would destroy the very
  // screen about to be shown.
  if (g_characterSelectGump != list) CloseCharacterSelect();
  list->shown = true;
  AddGump(list, nullptr);
  g_characterSelectGump = list;
  SetKeyboardFocus(list);
}

void CloseCharacterSelect() {
  DestroyGump(g_characterSelectGump);
  g_characterSelectGump = nullptr;
}

void StartNewCharacter() {
  // Without a character list the count is zero, so creation opens as long as any slot is allowed.
  int filled = g_characterSelectGump ? g_characterSelectGump->characterCount() : 0;
  if (filled >= GetCharacterSlotCount()) {
    ShowMessageBox(u"You already have the maximum number of characters.", g_characterSelectGump, true, false, true,
                   false);
    return;
  }
  // The list waits behind creation: Back returns to it when it holds characters.
  if (g_characterSelectGump) {
    g_characterSelectGump->active = false;
    // Focus is given up only when the list holds it; another gump's focus is left alone.
    if (g_keyboardFocusGump == g_characterSelectGump) ReleaseKeyboardFocus();
  }
  OpenProfessionScreen();
}

void CloseLoginScreens() {
  CloseServerList();
  CloseCharacterSelect();
  CloseCreationScreens();
  CloseServerChoice();
}

void CloseServerChoice() {
  DestroyGump(g_serverChoiceGump);
  g_serverChoiceGump = nullptr;
}

// Answers 1 while a ping update waits to be drawn. It only loads the flag: clearing it here would
// make draw() skip the rebuild.
uint64_t ServerListGump::lookOutside() const { return g_serverRowsStale.load() ? 1 : 0; }
