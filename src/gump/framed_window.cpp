/*
 * Builds framed windows with a title, message, header lines and command buttons, and lays them out
 * again at each resize. beginWindow() prepares two layers, the open window and the minimised bar;
 * finishWindow() raises the buttons, sizes the window and adds it to its parent. A resize repaints
 * the frame into a new bitmap before placing the buttons, because their words are written onto
 * that bitmap. draw() then shows one of the two layers, depending on minimized.
 */
#include "gump/framed_window.h"
#include "gump/gump_hooks.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/tick.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/frame_art.h"
#include "gump/gump_layer.h"
#include "gump/html_text_control.h"
#include "gump/minimize.h"
#include "gump/resize_gump.h"
#include "settings/options.h"

namespace {

struct ButtonArt {
  int normal, pressed, hover;
};

// The table is indexed without a check, so kind must lie below kFrameButtonKinds; addFrameButton()
// tests that first. Style 0 has its own pictures for kinds 3 and 4.
ButtonArt ArtOf(int kind, int style) {
  static const ButtonArt kArts[kFrameButtonKinds] = {
      {2703, 2703, 0},    {2710, 2711, 0},    {2708, 2709, 0},    {249, 248, 247},    {243, 241, 242},
      {4014, 4016, 4015}, {4029, 4031, 4030}, {4014, 4016, 4015}, {4017, 4019, 4018}, {4002, 4004, 4003},
      {4005, 4007, 4006}, {4026, 4028, 4027}, {4011, 4013, 4012}, {4008, 4010, 4009}, {211, 210, 0}};
  if (style == 0 && kind == 3) return {4023, 4025, 4024};
  if (style == 0 && kind == 4) return {4020, 4022, 4021};
  return kArts[kind];
}

// The word written under each command button, for what it does. The pictures of these commands
// are drawn by other windows for commands of their own (the party manifest's tell, kick, loot, leave
// and add), so a picture cannot say which command it is: the window says it.
const char16_t* FrameCommandWord(int kind) {
  static const char16_t* const kWords[kFrameButtonKinds] = {
      nullptr, nullptr,   nullptr, nullptr,    nullptr, u"Back", u"Send", u"Reply",
      u"Delete", u"Del card", u"Fwd", u"Edit", u"New", u"Addresses", nullptr};
  return kind >= 0 && kind < kFrameButtonKinds ? kWords[kind] : nullptr;
}

int W(int art) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  return w;
}

int H(int art) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  return h;
}

}  // namespace

FramedWindow::FramedWindow(int style_) : MinimizingWindow(Unlinked{}), style(style_) { m_typeName = "framed window"; }

// The nine frame pieces have consecutive art ids from this base, in the order DrawNinePieceFrame()
// expects: style 1 uses 5054 to 5062.
int FramedWindow::pieceBase() const {
  switch (style) {
    case 1: return 5054;
    case 2: return 9200;
    case 3: return 3500;
    default: return 2600;
  }
}

// The top right corner piece, base + 2, gives the side margin and the band height for the whole
// layout.
int FramedWindow::frameWidth() const { return W(pieceBase() + 2); }
int FramedWindow::frameHeight() const { return H(pieceBase() + 2); }

void FramedWindow::beginWindow(int x_, int y_) {
  x = normalX = minimizedX = x_;
  y = normalY = minimizedY = y_;
  currentLayer = 0;
  layers.resize(2);
  GetGumpSize(4001, minimizedWidth, minimizedHeight);
  // A placeholder size and bitmap; redrawFrame() replaces the bitmap once finishWindow() gives the
  // real size.
  width = height = 1;
  layers[0].bitmap = std::make_unique<Bitmap16>(1, 1);
  layers[1].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(minimizedWidth, 0)),
                                                static_cast<uint16_t>(std::max(minimizedHeight, 0)));
  Bitmap16& bar = *layers[1].bitmap;
  DrawGump(CopySpanTransparent, 4001, 0, 0, bar.pixels.data(), bar.width, bar.height);
}

void FramedWindow::finishWindow(Gump* parentGump, int w, int h) {
  bringFrameButtonsToFront();
  resizeWindow(w, h);
  AddGump(this, parentGump);
}

void FramedWindow::bringFrameButtonsToFront() {
  // The body is laid out down to the frame's lower band, under the bottom row of buttons: a body
  // made after the buttons would cover them and take their presses. Taken from the back, each button
  // goes in front in the order it was added.
  const auto isFrameButton = [this](const Gump* child) {
    return std::find(std::begin(frameButtons), std::end(frameButtons), child) != std::end(frameButtons);
  };
  // Collected before any is added again, because AddGump() reorders the child list being walked
  // here.
  std::vector<Gump*> buttons;
  for (Gump* child = lastChild; child; child = child->prev)
    if (isFrameButton(child)) buttons.push_back(child);
  for (Gump* button : buttons) AddGump(button, this);
}

void FramedWindow::addFrameButton(int kind, int placement) {
  // A second button of the same kind is ignored, so the first one keeps its placement.
  if (kind < 0 || kind >= kFrameButtonKinds || frameButtons[kind]) return;
  const ButtonArt art = ArtOf(kind, style);
  ButtonCallback callback;
  int buttonKind = kPushButton;
  if (kind == 0) {
    callback = [](Gump& window) { OpenResizeGumpFree(window); };
  } else if (kind == 1) {
    callback = [](Gump& window) { MinimizeGump(&window); };
  } else if (kind == 2) {
    callback = [](Gump& window) { window.destroy(); };
  } else {
    callback = [](Gump& window) { window.onCommand(window.clickedButtonValue); };
    if (kind == 14) buttonKind = kToggleButton;
  }
  ButtonGump* button = kind == 0 ? new ResizeGripButton(0, 0, callback, art.normal, art.hover)
                                 : new ButtonGump(0, 0, 0, buttonKind, 0, callback, art.normal, art.pressed, 0);
  button->pressedArt = art.pressed;
  button->hoverArt = art.hover;
  // Kinds from 3 up share one callback, which passes clickedButtonValue to onCommand(), so the
  // value has to carry the kind. Kinds 0 to 2 act on the window directly.
  if (kind >= 3) {
    button->value = kind;
    button->reportsValue = 1;
  }
  AddGump(button, this);
  frameButtons[kind] = button;
  buttonPlacements[kind] = placement;
}

// A size of zero or less keeps the current one, and the minimum is applied afterwards:
// resizeWindow(150, 0) with a minimum width of 200 gives a width of 200.
void FramedWindow::resizeWindow(int w, int h) {
  if (w > 0) width = w;
  if (h > 0) height = h;
  width = std::max(width, minimumWidth);
  height = std::max(height, minimumHeight);
  redrawFrame();
  layoutButtons();
}

// Painting into a new bitmap also drops the words that layoutButtons() wrote on the old one, so
// layoutButtons() has to follow, as in resizeWindow().
void FramedWindow::redrawFrame() {
  const int Wd = width, Ht = height;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::min(Wd, 0xFFFF)),
                                                static_cast<uint16_t>(std::min(Ht, 0xFFFF)));
  Bitmap16& bitmap = *layers[0].bitmap;
  uint16_t* px = bitmap.pixels.data();
  int arts[9];
  for (int i = 0; i < 9; ++i) arts[i] = pieceBase() + i;
  DrawNinePieceFrame(px, bitmap.width, bitmap.height, Wd, Ht, arts);
  const int fw = frameWidth(), fh = frameHeight();
  // Keeps text clips inside the window when it is narrower than its margins: at width 20 with a
  // margin of 30, the title's edges 30 and -10 become 20 and 0, an empty clip.
  auto clamp = [&](Rect r) {
    return Rect{std::clamp(r.left, 0, Wd), std::clamp(r.top, 0, Ht), std::clamp(r.right, 0, Wd), std::clamp(r.bottom, 0, Ht)};
  };
  // Font and text style are shared by all text drawing, so they are saved here and put back at the
  // end.
  const int savedFont = GetUnicodeFont();
  const uint32_t savedStyle = GetUnicodeTextStyle();
  if (!title.empty()) {
    PushUnicodeTextStyle(0x14);
    const int tx = titleCentred ? (Wd - MeasureUnicodeText(title.c_str())) / 2 : fw + 2;
    DrawUnicodeText(px, Wd, title.c_str(), tx, 2, 1, clamp(Rect{fw, 0, Wd - fw, fh}));
  }
  if (!message.empty()) {
    if (messageControl && style != 0) {
      SetHtmlText(messageControl, message, 0x7FFF);
      // The control ends at Ht - fh - H(249), the top of a button of that height standing on the
      // bottom row.
      messageControl->setBounds(fw, fh, Wd - 2 * fw, Ht - 2 * fh - H(249));
    } else {
      PushUnicodeTextStyle(0);
      DrawUnicodeTextWrapped(px, Wd - fw, Wd, message.c_str(), fw / 2, fh + 2, 1,
                             clamp(Rect{fw / 2, 0, Wd - fw / 2, Ht - fh}), 0);
    }
  }
  PushUnicodeTextStyle(4);
  int ly = fh + 5;
  const struct {
    uint8_t shown;
    const char16_t* label;
    const std::u16string* value;
  } header[] = {{showTo, u"TO: ", &toText}, {showFrom, u"FROM: ", &fromText}, {showDate, u"DATE: ", &dateText},
                {showSubject, u"SUBJECT: ", &subjectText}};
  const Rect headerClip = clamp(Rect{fw / 2, fh, Wd - fw / 2, Ht});
  for (const auto& line : header) {
    if (!line.shown) continue;
    // Labels end at x = 120, where the values begin, so a label 40 wide starts at 80. A hidden
    // line takes no room. The first line at fh + 5 and the step of 23 must match the field
    // positions in layoutButtons().
    DrawUnicodeText(px, Wd, line.label, 120 - MeasureUnicodeText(line.label), ly, 1, headerClip);
    if (!line.value->empty()) DrawUnicodeText(px, Wd, line.value->c_str(), 120, ly, 1, headerClip);
    ly += 23;
  }
  PushUnicodeTextStyle(savedStyle);
  SetUnicodeFont(savedFont);
}

void FramedWindow::layoutButtons() {
  const int Wd = width, Ht = height, fw = frameWidth(), fh = frameHeight();
  for (int kind = 0; kind < kFrameButtonKinds; ++kind) {
    ButtonGump* b = frameButtons[kind];
    if (!KZ_IS_VALID(b)) continue;
    // Command buttons are lifted by their own height to stand above the lower band; kinds 0 to 2
    // are not.
    const int bw = b->width, bh = b->height, c = kind >= 3 ? bh : 0;
    // Gaps for rows of four or six equal buttons. With Wd = 400, fw = 20 and bw = 50, g4 is 50 and
    // placements 1, 3, 4, 5 fall at 25, 125, 225, 325; g6 is 10 and placements 1, 6, 7, 8, 9, 5
    // fall at 25, 85, 145, 205, 265, 325.
    const int g4 = (Wd - 2 * fw - 4 * bw - 10) / 3, g6 = (Wd - 2 * fw - 6 * bw - 10) / 5;
    const int bottom = Ht - c - fh;
    int bx = 0, by = bottom;
    switch (buttonPlacements[kind]) {
      case 1: bx = fw + 5; break;
      case 2: bx = (Wd - bw) / 2; break;
      case 3: bx = fw + 5 + bw + g4; break;
      case 4: bx = Wd - fw - 5 - 2 * bw - g4; break;
      case 5: bx = Wd - bw - fw - 5; break;
      case 6: bx = fw + 5 + bw + g6; break;
      // Multiplied before dividing, so rounding doesn't add up along the row: with 53 pixels to
      // share, two gaps make 21 here, while twice the rounded gap would make 20.
      case 7: bx = fw + 5 + 2 * bw + 2 * (Wd - 2 * fw - 6 * bw - 10) / 5; break;
      case 8: bx = fw + 5 + 3 * bw + 3 * (Wd - 2 * fw - 6 * bw - 10) / 5; break;
      case 9: bx = fw + 5 + 4 * bw + 4 * (Wd - 2 * fw - 6 * bw - 10) / 5; break;
      default:
        if (kind == 0) {
          bx = Wd - bw;
          by = Ht - bh;
        } else if (kind == 1) {
          // Leaves room for the close button if there is one: in a window 400 wide with a margin
          // of 20 and buttons 15 wide, close stands at 365 and this one at 350.
          bx = Wd - bw - fw - (KZ_IS_VALID(frameButtons[2]) ? frameButtons[2]->width : 0);
          by = 12;
        } else if (kind == 2) {
          bx = Wd - bw - fw;
          by = 12;
        } else {
          bx = (Wd - bw) / 2;
          by = Ht - fh;
        }
    }
    // In a window too small for its buttons they stop at the left or top edge and may overlap.
    b->x = std::max(bx, 0);
    b->y = std::max(by, 0);
  }
  // Header fields and the body.
  const int h2 = H(2700);
  int fy = fh + 5;
  const int fieldWidth = Wd - fw / 2 - 120, fieldHeight = 2 * h2 + 18;
  if (KZ_IS_VALID(toField) && fieldWidth > 0 && fieldHeight > 0) toField->setBounds(120, fy, fieldWidth, fieldHeight);
  // The subject field follows the header lines shown before it: with fh = 30 and two of them
  // shown, it stands at 35 + 46 = 81.
  fy += 23 * ((showTo ? 1 : 0) + (showFrom ? 1 : 0) + (showDate ? 1 : 0));
  if (KZ_IS_VALID(subjectField) && fieldWidth > 0 && fieldHeight > 0) subjectField->setBounds(120, fy, fieldWidth, fieldHeight);
  if (showSubject) fy += 23;
  const int bodyWidth = Wd - fw, bodyHeight = Ht - fy - fh - 5;
  if (KZ_IS_VALID(bodyControl) && !addressList && !messageList && bodyWidth > 0 && bodyHeight > 0) {
    if (singleLineBody) {
      bodyControl->setBounds(fw / 2, fy + 31, bodyWidth, 2 * h2 + 18);
    } else {
      // The body ends at Ht - fh - 1, just above the lower band, which keeps the button words
      // below it visible.
      bodyControl->setBounds(fw / 2, fy + 4, bodyWidth, bodyHeight);
    }
  }
  if (layers.empty() || !layers[0].bitmap) return;
  Bitmap16& bitmap = *layers[0].bitmap;
  const Rect whole{0, 0, bitmap.width, bitmap.height};
  const auto ink = static_cast<uint16_t>(g_optChatColorInput);
  const int savedFont = GetUnicodeFont();
  const uint32_t savedStyle = GetUnicodeTextStyle();
  PushUnicodeTextStyle(4);
  ButtonGump* toggle = frameButtons[14];
  if (!toggleLabel.empty() && KZ_IS_VALID(toggle)) {
    DrawUnicodeText(bitmap.pixels.data(), bitmap.width, toggleLabel.c_str(), toggle->x + toggle->width + 5, toggle->y,
                    ink, whole);
  }
  // The command buttons' words, centred under them in the frame's lower band, in the toggle's ink.
  for (int kind = 0; kind < kFrameButtonKinds; ++kind) {
    ButtonGump* b = frameButtons[kind];
    const char16_t* word = FrameCommandWord(kind);
    if (!word || !KZ_IS_VALID(b)) continue;
    // Needs the positions set above. A word wider than its button sticks out on both sides: 50
    // wide under a button 30 wide at x = 100, it starts at 90.
    DrawUnicodeText(bitmap.pixels.data(), bitmap.width, word, b->x + (b->width - MeasureUnicodeText(word)) / 2,
                    b->y + b->height + 2, ink, whole);
  }
  PushUnicodeTextStyle(savedStyle);
  SetUnicodeFont(savedFont);
}

void FramedWindow::draw(const Rect& clip) {
  drawBody();
  // Tested after drawBody(), so a window that is inactive or no longer valid by then is not copied
  // to the screen.
  if (!active || !KZ_IS_VALID(this)) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  if (minimized) {
    Bitmap16* bar = layers.size() > 1 ? layers[1].bitmap.get() : nullptr;
    if (!bar) return;
    // The bar is painted again on each draw, so its picture follows the unread mail state; without
    // the hook it is 4001.
    DrawGump(CopySpanTransparent, g_gumpHooks.hasUnreadMail && g_gumpHooks.hasUnreadMail() ? 4000 : 4001, 0, 0, bar->pixels.data(), bar->width, bar->height);
    const Rect screen{ax, ay, ax + bar->width, ay + bar->height};
    if (g_gumpLayerTarget.base && RectsIntersect(screen, clip)) {
      Rect overlap;
      IntersectRects(screen, clip, overlap);
      BlitRect(CopySpanTransparent, bar->pixels.data(), overlap, bar->width, bar->height, ax, ay, g_gumpLayerTarget);
    }
    return;
  }
  Bitmap16* bitmap = layers.empty() ? nullptr : layers[0].bitmap.get();
  const Rect screen{ax, ay, ax + width, ay + height};
  if (bitmap && g_gumpLayerTarget.base && RectsIntersect(screen, clip)) {
    Rect overlap;
    IntersectRects(screen, clip, overlap);
    BlitRect(CopySpanTransparent, bitmap->pixels.data(), overlap, bitmap->width, bitmap->height, ax, ay, g_gumpLayerTarget);
  }
  // Reached by an open window alone, as the minimised branch returns before it.
  drawChildren(clip);
}

bool FramedWindow::hitTest(int px, int py) {
  if (hitsBarOrChild(px, py)) return true;
  // An open window is hit on its own drawn pixels too.
  const Bitmap16* b = !minimized && !layers.empty() ? layers[0].bitmap.get() : nullptr;
  // A pixel of 0 doesn't count as a hit, so gaps in the frame art are not part of the window
  // unless a child or the base class claims the point.
  return b && px >= 0 && py >= 0 && px < b->width && py < b->height &&
         b->pixels[static_cast<size_t>(py) * b->width + static_cast<size_t>(px)] != 0;
}

void FramedWindow::onMouseDown(int px, int py) {
  MinimizingWindow::onMouseDown(px, py);
  if (g_gumpHooks.framedWindowPressed) g_gumpHooks.framedWindowPressed(this);
}

void FramedWindow::onMouseDrag(int px, int py) {
  // Without a button of kind 0 the window can't be dragged. The move is the distance from the
  // point of the press.
  if (pressed && KZ_IS_VALID(frameButtons[0])) MoveGumpBy(this, px - pressX, py - pressY, 1, 1);
}

void FramedWindow::onMouseUp(int, int) {
  pressed = 0;
  // A release after a hold clears the click state, so it does not restore a minimised window.
  if (held) {
    held = 0;
    clickState = 0;
  } else if (clickState == 2) {
    clickState = 0;
    if (minimized) {
      RestoreMinimizedGump(this);
      if (g_gumpHooks.playInterfaceSound) g_gumpHooks.playInterfaceSound(81);
      if (layers.size() > 1 && layers[1].bitmap) {
        Bitmap16& bar = *layers[1].bitmap;
        DrawGump(CopySpanTransparent, 4001, 0, 0, bar.pixels.data(), bar.width, bar.height);
      }
    }
  }
  SetCapturedGump(nullptr);
}

void FramedWindow::onRightMouseUp(int, int) { destroy(); }

void FramedWindow::onKey(int key) {
  if (KZ_IS_VALID(bodyControl)) bodyControl->onKey(key);
}

uint64_t FramedWindow::lookOutside() const {
  // The same condition makes draw() choose art 4000 for the bar, so the two must change together.
  return minimized && g_gumpHooks.hasUnreadMail && g_gumpHooks.hasUnreadMail() ? 1 : 0;
}
