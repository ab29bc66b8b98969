/*
 * Puts a question from the server on screen and returns one reply. The constructor paints the art
 * and both texts into the window's bitmap once, so drawing is only a blit, while the entry field
 * and buttons are child gumps. The buttons, Enter and a permitted Escape all end in answer(),
 * which sends the reply and destroys the window. g_currentQueryGump lets the server's close
 * request find the window and destroy it without going through answer().
 */
#include "windows/string_query_gump.h"

#include <algorithm>
#include <array>
#include <utility>

#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/input_control.h"
#include "net/connection.h"
#include "net/message_builders.h"

LiveRef<Gump> g_currentQueryGump;

namespace {

constexpr int kStringQueryArt = 1140;

}  // namespace

StringQueryGump::StringQueryGump(uint32_t serial, uint16_t queryId, std::string title, uint8_t mayCancel,
                                 uint8_t inputStyle, uint32_t maximum, std::string description)
    : Gump(121, 102, 0, nullptr, 1, 1, 1),
      serial(serial),
      queryId(queryId),
      title(std::move(title)),
      mayCancel(mayCancel),
      inputStyle(inputStyle),
      maximum(maximum),
      description(std::move(description)) {
  m_typeName = "Stringquery gump";
  g_currentQueryGump = this;
  int w = 0, h = 0;
  GetGumpSize(kStringQueryArt, w, h);
  // At least one pixel each way, so the bitmap below has a valid size even if the art reports
  // zero.
  width = std::max(w, 1);
  height = std::max(h, 1);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  DrawGump(CopySpanTransparent, kStringQueryArt, 0, 0, b.pixels.data(), b.width, b.height);
  const Rect whole{0, 0, width, height};
  // The members are read through this-> because the parameters of the same name were moved from in
  // the initializer list. The wrap width leaves 60 pixels on both sides: a 400 pixel window wraps
  // at 280.
  DrawAsciiTextWrapped(60, 50, 2, 902, this->title.c_str(), std::max(width - 120, 1), b.pixels.data(), b.width, whole,
                       0, 0, 0);
  DrawAsciiText(60, 125, 2, 902, this->description.c_str(), b.pixels.data(), b.width, whole);
  if (inputStyle == 1 || inputStyle == 2) {
    // The limit is unsigned but the field takes an int, so 4294967295 is cut to 2147483647 instead
    // of turning negative.
    field = new InputControl(60, 130, 0, 1141, 0, inputStyle == 2 ? kInputNumber : kInputText,
                             static_cast<int>(std::min<uint32_t>(maximum, 0x7FFFFFFF)), 1, 902, 1, 0, 0);
    AddGump(field, this);
    SetKeyboardFocus(field);
    field->redraw();
  }
  auto ok = [](Gump& g) { static_cast<StringQueryGump&>(g).answer(1); };
  auto cancel = [](Gump& g) { static_cast<StringQueryGump&>(g).answer(0); };
  // Only the lowest bit counts: 1 or 3 gives two buttons, 0 or 2 gives a single OK placed midway
  // between those two positions.
  if (mayCancel & 1) {
    auto* okButton = new ButtonGump(117, 190, 0, kPushButton, 0, ok, 1147, 1148, 0);
    okButton->hoverArt = 1149;
    AddGump(okButton, this);
    auto* cancelButton = new ButtonGump(204, 190, 0, kPushButton, 0, cancel, 1144, 1145, 0);
    cancelButton->hoverArt = 1146;
    AddGump(cancelButton, this);
  } else {
    auto* okButton = new ButtonGump(161, 190, 0, kPushButton, 0, ok, 1147, 1148, 0);
    okButton->hoverArt = 1149;
    AddGump(okButton, this);
  }
}

void StringQueryGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

bool StringQueryGump::hitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void StringQueryGump::onMouseDown(int, int) { bringToFront(0); }

void StringQueryGump::onRightMouseUp(int, int) { ReleaseCapturedGump(this); }

void StringQueryGump::onEscape() {
  // Without permission to cancel, Escape does nothing and the window stays open.
  if (mayCancel & 1) answer(0);
}

std::string StringQueryGump::answerText() const {
  // A query without an entry field answers with an empty text.
  if (!KZ_IS_VALID(field)) return {};
  if (field->mode == kInputNumber) return std::to_string(field->number);
  return field->text();
}

void StringQueryGump::answer(uint8_t result) {
  // The text is read while the field still exists, so destroy() must come last. A cancel carries
  // the typed text too.
  std::array<uint8_t, 512> message{};
  BuildTextEntryReply(message, serial, queryId, result, answerText().c_str());
  SendGameMessage(message.data());
  destroy();
}

void StringQueryGump::onDestroy() {
  // A newer window may already have taken the global, and closing an older one must not clear it.
  if (g_currentQueryGump == this) g_currentQueryGump = nullptr;
}

void OpenStringQuery(uint32_t serial, uint16_t queryId, std::string title, uint8_t flags, uint8_t style,
                     uint32_t maximum, std::string description) {
  AddGump(new StringQueryGump(serial, queryId, std::move(title), flags, style, maximum, std::move(description)), nullptr);
}

void CloseCurrentQuery() {
  Gump* query = g_currentQueryGump;
  // Bypasses answer(), so no reply goes out.
  g_currentQueryGump = nullptr;
  DestroyGump(query);
}
