// The menubar at the top-left corner while a character is in the world: a fold toggle and eight
// buttons that open the radar, the paperdoll, the backpack and the journal, ask for the skills, open
// the chat, ask for help and show the context help. The gump layer makes it whenever none exists and
// "DisableMenubar" is off; a right click closes it until the next frame makes it again, unfolded.
#pragma once

#include "gump/gump.h"

class ToggleControl;
class TextButtonGump;

class MenuBar : public Gump {
 public:
  MenuBar();
  void draw(const Rect& clip) override;
  // Shown only in the world, open or folded by its toggle.
  uint64_t lookOutside() const override;
  bool hitTest(int x, int y) override;
  bool standsAtItsPoint() const override { return true; }  // the screen's top-left corner
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  // The bar shows its buttons (the toggle on) or only its 30-pixel stub.
  bool unfolded() const;
  ToggleControl* foldToggle = nullptr;
  // The eight buttons, in their order along the bar.
  TextButtonGump* buttons[8] = {};

 protected:
  void onDestroy() override;
};

extern LiveRef<MenuBar> g_menuBar;
// The bar's "< ? >" button, whose look the help system changes when help arrives.
extern LiveRef<Gump> g_contextHelpButton;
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
// The backpack: a use request (0x06) for what the player wears on layer 21; nothing without one.
void MenuOpenBackpack();
// The chat: an open chat window comes to the front and onto the screen, else 0xB5 asks for it.
void MenuOpenChat();
// The context help: an open window comes onto the screen and to the front, else one opens on the
// current help page.
void MenuOpenContextHelp();
