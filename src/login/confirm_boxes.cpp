/*
 * Builds the centred boxes that hold a question or a notice and keep the mouse to themselves. The
 * shared base claims the modal slot as it is constructed, draws the box art into its own bitmap
 * and handles dragging; the derived boxes then draw their text over that art. Clicks and drags
 * never close a box here: a button action such as CloseBoxAction has to, and destruction frees the
 * modal slot.
 */
#include "login/confirm_boxes.h"

#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/unicode_text.h"
#include "login/screens.h"

namespace {
constexpr int kBoxArt = 2070;
constexpr int kConfirmTextHue = 902;
}  // namespace

ConfirmBox::ConfirmBox(int art, Gump* owner) : Gump(0, 0, 0, nullptr, 1, 0, 0), ownerScreen(owner) {
  g_modalGump = this;
  artId = art;
  int32_t w = 0, h = 0;
  GetGumpSize(art, w, h);
  width = w;
  height = h;
  // With a back buffer 640 wide and art 200 wide, x becomes 220.
  x = g_backBufferSize.width / 2 - width / 2;
  y = g_backBufferSize.height / 2 - height / 2;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 1)), static_cast<uint16_t>(std::max(h, 1)));
  Bitmap16& picture = *layers[0].bitmap;
  DrawGump(CopySpanTransparent, art, 0, 0, picture.pixels.data(), picture.width, picture.height);
}

void ConfirmBox::draw(const Rect& clip) { DrawTransparentWithChildren(this, clip); }

void ConfirmBox::onMouseDown(int px, int py) {
  bringToFront(0);
  pressX = px;
  pressY = py;
  m_dragging = true;
}

void ConfirmBox::onMouseDrag(int px, int py) {
  if (m_dragging) MoveGumpBy(this, px - pressX, py - pressY, 1, 1);
}

void ConfirmBox::onMouseUp(int, int) {
  m_dragging = false;
  ReleaseCapturedGump(this);
}

void ConfirmBox::onRightMouseUp(int, int) { ReleaseCapturedGump(this); }

void ConfirmBox::onDestroy() {
  // A box made later takes the slot over, and closing this one must not clear it.
  if (g_modalGump == this) g_modalGump = nullptr;
}

YesNoGump::YesNoGump(const std::string& question, ScreenButtonAction onOk, ScreenButtonAction onCancel, Gump* owner)
    : ConfirmBox(kBoxArt, owner) {
  m_typeName = "YesNo gump";
  Bitmap16& picture = *layers[0].bitmap;
  // The question's place, cut to the box's picture, which a data set's box art may make smaller.
  const Rect clip = Rect{33, 30, 148, 63}.within(Rect{0, 0, picture.width, picture.height});
  // The wrap width of 115 is the width of the clip, 148 - 33, so lines wrap where they would be
  // cut.
  DrawAsciiTextWrapped(33, 30, 1, kConfirmTextHue, question.c_str(), 115, picture.pixels.data(), picture.width, clip, 0, 0,
                       0);
  AddScreenButton(this, 100, 75, 2074, 2075, 2076, onOk, -1);
  AddScreenButton(this, 37, 75, 2071, 2072, 2073, onCancel, -1);
}

bool YesNoGump::hitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

IGRSaveGump::IGRSaveGump(const std::u16string& text, Gump* owner) : ConfirmBox(kBoxArt, owner) {
  m_typeName = "IGRSave gump";
  Bitmap16& picture = *layers[0].bitmap;
  // The same margins, 33 across and 30 down, are kept on opposite sides.
  const Rect clip{33, 30, width - 33, height - 30};
  DrawUnicodeText(picture.pixels.data(), picture.width, text.c_str(), 33, 30, 1, clip);
}

void CloseBoxAction(Gump* box) { DestroyGump(box); }
