/*
 * Runs the appearance screen of character creation: the constructor builds the controls, and later
 * input changes the fields that the preview is drawn from. Sex and race buttons call the choose
 * methods, which switch the visible panels, repair the hair style and redraw. Other controls
 * report through onChildChanged, which either opens a hue control or stores a choice and redraws.
 * DrawCharacterPreview repaints the whole canvas from the fields, and choices() hands the same
 * fields on as the result.
 */
#include "login/char_creation_gump.h"

#include <algorithm>

#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/choice_list.h"
#include "gump/gump_art_composition.h"
#include "gump/hue_picker.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "login/appearance_styles.h"
#include "login/creation_road.h"
#include "login/main_menu.h"
#include "login/screens.h"
#include "view/cursor.h"

namespace {

constexpr int kHueControlX = 489, kHueControlY = 138;
constexpr int32_t kNextTooltip = 100045;


// The cast is unchecked, so button callbacks must be given the creation screen itself.
CharCreationGump& Screen(Gump& g) { return static_cast<CharCreationGump&>(g); }

ButtonGump* Button(Gump* screen, int x, int y, int art, int hover, int pressedArt, int tooltip,
                   void (*action)(CharCreationGump&)) {
  auto* button = new ButtonGump(x, y, 0, kPushButton, 0, [action](Gump& g) { action(Screen(g)); }, art, pressedArt, 0);
  button->hoverArt = hover;
  button->tooltipTextId = tooltip;
  AddGump(button, screen);
  return button;
}

// Input controls are redrawn as well because their picture has to follow the change of state; for
// other gumps the flag is enough.
void Show(Gump* gump, bool shown) {
  if (!gump) return;
  gump->active = shown;
  if (gump->isInputControl()) static_cast<InputControl*>(gump)->redraw();
}

}  // namespace

CharCreationGump::CharCreationGump() : AppearanceEditorGump(0, 0, 640, 480) {
  m_typeName = "CharCreation gump";
  artId = 1260;
  // The bitmap must exist before the first preview, which clears and draws into layer 0.
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{640}, uint16_t{480});
  previewX = 238;
  previewY = 98;
  // Index and item are set as a pair, here human \"Short\", since drawing tests the item but looks
  // up the art by index.
  hairIndex = 1;
  hairStyle = kHumanHair[1].item;

  addHueControls(kHueControlX, kHueControlY);
  // Shirt and pants controls ask for a random start, unlike the skin and hair ones, so their hues
  // are read back at once to make the first preview agree with them.
  shirtHueControl = AddEditorHueControl(this, kHueControlX, kHueControlY, 3, true, 100040);
  pantsHueControl = AddEditorHueControl(this, kHueControlX, kHueControlY, 4, true, 100041);
  shirtHue = shirtHueControl->selectedHue;
  pantsHue = pantsHueControl->selectedHue;

  nameEntry = new InputControl(InputControl::Sized{}, 250, 63, 0, 210, 30, kInputText, 16, 5, 902, 1, 0, 0);
  nameEntry->nameCharsOnly = 1;
  nameEntry->marginLeft = 7;
  nameEntry->marginTop = 2;
  nameEntry->tooltipTextId = 100043;
  AddGump(nameEntry, this);
  nameEntry->redraw();

  addStyleLists(97, 140);

  skinPanel = addPanel(490, 140, "Skin Tone", 100039);
  shirtPanel = addPanel(490, 185, "Shirt Color", 100040);
  pantsPanel = addPanel(490, 230, "Pants Color", 100041);
  // Skirt and pants panels share one place. The figure starts as male, so the skirt panel starts
  // hidden.
  skirtPanel = addPanel(490, 230, "Skirt Color", 100042);
  skirtPanel->active = false;
  hairColorPanel = addPanel(490, 275, "Hair Color", 100035);
  beardColorPanel = addPanel(490, 320, "Facial Hair Color", 100037);

  maleLabel = Button(this, 445, 435, 1808, 1809, 1810, 1072211, [](CharCreationGump& s) { s.chooseMale(); });
  femaleLabel = Button(this, 445, 455, 1805, 1806, 1807, 1072211, [](CharCreationGump& s) { s.chooseFemale(); });
  // Two marks lie on the same spot for each option: entry 0 with art 1895 for chosen, entry 1 with
  // art 1896 for not chosen. Both run the same action, so a click works in either state.
  for (int i = 0; i < 2; ++i) {
    const int art = i == 0 ? 1895 : 1896;
    maleMarks[i] = Button(this, 425, 435, art, art, art, 1072211, [](CharCreationGump& s) { s.chooseMale(); });
    femaleMarks[i] = Button(this, 425, 455, art, art, art, 1072211, [](CharCreationGump& s) { s.chooseFemale(); });
  }
  humanLabel = Button(this, 200, 435, 1794, 1795, 1796, 1072212, [](CharCreationGump& s) { s.chooseHuman(); });
  elfLabel = Button(this, 200, 455, 1797, 1798, 1799, 1072213, [](CharCreationGump& s) { s.chooseElf(); });
  for (int i = 0; i < 2; ++i) {
    const int art = i == 0 ? 1895 : 1896;
    humanMarks[i] = Button(this, 180, 435, art, art, art, 1072212, [](CharCreationGump& s) { s.chooseHuman(); });
    elfMarks[i] = Button(this, 180, 455, art, art, art, 1072213, [](CharCreationGump& s) { s.chooseElf(); });
  }
  // Buttons are not told their state when created, so the marks are set once the pairs exist.
  // Calling these earlier would use null pointers.
  markSex();
  markRace();

  nextButton = Button(this, 610, 435, 5540, 5541, 5542, kNextTooltip, [](CharCreationGump&) { CharCreationDone(); });
  backButton = Button(this, 586, 435, 5537, 5538, 5539, 100044, [](CharCreationGump&) { CharCreationBack(); });
  AddLoginScreenButtons(this);
  // Drawing comes last because it also refreshes the style lists and needs the starting hues.
  DrawCharacterPreview();
}

void CharCreationGump::onDestroy() {
  // The global is cleared only if it still points here, so destroying an old screen does not drop
  // a newer one.
  if (g_charCreationGump == this) g_charCreationGump = nullptr;
}

void CharCreationGump::onRightMouseUp(int, int) { ReleaseCapturedGump(this); }

void CharCreationGump::onEnter() {
  // Enter does not go through the button, so the disabled state must be tested here too; otherwise
  // a refused elf could be accepted from the keyboard.
  if (nextButton && !nextButton->disabled) CharCreationDone();
}

void CharCreationGump::onEscape() { CharCreationBack(); }

// Exactly one mark of each pair is active. With female = 1, male shows entry 1 and female shows
// entry 0.
void CharCreationGump::markSex() {
  maleMarks[0]->active = female == 0;
  maleMarks[1]->active = female != 0;
  femaleMarks[0]->active = female != 0;
  femaleMarks[1]->active = female == 0;
}

void CharCreationGump::markRace() {
  humanMarks[0]->active = elf == 0;
  humanMarks[1]->active = elf != 0;
  elfMarks[0]->active = elf != 0;
  elfMarks[1]->active = elf == 0;
}

void CharCreationGump::showFacialHairChoice(bool shown) {
  Show(beardList, shown);
  Show(beardColorPanel, shown);
  Show(beardLabel, shown);
}

// Must run after sex or race has changed and before the preview is drawn. It sets the item again
// even when the index is kept, because the other race's table has a different item in that row.
void CharCreationGump::fixHair() {
  hairIndex = FixHairIndex(hairIndex, female != 0, elf != 0);
  hairStyle = HairTable(elf != 0)[hairIndex].item;
}

void CharCreationGump::chooseMale() {
  female = 0;
  markSex();
  // An elf male still has no facial hair, so the controls return only for a human. The stored
  // facial-hair style is left alone by these switches and shows again on a human male.
  if (!elf) showFacialHairChoice(true);
  Show(pantsPanel, true);
  Show(skirtPanel, false);
  fixHair();
  DrawCharacterPreview();
}

void CharCreationGump::chooseFemale() {
  female = 1;
  markSex();
  showFacialHairChoice(false);
  Show(pantsPanel, false);
  Show(skirtPanel, true);
  fixHair();
  DrawCharacterPreview();
}

void CharCreationGump::chooseHuman() {
  if (!elf) {
    DrawCharacterPreview();
    return;
  }
  elf = 0;
  markRace();
  if (!female) showFacialHairChoice(true);
  // The elf controls are hidden because takeChoice accepts either race's controls, and a pick in
  // one left open would overwrite the human colour.
  Show(elfHairControl, false);
  Show(elfSkinControl, false);
  // Each race's control remembers its own selection, so switching back restores the colour last
  // picked for that race.
  skinHue = humanSkinControl->selectedHue;
  hairHue = humanHairControl->selectedHue;
  fixHair();
  // Undoes what chooseElf may have done to the Next button; both the state and the tooltip have to
  // be reset.
  nextButton->disabled = 0;
  nextButton->tooltipTextId = kNextTooltip;
  DrawCharacterPreview();
}

void CharCreationGump::chooseElf() {
  if (elf) {
    DrawCharacterPreview();
    return;
  }
  elf = 1;
  markRace();
  showFacialHairChoice(false);
  Show(humanHairControl, false);
  Show(humanSkinControl, false);
  Show(beardHueControl, false);
  skinHue = elfSkinControl->selectedHue;
  hairHue = elfHairControl->selectedHue;
  fixHair();
  // A refused elf can still be chosen and previewed. Only going on is blocked, with the reason
  // shown as the tooltip of the Next button.
  if (const int32_t refusal = ElfRefusalTooltip()) {
    nextButton->disabled = 1;
    nextButton->tooltipTextId = refusal;
  }
  DrawCharacterPreview();
}

void CharCreationGump::onChildChanged(Gump* child) {
  // Opening a control changes no choice, so there is nothing to redraw yet.
  if (openPanelControl(child)) return;
  if (child == shirtPanel) {
    OpenHueControl(shirtHueControl);
    return;
  }
  // Both panels open the same control, so pants and skirt share one hue and it survives a change
  // of sex.
  if (child == pantsPanel || child == skirtPanel) {
    OpenHueControl(pantsHueControl);
    return;
  }
  if (child == shirtHueControl) {
    shirtHue = shirtHueControl->selectedHue;
  } else if (child == pantsHueControl) {
    // With false, takeChoice stores a facial-hair style whatever the sex and race; DrawFigure
    // still draws it only on a human male.
    pantsHue = pantsHueControl->selectedHue;
  } else if (!takeChoice(child, false)) {
    return;
  }
  DrawCharacterPreview();
}

// The screen fills the window: its popups open at the lists' own places.
void CharCreationGump::onDropDown(Gump* list) { openStylePopup(list, 0, 0); }

// The order is back to front: panel backgrounds, plain art, figure, then swatches. When the figure
// has no art the method stops early, leaving a blank canvas and the lists as they were.
void CharCreationGump::DrawCharacterPreview() {
  Bitmap16* canvas = clearCanvas();
  if (canvas == nullptr) return;
  Bitmap16& b = *canvas;
  DrawNinePieceBackground(82, 125, 151, 310, 3600, b, true);
  DrawNinePieceBackground(475, 125, 151, 310, 3600, b, true);
  const Rect whole{0, 0, b.width, b.height};
  const int plain[5][3] = {{1800, previewX, previewY}, {1801, 280, 53}, {1802, 240, 73}, {1803, 247, 73}, {1804, 463, 73}};
  for (const auto& art : plain) DrawGumpInRect(CopySpanTransparent, art[0], whole, art[1], art[2], b.pixels.data(), b.width, b.height);
  // The corrected index is written back to the field, so the figure and the list names use the
  // same row.
  if (hairStyle != 0) hairIndex = PreviewHairIndex(hairIndex, female != 0, elf != 0);
  FigureParts parts = figureParts();
  parts.clothes = true;
  parts.shirtHue = shirtHue;
  parts.pantsHue = pantsHue;
  DrawFigure(b, previewX, previewY, parts);
  // Swatches sit 14 pixels below the top of their panels: the skin panel is at y 140 and its
  // swatch at 154, the hair panel at 275 and its swatch at 289.
  FillSwatch(b, 490, 154, skinHue);
  FillSwatch(b, 490, 199, shirtHue);
  FillSwatch(b, 490, 244, pantsHue);
  FillSwatch(b, 490, 289, hairHue);
  if (humanMale()) FillSwatch(b, 490, 334, beardHue);
  refreshStyleLists();
}

// Colours are passed on as hue entry indexes, not as colour values. Hair and facial hair are
// passed as item graphics; the tables' largest, 12241, fits the 16 bits.
AppearanceChoices CharCreationGump::choices() const {
  AppearanceChoices a;
  a.female = female != 0;
  a.elf = elf != 0;
  a.skinEntry = skinHue;
  a.hairGraphic = static_cast<uint16_t>(hairStyle);
  a.hairEntry = hairHue;
  a.facialHairGraphic = static_cast<uint16_t>(beardStyle);
  a.facialHairEntry = beardHue;
  a.shirtEntry = shirtHue;
  a.pantsEntry = pantsHue;
  return a;
}
