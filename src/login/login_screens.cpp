#include "login/login_screens.h"

#include <algorithm>

#include "gump/message_box.h"
#include "net/connection.h"
#include "net/login_messages.h"
#include "net/login_relay.h"
#include "net/message_builders.h"
#include "shell/client_core.h"
#include "shell/features.h"

std::unique_ptr<ServerListGump> g_serverListGump;
std::unique_ptr<CharacterSelectGump> g_characterSelectGump;
std::unique_ptr<ProfessionGump> g_professionGump;
std::unique_ptr<CharCreationGump> g_charCreationGump;
std::unique_ptr<StartLocationGump> g_startLocationGump;
std::unique_ptr<ScrollChoiceGump> g_serverChoiceGump;

void ServerListGump::buildSortOrder() {
  order.clear();
  for (int i = 0; i < g_serverTable.count; ++i) {
    if (!g_serverTable.names[i].empty()) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [](int a, int b) {
    if (g_serverTable.distances[a] != g_serverTable.distances[b]) {
      return g_serverTable.distances[a] < g_serverTable.distances[b];
    }
    return g_serverTable.names[a] < g_serverTable.names[b];
  });
}

void CharacterSelectGump::addCharacter(const std::string& name, int slot) {
  if (characterCount() < kRows) rows.push_back({name, slot});
}

void CharacterSelectGump::removeCharacter(int slot) {
  std::erase_if(rows, [slot](const Row& r) { return r.slot == slot; });
}

void CharacterSelectGump::enter() {
  if (selected < 0 || selected >= characterCount()) return;
  g_selectedCharacterSlot = selected;
  BeginPlayCharacter(rows[selected].name.c_str(), static_cast<uint32_t>(rows[selected].slot));
}

void AddLoginScreenButtons(ServerListGump* screen) {
  if (screen != nullptr) screen->hasLoginButtons = true;
}

void SelectServer(uint16_t serverId) {
  uint8_t message[3];
  BuildSelectServer(message, serverId);
  SendGameMessage(message);
}

void DeleteCharacter() {
  if (!g_characterSelectGump) return;
  const auto& rows = g_characterSelectGump->rows;
  if (g_selectedCharacterSlot < 0 || g_selectedCharacterSlot >= static_cast<int>(rows.size())) return;
  uint8_t message[39];
  uint32_t slot = static_cast<uint32_t>(rows[g_selectedCharacterSlot].slot);
  BuildDeleteCharacter(message, g_characterPassword, slot, GetLocalIPv4());
  SendGameMessage(message);
}

void StartNewCharacter() {
  int filled = g_characterSelectGump ? g_characterSelectGump->characterCount() : 0;
  if (filled >= GetCharacterSlotCount()) {
    ShowMessageBox(u"You already have the maximum number of characters.", "CharacterSelectGump", false);
    return;
  }
  g_characterSelectGump.reset();
  g_professionGump = std::make_unique<ProfessionGump>();
}

bool IsIgrMode() { return false; }

void CloseLoginScreens() {
  g_serverListGump.reset();
  g_characterSelectGump.reset();
  g_professionGump.reset();
  g_charCreationGump.reset();
  g_startLocationGump.reset();
  g_serverChoiceGump.reset();
}
