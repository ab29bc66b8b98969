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
constexpr uint16_t kPanelTextColour = 1153;
constexpr int32_t kNextTooltip = 100045;


CharCreationGump& Screen(Gump& g) { return static_cast<CharCreationGump&>(g); }

void DrawPart(Bitmap16& b, int art, int x, int y, int hue) {
  if (art == 0) return;
  const Rect whole{0, 0, b.width, b.height};
  if (hue < 0) {
    DrawGumpInRect(CopySpanTransparent, art, whole, x, y, b.pixels.data(), b.width, b.height);
    return;
  }
  g_currentHue = hue;
  DrawGumpInRect(HueSpanTransparent, art, whole, x, y, b.pixels.data(), b.width, b.height);
}

void FillSwatch(Bitmap16& b, int x, int y, int entry) {
  const uint16_t colour = HueSwatchColour(entry);
  for (int row = y; row < y + 24 && row < b.height; ++row) {
    for (int col = x; col < x + 121 && col < b.width; ++col) b.pixels[size_t(row) * b.width + size_t(col)] = colour;
  }
}

HueControlGump* HueControl(Gump* screen, int kind, bool randomStart, int tooltip) {
  auto* control = new HueControlGump(kHueControlX, kHueControlY, 125, 280, kind, screen, 3604, randomStart ? 1 : 0);
  control->tooltipTextId = tooltip;
  control->active = false;
  AddGump(control, screen);
  return control;
}

CPanelChoiceGump* Panel(Gump* screen, int x, int y, const char* text, int tooltip) {
  auto* panel = new CPanelChoiceGump(x, y, 130, 40, screen, nullptr, 3500, false);
  panel->addChoice(1, text, kPanelTextColour);
  panel->redraw();
  panel->tooltipTextId = tooltip;
  AddGump(panel, screen);
  return panel;
}

ButtonGump* Button(Gump* screen, int x, int y, int art, int hover, int pressedArt, int tooltip,
                   void (*action)(CharCreationGump&)) {
  auto* button = new ButtonGump(x, y, 0, kPushButton, 0, [action](Gump& g) { action(Screen(g)); }, art, pressedArt, 0);
  button->hoverArt = hover;
  button->tooltipTextId = tooltip;
  AddGump(button, screen);
  return button;
}

InputControl* Label(Gump* screen, int x, int y, const char* text, int tooltip) {
  auto* label = new InputControl(InputControl::Sized{}, x, y, 0, 160, 30, kInputDropDown, 16, 9, kPanelTextColour, 0, 0, 0);
  label->setText(text);
  label->tooltipTextId = tooltip;
  AddGump(label, screen);
  label->redraw();
  return label;
}

NumberInputControl* StyleList(Gump* screen, int x, int y, int font, int tooltip) {
  auto* list = new NumberInputControl(x, y, 0, 121, 24, kInputDropDown, 10, font, 902, 0, 0, 0);
  list->iconArt = 253;
  list->tooltipTextId = tooltip;
  AddGump(list, screen);
  return list;
}

void Show(Gump* gump, bool shown) {
  if (!gump) return;
  gump->active = shown;
  if (gump->isInputControl()) static_cast<InputControl*>(gump)->redraw();
}

void OpenHueControl(HueControlGump* control) {
  control->active = true;
  control->renderSwatches();
  control->bringToFront(0);
}

}  // namespace

uint16_t HueSwatchColour(int entry) {
  const HueEntry* hue = LookupHue(entry);
  return hue ? hue->colors[16] : 0;
}

void DrawFigure(Bitmap16& b, int x, int y, const FigureParts& p) {
  DrawPart(b, FigureArt(p.female, p.elf), x, y, p.skinHue != 0 ? p.skinHue : -1);
  if (p.clothes) {
    DrawPart(b, p.female ? 1891 : 1890, x, y, -1);
    DrawPart(b, p.female ? 1892 : 1848, x, y, p.pantsHue);
    DrawPart(b, p.female ? 1812 : 1849, x, y, p.shirtHue);
  }
  if (p.hairStyle != 0 && p.hairIndex >= 0 && p.hairIndex < kHairStyleCount) {
    const HairStyle& style = HairTable(p.elf)[p.hairIndex];
    DrawPart(b, p.female ? style.femaleArt : style.maleArt, x, y, p.hairHue);
  }
  if (p.beardStyle != 0 && IsFacialHairOffered(p.female, p.elf) && p.beardIndex >= 0 && p.beardIndex < kBeardStyleCount) {
    DrawPart(b, kBeardStyles[p.beardIndex].art, x, y, p.beardHue);
  }
}

CharCreationGump::CharCreationGump() : Gump(0, 0, 0, nullptr, 1, 640, 480) {
  m_typeName = "CharCreation gump";
  artId = 1260;
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{640}, uint16_t{480});
  hairIndex = 1;
  hairStyle = kHumanHair[1].item;

  humanHairControl = HueControl(this, 1, false, 100035);
  elfHairControl = HueControl(this, 7, false, 100035);
  beardHueControl = HueControl(this, 2, false, 100037);
  humanSkinControl = HueControl(this, 0, false, 100039);
  elfSkinControl = HueControl(this, 6, false, 100039);
  shirtHueControl = HueControl(this, 3, true, 100040);
  pantsHueControl = HueControl(this, 4, true, 100041);
  hairHue = humanHairControl->selectedHue;
  beardHue = beardHueControl->selectedHue;
  skinHue = humanSkinControl->selectedHue;
  shirtHue = shirtHueControl->selectedHue;
  pantsHue = pantsHueControl->selectedHue;

  nameEntry = new InputControl(InputControl::Sized{}, 250, 63, 0, 210, 30, kInputText, 16, 5, 902, 1, 0, 0);
  nameEntry->nameCharsOnly = 1;
  nameEntry->marginLeft = 7;
  nameEntry->marginTop = 2;
  nameEntry->tooltipTextId = 100043;
  AddGump(nameEntry, this);
  nameEntry->redraw();

  hairLabel = Label(this, 97, 140, "Hair Style", 100036);
  beardLabel = Label(this, 97, 185, "Facial Hair Style", 100037);
  hairList = StyleList(this, 97, 154, 9, 100036);
  beardList = StyleList(this, 97, 199, 1, 100037);

  skinPanel = Panel(this, 490, 140, "Skin Tone", 100039);
  shirtPanel = Panel(this, 490, 185, "Shirt Color", 100040);
  pantsPanel = Panel(this, 490, 230, "Pants Color", 100041);
  skirtPanel = Panel(this, 490, 230, "Skirt Color", 100042);
  skirtPanel->active = false;
  hairColorPanel = Panel(this, 490, 275, "Hair Color", 100035);
  beardColorPanel = Panel(this, 490, 320, "Facial Hair Color", 100037);

  maleLabel = Button(this, 445, 435, 1808, 1809, 1810, 1072211, [](CharCreationGump& s) { s.chooseMale(); });
  femaleLabel = Button(this, 445, 455, 1805, 1806, 1807, 1072211, [](CharCreationGump& s) { s.chooseFemale(); });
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
  markSex();
  markRace();

  nextButton = Button(this, 610, 435, 5540, 5541, 5542, kNextTooltip, [](CharCreationGump&) { CharCreationDone(); });
  backButton = Button(this, 586, 435, 5537, 5538, 5539, 100044, [](CharCreationGump&) { CharCreationBack(); });
  AddLoginScreenButtons(this);
  DrawCharacterPreview();
}

void CharCreationGump::onDestroy() {
  if (g_charCreationGump == this) g_charCreationGump = nullptr;
}

void CharCreationGump::draw(const Rect& clip) { DrawScreenGump(this, clip); }

void CharCreationGump::onMouseDown(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  dragging = 1;
}

void CharCreationGump::onMouseUp(int, int) {
  dragging = 0;
  ReleaseCapturedGump(this);
}

void CharCreationGump::onRightMouseUp(int, int) { ReleaseCapturedGump(this); }

void CharCreationGump::onEnter() {
  if (nextButton && !nextButton->disabled) CharCreationDone();
}

void CharCreationGump::onEscape() { CharCreationBack(); }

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

void CharCreationGump::fixHair() {
  hairIndex = FixHairIndex(hairIndex, female != 0, elf != 0);
  hairStyle = HairTable(elf != 0)[hairIndex].item;
}

void CharCreationGump::chooseMale() {
  female = 0;
  markSex();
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
  Show(elfHairControl, false);
  Show(elfSkinControl, false);
  skinHue = humanSkinControl->selectedHue;
  hairHue = humanHairControl->selectedHue;
  fixHair();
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
  if (const int32_t refusal = ElfRefusalTooltip()) {
    nextButton->disabled = 1;
    nextButton->tooltipTextId = refusal;
  }
  DrawCharacterPreview();
}

void CharCreationGump::onChildChanged(Gump* child) {
  if (child == hairColorPanel) {
    OpenHueControl(elf ? elfHairControl : humanHairControl);
    return;
  }
  if (child == skinPanel) {
    OpenHueControl(elf ? elfSkinControl : humanSkinControl);
    return;
  }
  if (child == beardColorPanel) {
    if (!female && !elf) OpenHueControl(beardHueControl);
    return;
  }
  if (child == shirtPanel) {
    OpenHueControl(shirtHueControl);
    return;
  }
  if (child == pantsPanel || child == skirtPanel) {
    OpenHueControl(pantsHueControl);
    return;
  }
  if (child == humanHairControl || child == elfHairControl) {
    hairHue = static_cast<HueControlGump*>(child)->selectedHue;
  } else if (child == beardHueControl) {
    beardHue = beardHueControl->selectedHue;
  } else if (child == humanSkinControl || child == elfSkinControl) {
    skinHue = static_cast<HueControlGump*>(child)->selectedHue;
  } else if (child == shirtHueControl) {
    shirtHue = shirtHueControl->selectedHue;
  } else if (child == pantsHueControl) {
    pantsHue = pantsHueControl->selectedHue;
  } else if (child == hairList) {
    const int index = OfferedHairIndex(hairList->number, female != 0, elf != 0);
    if (index >= 0) {
      hairIndex = index;
      hairStyle = HairTable(elf != 0)[index].item;
    }
  } else if (child == beardList) {
    if (beardList->number >= 0 && beardList->number < kBeardStyleCount) {
      beardIndex = beardList->number;
      beardStyle = kBeardStyles[beardIndex].item;
    }
  } else {
    return;
  }
  DrawCharacterPreview();
}

void CharCreationGump::onDropDown(Gump* list) {
  PlainListBoxControl* popup = nullptr;
  if (list == hairList) {
    popup = new PlainListBoxControl(list->x, list->y, 3000, 130, 30, 0, 9, 902, 0);
    const HairStyle* table = HairTable(elf != 0);
    int running = 0;
    for (int i = 0; i < kHairStyleCount; ++i) {
      if (IsHairOffered(table[i], female != 0)) popup->addItem(running++, table[i].name);
    }
    popup->linkedInput = hairList;
  } else if (list == beardList && !female && !elf) {
    popup = new PlainListBoxControl(list->x + 3, list->y, 3000, 170, 30, 0, 9, 902, 0);
    for (int i = 0; i < kBeardStyleCount; ++i) popup->addItem(i, kBeardStyles[i].name);
    popup->linkedInput = beardList;
  }
  if (!popup) return;
  popup->redraw(-1);
  popup->active = true;
  AddGump(popup, nullptr);
  SetCapturedGump(popup);
  int cx = 0, cy = 0;
  GetCursorPosition(cx, cy);
  ToGumpLocalPosition(popup, cx, cy);
  popup->onMouseDrag(cx, cy);
}

void CharCreationGump::DrawCharacterPreview() {
  Bitmap16& b = *layers[0].bitmap;
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  const int figure = FigureArt(female != 0, elf != 0);
  int fw = 0, fh = 0;
  GetGumpSize(figure, fw, fh);
  if (fw <= 0 || fh <= 0) return;
  DrawNinePieceBackground(82, 125, 151, 310, 3600, b, true);
  DrawNinePieceBackground(475, 125, 151, 310, 3600, b, true);
  const Rect whole{0, 0, b.width, b.height};
  const int plain[5][3] = {{1800, previewX, previewY}, {1801, 280, 53}, {1802, 240, 73}, {1803, 247, 73}, {1804, 463, 73}};
  for (const auto& art : plain) DrawGumpInRect(CopySpanTransparent, art[0], whole, art[1], art[2], b.pixels.data(), b.width, b.height);
  if (hairStyle != 0) hairIndex = PreviewHairIndex(hairIndex, female != 0, elf != 0);
  FigureParts parts;
  parts.female = female != 0;
  parts.elf = elf != 0;
  parts.skinHue = skinHue;
  parts.hairIndex = hairIndex;
  parts.hairStyle = hairStyle;
  parts.hairHue = hairHue;
  parts.beardIndex = beardIndex;
  parts.beardStyle = beardStyle;
  parts.beardHue = beardHue;
  parts.clothes = true;
  parts.shirtHue = shirtHue;
  parts.pantsHue = pantsHue;
  DrawFigure(b, previewX, previewY, parts);
  FillSwatch(b, 490, 154, skinHue);
  FillSwatch(b, 490, 199, shirtHue);
  FillSwatch(b, 490, 244, pantsHue);
  FillSwatch(b, 490, 289, hairHue);
  if (!female && !elf) FillSwatch(b, 490, 334, beardHue);
  const HairStyle& hair = HairTable(elf != 0)[std::clamp(hairIndex, 0, kHairStyleCount - 1)];
  hairList->number = hair.item;
  hairList->setText(hair.name);
  hairList->redraw();
  const BeardStyle& beard = kBeardStyles[std::clamp(beardIndex, 0, kBeardStyleCount - 1)];
  beardList->number = beard.item;
  beardList->setText(beard.name);
  beardList->redraw();
}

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
