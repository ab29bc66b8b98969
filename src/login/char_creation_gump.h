// The appearance screen of character creation: the name, sex and race, hair and facial-hair styles
// from drop-down lists, five colours from hue controls, and the preview figure that follows them.
#pragma once

#include <cstdint>

#include "login/appearance_editor.h"
#include "login/new_character.h"

class ButtonGump;

class CharCreationGump : public AppearanceEditorGump {
 public:
  CharCreationGump();
  void onRightMouseUp(int x, int y) override;
  void onChildChanged(Gump* child) override;
  void onEnter() override;
  void onEscape() override;
  void onDropDown(Gump* list) override;
  bool isCharCreationGump() const override { return true; }

  void chooseMale();
  void chooseFemale();
  void chooseHuman();
  void chooseElf();
  // Renders the screen's bitmap: frames, the figure in its colours, the swatches, the list texts.
  void DrawCharacterPreview();
  // The choices as the commit reads them.
  AppearanceChoices choices() const;

  InputControl* nameEntry = nullptr;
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
  HueControlGump* shirtHueControl = nullptr;
  HueControlGump* pantsHueControl = nullptr;
  CPanelChoiceGump* shirtPanel = nullptr;
  CPanelChoiceGump* pantsPanel = nullptr;
  CPanelChoiceGump* skirtPanel = nullptr;
  int pantsHue = 0, shirtHue = 0;

 protected:
  void onDestroy() override;

 private:
  void showFacialHairChoice(bool shown);
  void markSex();
  void markRace();
  void fixHair();
};
