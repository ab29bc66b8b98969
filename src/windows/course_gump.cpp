/*
 * Keeps a map window's picture in an off-screen bitmap and turns mouse input into edits of the map
 * item's pin list. Press, tick, drag and release share the click, press and drag fields: a lone
 * click adds a pin once the double-click time has run out, and a held or moved press on a pin
 * takes that pin out of the list until release. Pins are stored in window pixels on the MapItem,
 * not here, so an edit changes that list, goes to the server and is followed by renderMap. The
 * server's own edits enter through ApplyMapPinEdit and use the same list and redraw.
 */
#include "windows/course_gump.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/data_files.h"
#include "base/mapped_file.h"
#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/bitmap_primitives.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "graphics/system_text.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_layer.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "windows/course_overview.h"
#include "world/object_manager.h"
#include "windows/window_press.h"
#include "world/world_objects.h"

namespace {

constexpr int kOverviewArt = 5021, kPinArt = 5020, kPlotOff = 5016, kPlotOn = 5017, kClearArt = 5018;
constexpr uint16_t kLineColour = 0x7FFF;

// Halfway to white.
uint16_t Lighten(uint16_t c) {
  // Each 5-bit channel is averaged with 31, rounding down: 0 becomes 15, 20 becomes 25 and 31
  // stays 31.
  const int r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
  return static_cast<uint16_t>((((r + 31) / 2) << 10) | (((g + 31) / 2) << 5) | ((b + 31) / 2));
}

// Copies the linked pins into a vector whose indices start at 0, while the numbers drawn start at
// 1. It is a snapshot: later editPins calls do not change it. A null map gives an empty list.
std::vector<std::pair<int, int>> PinsOf(const MapItem* map) {
  std::vector<std::pair<int, int>> pins;
  if (map == nullptr) return pins;
  for (const MapPin* p = map->pins.get(); p != nullptr; p = p->next.get()) pins.emplace_back(p->x, p->y);
  return pins;
}

}  // namespace

CourseGump::CourseGump(int art_, MapItem* map_, int x1_, int y1_, int x2_, int y2_, int mapWidth_, int mapHeight_)
    // At the left edge, below the menubar, which would cover the plotting button at the top.
    : Gump(0, kMenuBarHeight, 0, map_, 2, 1, 1), art(art_), mapSerial(map_ != nullptr ? map_->serial : 0),
      x1(x1_), y1(y1_), x2(x2_), y2(y2_), mapWidth(mapWidth_), mapHeight(mapHeight_) {
  m_typeName = "Course gump";
  ownerSerial = mapSerial;
  // The overview window grows with the map (400 x 300 gives 444 x 361); other windows take the
  // size of their art.
  if (art == kOverviewArt) {
    width = mapWidth + 44;
    height = mapHeight + 61;
  } else {
    const GumpSize s = GumpArtSize(art);
    width = s.w;
    height = s.h;
  }
  // The bitmap needs sides that fit uint16_t and are at least 1, even when the art has no size.
  width = std::clamp(width, 1, kCourseMaxWindowSide);
  height = std::clamp(height, 1, kCourseMaxWindowSide);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  layers[1].bitmap = std::make_unique<Bitmap16>(40, 20);
  // The item points back at its window so that server edits can find it; onDestroy undoes this.
  if (map_ != nullptr) map_->mapGump = this;
  plotButton = new ButtonGump(width / 2 - 70, 5, 0, kPushButton, 0,
                              [](Gump& g) { static_cast<CourseGump&>(g).togglePlotting(); }, kPlotOff, kPlotOff, 0);
  AddGump(plotButton, this);
  clearButton = new ButtonGump(width / 2 - 55, height - 24, 0, kPushButton, 0,
                               [](Gump& g) { static_cast<CourseGump&>(g).clearPins(); }, kClearArt, kClearArt, 0);
  AddGump(clearButton, this);
  // Clearing stays unavailable until the server switches plotting on through setPlotting.
  clearButton->active = false;
  renderMap();
}

// Looks the item up by serial each time instead of keeping a pointer, so a map that has gone, or a
// serial that is no longer a map, gives null. Callers have to test for it.
MapItem* CourseGump::map() const {
  Item* item = mapSerial != 0 ? FindItemBySerial(mapSerial) : nullptr;
  return item != nullptr && item->isMap() ? static_cast<MapItem*>(item) : nullptr;
}

// The right and bottom edges are exclusive: with a mapWidth of 200, x runs from 24 to 223.
bool CourseGump::insideMap(int px, int py) const {
  return px >= kCourseMapLeft && px < kCourseMapLeft + mapWidth && py >= kCourseMapTop && py < kCourseMapTop + mapHeight;
}

void CourseGump::buildOverview() {
  // Set before the file is opened, so a missing file is tried once and not at every redraw.
  m_overviewBuilt = true;
  const int w = std::min(mapWidth, width), h = std::min(mapHeight, height);
  MappedFile file(GetDataFilePath("mdeduzup.rle").c_str());
  const uint8_t* bytes = file.map(true);
  // Without the file the overview keeps its frame.
  if (bytes == nullptr) return;
  const std::vector<uint8_t> densities = CountCourseDensities({bytes, file.size()}, {x1, y1, x2, y2}, w, h);
  file.unmap();
  const std::vector<uint16_t> colours = CourseDensityColours(densities, g_greenShift == 6);
  m_overview.assign(densities.size(), 0);
  // The colour table reaches up to the highest density present, so each density is a valid index.
  for (size_t i = 0; i < densities.size(); ++i) m_overview[i] = colours[densities[i]];
}

void CourseGump::drawPin(Bitmap16& b, int px, int py, int number) {
  const GumpSize pin = GumpArtSize(kPinArt);
  // The pin is centred on its point, but moved one pixel left on the map's last column (24 +
  // mapWidth - 1).
  const int left = px - pin.w / 2 - (px == mapWidth + 23 ? 1 : 0);
  DrawGump(CopySpanTransparent, kPinArt, left, py - pin.h / 2, b.pixels.data(), b.width, b.height);
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  const int length = static_cast<int>(std::char_traits<char>::length(text));
  // The number stands left of the pin at 16 pixels a digit, or right of it near the left edge: pin
  // 12 at x = 100 is labelled at 68, pin 7 at x = 30 at 35.
  const int tx = px < 16 * length + 15 ? px + 5 : px - 16 * length;
  DrawAsciiText(tx, py - 5, 3, 0, text, b.pixels.data(), b.width, Rect{0, 0, b.width, b.height});
}

// Redraws the whole picture from the pin list, back to front: map, course lines, pins, then the
// insertion marker. Anything drawBand put on the bitmap is lost.
void CourseGump::renderMap() {
  Bitmap16& b = *layers[0].bitmap;
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  if (art == kOverviewArt) {
    DrawPieceFrame(5170, b, true);
    if (!m_overviewBuilt) buildOverview();
    const int w = std::min(mapWidth, width - kCourseMapLeft), h = std::min(mapHeight, height - kCourseMapTop);
    // Must match the grid width buildOverview used, or the rows would shear.
    const int stride = std::min(mapWidth, width);
    for (int row = 0; row < h && !m_overview.empty(); ++row) {
      const uint16_t* src = m_overview.data() + static_cast<size_t>(row) * static_cast<size_t>(stride);
      uint16_t* dst = b.pixels.data() + static_cast<size_t>(row + kCourseMapTop) * b.width + kCourseMapLeft;
      for (int col = 0; col < w; ++col) {
        if (src[col] != 0) dst[col] = src[col];
      }
    }
  } else {
    DrawGump(CopySpanTransparent, art, 0, 0, b.pixels.data(), b.width, b.height);
  }
  const GumpSize overview = GumpArtSize(kOverviewArt);
  DrawGump(CopySpanTransparent, kOverviewArt, width - overview.w - 26, height - overview.h - 34, b.pixels.data(),
           b.width, b.height);
  const auto pins = PinsOf(map());
  // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
  for (size_t i = 0; i + 1 < pins.size(); ++i) {
    // While a middle pin is dragged its neighbours are adjacent in the list, and the line between
    // them is left out. Dragging pin 3 gives m_before.number 2, so the line at i = 1 is skipped.
    if (m_lineHidden && m_before.present && static_cast<int>(i) + 1 == m_before.number) continue;
    DrawBitmapLine(pins[i].first, pins[i].second, pins[i + 1].first, pins[i + 1].second, kLineColour, b);
  }
  for (size_t i = 0; i < pins.size(); ++i) drawPin(b, pins[i].first, pins[i].second, static_cast<int>(i) + 1);
  if (markerShown) {
    const GumpSize pin = GumpArtSize(kPinArt);
    DrawGump(TranslucentSpanTransparent, kPinArt, markerX - pin.w / 2, markerY - pin.h / 2, b.pixels.data(), b.width,
             b.height);
  }
}

void CourseGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

bool CourseGump::hitTest(int px, int py) { return HitsOwnPicture(*this, px, py); }

// Actions sent from this window are 1 append, 2 insert, 3 move, 4 remove, 5 clear and 6 toggle
// plotting. The pin is an index from 0 and travels as one byte.
void CourseGump::sendEdit(uint8_t action, int pin, int px, int py) {
  std::array<uint8_t, 16> message{};
  BuildMapPinEdit(message, mapSerial, action, static_cast<uint8_t>(pin), px, py);
  SendGameMessage(message.data());
}

// Flips the button's art and asks the server; the plotting flag itself changes when the server
// answers with action 7.
void CourseGump::togglePlotting() {
  if (KZ_IS_VALID(plotButton)) plotButton->artId = plotButton->artId == kPlotOn ? kPlotOff : kPlotOn;
  sendEdit(6, 0, 0, 0);
}

void CourseGump::clearPins() {
  sendEdit(5, 0, 0, 0);
  if (MapItem* m = map()) m->editPins(5, 0, 0, 0);
  renderMap();
}

void CourseGump::setPlotting(bool on) {
  plotting = on;
  if (KZ_IS_VALID(plotButton)) {
    plotButton->artId = on ? kPlotOn : kPlotOff;
    plotButton->pressedArt = plotButton->artId;
    // The two arts may differ in size, so the button is measured and centred again after each
    // change.
    const GumpSize s = GumpArtSize(plotButton->artId);
    plotButton->width = std::max(s.w, 1);
    plotButton->height = std::max(s.h, 1);
    plotButton->x = width / 2 - s.w / 2;
  }
  if (KZ_IS_VALID(clearButton)) clearButton->active = on;
}

int CourseGump::grabbedPinAt(int px, int py) const {
  const GumpSize pin = GumpArtSize(kPinArt);
  const auto pins = PinsOf(map());
  int found = -1;
  for (size_t i = 0; i < pins.size(); ++i) {
    // Later pins are drawn on top, so the last match wins and the visible pin is the one grabbed.
    if (std::abs(px - pins[i].first) <= pin.w / 2 && std::abs(py - pins[i].second) <= pin.h / 2) found = static_cast<int>(i);
  }
  return found;
}

void CourseGump::onMouseDown(int px, int py) {
  m_pressX = px;
  m_pressY = py;
  m_pressed = 1;
  bringToFront(0);
  CountPress(m_clickState, m_pressTime);
  // Without plotting no pin is grabbed, and onMouseDrag then moves the window instead.
  m_grabbed = plotting ? grabbedPinAt(px, py) : -1;
}

// Waits until a single press can no longer become a double click. If the button is still down the
// press becomes a drag, otherwise it adds a pin. Clearing the click state makes this happen once
// per press.
void CourseGump::onMouseTick() {
  if (m_clickState != 1 || g_getTickCount() - m_pressTime <= GetDoubleClickTime()) return;
  m_clickState = 0;
  if (m_pressed) {
    m_dragging = 1;
    beginPinDrag(m_pressX, m_pressY);
  } else {
    addPin(m_pressX, m_pressY);
  }
}

// A press within 9 pixels of a course line inserts a pin at the middle of that line; any other
// press appends a pin at the press point. Nothing happens without plotting, at 50 pins or outside
// the map.
void CourseGump::addPin(int px, int py) {
  MapItem* m = map();
  if (m == nullptr || !plotting || m->pinCount >= kCourseMaxPins || !insideMap(px, py)) return;
  const auto pins = PinsOf(m);
  int best = 10, bestIndex = -1;
  for (size_t i = 0; i + 1 < pins.size(); ++i) {
    const int ax = pins[i].first, ay = pins[i].second;
    int bx = pins[i + 1].first, by = pins[i + 1].second;
    // Two pins on the same spot have no direction, so the second is shifted by one pixel to give
    // the line a length.
    if (bx == ax && by == ay) {
      ++bx;
      ++by;
    }
    const int64_t dx = bx - ax, dy = by - ay;
    const int64_t length = std::max<int64_t>(static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy))), 1);
    // The press is projected on the line from both ends, and both distances must be shorter than
    // the line for it to lie beside it. For pins (30,40) and (130,40) and a press at (80,45), both
    // are 50 of 100 and the distance is 5, so a pin goes in at (80,40).
    const int64_t fromA = ((px - ax) * dx + (py - ay) * dy) / length;
    const int64_t fromB = ((px - bx) * -dx + (py - by) * -dy) / length;
    if (std::llabs(fromA) >= length || std::llabs(fromB) >= length) continue;
    const int64_t distance = std::llabs((px - ax) * dy - (py - ay) * dx) / length;
    if (distance < best) {
      best = static_cast<int>(distance);
      bestIndex = static_cast<int>(i);
    }
  }
  if (bestIndex >= 0) {
    const size_t i = static_cast<size_t>(bestIndex);
    const int mx = (pins[i].first + pins[i + 1].first) / 2, my = (pins[i].second + pins[i + 1].second) / 2;
    m->editPins(2, bestIndex + 1, mx, my);
    sendEdit(2, bestIndex + 1, mx, my);
  } else {
    m->editPins(1, 0, px, py);
    sendEdit(1, 0, px, py);
  }
  markerShown = false;
  renderMap();
}

// Takes the grabbed pin out of the local list and remembers its neighbours for the rubber band.
// The server hears nothing until endDrag.
void CourseGump::beginPinDrag(int px, int py) {
  MapItem* m = map();
  if (m == nullptr || !plotting || m_grabbed < 0 || m_grabbed >= m->pinCount) return;
  const auto pins = PinsOf(m);
  const size_t i = static_cast<size_t>(m_grabbed);
  // Neighbour numbers are the ones shown before the removal: for index 2 (pin 3) they are 2 and 4.
  m_before = i > 0 ? Neighbour{true, pins[i - 1].first, pins[i - 1].second, m_grabbed} : Neighbour{};
  m_after = i + 1 < pins.size() ? Neighbour{true, pins[i + 1].first, pins[i + 1].second, m_grabbed + 2} : Neighbour{};
  m_draggedIndex = m_grabbed;
  m->editPins(4, m_grabbed, 0, 0);
  m_lineHidden = m_before.present && m_after.present;
  markerShown = false;
  renderMap();
  // The picture without the dragged pin, copied after renderMap; drawBand restores it before each
  // new band.
  m_backing = *layers[0].bitmap;
  drawBand(px, py);
}

void CourseGump::drawBand(int px, int py) {
  Bitmap16& b = *layers[0].bitmap;
  b.pixels = m_backing.pixels;
  // Outside the map no band is drawn, since a release there removes the pin.
  if (!insideMap(px, py)) return;
  for (const Neighbour* n : {&m_before, &m_after}) {
    if (!n->present) continue;
    DrawBitmapLine(n->x, n->y, px, py, Lighten(kLineColour), b);
    // The pins after the dragged one have moved down a number while it is out: dragging pin 3, old
    // pin 4 is drawn as 3, as renderMap does.
    drawPin(b, n->x, n->y, n->number > m_draggedIndex + 1 ? n->number - 1 : n->number);
  }
}

void CourseGump::onMouseDrag(int px, int py) {
  if (!m_pressed) return;
  if (m_grabbed < 0 || !plotting) {
    MoveGumpBy(this, px - m_pressX, py - m_pressY, 1, 1);
    return;
  }
  if (!m_dragging) {
    // Movement of up to 4 pixels still counts as a click.
    if (std::abs(px - m_pressX) <= 4 && std::abs(py - m_pressY) <= 4) return;
    m_dragging = 1;
    m_clickState = 0;
    beginPinDrag(px, py);
    return;
  }
  const bool inside = insideMap(px, py);
  const bool wantHidden = inside && m_before.present && m_after.present;
  // Crossing the map's edge shows or hides the line that would close the gap, so the backing
  // picture has to be made again.
  if (wantHidden != m_lineHidden) {
    m_lineHidden = wantHidden;
    renderMap();
    m_backing = *layers[0].bitmap;
  }
  drawBand(px, py);
}

void CourseGump::endDrag(int px, int py) {
  MapItem* m = map();
  if (m != nullptr && m_draggedIndex >= 0) {
    if (insideMap(px, py)) {
      // The server gets a single move, while the local list, which lost the pin in beginPinDrag,
      // gets an insertion.
      sendEdit(3, m_draggedIndex, px, py);
      // The last pin goes back at the end (an insertion there is refused).
      if (m_draggedIndex >= m->pinCount) {
        m->editPins(1, 0, px, py);
      } else {
        m->editPins(2, m_draggedIndex, px, py);
      }
    } else {
      // The local removal was already done when the drag began.
      sendEdit(4, m_draggedIndex, 0, 0);
    }
  }
  // Reset before the redraw, because renderMap would otherwise still leave out the neighbours'
  // line.
  m_draggedIndex = -1;
  m_grabbed = -1;
  m_before = m_after = Neighbour{};
  m_lineHidden = false;
  renderMap();
}

void CourseGump::onMouseUp(int px, int py) {
  m_pressed = 0;
  const bool wasDragging = m_dragging != 0;
  if (wasDragging) {
    m_dragging = 0;
    m_clickState = 0;
  }
  // A click state of 1 is left standing so that onMouseTick can add the pin later; a double click
  // is dropped.
  if (m_clickState == 2) m_clickState = 0;
  if (wasDragging && m_draggedIndex >= 0) endDrag(px, py);
  ReleaseCapturedGump(this);
}

void CourseGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

// Previews where a click would insert a pin, as a translucent pin at the middle of the nearest
// line within 9 pixels. Over an existing pin there is no preview, since a press there grabs the
// pin.
void CourseGump::hover(int px, int py) {
  MapItem* m = map();
  if (m == nullptr || !plotting || m->pinCount >= kCourseMaxPins || m_dragging) return;
  int mx = 0, my = 0;
  bool found = false;
  if (grabbedPinAt(px, py) < 0) {
    const auto pins = PinsOf(m);
    int64_t best = 10;
    for (size_t i = 0; i + 1 < pins.size(); ++i) {
      const int ax = pins[i].first, ay = pins[i].second, bx = pins[i + 1].first, by = pins[i + 1].second;
      if (px < std::min(ax, bx) - 9 || px > std::max(ax, bx) + 9 || py < std::min(ay, by) - 9 ||
          py > std::max(ay, by) + 9) {
        continue;
      }
      const int64_t dx = bx - ax, dy = by - ay;
      const int64_t length = std::max<int64_t>(static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy))), 1);
      const int64_t distance = std::llabs((px - ax) * dy - (py - ay) * dx) / length;
      if (distance < best) {
        best = distance;
        found = true;
        mx = (ax + bx) / 2;
        my = (ay + by) / 2;
      }
    }
  }
  // Redraws only when the marker appears, moves or goes, not on every mouse move.
  if (found && (!markerShown || mx != markerX || my != markerY)) {
    markerShown = true;
    markerX = mx;
    markerY = my;
    renderMap();
  } else if (!found && markerShown) {
    markerShown = false;
    renderMap();
  }
}

void CourseGump::onMouseOver(int px, int py) {
  Gump::onMouseOver(px, py);
  hover(px, py);
}

void CourseGump::onDestroy() {
  // Closing the window while plotting is on toggles it off at the server.
  if (plotting && !g_suppressConnectionLost) sendEdit(6, 0, 0, 0);
  if (MapItem* m = map(); m != nullptr && m->mapGump == this) m->mapGump = nullptr;
}

void OpenCourseGump(uint32_t mapSerial, int art, int x1, int y1, int x2, int y2, int width, int height) {
  Item* item = FindItemBySerial(mapSerial);
  if (item == nullptr || !item->isMap() || art < 5021) return;
  // Other arts bring their own size. For the overview a width of 4052 just fits and 4053 is
  // refused.
  if (art == 5021 && (width + 44 > kCourseMaxWindowSide || height + 61 > kCourseMaxWindowSide)) return;
  auto* map = static_cast<MapItem*>(item);
  if (KZ_IS_VALID(map->mapGump)) map->mapGump->destroy();
  AddGump(new CourseGump(art, map, x1, y1, x2, y2, width, height), nullptr);
}

void ApplyMapPinEdit(uint32_t mapSerial, int action, int pin, int x, int y) {
  Item* item = FindItemBySerial(mapSerial);
  if (item == nullptr || !item->isMap()) return;
  auto* map = static_cast<MapItem*>(item);
  if (!KZ_IS_VALID(map->mapGump) || !map->mapGump->isCourseGump()) return;
  auto* window = static_cast<CourseGump*>(map->mapGump.get());
  if (action >= 1 && action <= 5) {
    // Server coordinates start at the map's corner, the stored ones at the window's: (0,0) is kept
    // as (24,31).
    map->editPins(action, pin, x + kCourseMapLeft, y + kCourseMapTop);
    window->renderMap();
  } else if (action == 7) {
    window->setPlotting(pin == 1);
  } else if (action == 8) {
    ShowSystemMessage(0, 3, "Request to edit denied.");
  }
}
