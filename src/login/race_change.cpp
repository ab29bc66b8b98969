#include "login/race_change.h"

#include <algorithm>

#include "base/validity.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "gump/button_gump.h"
#include "gump/choice_list.h"
#include "gump/gump_art_composition.h"
#include "gump/hue_picker.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "login/appearance_styles.h"
#include "login/char_creation_gump.h"
#include "login/screens.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "view/cursor.h"

RaceChangeGump* g_raceChangeGump = nullptr;

namespace {

constexpr int kWidth = 594;
constexpr int kHeight = 400;

HueControlGump* HueControl(Gump* editor, int kind, int tooltip) {
  auto* control = new HueControlGump(434, 58, 125, 280, kind, editor, 3604, 0);
  control->tooltipTextId = tooltip;
  control->active = false;
  AddGump(control, editor);
  return control;
}

CPanelChoiceGump* Panel(Gump* editor, int x, int y, const char* text, int tooltip) {
  auto* panel = new CPanelChoiceGump(x, y, 130, 40, editor, nullptr, 3500, false);
  panel->addChoice(1, text, 1153);
  panel->redraw();
  panel->tooltipTextId = tooltip;
  AddGump(panel, editor);
  return panel;
}

InputControl* Label(Gump* editor, int x, int y, const char* text, int tooltip) {
  auto* label = new InputControl(InputControl::Sized{}, x, y, 0, 160, 30, kInputDropDown, 16, 9, 1153, 0, 0, 0);
  label->setText(text);
  label->tooltipTextId = tooltip;
  AddGump(label, editor);
  label->redraw();
  return label;
}

NumberInputControl* StyleList(Gump* editor, int x, int y, int font, int tooltip) {
  auto* list = new NumberInputControl(x, y, 0, 121, 24, kInputDropDown, 10, font, 902, 0, 0, 0);
  list->iconArt = 253;
  list->tooltipTextId = tooltip;
  AddGump(list, editor);
  return list;
}

// A mark that only shows the server's choice: no callback, disabled.
ButtonGump* Mark(Gump* editor, int x, int y, int art, bool shown, int tooltip) {
  auto* mark = new ButtonGump(x, y, 0, kPushButton, 0, nullptr, art, art + 2, 0);
  mark->hoverArt = art + 1;
  mark->disabled = 1;
  mark->active = shown;
  mark->tooltipTextId = tooltip;
  AddGump(mark, editor);
  return mark;
}

void Open(HueControlGump* control) {
  control->active = true;
  control->renderSwatches();
  control->bringToFront(0);
}

void FillSwatch(Bitmap16& b, int x, int y, int entry) {
  const uint16_t colour = HueSwatchColour(entry);
  for (int row = y; row < y + 24 && row < b.height; ++row) {
    for (int col = x; col < x + 121 && col < b.width; ++col) b.pixels[size_t(row) * b.width + size_t(col)] = colour;
  }
}

void SendRaceChange(const uint16_t* values) {
  uint8_t message[16];
  BuildRaceChangeReply(message, values);
  SendGameMessage(message);
}

}  // namespace

RaceChangeGump::RaceChangeGump(int femaleFlag, int elfFlag)
    : Gump(g_gameWindowSize.width / 2 - kWidth / 2, g_gameWindowSize.height / 2 - kHeight / 2, 0, nullptr, 1, kWidth,
           kHeight),
      female(femaleFlag), elf(elfFlag) {
  m_typeName = "RaceChange gump";
  artId = 1260;
  hairIndex = elf != 0 ? 2 : 1;
  hairStyle = HairTable(elf != 0)[hairIndex].item;
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{kWidth}, uint16_t{kHeight});
  const bool humanMale = female == 0 && elf == 0;

  humanHairControl = HueControl(this, 1, 100035);
  elfHairControl = HueControl(this, 7, 100035);
  beardHueControl = HueControl(this, 2, 100037);
  humanSkinControl = HueControl(this, 0, 100039);
  elfSkinControl = HueControl(this, 6, 100039);
  hairHue = (elf ? elfHairControl : humanHairControl)->selectedHue;
  beardHue = beardHueControl->selectedHue;
  skinHue = (elf ? elfSkinControl : humanSkinControl)->selectedHue;

  hairLabel = Label(this, 42, 60, "Hair Style", 100036);
  beardLabel = Label(this, 42, 105, "Facial Hair Style", 100037);
  hairList = StyleList(this, 42, 74, 9, 100036);
  beardList = StyleList(this, 42, 119, 1, 100037);
  beardLabel->active = humanMale;
  beardList->active = humanMale;

  skinPanel = Panel(this, 435, 60, "Skin Tone", 100039);
  hairColorPanel = Panel(this, 435, 105, "Hair Color", 100035);
  beardColorPanel = Panel(this, 435, 150, "Facial Hair Color", 100037);
  beardColorPanel->active = humanMale;

  marks[0] = Mark(this, 425, 360, 1808, female == 0, 1072211);
  marks[1] = Mark(this, 425, 360, 1805, female != 0, 1072211);
  marks[2] = Mark(this, 95, 360, 1794, elf == 0, 1072212);
  marks[3] = Mark(this, 95, 360, 1797, elf != 0, 1072213);

  okButton = new ButtonGump(550, 360, 0, kPushButton, 0, [](Gump&) { RaceChangeOk(); }, 5540, 5542, 0);
  okButton->hoverArt = 5541;
  okButton->tooltipTextId = 100045;
  AddGump(okButton, this);
  redraw();
}

void RaceChangeGump::draw(const Rect& clip) { DrawScreenGump(this, clip); }

void RaceChangeGump::onMouseDown(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  dragging = 1;
}

void RaceChangeGump::onMouseUp(int, int) {
  dragging = 0;
  ReleaseCapturedGump(this);
}

void RaceChangeGump::onMouseDrag(int x_, int y_) {
  if (dragging) MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
}

void RaceChangeGump::redraw() {
  Bitmap16& b = *layers[0].bitmap;
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  const int figure = FigureArt(female != 0, elf != 0);
  int fw = 0, fh = 0;
  GetGumpSize(figure, fw, fh);
  if (fw <= 0 || fh <= 0) return;
  DrawNinePieceBackground(0, 0, kWidth, kHeight, 3600, b, true);
  DrawNinePieceBackground(27, 45, 151, 310, 3600, b, true);
  DrawNinePieceBackground(420, 45, 151, 310, 3600, b, true);
  const Rect whole{0, 0, b.width, b.height};
  DrawGumpInRect(CopySpanTransparent, 1800, whole, 183, 18, b.pixels.data(), b.width, b.height);
  DrawGumpInRect(CopySpanTransparent, 1897, whole, 213, 18, b.pixels.data(), b.width, b.height);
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
  DrawFigure(b, previewX, previewY, parts);
  FillSwatch(b, 435, 74, skinHue);
  FillSwatch(b, 435, 119, hairHue);
  if (female == 0 && elf == 0) FillSwatch(b, 435, 164, beardHue);
  const HairStyle& hair = HairTable(elf != 0)[std::clamp(hairIndex, 0, kHairStyleCount - 1)];
  hairList->number = hair.item;
  hairList->setText(hair.name);
  hairList->redraw();
  const BeardStyle& beard = kBeardStyles[std::clamp(beardIndex, 0, kBeardStyleCount - 1)];
  beardList->number = beard.item;
  beardList->setText(beard.name);
  beardList->redraw();
}

void RaceChangeGump::onChildChanged(Gump* child) {
  const bool humanMale = female == 0 && elf == 0;
  if (child == hairColorPanel) {
    Open(elf ? elfHairControl : humanHairControl);
    return;
  }
  if (child == skinPanel) {
    Open(elf ? elfSkinControl : humanSkinControl);
    return;
  }
  if (child == beardColorPanel) {
    if (humanMale) Open(beardHueControl);
    return;
  }
  if (child == humanHairControl || child == elfHairControl) {
    hairHue = static_cast<HueControlGump*>(child)->selectedHue;
  } else if (child == humanSkinControl || child == elfSkinControl) {
    skinHue = static_cast<HueControlGump*>(child)->selectedHue;
  } else if (child == beardHueControl) {
    beardHue = beardHueControl->selectedHue;
  } else if (child == hairList) {
    const int index = OfferedHairIndex(hairList->number, female != 0, elf != 0);
    if (index >= 0) {
      hairIndex = index;
      hairStyle = HairTable(elf != 0)[index].item;
    }
  } else if (child == beardList) {
    if (humanMale && beardList->number >= 0 && beardList->number < kBeardStyleCount) {
      beardIndex = beardList->number;
      beardStyle = kBeardStyles[beardIndex].item;
    }
  } else {
    return;
  }
  redraw();
}

void RaceChangeGump::onDropDown(Gump* list) {
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  PlainListBoxControl* popup = nullptr;
  if (list == hairList) {
    popup = new PlainListBoxControl(ax + list->x, ay + list->y, 3000, 130, 30, 0, 9, 902, 0);
    const HairStyle* table = HairTable(elf != 0);
    int running = 0;
    for (int i = 0; i < kHairStyleCount; ++i) {
      if (IsHairOffered(table[i], female != 0)) popup->addItem(running++, table[i].name);
    }
    popup->linkedInput = hairList;
  } else if (list == beardList && female == 0 && elf == 0) {
    popup = new PlainListBoxControl(ax + list->x + 3, ay + list->y, 3000, 170, 30, 0, 9, 902, 0);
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

void RaceChangeGump::replyValues(uint16_t out[5]) const {
  const bool humanMale = female == 0 && elf == 0;
  out[0] = static_cast<uint16_t>(skinHue + 1);
  out[1] = static_cast<uint16_t>(hairStyle);
  out[2] = static_cast<uint16_t>(hairHue + 1);
  out[3] = static_cast<uint16_t>(humanMale ? beardStyle : 0);
  out[4] = static_cast<uint16_t>(beardHue + 1);
}

void RaceChangeGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  SendRaceChange(nullptr);
  destroy();
}

void RaceChangeGump::onDestroy() {
  if (g_raceChangeGump == this) g_raceChangeGump = nullptr;
}

void RaceChangeOk() {
  if (g_raceChangeGump == nullptr || !KZ_IS_VALID(g_raceChangeGump)) return;
  uint16_t values[5];
  g_raceChangeGump->replyValues(values);
  SendRaceChange(values);
  g_raceChangeGump->destroy();
}

void HandleRaceChangeRequest(uint8_t sex, uint8_t race) {
  if (g_raceChangeGump != nullptr) DestroyGump(g_raceChangeGump);
  g_raceChangeGump = nullptr;
  if (race >= 128) return;
  auto* editor = new RaceChangeGump(sex != 0 ? 1 : 0, race >= 2 ? 1 : 0);
  g_raceChangeGump = editor;
  AddGump(editor, nullptr);
}
