/*
 * Paints a 400x300 framed panel into its own bitmap at construction and lays an HTML text control
 * and a push button over it. A mouse press stores the grip point, and drag events then move the
 * window by the distance from that point until the release ends the drag.
 */
#include "gump/yes_no_text_gump.h"

#include "graphics/back_buffer.h"
#include "gump/gump_art_composition.h"
#include "gump/html_text_control.h"

namespace {
constexpr int kWidth = 400, kHeight = 300;
constexpr int kRecordedArt = 2070;
constexpr int kOuterPanelArt = 5054, kInnerPanelArt = 3500;
constexpr int kButtonArt = 2074, kButtonPressedArt = 2075, kButtonHoverArt = 2076;
constexpr uint32_t kTextFlags = 0x2082;
}  // namespace

YesNoTextGump::YesNoTextGump(const std::u16string& htmlText, ButtonCallback onButton, Gump* owner)
    : Gump(0, 0, 0, nullptr, 1, kWidth, kHeight), ownerGump(owner) {
  m_typeName = "YesNo gump";
  // Half the screen less half the box: on a back buffer 1024 wide, 512 - 200 puts x at 312.
  x = g_backBufferSize.width / 2 - kWidth / 2;
  y = g_backBufferSize.height / 2 - kHeight / 2;
  // Recorded for the kind tests; the picture is the panel drawn below.
  artId = kRecordedArt;
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{kWidth}, uint16_t{kHeight});
  Bitmap16& picture = *layers[0].bitmap;
  DrawNinePieceBackground(0, 0, kWidth, kHeight, kOuterPanelArt, picture, false);
  DrawNinePieceBackground(10, 10, 380, 250, kInnerPanelArt, picture, false);
  textControl = new HtmlTextControl(this, 0, kTextFlags, 0, 1);
  SetHtmlText(textControl, htmlText, 1);
  textControl->setBounds(25, 30, 350, 200);
  int bw = 0, bh = 0;
  GetGumpSize(kButtonArt, bw, bh);
  // Centred across the box, its lower edge 10 pixels above the bottom: a button 60 wide and 20
  // high would sit at 170, 270.
  button = new ButtonGump(kWidth / 2 - bw / 2, kHeight - bh - 10, 0, kPushButton, 0, std::move(onButton), kButtonArt,
                          kButtonPressedArt, 0);
  button->hoverArt = kButtonHoverArt;
  AddGump(button, this);
}

// The point is relative to the box, and the whole rectangle counts whatever the picture holds
// there.
bool YesNoTextGump::hitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void YesNoTextGump::onMouseDown(int px, int py) {
  bringToFront(0);
  pressX = px;
  pressY = py;
  m_dragging = true;
}

void YesNoTextGump::onMouseDrag(int px, int py) {
  if (m_dragging) MoveGumpBy(this, px - pressX, py - pressY, 1, 1);
}

void YesNoTextGump::onMouseUp(int, int) {
  m_dragging = false;
  ReleaseCapturedGump(this);
}

void YesNoTextGump::onRightMouseUp(int, int) { ReleaseCapturedGump(this); }

void YesNoTextGump::onDestroy() {
  // The global must not outlive the box it points to, but it is left alone when it names another
  // one.
  if (g_modalGump == this) g_modalGump = nullptr;
}
