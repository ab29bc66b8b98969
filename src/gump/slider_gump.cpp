/*
 * Supplies a push button and a horizontal slider that report to a listener by event code, and the
 * window that asks how many of a stacked item to lift. The slider's thumb turns drags into calls
 * of the slider's notify(), which works out the value before it tells the listener. The stack
 * window keeps its amount, the amount's text and its thumb in step whether a drag or a key changed
 * them. Enter and its button both end in ConfirmStackAmount, which closes the window before the
 * item is picked up.
 */
#include "gump/slider_gump.h"

#include <algorithm>

#include "graphics/fonts.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/input_control.h"
#include "gump/thumb_gump.h"
#include "world/object_manager.h"
#include "world/object_manager.h"
#include "world/world_objects.h"
#include "world/world_object.h"

namespace {

// A listener that is a gump is told only while that gump lives.
bool ListenerLive(const GumpListener* listener, const Gump* listenerGump) {
  return listener && (!listenerGump || KZ_IS_VALID(listenerGump));
}

}  // namespace

SimpleButton::SimpleButton() : Gump(0, 0, 0, nullptr, 1, 0, 0) { m_typeName = "Simple button"; }

// A press wins over hovering.
int SimpleButton::currentArt() const { return pressed ? pressedArt : hover ? hoverArt : normalArt; }

void SimpleButton::redraw() {
  if (layers.empty() || !layers[0].bitmap) return;
  Bitmap16& b = *layers[0].bitmap;
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  const int art = currentArt();
  if (art > 0) DrawGump(CopySpanTransparent, art, 10, 7, b.pixels.data(), b.width, b.height);
}

// Draws the art straight to the layer target; the bitmap filled by redraw() gives only the size
// for the clip test here.
void SimpleButton::draw(const Rect& clip) {
  if (!active || !g_gumpLayerTarget.base) return;
  const Bitmap16* b = currentBitmap();
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const int w = b ? b->width : width, h = b ? b->height : height;
  if (!RectsIntersect(Rect{ax, ay, ax + w, ay + h}, clip)) return;
  const int art = currentArt();
  if (art > 0) DrawGumpInRect(CopySpanTransparent, art, clip, ax, ay, g_gumpLayerTarget);
}

bool SimpleButton::hitTest(int x_, int y_) { return x_ > 0 && x_ < width && y_ > 0 && y_ < height; }

void SimpleButton::onMouseDown(int, int) {
  pressed = 1;
  redraw();
}

void SimpleButton::onMouseUp(int, int) {
  pressed = 0;
  SetCapturedGump(nullptr);
  redraw();
  // The listener is told last, so nothing here touches the button after the listener has run.
  if (ListenerLive(listener, listenerGump)) listener->notify(eventCode);
}

SliderGump::SliderGump() : Gump(0, 0, 0, nullptr, 1, 0, 0) {
  m_typeName = "slidergump";
  const int left = GumpArtWidth(213), middle = GumpArtWidth(214), right = GumpArtWidth(215);
  width = left + 3 * middle + right;
  height = GumpArtHeight(214);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  DrawGump(CopySpan, 213, 0, 0, b.pixels.data(), b.width, b.height);
  for (int i = 0; i < 3; ++i) DrawGump(CopySpan, 214, left + i * middle, 0, b.pixels.data(), b.width, b.height);
  DrawGump(CopySpan, 215, left + 3 * middle, 0, b.pixels.data(), b.width, b.height);
  thumbWidth = GumpArtWidth(216);
  thumb = new SliderThumb(this);
  AddGump(thumb, this);
}

void SliderGump::draw(const Rect& clip) {
  if (!active) return;
  blitCurrentBitmap(clip);
  drawChildren(clip);
}

bool SliderGump::hitTest(int x_, int y_) { return active && Gump::hitTest(x_, y_); }

// Maps the thumb's x to a value over a track of 96 less the thumb's width. With a thumb 16 wide
// and a range of 0 to 100, x 40 gives 100 * 40 / 80 = 50.
void SliderGump::notify(int32_t thumbX) {
  // A thumb as wide as the track leaves nothing to divide by: the value stays.
  const int track = 96 - thumbWidth;
  if (track <= 0) return;
  const int64_t wanted = minimum + int64_t{maximum - minimum} * thumbX / track;
  // The thumb's travel is limited by the slider's art width, not by 96, so x can pass the end of
  // the track: x 90 in the same example gives 112, held at 100. Ordering the two limits lets a
  // range run downwards, with minimum above maximum.
  value = static_cast<int32_t>(std::clamp<int64_t>(wanted, std::min(minimum, maximum), std::max(minimum, maximum)));
  if (ListenerLive(listener, listenerGump)) listener->notify(eventCode);
}

SliderThumb::SliderThumb(SliderGump* slider_) : Gump(0, 0, 0, nullptr, 1, 0, 0), slider(slider_) {
  m_typeName = "slidergump";
  int w = 0, h = 0;
  GetGumpSize(216, w, h);
  width = w;
  height = h;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  DrawGump(CopySpan, 216, 0, 0, layers[0].bitmap->pixels.data(), w, h);
}

void SliderThumb::draw(const Rect& clip) {
  if (active) blitCurrentBitmap(clip);
}

bool SliderThumb::hitTest(int x_, int y_) { return active && Gump::hitTest(x_, y_); }

void SliderThumb::onMouseDown(int x_, int) {
  dragging = 1;
  pressX = x_;
  SetCapturedGump(this);
}

void SliderThumb::onMouseDrag(int x_, int) {
  if (!dragging || !KZ_IS_VALID(slider)) return;
  // The pointer is relative to the thumb, so the grabbed point stays under it: a thumb at 30
  // pressed at 5 with the pointer now at 12 moves to 37. The pointer's height is ignored.
  const int nx = std::clamp(x + x_ - pressX, 0, std::max(0, slider->width - slider->thumbWidth));
  const int ny = std::clamp(y, 0, std::max(0, slider->height));
  const int oldX = x;
  MoveGumpBy(this, nx - x, ny - y, 1, 0);
  // A drag that leaves the thumb in place, such as one pushing past an end, tells the slider
  // nothing.
  if (x != oldX) slider->notify(x);
}

void SliderThumb::onMouseUp(int, int) {
  dragging = 0;
  SetCapturedGump(nullptr);
}

StackGump::StackGump(int x_, int y_, WorldObject* item) : Gump(x_, y_, 0, item, 1, 0, 0) {
  m_typeName = "stack gump";
  artId = 2140;
  int w = 0, h = 0;
  GetGumpSize(2140, w, h);
  width = w;
  height = h;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  // The item and the window point at each other while both live, and the whole stack is chosen at
  // first. Without a live item the owner is dropped and the maximum is 1 rather than 0.
  if (item && IsValidObject(item, __FILE__, __LINE__)) {
    item->gump = this;
    itemSerial = item->serial;
    maxAmount = amount = item->stackAmount() & 0xFFFF;
  } else {
    owner = nullptr;
    amount = 0;
    maxAmount = 1;
  }
  amountText = std::to_string(amount);
  // Focus is taken before render(), which draws the caret only for the gump that holds it.
  SetKeyboardFocus(this);
  render();
  thumb = new ThumbGump(28, 16, 0, 136, this, 2117);
  thumb->hoverArt = 2118;
  AddGump(thumb, this);
  SetThumbPosition(thumb, amount, maxAmount);
  okButton = new ButtonGump(102, 37, 0, kPushButton, 0, [](Gump& stack) { ConfirmStackAmount(&stack); }, 2141, 2142, 0);
  okButton->hoverArt = 2076;
  AddGump(okButton, this);
}

void StackGump::onDestroy() {
  // The item's link is cleared only if it still names this window, so a link since set to another
  // gump survives.
  if (owner && IsValidObject(owner, __FILE__, __LINE__) && owner->gump == this) owner->gump = nullptr;
}

void StackGump::render() {
  if (layers.empty() || !layers[0].bitmap) return;
  Bitmap16& b = *layers[0].bitmap;
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  DrawGump(CopySpanTransparent, 2140, 0, 0, b.pixels.data(), b.width, b.height);
  const Rect whole{0, 0, b.width, b.height};
  int w = 0, h = 0, baseline = 0;
  // An empty text is measured as "Aq" to get a baseline for the caret; its width is then set to 0,
  // which puts the caret at x 30. A text 20 wide puts it at 50.
  MeasureAsciiText(1, amountText.empty() ? "Aq" : amountText.c_str(), &w, &h, &baseline);
  if (amountText.empty()) w = 0;
  if (!amountText.empty()) DrawAsciiText(29, 42 + baseline, 1, 902, amountText.c_str(), b.pixels.data(), b.width, whole);
  if (g_keyboardFocusGump == this) DrawAsciiText(w + 30, 42 + baseline, 1, kCaretColour, "_", b.pixels.data(), b.width, whole);
}

void StackGump::draw(const Rect& clip) {
  if (!active) return;
  blitCurrentBitmap(clip);
  drawChildren(clip);
}

bool StackGump::hitTest(int x_, int y_) { return onCurrentBitmap(x_, y_); }

void StackGump::onMouseDown(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  dragging = 1;
  bringToFront(0);
  // bringToFront may have ended this gump, so it is checked before its members are used again.
  if (!KZ_IS_VALID(this)) return;
  SetKeyboardFocus(this);
  render();
}

void StackGump::onMouseUp(int, int) {
  dragging = 0;
  SetCapturedGump(nullptr);
}

void StackGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  destroy();
}

void StackGump::onMouseDrag(int x_, int y_) {
  if (dragging) MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
}

void StackGump::onThumbMove(int offset, int trackLength, Gump*) {
  if (trackLength <= 0) return;
  // The product is formed in 64 bits and the division rounds down: offset 45 of a track of 90 with
  // 501 items gives 250.
  amount = static_cast<int>(int64_t{offset} * maxAmount / trackLength);
  amountText = std::to_string(amount);
  render();
}

// The first accepted key clears the amount shown, so typing 5 over 300 gives 5 and not 3005; a
// first backspace clears it all. Later keys edit the text as it stands, including one written by a
// thumb drag.
void StackGump::onKey(int key) {
  if (key == 13) {
    ConfirmStackAmount(this);
    return;
  }
  if (key != 8 && (key < '0' || key > '9')) return;
  if (!typed) {
    typed = 1;
    amountText.clear();
  }
  if (key == 8) {
    if (!amountText.empty()) amountText.pop_back();
  } else if (!(key == '0' && amountText.empty()) && amountText.size() < 7) {
    // A digit that takes the amount over the maximum is removed again: with 60 items, 6 then 5
    // stays 6, while 6 then 0 gives 60. The limit of 7 digits keeps the conversion in range.
    amountText.push_back(static_cast<char>(key));
    if (std::stoll(amountText) > maxAmount) amountText.pop_back();
  }
  amount = amountText.empty() ? 0 : static_cast<int>(std::stoll(amountText));
  render();
  SetThumbPosition(thumb, amount, maxAmount);
}

// The amount, serial and item pointer are copied first because closing destroys the window. An
// amount of 0 closes it and lifts nothing.
void ConfirmStackAmount(Gump* gump) {
  if (!KZ_IS_VALID(gump) || !gump->isStackGump()) return;
  auto* stack = static_cast<StackGump*>(gump);
  const int amount = stack->amount;
  const uint32_t serial = stack->itemSerial;
  WorldObject* remembered = stack->owner;
  // Closing may release the item's links; the item is found again by its serial afterwards.
  stack->onRightMouseUp(0, 0);
  WorldObject* item = serial ? FindObjectBySerial(serial) : nullptr;
  // If the serial finds nothing, the remembered pointer is used only when it is still valid and
  // carries the same serial, so another object is not lifted in its place.
  if (!item && serial && remembered && IsValidObject(remembered, __FILE__, __LINE__) && remembered->serial == serial) {
    item = remembered;
  }
  // A world item (dynamic object) is lifted with the chosen amount.
  if (item && item->isObject() && item->isDynamic() && amount != 0) PickUpItem(static_cast<Item*>(item), amount);
}
