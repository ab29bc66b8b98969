/*
 * Drives the property popup: which serial is shown or awaited, when the window opens and folds,
 * how large it is and where it stands. A hover request is noted with a start time;
 * UpdateItemPropertiesHover repeats it once the delay is over, and RefreshItemProperties formats,
 * measures, unfolds and places the window until HideItemProperties folds it. The serials and ticks
 * at file level tie these steps together, so g_shownSerial has to be set before a refresh reads
 * it.
 */
#include "windows/item_prop_gump.h"

#include <algorithm>
#include <cstdlib>

#include "base/strings.h"
#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "gump/minimize.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "settings/server_addresses.h"
#include "view/cursor.h"
#include "windows/desktop.h"
#include "world/notoriety_hue.h"
#include "world/object_manager.h"
#include "world/property_lists.h"
#include "world/world_objects.h"

LiveRef<ItemPropGump> g_itemPropGump;
int g_itemPropX = 0, g_itemPropY = 30;

namespace {

constexpr int kAtIcon = 0, kAlwaysUp = 1, kFollowMouse = 2, kSingleClick = 3;
constexpr uint32_t kHoverDelay = 400;
constexpr int kItemPropBackgroundArt = 9274, kFrameBand = 9204, kFrameEdge = 9203;
constexpr int kFoldedArt[4] = {227, 227, 225, 236};
const char16_t* const kModeNames[4] = {u"At Icon", u"Always Up", u"Follow Mouse", u"Single Click"};
// The popup draws its own background: its texts need the whole of their controls, without the
// controls' frame and scroll bar (a 24-pixel title control keeps no room for a line inside them).
constexpr uint32_t kTextFlags = kHtmlReadOnly | kHtmlNoScrollBar | kHtmlNoFrame;

// Serial 0 stands for none. g_valueFlag keeps the flag of the latest request, because the delayed
// call from UpdateItemPropertiesHover has to pass it on again.
uint32_t g_shownSerial = 0;
uint32_t g_waitingSerial = 0;
uint32_t g_showTime = 0;
uint32_t g_hideTime = 0;
bool g_valueFlag = false;

int Mode() { return std::clamp(static_cast<int>(g_itemPropsMode), 0, 3); }
ItemPropGump* Popup() { return KZ_IS_VALID(g_itemPropGump) ? g_itemPropGump : nullptr; }

std::u16string Text(const WideString& w) { return w.c_str() ? std::u16string(w.c_str(), w.length()) : std::u16string(); }

uint16_t TitleColour(uint32_t serial) {
  WorldObject* object = FindObjectBySerial(serial);
  if (!object || !object->isMobile()) return 0x7FE0;
  switch (GetNotorietyHue(*static_cast<const Mobile*>(object))) {
    case 34: return 0x5C00;
    case 63: return 0x03E0;
    case 89: return 0x03FF;
    case 144: return 0x7DE0;
    case 946: return 0x5AD6;
    default: return 0x7FE0;
  }
}

// A list of six properties stays for 500 * 6 + 3000 = 6000 ms. A negative count is taken as zero,
// since its unsigned conversion would be huge.
void RenewHideTime() {
  g_hideTime = CurrentTick() + 500u * static_cast<uint32_t>(std::max(GetPropertyCount(g_shownSerial), 0)) + 3000u;
}

// Right and bottom are exclusive, and the clip keeps the last row and column inside both rectangle
// and bitmap. Art without a size is refused, as a step of 0 would never end the loops.
void Tile(Bitmap16& b, int art, int left, int top, int right, int bottom) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  if (w <= 0 || h <= 0) return;
  const Rect clip{std::max(left, 0), std::max(top, 0), std::min(right, int(b.width)), std::min(bottom, int(b.height))};
  if (clip.isEmpty()) return;
  for (int y = top; y < bottom; y += h)
    for (int x = left; x < right; x += w) DrawGumpInRect(CopySpan, art, clip, x, y, b.pixels.data(), b.width, b.height);
}

void MeasureHtmlText(const std::u16string& text, int& w, int& h) {
  HtmlDocument doc(text, kTextFlags, 0x7FFF);
  MeasureHtml(&doc, 640, &w, &h);
}

// A list arrived: the popup showing its object is laid out again, folded or not, so that it never
// keeps "No Data" for a list it now has.
void PropertyListArrived(uint32_t serial) {
  if (serial != 0 && serial == g_shownSerial && Popup()) RefreshItemProperties(false);
}

// For a popup larger than the screen the upper limit becomes 0, so it sits at the edge and clamp
// gets a valid range.
void KeepOnScreen(Gump* g) {
  g->x = std::clamp(g->x, 0, std::max(g_backBufferSize.width - g->width, 0));
  g->y = std::clamp(g->y, 0, std::max(g_backBufferSize.height - g->height, 0));
}

}  // namespace

// Starts folded: minimized is set before repaint, which then builds the folded picture in layer 1.
// Layer 0 holds the unfolded window.
ItemPropGump::ItemPropGump(int x_, int y_) : Gump(x_, y_, 0, nullptr, 2, 270, 120) {
  m_typeName = "new item Prop gump";
  artId = kItemPropBackgroundArt;
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{270}, uint16_t{120});
  titleControl = new HtmlTextControl(this, 0, kTextFlags, 0, 1);
  bodyControl = new HtmlTextControl(this, 1, kTextFlags, 0, 1);
  closeButton = new ButtonGump(width - 21, 2, 0, kPushButton, 0, [](Gump& p) { static_cast<ItemPropGump&>(p).fold(); },
                               2710, 2711, 0);
  AddGump(closeButton, this);
  minimized = 1;
  titleControl->active = bodyControl->active = false;
  repaint();
}

void ItemPropGump::onDestroy() {
  // The link back is cut first, so that the icon's own onDestroy does not reach into a popup that
  // is going away.
  if (KZ_IS_VALID(icon)) {
    icon->popup = nullptr;
    icon->destroy();
  }
  icon = nullptr;
  if (g_itemPropGump == this) {
    g_itemPropGump = nullptr;
    g_shownSerial = g_waitingSerial = 0;
  }
}

// Folded, layer 1 takes the size of the mode's art; unfolded, layer 0 takes width and height,
// which must be set beforehand. The minimum of 1 avoids an empty bitmap.
void ItemPropGump::repaint() {
  const int mode = Mode();
  if (folded()) {
    int w = 0, h = 0;
    GetGumpSize(kFoldedArt[mode], w, h);
    minimizedWidth = w;
    minimizedHeight = h;
    layers[1].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 1)), static_cast<uint16_t>(std::max(h, 1)));
    DrawGump(CopySpan, kFoldedArt[mode], 0, 0, layers[1].bitmap->pixels.data(), layers[1].bitmap->width,
             layers[1].bitmap->height);
    currentLayer = 1;
    return;
  }
  currentLayer = 0;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(width, 1)), static_cast<uint16_t>(std::max(height, 1)));
  Bitmap16& b = *layers[0].bitmap;
  // The cursor-bound modes have no frame: a 20-pixel title strip, and the area below it just when
  // there is a body. The fixed modes get a top band and 4-pixel edges.
  if (mode == kFollowMouse || mode == kSingleClick) {
    Tile(b, kItemPropBackgroundArt, 0, 0, width, std::min(20, height));
    if (hasBody) Tile(b, kItemPropBackgroundArt, 0, 20, width, height);
  } else {
    Tile(b, kItemPropBackgroundArt, 4, 20, width - 4, height - 4);
    Tile(b, kFrameBand, 0, 0, width, 20);
    Tile(b, kFrameBand, 0, height - 4, width, height);
    Tile(b, kFrameEdge, 0, 20, 4, height - 4);
    Tile(b, kFrameEdge, width - 4, 20, width, height - 4);
  }
}

// Minimizing comes before the mode change, so that SetItemPropsMode meets a folded popup and
// repaints it instead of folding it again.
void ItemPropGump::fold() {
  if (!folded()) MinimizeGump(this);
  titleControl->active = bodyControl->active = false;
  if (Mode() == kAlwaysUp) SetItemPropsMode(kFollowMouse, true);
  x = g_itemPropX;
  y = g_itemPropY;
  repaint();
}

void ItemPropGump::draw(const Rect& clip) {
  if (!active) return;
  if (folded()) {
    // width and height keep the unfolded size; the folded size is lent to the base draw and then
    // taken back.
    const int w = width, h = height;
    width = minimizedWidth, height = minimizedHeight;
    currentLayer = 1;
    Gump::draw(clip);
    width = w, height = h;
    return;
  }
  currentLayer = 0;
  Gump::draw(clip);
}

// Folded, pixels of value 0 let the pointer through. Unfolded, the popup takes the mouse in Always
// Up alone; in the other modes the pointer passes through it.
bool ItemPropGump::hitTest(int lx, int ly) {
  if (!active) return false;
  if (folded()) {
    const Bitmap16* b = layers[1].bitmap.get();
    if (!b || lx < 0 || ly < 0 || lx >= b->width || ly >= b->height) return false;
    return b->pixels[static_cast<size_t>(ly) * b->width + lx] != 0;
  }
  return Mode() == kAlwaysUp && lx >= 0 && ly >= 0 && lx < width && ly < height;
}

void ItemPropGump::onMouseDown(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  m_held = true;
  m_moved = false;
  // A second press within the double-click time moves to the next mode; from Single Click, 3 + 1 =
  // 4 becomes 0 in SetItemPropsMode. A third press starts a new count.
  if (m_clickState == 1 && CurrentTick() - m_clickTime <= GetDoubleClickTime()) {
    m_clickState = 0;
    SetItemPropsMode(Mode() + 1, true);
    return;
  }
  m_clickState = 1;
  m_clickTime = CurrentTick();
}

void ItemPropGump::onMouseUp(int, int) {
  m_held = false;
  ReleaseCapturedGump(this);
}

void ItemPropGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  if (!folded()) fold();
}

void ItemPropGump::onMouseDrag(int x_, int y_) {
  if (!m_held) return;
  // Small movements on both axes still count as a click. Once past the distance, the drag goes on
  // even near the press point and no longer counts towards a double click.
  if (!m_moved && std::abs(x_ - pressX) <= kDragDistance && std::abs(y_ - pressY) <= kDragDistance) return;
  m_moved = true;
  m_clickState = 0;
  MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
  g_itemPropX = x;
  g_itemPropY = y;
}

ItemPropertiesIconGump::ItemPropertiesIconGump(int x_, int y_, ItemPropGump* popup_) : IconGump(x_, y_, 0, 0), popup(popup_) {
  m_typeName = "ItemPropertiesIcon gump";
  const int art = Mode() == kFollowMouse ? 225 : 236;
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  Bitmap16& b = resizePicture(std::max(w, 1), std::max(h, 1));
  DrawGump(CopySpan, art, 0, 0, b.pixels.data(), b.width, b.height);
}

void ItemPropertiesIconGump::activate(int, int) { SetItemPropsMode(Mode() + 1, true); }

void ItemPropertiesIconGump::onDestroy() {
  if (KZ_IS_VALID(popup) && popup->icon == this) popup->icon = nullptr;
}

void CreateItemPropGump() {
  if (Popup()) return;
  if (g_desktopKept.itemPropX >= 0) g_itemPropX = g_desktopKept.itemPropX;
  if (g_desktopKept.itemPropY >= 0) g_itemPropY = g_desktopKept.itemPropY;
  g_itemPropGump = new ItemPropGump(g_itemPropX, g_itemPropY);
  AddGump(g_itemPropGump, nullptr);
  AddPropertyListListener(PropertyListArrived);  // a listener already there is not added again
  if (Mode() == kAlwaysUp) RefreshItemProperties(false);
}

uint32_t ShownItemPropertiesSerial() { return g_shownSerial; }

void ShowItemProperties(uint32_t serial, bool fromClick, bool valueFlag) {
  if (!PropertyListsServed()) return;
  g_valueFlag = valueFlag;
  const int mode = Mode();
  if (fromClick != (mode == kSingleClick)) return;
  if (!fromClick && (mode == kAtIcon || mode == kFollowMouse)) {
    // The first request for a serial just starts the delay, and another serial restarts it:
    // hovering A at tick 1000 sets 1400, moving to B at 1300 sets 1700. Serial 0 does not get past
    // this test.
    if (g_waitingSerial != serial || g_waitingSerial == 0) {
      g_waitingSerial = serial;
      g_showTime = CurrentTick() + kHoverDelay;
      return;
    }
    // The signed difference keeps the comparison right when the 32-bit tick counter wraps.
    if (static_cast<int32_t>(CurrentTick() - g_showTime) < 0) return;
  }
  if (mode == kSingleClick) {
    // The object that was pressed wins over the serial passed in. If its list is already held, a
    // request for it is queued too.
    if (g_mouseDownSerial != 0) serial = g_mouseDownSerial;
    if (FindPropertyList(serial) != nullptr) QueuePropertyListRequest(serial);
  }
  ItemPropGump* popup = Popup();
  // A missing object or a held button stops the request, except in Always Up with the popup folded
  // or absent. A hover stopped here keeps its waiting serial, so UpdateItemPropertiesHover tries
  // it again.
  if (FindObjectBySerial(serial) == nullptr || g_leftButtonDown || g_rightButtonDown) {
    if (mode != kAlwaysUp || (popup && !popup->folded())) return;
  }
  if (!popup) {
    CreateItemPropGump();
    popup = Popup();
    if (!popup) return;
  }
  popup->bringToFront(0);
  g_shownSerial = serial;
  RefreshItemProperties(false);
  if (mode == kSingleClick) RenewHideTime();
  g_waitingSerial = 0;
}

void ShowHoveredItemProperties(uint32_t serial, bool valueFlag) {
  if (serial == 0 || serial == g_shownSerial || serial == g_waitingSerial) return;
  ShowItemProperties(serial, false, valueFlag);
}

void HideHoveredItemProperties() {
  if (g_shownSerial != 0 || g_waitingSerial != 0) HideItemProperties();
}

// The order matters: texts, size, unfolding, position, controls, repaint. The position is derived
// from the size, and repaint needs the size and hasBody.
void RefreshItemProperties(bool keepIfShown) {
  const int mode = Mode();
  if (mode == kSingleClick) RenewHideTime();
  ItemPropGump* p = Popup();
  if (!p || (!p->folded() && keepIfShown)) return;
  WideString title, body;
  FormatPropertyListName(g_shownSerial, title, false, g_valueFlag);
  p->titleText = title.length() > 0 ? Text(title) : u"...";
  FormatPropertyListHtml(g_shownSerial, body, false, true);
  const bool withTitle = mode == kFollowMouse || mode == kSingleClick;
  std::u16string html = Text(body);
  if (withTitle && !html.empty()) html = p->titleText + u"<BR>" + html;
  p->hasBody = !html.empty() && FindObjectBySerial(g_shownSerial) != nullptr;
  p->bodyText = html.empty() ? u"No Data" : html;
  int tw = 0, th = 0, bw = 0, bh = 0;
  MeasureHtmlText(p->titleText, tw, th);
  const bool laidOut = p->hasBody || mode == kAtIcon || mode == kAlwaysUp;
  if (laidOut) MeasureHtmlText(p->bodyText, bw, bh);
  // With a title 90 wide and a body of 140 by 48, w is 160: At Icon gives 168 by 72, Always Up 278
  // by 144 through its minimum sizes, Follow Mouse 160 by 70.
  const int w = 20 + std::max(tw, bw);
  int h = laidOut ? bh : 0;
  if (mode == kAlwaysUp) {
    h = std::max(h, 120);
    p->width = w < 270 ? 278 : w + 8;
    p->height = h + 24;
  } else if (mode == kAtIcon) {
    p->width = w + 8;
    p->height = h + 24;
  } else {
    p->width = w;
    p->height = h + 22;
    // Has to stand before the unfolding below, as the icon is made only for a popup that is still
    // folded.
    if (g_optItemPropsIcon && !KZ_IS_VALID(p->icon) && p->folded()) {
      p->icon = new ItemPropertiesIconGump(p->x, p->y, p);
      AddGump(p->icon, nullptr);
    }
  }
  if (p->folded()) RestoreMinimizedGump(p);
  if (mode == kFollowMouse || mode == kSingleClick) {
    int cx = 0, cy = 0;
    if (mode == kFollowMouse) {
      GetCursorPosition(cx, cy);
    } else {
      cx = g_mouseDownPosition.x, cy = g_mouseDownPosition.y;
    }
    // Tries the lower left of the pointer first; if the screen edge pushed the popup back over it,
    // the other side is taken. With cx 50 and width 160, x is -120, clamped to 0; 0 > 50 - 160, so
    // x becomes 60.
    p->x = cx - p->width - 10;
    p->y = cy + 10;
    KeepOnScreen(p);
    if (p->x > cx - p->width) p->x = cx + 10;
    if (p->y < cy + 10) p->y = cy - p->height;
    KeepOnScreen(p);
  } else {
    p->x = g_itemPropX;
    p->y = g_itemPropY;
    KeepOnScreen(p);
  }
  p->titleColour = TitleColour(g_shownSerial);
  SetHtmlText(p->titleControl, p->titleText, p->titleColour);
  p->titleControl->setBounds(4, 4, p->width - 8, 24);
  p->titleControl->active = true;
  SetHtmlText(p->bodyControl, p->bodyText, 0x7FFF);
  p->bodyControl->setBounds(4, 20, p->width - 8, p->height - 24);
  p->bodyControl->active = (p->hasBody || mode == kAtIcon || mode == kAlwaysUp) && p->height >= 25;
  p->closeButton->x = p->width - 21;
  p->closeButton->active = mode == kAlwaysUp;
  p->active = true;
  p->repaint();
}

void HideItemProperties() {
  // Cleared before the early returns, so that a hover still in its delay is cancelled in any case.
  g_waitingSerial = 0;
  const int mode = Mode();
  if (mode == kSingleClick && static_cast<int32_t>(CurrentTick() - g_hideTime) < 0) return;
  ItemPropGump* p = Popup();
  if (!p) return;
  if (mode != kAlwaysUp && !p->folded()) {
    MinimizeGump(p);
    p->titleControl->active = p->bodyControl->active = false;
    g_shownSerial = 0;
    p->x = g_itemPropX, p->y = g_itemPropY;
    p->active = g_optItemPropsIcon && PropertyListsServed();
    p->repaint();
  }
  if (KZ_IS_VALID(p->icon)) {
    g_itemPropX = p->icon->x, g_itemPropY = p->icon->y;
    p->icon->destroy();
    p->icon = nullptr;
  }
}

void SetItemPropsMode(int mode, bool store) {
  if (mode >= 4 || mode < 0) mode = 0;
  // Stored before the popup is touched, because repaint, fold and RefreshItemProperties read it
  // through Mode(); fold would change the mode again if it still saw Always Up.
  g_itemPropsMode = mode;
  if (mode == kSingleClick) {
    DeferPendingPropertyLists();
  } else {
    RequeueDeferredPropertyLists();
  }
  if (store) SetStringOption(WideString(u"ItemPropsMode"), WideString(kModeNames[mode]));
  ItemPropGump* p = Popup();
  if (p) {
    if (mode == kAlwaysUp) {
      RefreshItemProperties(false);
    } else if (p->folded()) {
      p->repaint();
    } else {
      p->fold();
    }
    if (KZ_IS_VALID(p->icon)) {
      g_itemPropX = p->icon->x, g_itemPropY = p->icon->y;
      p->icon->destroy();
      p->icon = nullptr;
    }
  }
  if (mode == kAtIcon) g_shownSerial = 0;
}

void UpdateItemPropertiesHover() {
  ItemPropGump* p = Popup();
  const int mode = Mode();
  if (p) {
    const bool quiet = p->folded() && (mode == kFollowMouse || mode == kSingleClick) && !g_optItemPropsIcon;
    p->active = !quiet && PropertyListsServed();
  }
  if (mode == kSingleClick) {
    if (p && !p->folded() && static_cast<int32_t>(CurrentTick() - g_hideTime) >= 0) HideItemProperties();
    return;
  }
  // Completes the hover of a resting pointer: ShowHoveredItemProperties ignores a serial already
  // waited for, so the second call, which opens the popup, is made here.
  if (g_waitingSerial != 0 && static_cast<int32_t>(CurrentTick() - g_showTime) >= 0)
    ShowItemProperties(g_waitingSerial, false, g_valueFlag);
}
