#include "windows/menu_bar.h"

#include "base/validity.h"
#include "gump/gump_manager.h"
#include "net/connection.h"
#include "net/encoded_command.h"
#include "net/message_builders.h"
#include "settings/options.h"
#include "text/help.h"
#include "windows/skills.h"
#include "world/world_objects.h"

void MenuBar::onDestroy() {
  if (g_menuBar == this) g_menuBar = nullptr;
}

MenuBar* g_menuBar = nullptr;

namespace {
bool Valid(const Gump* gump) { return IsValidObject(gump, __FILE__, __LINE__); }
}  // namespace

void KeepMenuBarInFront() {
  if (!Valid(g_menuBar)) g_menuBar = nullptr;
  if (!g_menuBar) {
    if (g_optDisableMenubar) return;
    g_menuBar = new MenuBar();
    AddGump(g_menuBar, nullptr);
    g_menuBar->bringToFront(1);
  } else if (g_optDisableMenubar) {
    g_menuBar->destroy();
    g_menuBar = nullptr;
  } else {
    g_menuBar->bringToFront(1);
  }
}

void OpenOwnPaperdoll() {
  if (g_player == nullptr) return;
  uint8_t message[5];
  BuildUseRequest(message, g_player->serial | 0x80000000u);
  SendGameMessage(message);
}

namespace {
void SendPlayerCommand(uint16_t subcommand) {
  if (g_player == nullptr) return;
  uint8_t message[16] = {};
  BuildEncodedCommand(message, g_player->serial, subcommand, {});
  SendGameMessage(message);
}
}  // namespace

void RequestGuildGump() { SendPlayerCommand(kEncodedGuild); }
void RequestQuestLog() { SendPlayerCommand(kEncodedQuestLog); }

void MenuRequestSkills() {
  if (g_player == nullptr) return;
  uint8_t message[10];
  BuildStatusRequest(message, 5, g_player->serial);
  SendGameMessage(message);
  SetSkillGumpRequested(1);
}

void MenuRequestHelp() { SendHelpRequest(); }
