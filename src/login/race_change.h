// The race change editor the server opens in the world (general information 0xBF, subcommand 0x2A):
// new hair, facial hair and colours, answered once with OK or cancelled with a right click.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class RaceChangeGump : public Gump {
 public:
  RaceChangeGump(int female, int elf);
  bool isRaceChangeGump() const override { return true; }
  bool isRelativeToGameArea() const override { return true; }
  bool isDisposable() const override { return false; }
  void onRightMouseUp(int x, int y) override;
  void onTab() override {}
  void onEnter() override {}
  void onEscape() override {}

  // The five reply values: skin hue, hair graphic, hair hue, facial-hair graphic, facial-hair hue.
  void replyValues(uint16_t out[5]) const;

  int female;
  int elf;
  int skinHue = 0;  // hue entry indexes
  int hairHue = 0;
  int beardHue = 0;
  int hairIndex = 0;
  int beardIndex = 0;
  int hairStyle = 0;
  int beardStyle = 0;
  int previewX = 183;
  int previewY = 18;

 protected:
  void onDestroy() override;
};

extern RaceChangeGump* g_raceChangeGump;

// The editor's OK: sends the choices and closes it.
void RaceChangeOk();
// 0xBF 0x2A: closes an open editor; a race byte below 128 opens a new one (race 2 and above an elf).
void HandleRaceChangeRequest(uint8_t sex, uint8_t race);
// 0xBF: routes subcommand 0x2A; the other subcommands are dropped.
void HandleGeneralInfo(const uint8_t* message);
