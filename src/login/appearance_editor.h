// What the appearance screen of character creation and the race change editor share: the figure in
// its colours, the hue controls behind the colour panels, the hair and facial-hair style lists with
// their drop-down popups, and dragging the editor by a press anywhere on it.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CPanelChoiceGump;
class HueControlGump;
class InputControl;
class NumberInputControl;
struct Bitmap16;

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

class AppearanceEditorGump : public Gump {
 public:
  AppearanceEditorGump(int x, int y, int width, int height);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override { return x >= 0 && y >= 0 && x < width && y < height; }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onTab() override {}
  void onChoiceListClosed() override {}
  std::u16string getTooltipText(int, int) override { return {}; }
  bool isRelativeToGameArea() const override { return true; }
  bool isDisposable() const override { return false; }

  NumberInputControl* hairList = nullptr;
  NumberInputControl* beardList = nullptr;
  InputControl* hairLabel = nullptr;
  InputControl* beardLabel = nullptr;
  HueControlGump* humanSkinControl = nullptr;
  HueControlGump* elfSkinControl = nullptr;
  HueControlGump* humanHairControl = nullptr;
  HueControlGump* elfHairControl = nullptr;
  HueControlGump* beardHueControl = nullptr;
  CPanelChoiceGump* hairColorPanel = nullptr;
  CPanelChoiceGump* beardColorPanel = nullptr;
  CPanelChoiceGump* skinPanel = nullptr;
  int female = 0;
  int elf = 0;
  int skinHue = 0;  // hue entry indexes
  int hairHue = 0;
  int beardHue = 0;
  int hairIndex = 0;
  int beardIndex = 0;
  int hairStyle = 0;
  int beardStyle = 0;
  int previewX = 0;
  int previewY = 0;
  int dragging = 0;

 protected:
  // The skin, hair and facial-hair hue controls (hidden until a panel opens one) at one place, and
  // the colours they start with for the current race.
  void addHueControls(int x, int y);
  // The two style labels and their drop-down lists, the label at the top-left corner given.
  void addStyleLists(int x, int y);
  // A colour panel with one choice.
  CPanelChoiceGump* addPanel(int x, int y, const char* text, int tooltip);
  // A click on the skin, hair or facial-hair colour panel opens the hue control that goes with it
  // (the facial hair's only on a human male); true when the child was one of those panels.
  bool openPanelControl(Gump* child);
  // Takes the choice of a skin, hair or facial-hair hue control or of a style list; true when the
  // child was one of those. A facial-hair style is taken only on a human male when asked.
  bool takeChoice(Gump* child, bool beardOnlyOnHumanMale);
  // The popup of a style list, at the list's place plus the origin given.
  void openStylePopup(Gump* list, int originX, int originY);
  // Clears the editor's bitmap; null when the figure has no art to draw.
  Bitmap16* clearCanvas();
  // The figure's parts as chosen.
  FigureParts figureParts() const;
  // Shows the chosen styles' names in the two lists.
  void refreshStyleLists();
  bool humanMale() const { return female == 0 && elf == 0; }
};

// A hue control of the editor, hidden until a panel opens it.
HueControlGump* AddEditorHueControl(Gump* editor, int x, int y, int kind, bool randomStart, int tooltip);
// Opens a hue control over the editor's other children.
void OpenHueControl(HueControlGump* control);
// Fills a swatch (121 x 24) of the bitmap in the hue entry's colour.
void FillSwatch(Bitmap16& bitmap, int x, int y, int entry);
