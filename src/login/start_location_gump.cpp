/*
 * Shows the town map, tracks the hovered and selected towns, and commits the new character from
 * Next or a double click. Hits are tested against the town names; a changed selection rebuilds the
 * description, and the map is repainted into the gump's bitmap, which draw then copies out. The
 * mouse handlers share the press state: a press counts, a tick expires the count and a release
 * acts on it.
 */
#include "login/start_location_gump.h"

#include <algorithm>

#include "base/tick.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "gump/gump_manager.h"
#include "gump/html_text_control.h"
#include "gump/hue_picker.h"
#include "login/char_creation_gump.h"
#include "login/creation_road.h"
#include "login/new_character.h"
#include "login/screens.h"
#include "login/start_locations.h"
#include "view/cursor.h"

namespace {

constexpr int kNameFont = 3;

void MeasureName(const char* text, int& w, int& h) {
  int baseline = 0;
  w = 0;
  h = 0;
  MeasureAsciiText(kNameFont, text, &w, &h, &baseline);
}

}  // namespace

StartLocationGump::StartLocationGump(Gump*, int map) : Gump(0, 0, 0, nullptr, 1, 640, 480), mapArt(map) {
  m_typeName = "map gump";
  artId = map;
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{640}, uint16_t{480});
  // Race 1 in the new character's data also counts as elf, so the test works without an open
  // creation gump.
  const bool elf = (g_charCreationGump && g_charCreationGump->elf) || g_newCharacterData.race == 1;
  // Selected before the description and the bitmap are made, since both read the selection.
  select(DefaultStartTown(elf));
  hovered = selected;
  nextButton = AddScreenButton(this, 610, 435, 5540, 5542, 5541,
                                [](Gump* g) { CommitNewCharacterFromScreen(static_cast<StartLocationGump*>(g)); }, -1);
  backButton = AddScreenButton(this, 586, 435, 5537, 5539, 5538, [](Gump*) { StartLocationBack(); }, -1);
  updateDescription();
  render();
}

void StartLocationGump::onDestroy() {
  // If another gump has taken over the global, its pointer is kept.
  if (g_startLocationGump == this) g_startLocationGump = nullptr;
}

void StartLocationGump::select(int index) {
  selected = index;
  committedSelection = index;
}

void StartLocationGump::draw(const Rect& clip) {
  const Bitmap16* b = currentBitmap();
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  // Outside the clip the children are skipped along with the bitmap.
  if (!b || !RectsIntersect(Rect{ax, ay, ax + b->width, ay + b->height}, clip)) return;
  if (g_gumpLayerTarget.base) {
    Rect overlap;
    IntersectRects(Rect{ax, ay, ax + b->width, ay + b->height}, clip, overlap);
    BlitRect(CopySpanTransparent, b->pixels.data(), overlap, b->width, b->height, ax, ay, g_gumpLayerTarget);
  }
  drawChildren(clip);
}

int StartLocationGump::locationAt(int x_, int y_) { return StartTownAt(x_, y_, MeasureName); }

void StartLocationGump::render() {
  Bitmap16& b = *layers[0].bitmap;
  // The pictures are copied with transparency, so without this clearing the previous markers and
  // names could show through.
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  DrawGump(CopySpanTransparent, mapArt, 57, 49, b.pixels.data(), b.width, b.height);
  DrawGump(CopySpanTransparent, 5536, 0, 4, b.pixels.data(), b.width, b.height);
  const Rect whole{0, 0, b.width, b.height};
  for (int i = 0; i < kStartTownCount; ++i) {
    const StartTown& town = kStartTowns[i];
    // Town 3 has its marker 60 pixels to the right of its name, at x 395; hit testing still
    // follows the name.
    const int markerX = i == 3 ? town.x + 60 : town.x;
    DrawGump(CopySpanTransparent, i == selected ? 1210 : 1209, markerX, town.y, b.pixels.data(), b.width, b.height);
    const int colour = i == selected ? 1153 : (i == hovered ? 153 : 88);
    DrawAsciiTextEllipsis(town.x, town.y, kNameFont, colour, town.name, b.pixels.data(), b.width, whole);
  }
}

void StartLocationGump::updateDescription() {
  if (selected == -1) return;
  // The old control goes before its pointer is overwritten, so repeated selections do not pile up
  // descriptions.
  if (description) DestroyGump(description);
  description = new HtmlTextControl(this, 0, 0x2002, 0, 1);
  SetHtmlText(description, LocationDescription(selected), 0);
  description->setBounds(452, 60, 173, 367);
}

void StartLocationGump::onMouseOver(int x_, int y_) {
  ResetCursor(0);
  const int at = locationAt(x_, y_);
  // The full repaint is made only when the hovered town changes, a change to -1 included.
  if (at == hovered) return;
  hovered = at;
  render();
}

void StartLocationGump::onMouseDown(int x_, int y_) {
  const int at = locationAt(x_, y_);
  if (at != -1 && at != selected) {
    select(at);
    updateDescription();
  }
  render();
  pressX = x_;
  pressY = y_;
  pressed = 1;
  bringToFront(0);
  // The first press stamps the time and the second completes the pair; the time limit is enforced
  // in onMouseTick, not here.
  if (pressCount == 0) {
    firstPressTime = g_getTickCount();
    pressCount = 1;
  } else if (pressCount == 1) {
    pressCount = 2;
  }
}

void StartLocationGump::onMouseTick() {
  if (pressCount == 1 && g_getTickCount() - firstPressTime > GetDoubleClickTime()) {
    pressCount = 0;
    // The release of a press held past the limit just clears the state and commits nothing.
    if (pressed) ignoreRelease = 1;
  }
  if (!pressed) return;
  // The rest runs on every second tick and looks at the press point, not at where the pointer is
  // now.
  tickParity ^= 1;
  if (tickParity) return;
  const int at = locationAt(pressX, pressY);
  if (at != -1 && at != selected) {
    select(at);
    updateDescription();
    render();
  }
}

void StartLocationGump::onMouseUp(int, int) {
  pressed = 0;
  if (ignoreRelease) {
    ignoreRelease = 0;
    pressCount = 0;
  } else if (pressCount == 2) {
    pressCount = 0;
    // The capture is released before the commit, and nothing of this gump is read after it.
    ReleaseCapturedGump(this);
    CommitNewCharacterFromScreen(this);
    return;
  }
  ReleaseCapturedGump(this);
}
