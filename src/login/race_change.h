// The race change editor the server opens in the world (general information 0xBF, subcommand 0x2A):
// new hair, facial hair and colours, answered once with OK or cancelled with a right click.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class ButtonGump;
class CPanelChoiceGump;
class HueControlGump;
class InputControl;
class NumberInputControl;

class RaceChangeGump : public Gump {
 public:
  RaceChangeGump(int female, int elf);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override { return x >= 0 && y >= 0 && x < width && y < height; }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onChildChanged(Gump* child) override;
  void onChoiceListClosed() override {}
  void onDropDown(Gump* list) override;
  std::u16string getTooltipText(int, int) override { return {}; }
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
  int dragging = 0;

  // Renders the bitmap: the figure with its hair and facial hair, the swatches and the list texts.
  void redraw();

  NumberInputControl* hairList = nullptr;
  NumberInputControl* beardList = nullptr;
  InputControl* hairLabel = nullptr;
  InputControl* beardLabel = nullptr;
  ButtonGump* marks[4] = {};  // male, female, human, elf
  ButtonGump* okButton = nullptr;
  HueControlGump* humanSkinControl = nullptr;
  HueControlGump* elfSkinControl = nullptr;
  HueControlGump* humanHairControl = nullptr;
  HueControlGump* elfHairControl = nullptr;
  HueControlGump* beardHueControl = nullptr;
  CPanelChoiceGump* hairColorPanel = nullptr;
  CPanelChoiceGump* beardColorPanel = nullptr;
  CPanelChoiceGump* skinPanel = nullptr;

 protected:
  void onDestroy() override;
};

extern RaceChangeGump* g_raceChangeGump;

// The editor's OK: sends the choices and closes it.
void RaceChangeOk();
// 0xBF 0x2A: closes an open editor; a race byte below 128 opens a new one (race 2 and above an elf).
void HandleRaceChangeRequest(uint8_t sex, uint8_t race);
