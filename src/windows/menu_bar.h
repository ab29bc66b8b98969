// The menu bar along the top of the screen, kept in front by the gump layer.
#pragma once

#include "gump/gump.h"

class MenuBar : public Gump {
 public:
  MenuBar() : Gump(0, 0, 0, nullptr, 1, 610, 27) { m_typeName = "menubar"; }

 protected:
  void onDestroy() override;
};

extern MenuBar* g_menuBar;
// The gump layer's frame keeps the menubar in front, or takes it away while "DisableMenubar" is on.
void KeepMenuBarInFront();
// Asks the server for the player's own paperdoll (0x06 with the player's serial and bit 31 set).
void OpenOwnPaperdoll();
// The guild window (0xD7 subcommand 40) and the quest log (0xD7 subcommand 50) of the player.
void RequestGuildGump();
void RequestQuestLog();
// The skills (0x34 kind 5 for the player; the skill window is marked as asked for).
void MenuRequestSkills();
// The help request.
void MenuRequestHelp();
