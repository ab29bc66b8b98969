// The race change editor the server opens in the world (general information 0xBF, subcommand 0x2A):
// new hair, facial hair and colours, answered once with OK or cancelled with a right click.
#pragma once

#include <cstdint>

#include "login/appearance_editor.h"

class ButtonGump;

class RaceChangeGump : public AppearanceEditorGump {
 public:
  RaceChangeGump(int female, int elf);
  void onMouseDrag(int x, int y) override;
  void onChildChanged(Gump* child) override;
  void onDropDown(Gump* list) override;
  bool isRaceChangeGump() const override { return true; }
  void onRightMouseUp(int x, int y) override;
  void onEnter() override {}
  void onEscape() override {}

  // The five reply values: skin hue, hair graphic, hair hue, facial-hair graphic, facial-hair hue.
  void replyValues(uint16_t out[5]) const;

  // Renders the bitmap: the figure with its hair and facial hair, the swatches and the list texts.
  void redraw();

  ButtonGump* marks[4] = {};  // male, female, human, elf
  ButtonGump* okButton = nullptr;

 protected:
  void onDestroy() override;
};

extern RaceChangeGump* g_raceChangeGump;

// The editor's OK: sends the choices and closes it.
void RaceChangeOk();
// 0xBF 0x2A: closes an open editor; a race byte below 128 opens a new one (race 2 and above an elf).
void HandleRaceChangeRequest(uint8_t sex, uint8_t race);
