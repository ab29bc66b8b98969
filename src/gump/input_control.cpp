/*
 * Adds a player pick and a name filter to the text field, and gives number fields their own framed
 * picture. A double click on a pick field stores the field in g_pickPlayerControl and starts
 * targeting; FinishPlayerPick later receives the target, fills the field and tells its parent. The
 * global is cleared when that field is destroyed, so a late answer finds no control.
 */
#include "gump/input_control.h"

#include "view/targeting.h"

#include <algorithm>
#include <array>

#include "base/tick.h"
#include "graphics/fonts.h"
#include "graphics/spans.h"
#include "graphics/system_text.h"
#include "gump/gump_art_composition.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "settings/name_rules.h"
#include "view/cursor.h"
#include "world/world_object.h"

LiveRef<InputControl> g_pickPlayerControl;

void InputControl::onDestroy() {
  if (g_pickPlayerControl == this) g_pickPlayerControl = nullptr;
}

void InputControl::onDoubleClicked() {
  // A targeting already under way is left alone, since starting another would replace its
  // response.
  if (!pickPlayer || g_targeting) return;
  ShowSystemMessage(0, 3, "Select a player.");
  g_pickPlayerControl = this;
  BeginTargeting();
  g_targetType = 2;
  g_targetResponse = FinishPlayerPick;
}

bool InputControl::accepts(int c) const {
  const bool digit = c >= '0' && c <= '9';
  return !nameCharsOnly || !IsInvalidNameChar(c) || IsNamePunctuation(c) || digit;
}

NumberInputControl::NumberInputControl(int x_, int y_, int spare, int width_, int height_, int mode_, int maximum,
                                       int font_, int colour_, int editable_, int centred_, int barWidth)
    : InputControl(Sized{}, x_, y_, spare, width_, height_, mode_, maximum, font_, colour_, editable_, centred_,
                   barWidth) {
  // Virtual calls made while the base is being constructed cannot reach this class's redraw, so
  // the first picture is drawn here.
  redraw();
}

void NumberInputControl::onMouseOver(int x_, int y_) {
  ResetCursor(0);
  if (!hover) {
    hover = 1;
    if (hoverArt || hoverColour) redraw();
  }
  (void)x_;
  (void)y_;
}

void NumberInputControl::onMouseLeave() {
  hover = 0;
  if (hoverArt || hoverColour) redraw();
  clickCount = 0;
}

void NumberInputControl::redraw() {
  Bitmap16* bitmap = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!bitmap) return;
  std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t{0});
  DrawPieceFrame(3000, *bitmap, true);
  // Later tests win: highlight overrides hover, and hover overrides the normal colour. A zero
  // hover or highlight colour means that state has no colour of its own.
  uint16_t textColour = colour;
  if (hover && hoverColour) textColour = hoverColour;
  if (highlighted && highlightColour) textColour = highlightColour;
  drawText(*bitmap, textColour);
  if (iconArt >= 0) {
    int w = 0, h = 0;
    GetGumpSize(iconArt, w, h);
    // The icon sits 3 pixels from the right edge: 20 pixels wide in a field of 100, it starts at
    // 77.
    DrawGump(CopySpanTransparent, iconArt, width - w - 3, 2, bitmap->pixels.data(), bitmap->width, bitmap->height);
  }
}

void FinishPlayerPick(WorldObject* picked) {
  InputControl* control = KZ_IS_VALID(g_pickPlayerControl) ? g_pickPlayerControl : nullptr;
  if (picked && IsValidObject(picked, __FILE__, __LINE__) && picked->isMobile() && control) {
    control->number = static_cast<int32_t>(picked->serial);
    control->setText("(mobile)");
    control->redraw();
    // Copied before the parent is told, because that call may change the world or the gumps; the
    // request below then needs neither object.
    const uint32_t serial = picked->serial;
    if (KZ_IS_VALID(control->parent)) control->parent->onChildChanged(control);
    std::array<uint8_t, 16> message{};
    BuildNameRequest(message, serial);
    SendGameMessage(message.data());
  } else {
    ShowSystemMessage(0, 3, "Not a mobile.");
  }
  CancelTargeting();
  g_targetFlags = 0;
}
