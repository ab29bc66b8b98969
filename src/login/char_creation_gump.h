// The appearance screen of character creation: the name, sex and race, hair and facial-hair styles
// from drop-down lists, five colours from hue controls, and the preview figure that follows them.
#pragma once

#include <cstdint>

#include "gump/gump.h"
#include "login/new_character.h"

class ButtonGump;
class CPanelChoiceGump;
class HueControlGump;
class InputControl;
class NumberInputControl;

class CharCreationGump : public Gump {
 public:
  CharCreationGump();
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override { return x >= 0 && y >= 0 && x < width && y < height; }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onChildChanged(Gump* child) override;
  void onTab() override {}
  void onEnter() override;
  void onEscape() override;
  void onChoiceListClosed() override {}
  void onDropDown(Gump* list) override;
  std::u16string getTooltipText(int, int) override { return {}; }
  bool isRelativeToGameArea() const override { return true; }
  bool isDisposable() const override { return false; }
  bool isCharCreationGump() const override { return true; }

  void chooseMale();
  void chooseFemale();
  void chooseHuman();
  void chooseElf();
  // Renders the screen's bitmap: frames, the figure in its colours, the swatches, the list texts.
  void DrawCharacterPreview();
  // The choices as the commit reads them.
  AppearanceChoices choices() const;

  NumberInputControl* hairList = nullptr;
  NumberInputControl* beardList = nullptr;
  InputControl* nameEntry = nullptr;
  InputControl* hairLabel = nullptr;
  InputControl* beardLabel = nullptr;
  ButtonGump* maleLabel = nullptr;
  ButtonGump* femaleLabel = nullptr;
  ButtonGump* maleMarks[2] = {};  // chosen, not chosen
  ButtonGump* femaleMarks[2] = {};
  ButtonGump* humanLabel = nullptr;
  ButtonGump* elfLabel = nullptr;
  ButtonGump* humanMarks[2] = {};
  ButtonGump* elfMarks[2] = {};
  ButtonGump* nextButton = nullptr;
  ButtonGump* backButton = nullptr;
  HueControlGump* humanSkinControl = nullptr;
  HueControlGump* elfSkinControl = nullptr;
  HueControlGump* humanHairControl = nullptr;
  HueControlGump* elfHairControl = nullptr;
  HueControlGump* beardHueControl = nullptr;
  HueControlGump* shirtHueControl = nullptr;
  HueControlGump* pantsHueControl = nullptr;
  CPanelChoiceGump* hairColorPanel = nullptr;
  CPanelChoiceGump* beardColorPanel = nullptr;
  CPanelChoiceGump* skinPanel = nullptr;
  CPanelChoiceGump* shirtPanel = nullptr;
  CPanelChoiceGump* pantsPanel = nullptr;
  CPanelChoiceGump* skirtPanel = nullptr;
  int skinHue = 0, hairHue = 0, beardHue = 0, pantsHue = 0, shirtHue = 0;
  int previewX = 238;
  int previewY = 98;
  int hairIndex = 1;
  int beardIndex = 0;
  int hairStyle = 0;
  int beardStyle = 0;
  int female = 0;
  int elf = 0;
  int dragging = 0;

 protected:
  void onDestroy() override;

 private:
  void showFacialHairChoice(bool shown);
  void markSex();
  void markRace();
  void fixHair();
};

// The hue entry's swatch colour (ramp colour 16), 0 for no entry.
uint16_t HueSwatchColour(int entry);
// Draws the figure and its parts, and the swatches, into a bitmap (the appearance screen and the race
// change editor share it). beardStyle is drawn only on a human male.
struct FigureParts {
  bool female = false;
  bool elf = false;
  int skinHue = 0;
  int hairIndex = 0;
  int hairStyle = 0;
  int hairHue = 0;
  int beardIndex = 0;
  int beardStyle = 0;
  int beardHue = 0;
  bool clothes = false;
  int shirtHue = 0;
  int pantsHue = 0;
};
void DrawFigure(Bitmap16& bitmap, int x, int y, const FigureParts& parts);
