// The screens of the login flow as the login sequence and its message handlers reach them: the main
// menu, the server list, the character list and the character creation screens. Each is open while
// its global holds it; each screen clears its global when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gump/choice_list.h"
#include "gump/gump.h"
#include "login/creation_road.h"
#include "login/main_menu.h"
#include "login/server_list_columns.h"
#include "settings/account_login.h"

class NumberInputControl;
class ButtonGump;
class ToggleControl;
struct Bitmap16;

class ServerListGump : public Gump {
 public:
  // Built from the server table; the caller adds it at top level and stores it.
  ServerListGump();
  void draw(const Rect& clip) override;
  // The pinger's answers mark the rows stale; the drawing brings them up to date.
  uint64_t lookOutside() const override;
  bool hitTest(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onKey(int code) override;
  void onEnter() override;

  // Rebuild the display order by time-zone distance, fullness or latency, then the rows; the first
  // row's id becomes the order's marked id.
  void buildSortOrder();
  void sortByFullness();
  void sortByLatency();
  // The rows from the table in display order: name, latency and loss ("-" without the pinger).
  void refreshRows();
  std::vector<int> order;  // positions in the server table
  std::vector<ServerListEntry> entries;  // the rows shown, in display order
  // The first row's id after each order (time zone, fullness, latency); -1 before that order ran.
  int64_t markedIds[3] = {-1, -1, -1};
  // The servers in display order; choosing one selects it.
  ScrollChoiceGump* list = nullptr;
  bool hasLoginButtons = false;
  uint32_t preselectedId = 0;
  std::string preselectedName;
  uint32_t selectedId = 0;

 protected:
  void onDestroy() override;

 private:
  void sortBy(ServerSortKey key, int marked);
};

// The pinger's report that new probe results are in: runs on its thread and only raises a flag,
// which the server list reads when it is drawn.
void OnShardPingUpdate();

class CharacterSelectGump : public Gump {
 public:
  static constexpr int kRows = 6;
  static constexpr int kServerSettingsOffArt = 210;
  static constexpr int kServerSettingsOnArt = 211;
  static constexpr uint32_t kServerSettingsText = 1043323;
  struct Row {
    std::string name;
    int slot;
  };
  CharacterSelectGump();
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onKey(int code) override;
  void onEnter() override { enter(); }
  void onEscape() override;
  void onChildPressed(Gump* child) override;
  void onChildDoubleClicked(Gump* child) override;
  bool isRelativeToGameArea() const override { return true; }
  bool isDisposable() const override { return false; }

  // Fills the next free row; ignored for an empty name or when the slot count is reached.
  void addCharacter(const std::string& name, int slot);
  void removeCharacter(int slot);
  int characterCount() const { return static_cast<int>(rows.size()); }
  // Plays the selected character (its Enter operation).
  void enter();

  std::vector<Row> rows;  // the filled rows, from the top
  NumberInputControl* rowGumps[kRows] = {};
  ButtonGump* playButton = nullptr;
  ButtonGump* backButton = nullptr;
  ButtonGump* newButton = nullptr;
  ToggleControl* serverSettingsToggle = nullptr;  // only with the settings kept on the server
  int selected = 0;
  bool shown = false;  // added at top level with the keyboard focus

 protected:
  void onDestroy() override;

 private:
  void showRow(int index);
  void addServerSettingsToggle(Bitmap16& picture);
};

extern ServerListGump* g_serverListGump;
extern CharacterSelectGump* g_characterSelectGump;
// The character list's choice of the server-kept settings, while the list shows it (only when the
// settings are kept on the server).
extern ToggleControl* g_useServerSettingsToggle;
// The modal server chooser of the older character-slot message, while it is open.
extern ScrollChoiceGump* g_serverChoiceGump;

// Opens the server list over the main menu from the server table, with the standard buttons.
void OpenServerList();
void CloseServerList();
// Adds the filled list at top level with the keyboard focus and stores it.
void ShowCharacterSelect(CharacterSelectGump* list);
void CloseCharacterSelect();
// The server list's choice: sends 0xA0 and closes the list. An id that is not in the table (or
// names no server) sends nothing and leaves the list as it is; answers whether it was sent.
bool SelectServer(uint16_t serverId);
// Opens character creation in place of the character list, or tells the player the slots are full.
void StartNewCharacter();
// Closes the server chooser of the older character-slot message.
void CloseServerChoice();
// Closes every login-flow screen (tests and the return to the main menu).
void CloseLoginScreens();
