// The screens of the login flow as the login sequence and its message handlers reach them: the main
// menu, the server list, the character list and the character creation screens. Each is open while
// its global holds it; drawing and input come with the screens' own work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "login/account_login.h"
#include "login/main_menu.h"


class ServerListGump {
 public:
  // Rebuilds the display order: servers by time-zone distance, then by name.
  void buildSortOrder();
  std::vector<int> order;  // positions in the server table
  bool hasLoginButtons = false;
};

class CharacterSelectGump {
 public:
  static constexpr int kRows = 6;
  struct Row {
    std::string name;
    int slot;
  };
  // Fills the next free row; ignored when all six are filled.
  void addCharacter(const std::string& name, int slot);
  void removeCharacter(int slot);
  int characterCount() const { return static_cast<int>(rows.size()); }
  // Plays the selected character (its Enter operation).
  void enter();

  std::vector<Row> rows;
  int selected = 0;
  bool active = true;
  bool shown = false;  // added at top level with the keyboard focus
};

class ProfessionGump {};
class CharCreationGump {};
class StartLocationGump {};

// The server chooser of the older character-slot message: server names in display order.
class ScrollChoiceGump {
 public:
  std::vector<std::string> entries;
};

extern std::unique_ptr<ServerListGump> g_serverListGump;
extern std::unique_ptr<CharacterSelectGump> g_characterSelectGump;
extern std::unique_ptr<ProfessionGump> g_professionGump;
extern std::unique_ptr<CharCreationGump> g_charCreationGump;
extern std::unique_ptr<StartLocationGump> g_startLocationGump;
extern std::unique_ptr<ScrollChoiceGump> g_serverChoiceGump;

// Adds the standard buttons of the login-flow screens.
void AddLoginScreenButtons(ServerListGump* screen);
// The server list's choice: sends 0xA0.
void SelectServer(uint16_t serverId);
// The delete screen's confirmation: sends 0x83 for the selected row with the typed password.
void DeleteCharacter();
// Opens character creation in place of the character list, or tells the player the slots are full.
void StartNewCharacter();
// Whether the client runs an internet-game-room login.
bool IsIgrMode();
// Closes every login-flow screen (tests and the return to the main menu).
void CloseLoginScreens();
