/*
 * Builds the shared controls of an appearance editor and draws the dressed or undressed figure
 * into its bitmap. A click on a colour panel goes through openPanelControl to a hidden hue
 * control, and a style list opens a popup linked back to it. The changed control then passes
 * through takeChoice, which stores the pick in the editor's fields. Drawing reads those fields:
 * clearCanvas empties layer 0, figureParts copies the choices, DrawFigure paints them, and
 * refreshStyleLists shows the style names again.
 */
#include "login/appearance_editor.h"

#include <algorithm>

#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "graphics/spans.h"
#include "gump/choice_list.h"
#include "gump/hue_picker.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "login/appearance_styles.h"
#include "login/screens.h"
#include "view/cursor.h"

namespace {

constexpr uint16_t kPanelTextColour = 1153;

// Art 0 draws nothing, which is how a style without art for one sex is skipped. A negative hue
// copies the art in its own colours, while 0 still goes through the hue drawing.
void DrawPart(Bitmap16& b, int art, int x, int y, int hue) {
  if (art == 0) return;
  const Rect whole{0, 0, b.width, b.height};
  if (hue < 0) {
    DrawGumpInRect(CopySpanTransparent, art, whole, x, y, b.pixels.data(), b.width, b.height);
    return;
  }
  // The hue travels in a global rather than as an argument, so it has to be set just before the
  // hued draw; it keeps this value afterwards.
  g_currentHue = hue;
  DrawGumpInRect(HueSpanTransparent, art, whole, x, y, b.pixels.data(), b.width, b.height);
}

InputControl* AddLabel(Gump* editor, int x, int y, const char* text, int tooltip) {
  auto* label =
      new InputControl(InputControl::Sized{}, x, y, 0, 160, 30, kInputDropDown, 16, 9, kPanelTextColour, 0, 0, 0);
  label->setText(text);
  label->tooltipTextId = tooltip;
  AddGump(label, editor);
  label->redraw();
  return label;
}

NumberInputControl* AddStyleList(Gump* editor, int x, int y, int font, int tooltip) {
  auto* list = new NumberInputControl(x, y, 0, 121, 24, kInputDropDown, 10, font, 902, 0, 0, 0);
  list->iconArt = 253;
  list->tooltipTextId = tooltip;
  AddGump(list, editor);
  return list;
}

}  // namespace

uint16_t HueSwatchColour(int entry) {
  const HueEntry* hue = LookupHue(entry);
  return hue ? hue->colors[16] : 0;
}

// Parts are laid over one another at the same x and y, so the order counts: body, clothes, hair,
// then facial hair on top. A skin hue of 0 becomes -1, giving the body art its own colours; the
// other hues are passed on unchanged.
void DrawFigure(Bitmap16& b, int x, int y, const FigureParts& p) {
  DrawPart(b, FigureArt(p.female, p.elf), x, y, p.skinHue != 0 ? p.skinHue : -1);
  if (p.clothes) {
    DrawPart(b, p.female ? 1891 : 1890, x, y, -1);
    DrawPart(b, p.female ? 1892 : 1848, x, y, p.pantsHue);
    DrawPart(b, p.female ? 1812 : 1849, x, y, p.shirtHue);
  }
  // The style's item decides whether there is hair at all, and the index picks the art. Both must
  // therefore describe the same table row; the range test keeps a bad index from reading outside
  // the table.
  if (p.hairStyle != 0 && p.hairIndex >= 0 && p.hairIndex < kHairStyleCount) {
    const HairStyle& style = HairTable(p.elf)[p.hairIndex];
    DrawPart(b, p.female ? style.femaleArt : style.maleArt, x, y, p.hairHue);
  }
  if (p.beardStyle != 0 && IsFacialHairOffered(p.female, p.elf) && p.beardIndex >= 0 && p.beardIndex < kBeardStyleCount) {
    DrawPart(b, kBeardStyles[p.beardIndex].art, x, y, p.beardHue);
  }
}

HueControlGump* AddEditorHueControl(Gump* editor, int x, int y, int kind, bool randomStart, int tooltip) {
  auto* control = new HueControlGump(x, y, 125, 280, kind, editor, 3604, randomStart ? 1 : 0);
  control->tooltipTextId = tooltip;
  control->active = false;
  AddGump(control, editor);
  return control;
}

void OpenHueControl(HueControlGump* control) {
  // The control must be active to show, and it comes to the front because the editor stacks its
  // hue controls at one spot, where an earlier opened one could cover it.
  control->active = true;
  control->renderSwatches();
  control->bringToFront(0);
}

// The fill is cut off at the right and bottom edges of the bitmap but not at the left and top, so
// x and y must not be negative.
void FillSwatch(Bitmap16& b, int x, int y, int entry) {
  const uint16_t colour = HueSwatchColour(entry);
  for (int row = y; row < y + 24 && row < b.height; ++row) {
    for (int col = x; col < x + 121 && col < b.width; ++col) b.pixels[size_t(row) * b.width + size_t(col)] = colour;
  }
}

// No bitmap is made here. The derived editor has to supply layers[0].bitmap before its first
// clearCanvas.
AppearanceEditorGump::AppearanceEditorGump(int x_, int y_, int width_, int height_)
    : Gump(x_, y_, 0, nullptr, 1, width_, height_) {}

void AppearanceEditorGump::draw(const Rect& clip) { DrawTransparentWithChildren(this, clip); }

void AppearanceEditorGump::onMouseDown(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  dragging = 1;
}

void AppearanceEditorGump::onMouseUp(int, int) {
  dragging = 0;
  ReleaseCapturedGump(this);
}

// Human and elf controls are separate, so each race keeps its own picked hair and skin colour. The
// starting colours are read from the pair matching elf, so that field must be set before the call.
void AppearanceEditorGump::addHueControls(int x_, int y_) {
  humanHairControl = AddEditorHueControl(this, x_, y_, 1, false, 100035);
  elfHairControl = AddEditorHueControl(this, x_, y_, 7, false, 100035);
  beardHueControl = AddEditorHueControl(this, x_, y_, 2, false, 100037);
  humanSkinControl = AddEditorHueControl(this, x_, y_, 0, false, 100039);
  elfSkinControl = AddEditorHueControl(this, x_, y_, 6, false, 100039);
  hairHue = (elf ? elfHairControl : humanHairControl)->selectedHue;
  beardHue = beardHueControl->selectedHue;
  skinHue = (elf ? elfSkinControl : humanSkinControl)->selectedHue;
}

void AppearanceEditorGump::addStyleLists(int x_, int y_) {
  hairLabel = AddLabel(this, x_, y_, "Hair Style", 100036);
  beardLabel = AddLabel(this, x_, y_ + 45, "Facial Hair Style", 100037);
  hairList = AddStyleList(this, x_, y_ + 14, 9, 100036);
  beardList = AddStyleList(this, x_, y_ + 59, 1, 100037);
}

CPanelChoiceGump* AppearanceEditorGump::addPanel(int x_, int y_, const char* text, int tooltip) {
  auto* panel = new CPanelChoiceGump(x_, y_, 130, 40, this, nullptr, 3500, false);
  panel->addChoice(1, text, kPanelTextColour);
  panel->tooltipTextId = tooltip;
  AddGump(panel, this);
  return panel;
}

// A click on the facial-hair colour panel counts as handled even when the figure is not a human
// male; nothing opens, but the caller still gets true and stops there.
bool AppearanceEditorGump::openPanelControl(Gump* child) {
  if (child == hairColorPanel) {
    OpenHueControl(elf ? elfHairControl : humanHairControl);
  } else if (child == skinPanel) {
    OpenHueControl(elf ? elfSkinControl : humanSkinControl);
  } else if (child == beardColorPanel) {
    if (humanMale()) OpenHueControl(beardHueControl);
  } else {
    return false;
  }
  return true;
}

// True means the child was recognised, not that a value changed: a style number out of range
// leaves the former choice in place and still returns true.
bool AppearanceEditorGump::takeChoice(Gump* child, bool beardOnlyOnHumanMale) {
  if (child == humanHairControl || child == elfHairControl) {
    hairHue = static_cast<HueControlGump*>(child)->selectedHue;
  } else if (child == humanSkinControl || child == elfSkinControl) {
    skinHue = static_cast<HueControlGump*>(child)->selectedHue;
  } else if (child == beardHueControl) {
    beardHue = beardHueControl->selectedHue;
  } else if (child == hairList) {
    // The number is read as a row of the popup, which lists offered styles without gaps, so it has
    // to be mapped to a table index. For a human female, row 8 is index 9, \"2 Tails\", because
    // \"Receding\" at 8 is left out.
    const int index = OfferedHairIndex(hairList->number, female != 0, elf != 0);
    if (index >= 0) {
      hairIndex = index;
      hairStyle = HairTable(elf != 0)[index].item;
    }
  } else if (child == beardList) {
    // Facial-hair rows need no mapping, since the popup adds the whole table and numbers the rows
    // by table index.
    if ((humanMale() || !beardOnlyOnHumanMale) && beardList->number >= 0 && beardList->number < kBeardStyleCount) {
      beardIndex = beardList->number;
      beardStyle = kBeardStyles[beardIndex].item;
    }
  } else {
    return false;
  }
  return true;
}

void AppearanceEditorGump::openStylePopup(Gump* list, int originX, int originY) {
  PlainListBoxControl* popup = nullptr;
  if (list == hairList) {
    popup = new PlainListBoxControl(originX + list->x, originY + list->y, 3000, 130, 30, 0, 9, 902, 0);
    const HairStyle* table = HairTable(elf != 0);
    // Rows are numbered by a running count, not by table index. OfferedHairIndex counts the same
    // way, so the two must keep using the same offer test.
    int running = 0;
    for (int i = 0; i < kHairStyleCount; ++i) {
      if (IsHairOffered(table[i], female != 0)) popup->addItem(running++, table[i].name);
    }
    popup->linkedInput = hairList;
  } else if (list == beardList && humanMale()) {
    popup = new PlainListBoxControl(originX + list->x + 3, originY + list->y, 3000, 170, 30, 0, 9, 902, 0);
    for (int i = 0; i < kBeardStyleCount; ++i) popup->addItem(i, kBeardStyles[i].name);
    popup->linkedInput = beardList;
  }
  // There is no popup for a gump that is neither list, nor for the facial-hair list unless the
  // figure is a human male.
  if (!popup) return;
  popup->redraw(-1);
  popup->active = true;
  // The popup gets no parent, which is why its position was built from the origin plus the list's
  // own place. It takes the mouse capture so that it receives the rest of the press that opened
  // it.
  AddGump(popup, nullptr);
  SetCapturedGump(popup);
  int cx = 0, cy = 0;
  GetCursorPosition(cx, cy);
  ToGumpLocalPosition(popup, cx, cy);
  // Passing on the current cursor position as a drag lets the popup respond to where the mouse
  // already is, without waiting for it to move.
  popup->onMouseDrag(cx, cy);
}

// The bitmap is cleared before the art is checked, so a null result still leaves it blank.
Bitmap16* AppearanceEditorGump::clearCanvas() {
  Bitmap16& b = *layers[0].bitmap;
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  int fw = 0, fh = 0;
  GetGumpSize(FigureArt(female != 0, elf != 0), fw, fh);
  return fw > 0 && fh > 0 ? &b : nullptr;
}

// The clothes fields stay at their defaults, so the figure is undressed unless the caller sets
// them.
FigureParts AppearanceEditorGump::figureParts() const {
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
  return parts;
}

void AppearanceEditorGump::refreshStyleLists() {
  const HairStyle& hair = HairTable(elf != 0)[std::clamp(hairIndex, 0, kHairStyleCount - 1)];
  // Here number becomes the item graphic, for example 8251 for human \"Short\", whereas takeChoice
  // reads it as a popup row. A pick must therefore be taken before this runs.
  hairList->number = hair.item;
  hairList->setText(hair.name);
  hairList->redraw();
  const BeardStyle& beard = kBeardStyles[std::clamp(beardIndex, 0, kBeardStyleCount - 1)];
  beardList->number = beard.item;
  beardList->setText(beard.name);
  beardList->redraw();
}
