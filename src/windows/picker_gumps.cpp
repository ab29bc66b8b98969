/*
 * Builds two windows that let the player choose one entry from a list and sends the choice back
 * through SendPickerReply. The picture window stores its choice in chosen and replies from
 * onDestroy, with index 0 when nothing was picked. The text window replies from ok or cancel just
 * before it destroys itself, and its onDestroy only clears global pointers. The picture strip is
 * painted into the window's own bitmap by drawItems, which has to run again whenever firstVisible
 * or scrollOffset changes. The arrow buttons start a glide and update carries it on.
 */
#include "windows/picker_gumps.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/tick.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/thumb_gump.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "windows/string_query_gump.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

// Right and bottom are exclusive, so the strip is 218 pixels wide and 45 high. The constructor
// makes the bitmap large enough for it, because drawItems fills these rows without clipping.
constexpr Rect kStrip{40, 47, 258, 92};  // x 40-257, y 47-91
constexpr int kNoArtWidth = 44;
// Five bits per channel, each 8 of 31: 8192 + 256 + 8 = 0x2108, a dark grey. drawItems converts it
// together with the art when the screen has six green bits.
constexpr uint16_t kStripColour = (8 << 10) | (8 << 5) | 8;
constexpr int kPickerTitleUnits = 79;

bool InStrip(int x, int y) { return x >= kStrip.left && x < kStrip.right && y >= kStrip.top && y < kStrip.bottom; }

// The index counts from 1 and 0 means no choice. Without a game socket the reply is dropped.
void SendPickerReply(uint32_t serial, uint16_t menuId, uint16_t index, uint16_t itemId, uint16_t hue) {
  if (g_gameSocket == nullptr) return;
  std::array<uint8_t, 16> message{};
  BuildPickerReply(message, serial, menuId, index, itemId, hue);
  SendGameMessage(message.data());
}

// The art shown for an entry: its item's (through the substitution table), or the first item art.
const uint16_t* EntryArt(uint16_t itemId) {
  // Null for an id above 0x4000 takes no room in the strip, while null for a lower id leaves a gap
  // of kNoArtWidth. entryWidth and drawItems both keep to this.
  if (itemId > 0x4000) return nullptr;
  return FetchStaticArtOrFallback(DisplayGraphicOf(itemId));
}

}  // namespace

// ---- The item picker ----

ObjPickerGump::ObjPickerGump(uint32_t serial_, uint16_t menuId_, const std::string& title_,
                             std::vector<PickerEntry> entries_)
    : Gump(0, 0, 0, nullptr, 1, 1, 1), serial(serial_), menuId(menuId_),
      title(title_.substr(0, kPickerTitleUnits)), entries(std::move(entries_)) {
  m_typeName = "objpicker gump";
  // The limit also keeps the index in the reply at 255 or below.
  if (entries.size() > 255) entries.resize(255);
  for (PickerEntry& e : entries) {
    // An entry without text is labelled with its tile name. A null name has to become an empty
    // text, since a std::string can't be assigned from null.
    if (e.text.empty() && e.itemId <= 0x3FFF) {
      const char* name = FormatTileName(e.itemId, false);
      e.text = name != nullptr ? name : "";
    }
  }
  int w = 0, h = 0;
  GetGumpSize(2320, w, h);
  // At least 278 by 125, so the whole strip fits even when the background art is missing or small.
  width = std::max(w, kStrip.right + 20);
  height = std::max(h, 125);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  DrawGump(CopySpanTransparent, 2320, 0, 0, b.pixels.data(), b.width, b.height);
  int tw = 0, th = 0, baseline = 0;
  MeasureAsciiText(1, title.c_str(), &tw, &th, &baseline);
  DrawAsciiText(39, 18 + baseline, 1, 902, title.c_str(), b.pixels.data(), b.width, Rect{0, 0, width, height});
  label = new InputControl(InputControl::Sized{}, 39, 103, 0, 218, 16, kInputText, kInputTextCapacity, 1, 902, 0, 0, 0);
  AddGump(label, this);
  drawItems();
  // scrollLeft and scrollRight ignore calls during a glide, so repeated presses still move the
  // strip one entry at a time.
  AddGump(new ButtonGump(22, 61, 35, 79, 0, kAutoRepeatButton, 0,
                         [](Gump& g) { static_cast<ObjPickerGump&>(g).scrollLeft(); }, 0),
          this);
  AddGump(new ButtonGump(261, 61, 274, 79, 0, kAutoRepeatButton, 0,
                         [](Gump& g) { static_cast<ObjPickerGump&>(g).scrollRight(); }, 0),
          this);
}

// Has to match the distance drawItems advances for the same entry, or entryAt would name a
// different entry than the one painted under the pointer.
int ObjPickerGump::entryWidth(int index) const {
  if (index < 0 || index >= static_cast<int>(entries.size())) return kNoArtWidth;
  if (entries[static_cast<size_t>(index)].itemId > 0x4000) return 0;
  const uint16_t* art = EntryArt(entries[static_cast<size_t>(index)].itemId);
  return art != nullptr ? RleArtWidth(art) : kNoArtWidth;
}

void ObjPickerGump::drawItems() {
  Bitmap16& b = *layers[0].bitmap;
  for (int row = kStrip.top; row < kStrip.bottom; ++row) {
    std::fill_n(b.pixels.begin() + row * b.width + kStrip.left, kStrip.right - kStrip.left, kStripColour);
  }
  // The blit target is shared drawing state, so it is saved here and put back after the last
  // picture.
  const BlitTarget saved = GetBlitTarget();
  SetBlitTarget(b.pixels.data(), b.width);
  // During a glide the first entry begins scrollOffset pixels left of the strip and the clip cuts
  // off that part.
  int x = kStrip.left - (scrolling ? scrollOffset : 0);
  for (int i = firstVisible; i < static_cast<int>(entries.size()) && x < kStrip.right; ++i) {
    const PickerEntry& e = entries[static_cast<size_t>(i)];
    const uint16_t* art = EntryArt(e.itemId);
    if (art == nullptr) {
      if (e.itemId <= 0x4000) x += kNoArtWidth;
      continue;
    }
    const int artH = RleArtHeight(art);
    // Pictures are centred vertically: one 21 high starts at 47 + (45 - 21) / 2 = 59. One of 45 or
    // more starts at the top and is clipped below.
    const int top = artH < kStrip.bottom - kStrip.top ? kStrip.top + (kStrip.bottom - kStrip.top - artH) / 2 : kStrip.top;
    // A hue given with the entry wins over the one the item is normally shown in.
    const uint16_t hue = e.hue != 0 ? e.hue : DisplayHueOf(e.itemId, 0);
    SpanFunc span = CopySpanTransparent;
    if (hue != 0 && LookupHueNumber(hue) != nullptr) {
      // The low 14 bits hold the hue number, and g_currentHue counts from 0, so hue 34 becomes 33.
      g_currentHue = (hue & 0x3FFF) - 1;
      span = HueSpanTransparent;
    }
    BlitRleImageClipped(span, art, kStrip, x, top);
    x += RleArtWidth(art);
  }
  SetBlitTargetOrigin(saved.base, saved.origin, saved.pitch);
  // The fill above rewrites the strip in five-bit channels on every call, so each pixel is
  // converted exactly once. Converting a strip that was already converted would spoil its colours.
  if (g_greenShift == 6) {
    for (int row = kStrip.top; row < kStrip.bottom; ++row) {
      for (int col = kStrip.left; col < kStrip.right; ++col) {
        uint16_t& p = b.pixels[static_cast<size_t>(row) * b.width + col];
        p = Repack565(p);
      }
    }
  }
}

// A glide moves at least one pixel a step: an art of width 8 or 9 gives (width - 6) / 4 = 0.
static int GlideStep(int value) { return value == 0 ? 1 : value; }

// The previous entry becomes the first one at once, but starts almost wholly hidden and slides in.
// With a width of 44 the offset starts at 43 and the step is -(38 / 4) = -9.
void ObjPickerGump::scrollLeft() {
  if (scrolling || firstVisible <= 0) return;
  --firstVisible;
  const int w = entryWidth(firstVisible);
  scrolling = true;
  scrollOffset = std::max(w - 1, 1);
  scrollStep = -GlideStep((w - 6) / 4);
  drawItems();
}

// Here firstVisible stays until update ends the glide, because the leaving entry must still be
// drawn. The last entry can't be scrolled away.
void ObjPickerGump::scrollRight() {
  if (scrolling || firstVisible + 1 >= static_cast<int>(entries.size())) return;
  const int w = entryWidth(firstVisible);
  scrolling = true;
  scrollOffset = 1;
  scrollStep = GlideStep((w - 6) / 4);
  drawItems();
}

// Moves a glide on by one step, slowing to 3 pixels near its end. For a width of 30 going left the
// offset runs 29, 23, 17, 11, 5, 2, and the next step reaches -1 and ends it.
void ObjPickerGump::update() {
  if (!scrolling) return;
  const int w = std::max(entryWidth(firstVisible), 1);
  int step = scrollStep;
  if (step < 0) step = scrollOffset > 6 ? step : -3;
  else step = scrollOffset < w - 6 ? step : 3;
  scrollOffset += step;
  if (step < 0 && scrollOffset <= 0) {
    scrolling = false;
    scrollOffset = 0;
  } else if (step > 0 && scrollOffset >= w - 1) {
    scrolling = false;
    scrollOffset = 0;
    // The offset drops to 0 in the same step as the first entry changes, so the next picture lands
    // on the strip's left edge.
    ++firstVisible;
  }
  drawItems();
}

// Subtracts widths until the offset turns negative. With widths 44 and 30, a point 50 pixels into
// the strip gives 6, then -24, so it hits the second entry. An entry of width 0 can't be hit.
// During a glide there is no answer, as the pictures are shifted.
int ObjPickerGump::entryAt(int px, int py) const {
  if (scrolling || !InStrip(px, py)) return -1;
  int offset = px - kStrip.left;
  for (int i = firstVisible; i < static_cast<int>(entries.size()); ++i) {
    offset -= entryWidth(i);
    if (offset < 0) return i;
  }
  return -1;
}

// Only records the choice and closes the window; onDestroy sends it. chosen must be set before the
// close, or the reply would say nothing was picked.
void ObjPickerGump::pickAt(int px, int py) {
  const int index = entryAt(px, py);
  if (index < 0) return;
  chosen = index + 1;
  onRightMouseUp(px, py);
}

void ObjPickerGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

bool ObjPickerGump::hitTest(int px, int py) { return HitsOwnPicture(*this, px, py); }

void ObjPickerGump::onMouseDown(int px, int py) {
  m_press.down(*this, px, py);
  CountPressInTime(m_clickState, m_pressTime);
}

// The pick happens on the release of the second press, not on the press itself.
void ObjPickerGump::onMouseUp(int px, int py) {
  m_press.up(*this);
  if (m_clickState != 2) return;
  m_clickState = 0;
  pickAt(px, py);
}

// Forgets a single press once the double-click time is over, which is also what lets onMouseDrag
// start moving the window.
void ObjPickerGump::onMouseTick() {
  if (m_clickState == 1 && g_getTickCount() - m_pressTime > GetDoubleClickTime()) m_clickState = 0;
}

void ObjPickerGump::onMouseDrag(int px, int py) {
  // Moved with the pointer once the press is held past the double-click time.
  if (m_clickState == 0) m_press.drag(*this, px, py);
}

// Closes without a choice unless pickAt has set one just before.
void ObjPickerGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

void ObjPickerGump::onMouseOver(int px, int py) {
  Gump::onMouseOver(px, py);  // the normal cursor
  if (scrolling || !InStrip(px, py)) return;
  const int index = entryAt(px, py);
  // The label is redrawn only when the entry under the pointer changes. An index of -1, past the
  // last picture, empties it.
  if (index == hovered) return;
  hovered = index;
  if (!KZ_IS_VALID(label)) return;
  label->setText(index >= 0 ? entries[static_cast<size_t>(index)].text : std::string());
  label->redraw();
}

void ObjPickerGump::onDestroy() {
  if (chosen > 0 && chosen <= static_cast<int>(entries.size())) {
    const PickerEntry& e = entries[static_cast<size_t>(chosen) - 1];
    SendPickerReply(serial, menuId, static_cast<uint16_t>(chosen), e.itemId, e.hue);
  } else {
    SendPickerReply(serial, menuId, 0, 0, 0);
  }
}

// ---- The text picker ----

StringPickerGump::StringPickerGump(uint32_t serial_, uint16_t menuId_, const std::string& title,
                                   const std::vector<PickerEntry>& entries)
    : Gump(0, 0, 0, nullptr, 1, 400, 1), serial(serial_), menuId(menuId_) {
  m_typeName = "stringpicker gump";
  // Both loops below use this count, so entries past 255 are neither measured nor drawn.
  const size_t count = std::min<size_t>(entries.size(), 255);
  int w = 0, titleHeight = 0, baseline = 0;
  MeasureAsciiTextWrapped(1, title.c_str(), 360, &w, &titleHeight, &baseline, 0);
  std::vector<int> heights;
  // The rows start at titleHeight + 36, which leaves 70 pixels below them. With a title and two
  // rows of 18 each, the height is 18 + 106 + 24 + 24 = 172, the rows stand at 54 and 78, and the
  // buttons at 128.
  int total = titleHeight + 106;
  for (size_t i = 0; i < count; ++i) {
    int ew = 0, eh = 0, eb = 0;
    MeasureAsciiTextWrapped(1, entries[i].text.c_str(), 330, &ew, &eh, &eb, 0);
    heights.push_back(eh);
    total += eh + 6;
  }
  height = std::max(total, 1);
  x = (g_backBufferSize.width - width) / 2;
  y = (g_backBufferSize.height - height) / 2;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  DrawPieceFrame(5100, b, false);
  const Rect whole{0, 0, width, height};
  DrawAsciiTextWrapped(20, 16, 1, 902, title.c_str(), 360, b.pixels.data(), b.width, whole, 0, 0, 0);
  int rowY = titleHeight + 36;
  for (size_t i = 0; i < count; ++i) {
    // ids and boxes grow together, so one index finds both the box and the item id that ok sends.
    ids.push_back(entries[i].itemId);
    auto* box = new ToggleControl(20, rowY, 0, 5002, 5003, 1, 902, "", 0, 0, 0);
    AddGump(box, this);
    boxes.push_back(box);
    DrawAsciiTextWrapped(50, rowY + 2, 1, 902, entries[i].text.c_str(), 330, b.pixels.data(), b.width, whole, 0, 0, 0);
    rowY += heights[i] + 6;
  }
  AddGump(new ButtonGump(40, height - 44, 0, kPushButton, 0, [](Gump& g) { static_cast<StringPickerGump&>(g).cancel(); },
                         5200, 5201, 0),
          this);
  AddGump(new ButtonGump(160, height - 44, 0, kPushButton, 0, [](Gump& g) { static_cast<StringPickerGump&>(g).ok(); },
                         5042, 5043, 0),
          this);
  g_currentQueryGump = this;
}

void StringPickerGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

bool StringPickerGump::hitTest(int px, int py) { return HitsOwnPicture(*this, px, py); }

void StringPickerGump::onMouseDown(int px, int py) { m_press.down(*this, px, py); }

void StringPickerGump::onMouseUp(int, int) { m_press.up(*this); }

// Expects the box to have changed its own state already, and makes the boxes work as one group:
// turning one on turns the others off. Changes from other children are ignored.
void StringPickerGump::onChildChanged(Gump* child) {
  auto it = std::find(boxes.begin(), boxes.end(), child);
  if (it == boxes.end()) return;
  ToggleControl* box = *it;
  if (!box->on) {
    // A box is not turned off by clicking it: one stays chosen.
    box->on = 1;
    box->redraw();
    return;
  }
  for (ToggleControl* other : boxes) {
    if (other != box && other->on) {
      other->on = 0;
      other->redraw();
    }
  }
}

// Sends the box that is on, counted from 1, with hue 0. No box is on at first, so OK may find
// none; the message box then appears and the window stays open.
void StringPickerGump::ok() {
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (!boxes[i]->on) continue;
    SendPickerReply(serial, menuId, static_cast<uint16_t>(i + 1), ids[i], 0);
    destroy();
    return;
  }
  ShowMessageBox(u"Must choose one to continue.", this, false, false, false, false);
}

// A right click ends here too, so the server is told of the refusal either way.
void StringPickerGump::cancel() {
  SendPickerReply(serial, menuId, 0, 0, 0);
  destroy();
}

// Each pointer is cleared only if it still names this window, so one that has since been set to
// another window is kept.
void StringPickerGump::onDestroy() {
  if (g_currentQueryGump == this) g_currentQueryGump = nullptr;
  if (g_modalGump == this) g_modalGump = nullptr;
}

void OpenPickerFromMessage(uint32_t serial, uint16_t menuId, const std::string& title,
                           std::vector<PickerEntry> entries) {
  // An empty list also goes to the text picker, so front() is never called on it.
  if (!entries.empty() && entries.front().itemId != 0) {
    AddGump(new ObjPickerGump(serial, menuId, title, std::move(entries)), nullptr);
    return;
  }
  auto* picker = new StringPickerGump(serial, menuId, title, entries);
  AddGump(picker, nullptr);
  g_modalGump = picker;
}
