#include "demo/demo_road.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "base/exit_list.h"
#include "base/tick.h"
#include "datagen/button_words.h"
#include "datagen/contrast.h"
#include "datagen/dataset.h"
#include "datagen/reading_glyphs.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/glyph_watch.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_watch.h"
#include "graphics/rle_art.h"
#include "graphics/unicode_text.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/gump_hooks.h"
#include "gump/gump_layer.h"
#include "gump/thumb_gump.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "platform/clock.h"
#include "platform/event_wait.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "windows/shop_gump.h"
#include "platform/window.h"
#include "settings/client_core.h"
#include "shell/frame.h"
#include "shell/startup.h"
#include "support/demo_cast.h"
#include "support/message_writer.h"
#include "support/temp_dir.h"
#include "support/window_pixels.h"
#include "text/bark_gump.h"
#include "view/cursor.h"
#include "view/picking.h"
#include "windows/container_gump.h"
#include "windows/item_prop_gump.h"
#include "windows/menu_bar.h"
#include "windows/paperdoll_gump.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace demo {
namespace {

using platform::Msg;

// ---- what the glyphs wrote -----------------------------------------------------------------------

// A glyph's cell as it was before and after the glyph was drawn into its picture.
struct WrittenGlyph {
  const uint16_t* topLeft = nullptr;
  int pitch = 0, width = 0, height = 0;
  char16_t code = 0;
  std::vector<uint16_t> before, after;
};

std::map<const uint16_t*, WrittenGlyph> g_written;
WrittenGlyph g_drawing;

std::vector<uint16_t> CellPixels(const DrawnGlyph& g) {
  std::vector<uint16_t> out;
  out.reserve(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) out.push_back(g.topLeft[static_cast<ptrdiff_t>(y) * g.pitch + x]);
  return out;
}

void WatchGlyph(const DrawnGlyph& g, bool drawn) {
  if (!drawn) {
    g_drawing = WrittenGlyph{g.topLeft, g.pitch, g.width, g.height, g.code, CellPixels(g), {}};
    return;
  }
  if (g_drawing.topLeft != g.topLeft) return;
  g_drawing.after = CellPixels(g);
  if (g_drawing.after != g_drawing.before) g_written[g.topLeft] = std::move(g_drawing);
  g_drawing = WrittenGlyph{};
}

// ---- what the pictures drew ---------------------------------------------------------------------

// The button pictures drawn (those a window of the data set's table draws), each by where it went:
// the last drawing at a place stands for it.
struct PlacedArt {
  const uint16_t* base;
  ptrdiff_t origin;
  int32_t x, y, id;
  bool operator<(const PlacedArt& o) const {
    return std::tie(base, origin, x, y, id) < std::tie(o.base, o.origin, o.x, o.y, o.id);
  }
};
// What was drawn there, and by which window when the gump layer drew it into the back buffer.
struct DrawnArt {
  DrawnGumpArt art;
  Gump* window;
};
std::map<PlacedArt, DrawnArt> g_drawnArts;

bool IsButtonPicture(int32_t id) {
  static const std::set<int32_t> pictures = [] {
    std::set<int32_t> out;
    for (const datagen::PictureUse& use : datagen::PictureUses())
      for (uint32_t art = use.first; art <= use.last; ++art) out.insert(static_cast<int32_t>(art));
    return out;
  }();
  return pictures.count(id) != 0;
}

void WatchGumpArt(const DrawnGumpArt& art) {
  if (!IsButtonPicture(art.gumpId)) return;
  // A picture drawn where another was (a button that changed its picture) takes its place.
  auto it = g_drawnArts.lower_bound(PlacedArt{art.base, art.origin, art.x, art.y, INT32_MIN});
  while (it != g_drawnArts.end() && it->first.base == art.base && it->first.origin == art.origin &&
         it->first.x == art.x && it->first.y == art.y)
    it = g_drawnArts.erase(it);
  g_drawnArts[PlacedArt{art.base, art.origin, art.x, art.y, art.gumpId}] = {art, GumpLayerDrawing()};
}

// ---- the picture the player sees -----------------------------------------------------------------

uint16_t To555(uint16_t v) {
  // A 555 picture's top bit is no colour: a window draws a colour given in 16 bits (34882, the notice
  // board's ink) as the 15 below it.
  if (!g_use565) return static_cast<uint16_t>(v & 0x7FFF);
  return static_cast<uint16_t>((v >> 11 & 31) << 10 | (v >> 6 & 31) << 5 | (v & 31));
}

// The relative luminance of a 555 colour, and the contrast of two luminances (the data set picks its
// inks by the same measure).
double Luminance(uint16_t c) { return datagen::Luminance555(c); }

double Contrast(double a, double b) { return datagen::LuminanceContrast(a, b); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool holds(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// Where the pointer's picture stands on the screen (empty before one is chosen).
Box PointerBox() {
  Box b;
  const int index = GetCursorPictureIndex();
  if (index < 0 || index >= kCursorEntryCount) return b;
  GetCursorPosition(b.x, b.y);
  b.x -= CursorTable[index].hotSpotX;
  b.y -= CursorTable[index].hotSpotY;
  GetCursorPictureSize(b.width, b.height);
  return b;
}

struct Screen {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  // Where the pointer's picture may stand in the frame read (where it stood before and after).
  Box pointer[2];
  uint16_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFF;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  bool underPointer(int x, int y) const { return pointer[0].holds(x, y) || pointer[1].holds(x, y); }
  // A pixel as a window drew it: none where the pointer's picture may cover it. The pointer is the
  // player's hand, drawn over the frame, not a ground any text stands on: it moves on as the player
  // reads.
  uint16_t withoutPointer(int x, int y) const { return underPointer(x, y) ? 0xFFFF : at(x, y); }
};

// Draws the frame the client would draw now and reads it back from the window.
Screen TakeScreen() {
  Screen s;
  s.pointer[0] = PointerBox();
  InvalidateScreen();
  RenderFrame();
  s.pixels = testsupport::WindowPixels555(s.width, s.height);
  s.pointer[1] = PointerBox();
  return s;
}

// With KZ_DEMO_CAPTURES naming a folder, a screen goes there as NAME.ppm (its words joined by '_').
void WriteCapture(const Screen& s, std::string name) {
  const char* folder = std::getenv("KZ_DEMO_CAPTURES");
  if (!folder || !*folder) return;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
  out << "P6\n" << s.width << " " << s.height << "\n255\n";
  for (uint16_t p : s.pixels) {
    const char rgb[3] = {static_cast<char>((p >> 10 & 31) << 3), static_cast<char>((p >> 5 & 31) << 3),
                         static_cast<char>((p & 31) << 3)};
    out.write(rgb, 3);
  }
}

Gump* TopLevelOf(Gump* g) {
  while (g && g->parent) g = g->parent;
  return g;
}

// Where a pixel of a picture stands on the screen: the back buffer's own place, or the place of the
// gump whose current layer holds it. False for pictures the screen does not show.
bool ScreenPlace(const uint16_t* pixel, int& x, int& y, Gump** owner) {
  *owner = nullptr;
  if (g_backBuffer && pixel >= g_backBuffer && pixel < g_backBufferEnd) {
    const ptrdiff_t at = pixel - g_backBuffer;
    x = static_cast<int>(at % g_backBufferSize.width);
    y = static_cast<int>(at / g_backBufferSize.width);
    return true;
  }
  bool found = false;
  EachGump(g_gumpListHead, [&](Gump* g) {
    if (found) return;
    Bitmap16* b = g->currentBitmap();
    if (!b || b->pixels.empty()) return;
    const uint16_t* base = b->pixels.data();
    if (pixel < base || pixel >= base + b->pixels.size()) return;
    const ptrdiff_t at = pixel - base;
    int gx = 0, gy = 0;
    GetGumpAbsolutePosition(g, gx, gy);
    x = gx + static_cast<int>(at % b->width);
    y = gy + static_cast<int>(at / b->width);
    *owner = g;
    found = true;
  });
  return found;
}

// Whether the pixels at `at` (a picture `pitch` wide) hold a glyph as it was drawn: its ink, and with
// `whole` the pixels of its cell it left as they were too.
bool HoldsGlyphAt(const WrittenGlyph& g, const uint16_t* at, bool whole) {
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x);
      const bool inked = g.after[i] != g.before[i];
      if ((inked || whole) && at[static_cast<ptrdiff_t>(y) * g.pitch + x] != g.after[i]) return false;
    }
  return true;
}

// Where a glyph stands now: the picture that holds it, its place on the screen and the window.
struct Held {
  const uint16_t* at = nullptr;
  int x = 0, y = 0;
  Gump* owner = nullptr;
};

// A window may keep a picture of its own (its frame and fixed texts drawn once) and copy it whole
// into its layer whenever it draws the rest: the glyphs written into that picture stand in the layer
// at the same distances from one another. For the glyphs of pictures the screen does not show
// itself, the layer of the same width that holds them so, each kept picture found by one glyph of it
// and confirmed by the others.
void PlaceKeptGlyphs(std::vector<const WrittenGlyph*> unplaced, std::map<const uint16_t*, Held>& placed) {
  std::set<const uint16_t*> taken;
  for (const auto& [pointer, held] : placed) taken.insert(held.at);
  std::sort(unplaced.begin(), unplaced.end(), [](auto* a, auto* b) { return a->topLeft < b->topLeft; });
  EachGump(g_gumpListHead, [&](Gump* g) {
    Bitmap16* b = g->currentBitmap();
    if (!b || b->pixels.empty()) return;
    const int w = b->width, h = static_cast<int>(b->pixels.size() / static_cast<size_t>(b->width));
    const uintptr_t span = static_cast<uintptr_t>(w) * static_cast<uintptr_t>(h) * sizeof(uint16_t);
    int gx = 0, gy = 0;
    GetGumpAbsolutePosition(g, gx, gy);
    // The glyph at a distance (in pixels) from the anchor, where the anchor stands at (ax, ay).
    auto at = [&](const WrittenGlyph& anchor, int ax, int ay, const WrittenGlyph& other, int& ox, int& oy) {
      const intptr_t apart = (reinterpret_cast<intptr_t>(other.topLeft) - reinterpret_cast<intptr_t>(anchor.topLeft)) /
                             static_cast<intptr_t>(sizeof(uint16_t));
      const intptr_t index = static_cast<intptr_t>(ay) * w + ax + apart;
      if (index < 0) return false;
      ox = static_cast<int>(index % w), oy = static_cast<int>(index / w);
      return ox + other.width <= w && oy + other.height <= h;
    };
    for (size_t first = 0; first < unplaced.size();) {
      // One picture's glyphs: those of this width written within a picture's size of the first.
      size_t last = first;
      const WrittenGlyph& anchor = *unplaced[first];
      while (last < unplaced.size() && unplaced[last]->pitch == anchor.pitch &&
             reinterpret_cast<uintptr_t>(unplaced[last]->topLeft) - reinterpret_cast<uintptr_t>(anchor.topLeft) < span)
        ++last;
      if (anchor.pitch != w || placed.count(anchor.topLeft)) {
        first = std::max(last, first + 1);
        continue;
      }
      size_t bestCount = 0;
      int bestX = 0, bestY = 0;
      for (int y = 0; y + anchor.height <= h; ++y)
        for (int x = 0; x + anchor.width <= w; ++x) {
          if (!HoldsGlyphAt(anchor, &b->pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)],
                            true))
            continue;
          size_t count = 0;
          for (size_t k = first; k < last; ++k) {
            int ox = 0, oy = 0;
            if (at(anchor, x, y, *unplaced[k], ox, oy) &&
                HoldsGlyphAt(*unplaced[k], &b->pixels[static_cast<size_t>(oy) * static_cast<size_t>(w) + static_cast<size_t>(ox)],
                             true))
              ++count;
          }
          if (count > bestCount) bestCount = count, bestX = x, bestY = y;
        }
      // A copy is taken for one when most of the picture's glyphs stand there as written.
      if (bestCount * 2 > last - first) {
        for (size_t k = first; k < last; ++k) {
          int ox = 0, oy = 0;
          const WrittenGlyph& glyph = *unplaced[k];
          if (!at(anchor, bestX, bestY, glyph, ox, oy)) continue;
          const uint16_t* held = &b->pixels[static_cast<size_t>(oy) * static_cast<size_t>(w) + static_cast<size_t>(ox)];
          // A glyph that stands there itself (or as another copy) is that one: the same text drawn
          // again into a picture since gone matches it too.
          if (HoldsGlyphAt(glyph, held, false) && taken.insert(held).second)
            placed[glyph.topLeft] = {held, gx + ox, gy + oy, g};
        }
      }
      first = last;
    }
  });
}

// Whether a glyph's whole cell lies in the owner's picture as it was drawn, that picture's rows as
// wide as the glyph's: a freed picture's memory may hold a picture of another width since, or one
// that ends inside the cell.
bool CellInPicture(const WrittenGlyph& g, Gump* owner) {
  const Bitmap16* b = owner->currentBitmap();
  if (!b || b->width != g.pitch || g.width <= 0 || g.height <= 0) return false;
  const ptrdiff_t last = (g.topLeft - b->pixels.data()) + static_cast<ptrdiff_t>(g.height - 1) * g.pitch + (g.width - 1);
  return last < static_cast<ptrdiff_t>(b->pixels.size());
}

// Whether a glyph's cell holds one flat colour where the ground it was drawn on was another: its
// picture was freed and its memory holds another picture since, whose flat face may have the glyph's
// ink colour where the glyph stood without any glyph there.
bool GroundGone(const WrittenGlyph& g) {
  const uint16_t face = g.topLeft[0];
  int left = 0, kept = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const uint16_t now = g.topLeft[static_cast<ptrdiff_t>(y) * g.pitch + x];
      if (now != face) return false;
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x);
      if (g.after[i] != g.before[i]) continue;
      ++left;
      kept += now == g.before[i] ? 1 : 0;
    }
  return kept * 2 < left;
}

// Where every glyph written stands now, for those a picture the screen shows holds.
std::map<const uint16_t*, Held> PlaceGlyphs() {
  std::map<const uint16_t*, Held> placed;
  std::vector<const WrittenGlyph*> unplaced;
  for (const auto& [pointer, g] : g_written) {
    Held held{g.topLeft};
    if (ScreenPlace(g.topLeft, held.x, held.y, &held.owner)) {
      // A picture whose memory no longer holds the glyph's ink was freed and its memory reused:
      // see-through pixels of the new picture may show, through them, a colour that only looks like the ink.
      if (held.owner && (!CellInPicture(g, held.owner) || GroundGone(g) || !HoldsGlyphAt(g, g.topLeft, false))) continue;
      placed[pointer] = held;
    } else {
      unplaced.push_back(&g);
    }
  }
  PlaceKeptGlyphs(std::move(unplaced), placed);
  return placed;
}

// A glyph's drawn pixels split into its ring (1) and its body (2): the ring's colours are those of the
// pixels beside or corner to corner with a pixel of the cell the glyph did not draw, and the body is
// every pixel of another colour (a body cut by its picture's edge touches what lies beyond it, which
// the judge weighs too). The glyph is ringed when it has a body: its ink then
// touches nothing but its ring, which is drawn with it wherever it goes and is what stands behind
// that ink.
struct Outlined {
  bool ringed = false;
  std::vector<uint8_t> role;
};

bool Inside(const WrittenGlyph& g, int x, int y) { return x >= 0 && y >= 0 && x < g.width && y < g.height; }

// Whether the glyph's drawing changed the pixel of its cell (false outside the cell).
bool DrawnAt(const WrittenGlyph& g, int x, int y) {
  if (!Inside(g, x, y)) return false;
  const size_t i = static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x);
  return g.after[i] != g.before[i];
}

Outlined OutlineOf(const WrittenGlyph& g) {
  Outlined out;
  out.role.assign(g.after.size(), 0);
  std::map<uint16_t, bool> ringColours;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      if (!DrawnAt(g, x, y)) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx) edge = Inside(g, x + dx, y + dy) && !DrawnAt(g, x + dx, y + dy);
      if (edge) ringColours[g.after[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)]] = true;
    }
  for (size_t i = 0; i < g.after.size(); ++i) {
    if (g.after[i] == g.before[i]) continue;
    out.role[i] = ringColours.count(g.after[i]) ? 1 : 2;
    out.ringed = out.ringed || out.role[i] == 2;
  }
  return out;
}

// The contrast of a text whose ink the screen does not show as drawn: above every bound.
constexpr double kUnmeasured = 100;
// Below this contrast a glyph's ink and its ring read as one glyph (a dark ink in a dark ring).
constexpr double kInkApartFromRing = 2;

// One text as the screen shows it: the glyphs of one row of one picture, side by side.
struct ShownText {
  std::string text;
  int x = 0, y = 0;
  int right = 0, bottom = 0;  // past its last column and row
  double worstContrast = kUnmeasured;
  std::string where;
  Gump* window = nullptr;        // the window whose picture holds it (null: the back buffer)
  uint16_t ink = 0, ground = 0;  // the worst glyph's commonest ink and background colours
  bool underMenuBar = false;     // some of its ink lies where the menubar, always in front, draws
  bool inkUnshown = false;       // the screen shows some glyph's ink, but not as it was drawn
};

// Whether the menubar, kept in front of every window, draws at a point of the screen.
bool MenuBarDrawsAt(int x, int y) {
  MenuBar* bar = g_menuBar.get();
  if (!bar || !bar->active) return false;
  int bx = 0, by = 0;
  GetGumpAbsolutePosition(bar, bx, by);
  return bar->hitTest(x - bx, y - by);
}

// Whether some ink of a glyph written at (sx, sy) stands where the menubar draws.
bool InkUnderMenuBar(const WrittenGlyph& g, int sx, int sy) {
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x);
      if (g.after[i] != g.before[i] && MenuBarDrawsAt(sx + x, sy + y)) return true;
    }
  return false;
}

// The glyphs whose ink the screen shows where they were drawn, gathered into texts, each with the
// lowest contrast of its glyphs: the ink's luminance against the pixels around the ink in the cell.
std::vector<ShownText> ShownTexts(const Screen& s) {
  struct Seen {
    int x, y, width, height;
    char16_t code;
    double contrast;
    std::string where;
    Gump* window;
    uint16_t ink, ground;
    bool underMenuBar;
    bool inkUnshown = false;
  };
  std::vector<Seen> seen;
  const std::map<const uint16_t*, Held> placed = PlaceGlyphs();
  for (const auto& [pointer, g] : g_written) {
    const auto held = placed.find(pointer);
    if (held == placed.end()) continue;
    const int sx = held->second.x, sy = held->second.y;
    Gump* owner = held->second.owner;
    std::vector<double> ink, ground;
    std::map<uint16_t, int> inkColours, groundColours;
    int matching = 0, inked = 0, hidden = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x);
        const uint16_t shown = s.at(sx + x, sy + y);
        if (shown == 0xFFFF) continue;
        if (g.after[i] != g.before[i]) {
          if (s.underPointer(sx + x, sy + y)) {
            ++hidden;
            continue;
          }
          ++inked;
          if (shown == To555(g.after[i])) ++matching;
          ink.push_back(Luminance(shown));
          ++inkColours[shown];
        }
      }
    if (inked == 0 && hidden == 0) continue;
    if (matching < inked || inked == 0) {
      // Not shown as drawn: drawn over since, never shown, shown blended (a see-through window) or
      // all under the pointer.
      // A text its window's picture still holds is read all the same, for what it says; its
      // contrast is not measured.
      if (!owner || !HoldsGlyphAt(g, held->second.at, false)) continue;
      Gump* window = TopLevelOf(owner);
      seen.push_back({sx, sy, g.width, g.height, g.code, kUnmeasured, window->typeName(), window, 0, 0,
                      window != g_menuBar.get() && InkUnderMenuBar(g, sx, sy), inked > 0});
      continue;
    }
    const Outlined outlined = OutlineOf(g);
    bool againstRing = false;
    if (outlined.ringed) {
      // A glyph ringed in a colour of its own reads against its ring, whatever the picture under it.
      std::vector<double> body, ring, cut;
      std::map<uint16_t, int> bodyColours, ringColours, cutColours;
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
          const size_t i = static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x);
          if (outlined.role[i] == 0) continue;
          const uint16_t shown = s.withoutPointer(sx + x, sy + y);
          if (shown == 0xFFFF) continue;
          if (outlined.role[i] == 2) {
            body.push_back(Luminance(shown)), ++bodyColours[shown];
            // Where its picture cuts the glyph, the ink touches what the screen shows beyond the cut.
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx) {
                if (Inside(g, x + dx, y + dy)) continue;
                const uint16_t beyond = s.withoutPointer(sx + x + dx, sy + y + dy);
                if (beyond != 0xFFFF) cut.push_back(Luminance(beyond)), ++cutColours[beyond];
              }
          } else {
            ring.push_back(Luminance(shown)), ++ringColours[shown];
          }
        }
      // A dark ink in its dark ring is one bolder dark glyph: ink and ring together read against the
      // picture around them, as an unringed glyph does. An ink that stands apart from its ring yet
      // does not read against it (a middle grey in black) reads as neither: the ring is what it stands
      // on, and it is judged there.
      const double ringContrast = body.empty() || ring.empty() ? 1 : Contrast(Median(body), Median(ring));
      againstRing = ringContrast >= kInkApartFromRing;
      if (againstRing) {
        const bool cutWorse = !cut.empty() && Contrast(Median(body), Median(cut)) < Contrast(Median(body), Median(ring));
        ink = std::move(body), inkColours = std::move(bodyColours);
        ground = cutWorse ? std::move(cut) : std::move(ring);
        groundColours = cutWorse ? std::move(cutColours) : std::move(ringColours);
      }
    }
    if (!againstRing) {
      // A ring drawn round the text after its glyphs (the texts over the world) is not the glyph's
      // own, but the ink touches nothing else all the same: where every pixel beside or corner to
      // corner with the ink shows one colour, and the ink reads against it, that is its ground.
      std::vector<double> touching;
      std::map<uint16_t, int> touchingColours;
      for (int y = -1; y <= g.height; ++y)
        for (int x = -1; x <= g.width; ++x) {
          if (DrawnAt(g, x, y)) continue;
          bool besideInk = false;
          for (int dy = -1; dy <= 1 && !besideInk; ++dy)
            for (int dx = -1; dx <= 1 && !besideInk; ++dx) besideInk = DrawnAt(g, x + dx, y + dy);
          const uint16_t shown = s.withoutPointer(sx + x, sy + y);
          if (besideInk && shown != 0xFFFF) touching.push_back(Luminance(shown)), ++touchingColours[shown];
        }
      if (touchingColours.size() == 1 && !ink.empty() && Contrast(Median(ink), touching.front()) >= 4.5) {
        againstRing = true;
        ground = std::move(touching), groundColours = std::move(touchingColours);
      }
    }
    if (!againstRing) {
      // The background: what surrounds the ink in the cell and one pixel around it.
      for (int y = -1; y <= g.height; ++y)
        for (int x = -1; x <= g.width; ++x) {
          if (Inside(g, x, y)) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x);
            if (g.after[i] != g.before[i]) continue;
          }
          const uint16_t shown = s.withoutPointer(sx + x, sy + y);
          if (shown != 0xFFFF) ground.push_back(Luminance(shown)), ++groundColours[shown];
        }
    }
    if (ink.empty()) continue;
    if (ground.empty()) continue;
    const std::string where = owner ? TopLevelOf(owner)->typeName() : std::string("screen");
    auto commonest = [](const std::map<uint16_t, int>& counts) {
      return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    };
    seen.push_back({sx, sy, g.width, g.height, g.code, Contrast(Median(ink), Median(ground)), where, TopLevelOf(owner),
                    commonest(inkColours), commonest(groundColours), false, false});
  }
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  // A window's glyphs on a row stay together (the windows in the order their first glyphs come): a
  // window covered by another still holds its texts, and one whose lines fall on the same rows
  // would otherwise cut the front window's words into letters.
  std::map<Gump*, size_t> firstSeen;
  for (const Seen& g : seen) firstSeen.emplace(g.window, firstSeen.size());
  std::stable_sort(seen.begin(), seen.end(), [&firstSeen](const Seen& a, const Seen& b) {
    return a.y != b.y ? a.y < b.y : firstSeen.at(a.window) < firstSeen.at(b.window);
  });
  std::vector<ShownText> texts;
  int lastRight = -100, lastY = -100;
  for (const Seen& g : seen) {
    if (texts.empty() || g.y != lastY || g.x > lastRight + 8 || g.x < lastRight - 2 || g.window != texts.back().window) {
      texts.push_back({"", g.x, g.y, g.x, g.y, kUnmeasured, g.where, g.window, 0, 0});
    }
    ShownText& t = texts.back();
    t.right = std::max(t.right, g.x + g.width);
    t.bottom = std::max(t.bottom, g.y + g.height);
    if (g.x > lastRight + 2 && !t.text.empty()) t.text += ' ';
    t.text += g.code < 128 ? static_cast<char>(g.code) : '?';
    if (g.contrast < t.worstContrast) t.worstContrast = g.contrast, t.ink = g.ink, t.ground = g.ground;
    t.underMenuBar |= g.underMenuBar;
    t.inkUnshown |= g.inkUnshown;
    lastRight = g.x + g.width;
    lastY = g.y;
  }
  return texts;
}

// Whether a text stands in a window: in its own picture, or (drawn on the back buffer) in a window
// of its type.
bool Holds(Gump* window, const ShownText& t) {
  return t.window ? t.window == TopLevelOf(window) : t.where == window->typeName();
}

// ---- words printed in pictures -------------------------------------------------------------------

// Where the screen shows a word printed in the data set's glyphs inside a rectangle (what the
// pointer's picture covers left out).
datagen::ReadingTextSeen FindWord(const Screen& s, const std::string& word, int left, int top, int right, int bottom) {
  return datagen::FindReadingText([&s](int x, int y) { return s.withoutPointer(x, y); }, left, top, right, bottom, word);
}

// A button picture the screen shows now: where, and the gump that drew it.
struct ArtShown {
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  Gump* owner = nullptr;
};

// The button and title pictures drawn; with `shownOnly`, those the screen shows (most of their pixels
// as the picture has them), else also those covered.
std::vector<ArtShown> ArtsShown(const Screen& s, bool shownOnly = true) {
  std::vector<ArtShown> out;
  std::set<Gump*> live;
  EachGump(g_gumpListHead, [&live](Gump* g) { live.insert(g); });
  std::set<std::tuple<int, int, int, Gump*>> seen;
  for (const auto& [place, drawn] : g_drawnArts) {
    const DrawnGumpArt& art = drawn.art;
    ArtShown a{art.gumpId, art.x, art.y, art.width, art.height, nullptr};
    if (g_backBuffer && art.base == g_backBuffer) {
      // The gump layer draws into the back buffer at screen places, a window at a time: the picture
      // is that of the frontmost of the window's gumps it lies within, and so on down (a box inside
      // a window, a button inside the box).
      a.owner = live.count(drawn.window) ? drawn.window : nullptr;
      for (Gump* inside = a.owner; inside;) {
        Gump* holder = nullptr;
        for (Gump* g = inside->firstChild; g && !holder; g = g->next) {
          int gx = 0, gy = 0;
          GetGumpAbsolutePosition(g, gx, gy);
          if (g->active && a.x >= gx && a.y >= gy && a.x + a.width <= gx + g->width && a.y + a.height <= gy + g->height)
            holder = g;
        }
        if (holder) a.owner = holder;
        inside = holder;
      }
    } else {
      // Into a gump's own picture, shown where the gump stands.
      for (Gump* g : live) {
        Bitmap16* b = g->currentBitmap();
        if (!b || b->pixels.empty() || b->pixels.data() != art.base) continue;
        int gx = 0, gy = 0;
        GetGumpAbsolutePosition(g, gx, gy);
        a.x += gx, a.y += gy, a.owner = g;
        break;
      }
    }
    if (!a.owner || !a.owner->active || !seen.insert({a.id, a.x, a.y, a.owner}).second) continue;
    // A window folded to its minimized form shows none of what it drew open beyond that form (the
    // journal's title beside its minimized bar).
    if (Gump* window = TopLevelOf(a.owner); window && window->minimized) {
      int ox = 0, oy = 0;
      GetGumpAbsolutePosition(window, ox, oy);
      if (a.x >= ox + window->minimizedWidth || a.y >= oy + window->minimizedHeight || a.x + a.width <= ox ||
          a.y + a.height <= oy)
        continue;
    }
    if (!shownOnly) {
      out.push_back(a);
      continue;
    }
    // Shown: most of its pixels stand on the screen as the picture has them.
    int drawnPixels = 0, shown = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (const uint16_t p = GetGumpPixel(a.id, x, y)) {
          ++drawnPixels;
          shown += s.at(a.x + x, a.y + y) == To555(p) ? 1 : 0;
        }
    if (drawnPixels > 0 && shown * 2 > drawnPixels) out.push_back(a);
  }
  return out;
}

// ---- the outlines of buttons --------------------------------------------------------------------

// The pixels of a picture (w x h of it, row by row) that lie outside the outline drawn for it: its
// drawn pixels with every hole they enclose make the outline.
std::vector<uint8_t> OutsideOutline(int art, int w, int h) {
  std::vector<uint8_t> outside(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  std::vector<std::pair<int, int>> open;
  for (int x = 0; x < w; ++x) open.insert(open.end(), {{x, 0}, {x, h - 1}});
  for (int y = 0; y < h; ++y) open.insert(open.end(), {{0, y}, {w - 1, y}});
  while (!open.empty()) {
    auto [x, y] = open.back();
    open.pop_back();
    if (x < 0 || y < 0 || x >= w || y >= h) continue;
    uint8_t& o = outside[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    if (o || GetGumpPixel(art, x, y) != 0) continue;
    o = 1;
    open.insert(open.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  return outside;
}

// The uses the table gives a picture in the windows a gump stands in (itself and those around it).
std::vector<const datagen::PictureUse*> UsesIn(int id, Gump* owner, std::string& windows) {
  std::vector<const datagen::PictureUse*> out;
  for (Gump* g = owner; g; g = g->parent) {
    windows += (windows.empty() ? "" : " in ") + std::string(g->typeName());
    for (const datagen::PictureUse& use : datagen::PictureUses())
      if (static_cast<uint32_t>(id) >= use.first && static_cast<uint32_t>(id) <= use.last && g->typeName() == std::string(use.window))
        out.push_back(&use);
  }
  return out;
}

// ---- the run -------------------------------------------------------------------------------------

constexpr uint32_t kStepBoundMs = 120000;

int g_pointer[2] = {0, 0};
uint32_t g_clockSkip = 0;
uint32_t DemoClock() { return platform::MonotonicMs() + g_clockSkip; }

// The world messages the server heard, kept under a lock: the server's thread adds, the road reads.
std::mutex g_heardLock;
std::vector<testsupport::Bytes> g_heard;

class DemoRun {
 public:
  explicit DemoRun(std::vector<Step> steps) : m_steps(std::move(steps)) {}

  bool wait(const std::vector<platform::PollEntry>& sockets, int timeout) {
    advance();
    return platform::WaitForEvents(sockets, std::min(timeout, 20));
  }

  std::vector<std::string> failures;
  std::vector<std::string> judged;
  size_t textsMeasured = 0, buttonsPressed = 0;
  // Every step arrived (and was judged).
  bool finished() const { return m_index >= m_steps.size(); }

 private:
  void advance() {
    if (m_done) return;
    const uint32_t now = platform::MonotonicMs();
    if (m_index >= m_steps.size()) {
      m_done = true;
      platform::PostQuitMessage(0);
      return;
    }
    Step& step = m_steps[m_index];
    if (!m_acted) {
      m_acted = true;
      m_since = now;
      m_heardBefore = HeardCount();
      if (step.act) step.act();
      return;
    }
    if (step.arrived()) {
      if (step.window) judge(step);
      ++m_index;
      m_acted = false;
      return;
    }
    // A bound far above any step's need even in the sanitizer build on a loaded machine: only a step
    // that never comes reaches it.
    if (now - m_since > kStepBoundMs) {
      std::string shown;
      for (Gump* g : Windows()) {
        int x = 0, y = 0;
        GetGumpAbsolutePosition(g, x, y);
        shown += (shown.empty() ? "" : ", ") + std::string(g->typeName()) + " " + std::to_string(g->width) + "x" +
                 std::to_string(g->height) + " at (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
      std::string heard;
      for (const testsupport::Bytes& m : HeardAfter(m_heardBefore)) {
        char id[8];
        std::snprintf(id, sizeof id, "%s0x%02X", heard.empty() ? "" : " ", m.empty() ? 0u : unsigned{m[0]});
        heard += id;
      }
      failures.push_back(step.name + ": never got there (the windows shown, front first: " + shown +
                         "; the server heard since the step began: " + (heard.empty() ? "nothing" : heard) + ")");
      WriteCapture(TakeScreen(), step.name + " never got there");
      m_done = true;
      platform::PostQuitMessage(1);
    }
  }

  void judge(const Step& step) {
    Gump* window = step.window ? step.window() : nullptr;
    const Screen s = TakeScreen();
    WriteCapture(s, step.name);
    const size_t buttonsBefore = buttonsPressed;
    for (const ShownText& t : ShownTexts(s)) {
      if (window && !Holds(window, t)) continue;
      if (t.worstContrast < kUnmeasured) ++textsMeasured;
      std::ostringstream place;
      place << step.name << ": \"" << t.text << "\" at (" << t.x << "," << t.y << ") in " << t.where;
      if (t.text.find("MegaCliloc") != std::string::npos || t.text.find("(gt_") != std::string::npos)
        failures.push_back(place.str() + " is a placeholder");
      if (t.underMenuBar) failures.push_back(place.str() + " lies under the menubar, which stays in front");
      if (t.worstContrast < 4.5) {
        std::ostringstream f;
        const Box& p = s.pointer[1];
        f << place.str() << " stands at contrast " << t.worstContrast << ":1 (ink " << std::hex << t.ink << " on "
          << t.ground << std::dec << "; the text over (" << t.x << "," << t.y << ")-(" << t.right << "," << t.bottom
          << "), the pointer's picture over (" << p.x << "," << p.y << ")-(" << p.x + p.width << ","
          << p.y + p.height << "))";
        failures.push_back(f.str());
      }
    }
    if (window) judgeButtons(step.name, window, s);
    if (window) judgePictureWords(step.name, window, s);
    if (window) judgeTitles(step.name, window, s);
    if (window) judgeClearOfMenuBar(step.name, window);
    std::ostringstream line;
    line << step.name;
    if (window) line << " (" << window->typeName() << ", " << buttonsPressed - buttonsBefore << " buttons)";
    judged.push_back(line.str());
  }

  // The words printed in the buttons' pictures a window shows read as its texts do, and each says
  // what its button does there: the table of the data set's button pictures gives what each window
  // does with each picture it draws.
  void judgePictureWords(const std::string& stepName, Gump* window, const Screen& s) {
    Gump* top = TopLevelOf(window);
    for (const ArtShown& a : ArtsShown(s)) {
      if (TopLevelOf(a.owner) != top) continue;
      const std::string* read = nullptr;
      datagen::ReadingTextSeen seen;
      for (const std::string& w : datagen::ButtonVocabulary()) {
        seen = FindWord(s, w, a.x, a.y, a.x + a.width, a.y + a.height);
        if (seen.found) {
          read = &w;
          break;
        }
      }
      if (!read) continue;
      ++textsMeasured;
      std::string windows;
      const std::vector<const datagen::PictureUse*> uses = UsesIn(a.id, a.owner, windows);
      std::ostringstream place;
      place << stepName << ": \"" << *read << "\" printed in picture " << a.id << " at (" << seen.x << "," << seen.y
            << ") in " << windows;
      if (seen.contrast < 4.5)
        failures.push_back(place.str() + " stands at contrast " + std::to_string(seen.contrast) + ":1");
      if (uses.empty()) {
        failures.push_back(place.str() + ", which the table of button pictures does not give that window: what does it do there?");
        continue;
      }
      if (std::none_of(uses.begin(), uses.end(), [&](const datagen::PictureUse* u) { return *read == u->does; }))
        failures.push_back(place.str() + ", where the button does \"" + uses.front()->does + "\"");
    }
  }

  // Each title picture the window draws shows its name whole where it stands: the word printed in it
  // is read there (its contrast is judged with the other printed words).
  void judgeTitles(const std::string& stepName, Gump* window, const Screen& s) {
    Gump* top = TopLevelOf(window);
    for (const ArtShown& a : ArtsShown(s, false)) {
      if (TopLevelOf(a.owner) != top) continue;
      std::string windows;
      const std::vector<const datagen::PictureUse*> uses = UsesIn(a.id, a.owner, windows);
      const auto title = std::find_if(uses.begin(), uses.end(), [](const datagen::PictureUse* u) { return u->title; });
      if (title == uses.end()) continue;
      ++textsMeasured;
      if (!FindWord(s, (*title)->does, a.x, a.y, a.x + a.width, a.y + a.height).found) {
        std::ostringstream f;
        f << stepName << ": the title picture " << a.id << " at (" << a.x << "," << a.y << ") in " << windows
          << " shows no \"" << (*title)->does << "\"";
        if (MenuBarDrawsAt(a.x + a.width / 2, a.y)) f << ": the menubar, which stays in front, covers it";
        failures.push_back(f.str());
      }
    }
  }

  // A window opens clear of the menubar, which stays in front of it: no point of the screen where the
  // bar draws is one where, without the bar, a press would land on the window.
  void judgeClearOfMenuBar(const std::string& stepName, Gump* window) {
    Gump* top = TopLevelOf(window);
    MenuBar* bar = g_menuBar.get();
    if (!bar || top == bar || g_modalGump) return;
    int bx = 0, by = 0, covered = 0, firstX = 0, firstY = 0;
    GetGumpAbsolutePosition(bar, bx, by);
    for (int y = by; y < by + bar->height; ++y)
      for (int x = bx; x < bx + bar->width; ++x) {
        if (!MenuBarDrawsAt(x, y)) continue;
        Gump* hit = GumpUnderPoint(x, y, bar, false);
        if (!hit || TopLevelOf(hit) != top) continue;
        if (covered++ == 0) firstX = x, firstY = y;
      }
    if (covered > 0) {
      std::ostringstream f;
      f << stepName << ": " << covered << " points of the " << top->typeName() << " lie under the menubar, which "
        << "stays in front, the first at (" << firstX << "," << firstY << ")";
      failures.push_back(f.str());
    }
  }

  // Every pixel inside a button's drawn outline takes the press there.
  void judgeButtons(const std::string& stepName, Gump* window, const Screen& s) {
    // A box that holds the mouse stands in front of every other window's buttons.
    if (g_modalGump && g_modalGump != window) return;
    EachGump(window->firstChild, [&](Gump* gump) {
      if (!gump->isButtonGump() || !gump->active) return;
      auto* button = static_cast<ButtonGump*>(gump);
      if (button->ownBitmaps || button->disabled || button->artId <= 0) return;
      // A button of another page is neither drawn nor hit.
      if (button->page != 0 && button->parent && button->page != button->parent->page) return;
      int w = 0, h = 0;
      GetGumpSize(button->artId, w, h);
      w = std::min(w, button->width);
      h = std::min(h, button->height);
      if (w <= 0 || h <= 0) return;
      int gx = 0, gy = 0;
      GetGumpAbsolutePosition(button, gx, gy);
      const std::vector<uint8_t> outside = OutsideOutline(button->artId, w, h);
      // Only a button the screen shows is judged (not one of another page, nor one covered). A framed
      // window's frame buttons stand in front of its body: one of them covered by a part of its own
      // window is a fault.
      int shown = 0, drawn = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (const uint16_t p = GetGumpPixel(button->artId, x, y)) {
            ++drawn;
            const uint16_t there = s.at(gx + x, gy + y);
            shown += there == To555(p) || (button->hoverArt && there == To555(GetGumpPixel(button->hoverArt, x, y)));
          }
      if (drawn > 0 && shown * 2 < drawn) {
        Gump* over = GumpUnderPoint(gx + w / 2, gy + h / 2, nullptr, true);
        Gump* up = over;
        while (up && up != button) up = up->parent;
        const bool frameButton = button->parent && button->parent->isFramedWindow();
        if (frameButton && IsGumpShown(button) && over && !up && !over->isButtonGump() &&
            TopLevelOf(over) == TopLevelOf(button)) {
          std::ostringstream f;
          f << stepName << ": the button of art " << button->artId << " at (" << gx << "," << gy
            << ") stands behind its window's own " << over->typeName() << " (" << shown << " of its " << drawn
            << " pixels shown)";
          failures.push_back(f.str());
        }
      }
      if (drawn == 0 || shown * 2 < drawn) return;
      ++buttonsPressed;
      int misses = 0, firstX = -1, firstY = -1;
      std::string takenBy;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (outside[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]) continue;
          Gump* hit = GumpUnderPoint(gx + x, gy + y, nullptr, true);
          if (hit && TopLevelOf(hit) != TopLevelOf(button)) continue;  // another window stands in front there
          Gump* up = hit;
          while (up && up != button) up = up->parent;
          if (up == button || (up == nullptr && hit && hit->isButtonGump())) continue;  // it, or a button in front
          if (misses++ == 0) firstX = gx + x, firstY = gy + y, takenBy = hit ? hit->typeName() : "nothing";
        }
      if (misses > 0) {
        std::ostringstream f;
        f << stepName << ": the button of art " << button->artId << " at (" << gx << "," << gy << ") misses " << misses
          << " presses inside its outline, the first at (" << firstX << "," << firstY << ") taken by " << takenBy;
        failures.push_back(f.str());
      }
    });
  }

  std::vector<Step> m_steps;
  size_t m_index = 0;
  bool m_acted = false, m_done = false;
  uint32_t m_since = 0;
  size_t m_heardBefore = 0;
};

DemoRun* g_run = nullptr;
bool RunWait(const std::vector<platform::PollEntry>& sockets, int timeout) { return g_run->wait(sockets, timeout); }

// The window raised last since a window step acted, other than the menu bar and the window under the
// pointer (a press raises its own window). The menu bar goes back in front at every frame, so a
// window that was already open and is only raised, as the paperdoll is by the server's answer, is
// first among the windows until that frame alone: the step looks at the raise instead of racing it.
Gump* g_raisedSinceAct = nullptr;
void (*g_engineBroughtToFront)(Gump*) = nullptr;
int g_raiseDepth = 0;

bool UnderPointer(Gump* g) {
  int x = 0, y = 0;
  GetGumpAbsolutePosition(g, x, y);
  return g_pointer[0] >= x && g_pointer[0] < x + g->width && g_pointer[1] >= y && g_pointer[1] < y + g->height;
}

void NoteRaised(Gump* gump) {
  // What the engine raises along with a window (the bill kept in front) is not what was raised.
  ++g_raiseDepth;
  if (g_engineBroughtToFront) g_engineBroughtToFront(gump);
  --g_raiseDepth;
  if (g_raiseDepth == 0 && gump != g_menuBar && !gump->parent && !UnderPointer(gump)) g_raisedSinceAct = gump;
}

void WatchRaises() {
  if (g_gumpHooks.broughtToFront != NoteRaised) {
    g_engineBroughtToFront = g_gumpHooks.broughtToFront;
    g_gumpHooks.broughtToFront = NoteRaised;
  }
  g_raisedSinceAct = nullptr;
}

// Opened by a step of AddWindowSteps: what stood before, and the window the step found.
struct Opened {
  std::vector<Gump*> before;
  Gump* front = nullptr;
  std::vector<Gump*> minimizedBefore;
  Gump* window = nullptr;
  uint32_t seen = 0;
};

bool IsWindow(Gump* g) {
  // A rain drop or snow flake is weather, however often a new one appears.
  return g->active && !g->isWorldViewGump() && !g->isBarkGump() && !g->isTooltipGump() && !g->isNamePlateGump() &&
         !g->isItemLabelGump() && !g->isMissileGump() && !g->isDamageNumbersGump() && !g->isDragGump() &&
         !g->isSpeechLineGump() && !g->isGameAreaEdgeGump() && std::string(g->typeName()) != "weather particle";
}

}  // namespace

// ---- the player's hand ---------------------------------------------------------------------------

void MoveTo(int x, int y) {
  g_pointer[0] = x;
  g_pointer[1] = y;
  platform::OverrideMouseClientPosition(g_pointer);
  platform::PostWindowMessage({Msg::MouseMove, 0, 0, x, y});
}
void Press(int x, int y) {
  MoveTo(x, y);
  platform::PostWindowMessage({Msg::LButtonDown, 0, 0, x, y});
}
void Release(int x, int y) { platform::PostWindowMessage({Msg::LButtonUp, 0, 0, x, y}); }
void Click(int x, int y) {
  Press(x, y);
  Release(x, y);
}
void DoubleClick(int x, int y) {
  Click(x, y);
  Click(x, y);
}
void RightClick(int x, int y) {
  MoveTo(x, y);
  platform::PostWindowMessage({Msg::RButtonDown, 0, 0, x, y});
  platform::PostWindowMessage({Msg::RButtonUp, 0, 0, x, y});
}
void KeyDown(uint32_t vk) { platform::PostWindowMessage({Msg::KeyDown, vk, 1}); }
void KeyUp(uint32_t vk) { platform::PostWindowMessage({Msg::KeyUp, vk, 1}); }
void Key(uint32_t vk, char16_t typed) {
  KeyDown(vk);
  if (typed) platform::PostWindowMessage({Msg::Char, typed, 1});
  KeyUp(vk);
}
int PointerX() { return g_pointer[0]; }
int PointerY() { return g_pointer[1]; }

// ---- what the screen shows ----------------------------------------------------------------------

bool CentreOf(Gump* g, int& x, int& y) {
  // A step that asks this of a window the screen no longer shows fails, and says so; the point is
  // then off the screen, where a press lands on nothing.
  if (!g) {
    ADD_FAILURE() << "a step looked for the centre of a window the screen does not show";
    x = y = -1;
    return false;
  }
  GetGumpAbsolutePosition(g, x, y);
  x += g->width / 2;
  y += g->height / 2;
  return true;
}

void EachGump(Gump* first, const std::function<void(Gump*)>& fn) {
  for (Gump* g = first; g; g = g->next) {
    fn(g);
    EachGump(g->firstChild, fn);
  }
}

std::vector<Gump*> Windows() {
  std::vector<Gump*> out;
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (IsWindow(g)) out.push_back(g);
  return out;
}

Gump* FirstTopLevel(const char* typeName) {
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (std::string(g->typeName()) == typeName) return g;
  return nullptr;
}

bool ShopRowPoint(ShopGump* shop, int row, int fromX, int& x, int& y) {
  if (!shop) return false;
  int sx = 0, sy = 0;
  GetGumpAbsolutePosition(shop, sx, sy);
  for (int ly = 0; ly < shop->height; ly += 2)
    for (int lx = fromX; lx < shop->width; lx += 4)
      if (shop->rowAt(lx, ly) == row && GumpUnderPoint(sx + lx, sy + ly, nullptr, true) == shop) {
        x = sx + lx, y = sy + ly;
        return true;
      }
  return false;
}

bool PointOnGump(Gump* g, int& x, int& y) {
  if (!g) return false;
  int gx = 0, gy = 0, cx = 0, cy = 0;
  GetGumpAbsolutePosition(g, gx, gy);
  CentreOf(g, cx, cy);
  bool found = false;
  double nearest = 1e9;
  for (int py = gy; py < gy + g->height; ++py)
    for (int px = gx; px < gx + g->width; ++px) {
      Gump* hit = GumpUnderPoint(px, py, nullptr, true);
      while (hit && hit != g) hit = hit->parent;
      if (hit != g) continue;
      const double d = std::hypot(px - cx, py - cy);
      if (d < nearest) nearest = d, x = px, y = py, found = true;
    }
  return found;
}

Gump* Paperdoll() {
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (g->isPaperdollGump()) return g;
  return nullptr;
}

void AddPaperdollSteps(std::vector<Step>& steps) {
  AddWindowSteps(
      steps, "the paperdoll",
      [] {
        int x = 0, y = 0;
        CentreOf(g_menuBar->buttons[1], x, y);
        Click(x, y);
      },
      400, false);
}

void PaperdollPoint(int px, int py, int& x, int& y) {
  x = y = 0;
  if (Gump* doll = Paperdoll()) GetGumpAbsolutePosition(doll, x, y);
  x += px;
  y += py;
}

bool PaperdollLayerPoint(int layer, int& x, int& y) {
  auto* doll = static_cast<PaperdollGump*>(Paperdoll());
  if (!doll) return false;
  std::vector<std::pair<int, int>> points;
  double sumX = 0, sumY = 0;
  for (int py = 0; py < doll->height; ++py)
    for (int px = 0; px < doll->width; ++px)
      if (doll->layerAt(px, py, false) == layer) points.emplace_back(px, py), sumX += px, sumY += py;
  if (points.empty()) return false;
  const double mx = sumX / static_cast<double>(points.size()), my = sumY / static_cast<double>(points.size());
  auto best = std::min_element(points.begin(), points.end(), [&](auto& a, auto& b) {
    return std::hypot(a.first - mx, a.second - my) < std::hypot(b.first - mx, b.second - my);
  });
  PaperdollPoint(best->first, best->second, x, y);
  return true;
}

int CountOf(const char* typeName) {
  int n = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) n += std::string(g->typeName()) == typeName ? 1 : 0;
  return n;
}

Gump* PropertyPopup() {
  Gump* g = g_itemPropGump.get();
  return g && g->active && !g->minimized ? g : nullptr;
}

Gump* SystemLineSaying(const std::string& text) {
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (g->isBarkGump() && g->active && !g->owner) {
      auto* bark = static_cast<BarkGump*>(g);
      if (bark->isAsciiText() && bark->text() == text) return bark;
    }
  return nullptr;
}

Gump* SaidOver(uint32_t serial, const std::string& text) {
  WorldObject* o = FindObjectBySerial(serial);
  if (!o) return nullptr;
  for (BarkGump* bark : ObjectBarkGumps(o))
    if (bark->isAsciiText() && bark->active && bark->text() == text) return bark;
  return nullptr;
}

Gump* ButtonOf(Gump* window, int art) {
  Gump* found = nullptr;
  if (window)
    EachGump(window->firstChild, [&](Gump* g) {
      if (g->isButtonGump() && g->artId == art && g->active) found = g;
    });
  return found;
}

void PressButtonOf(Gump* window, int art) {
  Gump* found = ButtonOf(window, art);
  if (!found) return;
  int x = 0, y = 0;
  CentreOf(found, x, y);
  Click(x, y);
}

bool PointOn(uint32_t serial, int& x, int& y) {
  if (!g_backBuffer) return false;
  // Only the pixels of the rectangle the object was last drawn in can show it: a pick elsewhere
  // never finds it. (A look over the whole screen costs the sanitized client whole seconds a check,
  // and a figure that plays an action moves one frame per check.)
  const WorldObject* object = FindObjectBySerial(serial);
  if (!object) return false;
  const Rect& drawn = object->screenRect;
  const int left = std::max(0, drawn.left - g_viewOffset.x), top = std::max(0, drawn.top - g_viewOffset.y);
  const int right = std::min(g_backBufferSize.width, drawn.right - g_viewOffset.x);
  const int bottom = std::min(g_backBufferSize.height, drawn.bottom - g_viewOffset.y);
  // Every second pixel first; every pixel only where that finds nothing (a sliver of a figure
  // behind others).
  for (const int step : {2, 1}) {
    long sumX = 0, sumY = 0, count = 0;
    std::vector<std::pair<int, int>> points;
    for (int py = top; py < bottom; py += step)
      for (int px = left; px < right; px += step) {
        // Only where no window stands in front of the world.
        Gump* over = GumpUnderPoint(px, py, nullptr, true);
        if (over && !over->isWorldViewGump()) continue;
        WorldObject* o = FindObjectAtScreenPoint(px, py);
        if (!o || o->serial != serial) continue;
        points.emplace_back(px, py);
        sumX += px, sumY += py, ++count;
      }
    if (count == 0) continue;
    // The found point nearest the middle of all of them: inside the figure, not at its edge.
    const double mx = static_cast<double>(sumX) / count, my = static_cast<double>(sumY) / count;
    auto best = std::min_element(points.begin(), points.end(), [&](auto& a, auto& b) {
      return std::hypot(a.first - mx, a.second - my) < std::hypot(b.first - mx, b.second - my);
    });
    x = best->first;
    y = best->second;
    return true;
  }
  return false;
}

std::vector<uint16_t> ShownPicture(Gump* g, bool handLeftOut) {
  std::vector<uint16_t> out;
  if (!g) return out;
  const Screen s = TakeScreen();
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(g, gx, gy);
  out.reserve(static_cast<size_t>(g->width) * static_cast<size_t>(g->height));
  for (int y = gy; y < gy + g->height; ++y)
    for (int x = gx; x < gx + g->width; ++x) out.push_back(handLeftOut ? s.withoutPointer(x, y) : s.at(x, y));
  return out;
}

double ContrastOf(uint16_t a, uint16_t b) { return Contrast(Luminance(a), Luminance(b)); }

bool ShowsWord(Gump* g, const std::string& word) {
  if (!g || word.empty()) return false;
  const Screen s = TakeScreen();
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(g, gx, gy);
  const datagen::ReadingTextSeen seen = FindWord(s, word, gx, gy, gx + g->width, gy + g->height);
  return seen.found && seen.contrast >= 4.5;
}

std::vector<ServerTextSeen> ServerTextsSeen(Gump* window, const std::string& layout,
                                            const std::vector<std::u16string>& lines) {
  std::vector<ServerTextSeen> out;
  if (!window) return out;
  const Screen s = TakeScreen();
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(window, gx, gy);
  constexpr uint16_t kRing = 0x0001;  // the outline colour the window rings its glyphs in
  int page = 0;
  for (size_t open = layout.find('{'); open != std::string::npos; open = layout.find('{', open + 1)) {
    const size_t close = layout.find('}', open);
    std::istringstream command(layout.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
    std::string keyword;
    command >> keyword;
    std::transform(keyword.begin(), keyword.end(), keyword.begin(), [](unsigned char c) { return std::tolower(c); });
    int x = 0, y = 0, w = 0, h = 0, hue = 0, id = 0, line = -1;
    if (keyword == "page") {
      command >> page;
      continue;
    }
    if (keyword == "text") {
      command >> x >> y >> hue >> line;
    } else if (keyword == "textentry") {
      command >> x >> y >> w >> h >> hue >> id >> line;
    } else {
      continue;
    }
    if ((page != 0 && page != 1) || line < 0 || static_cast<size_t>(line) >= lines.size()) continue;
    const std::u16string& text = lines[static_cast<size_t>(line)];
    int measuredW = 0, measuredH = 0, extra = 0;
    MeasureUnicodeTextLine(text.c_str(), &measuredW, &measuredH, &extra);
    if (keyword == "text") w = measuredW, h = measuredH;
    // The element's picture: the text drawn one pixel in from its corner, its ring around it.
    const int left = gx + x, top = gy + y, right = left + w + 2, bottom = top + h + 2;
    std::set<uint16_t> ground;
    for (int py = top; py < bottom; ++py)
      for (int px = left; px < right; ++px) {
        const bool border = py == top || py == bottom - 1 || px == left || px == right - 1;
        const uint16_t p = s.withoutPointer(px, py);
        if (border && p != kRing && p != 0xFFFF) ground.insert(p);
      }
    std::vector<double> ink, ring, around;
    for (int py = top; py < bottom; ++py)
      for (int px = left; px < right; ++px) {
        const uint16_t p = s.withoutPointer(px, py);
        if (p == 0xFFFF) continue;
        (p == kRing ? ring : ground.count(p) ? around : ink).push_back(Luminance(p));
      }
    ServerTextSeen seen;
    for (char16_t c : text) seen.text += c < 128 ? static_cast<char>(c) : '?';
    seen.x = left, seen.y = top;
    if (!ink.empty() && !ring.empty()) {
      const double ringContrast = Contrast(Median(ink), Median(ring));
      if (ringContrast >= kInkApartFromRing) {
        seen.contrast = ringContrast;
      } else {
        std::vector<double> glyphs = ink;
        glyphs.insert(glyphs.end(), ring.begin(), ring.end());
        seen.contrast = around.empty() ? kUnmeasured : Contrast(Median(glyphs), Median(around));
      }
    }
    out.push_back(seen);
  }
  return out;
}

std::string WayShown(Gump* button) {
  if (!button) return "no button";
  const std::vector<uint16_t> shown = ShownPicture(button, true);
  if (shown.size() < 2) return "none";
  std::map<uint16_t, int> counts;
  for (uint16_t p : shown) ++counts[p];
  const uint16_t face =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const uint16_t edge = shown[1];  // the top edge beside the cut corner
  std::vector<int> widths;
  for (int y = 1; y + 1 < button->height; ++y) {
    int w = 0;
    for (int x = 1; x + 1 < button->width; ++x) {
      const uint16_t p = shown[static_cast<size_t>(y) * static_cast<size_t>(button->width) + static_cast<size_t>(x)];
      w += p != face && p != edge && p != 0xFFFF ? 1 : 0;
    }
    if (w > 0) widths.push_back(w);
  }
  if (widths.size() < 2) return "none";
  return widths.front() < widths.back() ? "up" : widths.front() > widths.back() ? "down" : "none";
}

std::vector<OutlineSeen> OutlinesIn(Gump* window) {
  std::vector<OutlineSeen> out;
  Gump* top = TopLevelOf(window);
  const Bitmap16* own = top ? top->currentBitmap() : nullptr;
  if (!own || own->pixels.empty()) return out;
  const Screen s = TakeScreen();
  int tx = 0, ty = 0;
  GetGumpAbsolutePosition(top, tx, ty);
  // The window's own picture at a point of the screen where the screen shows it (0xFFFF elsewhere).
  const auto ownAt = [&](int x, int y) -> uint16_t {
    const int lx = x - tx, ly = y - ty;
    if (lx < 0 || ly < 0 || lx >= own->width || ly >= own->height) return 0xFFFF;
    const uint16_t p = own->pixels[static_cast<size_t>(ly) * own->width + static_cast<size_t>(lx)];
    const uint16_t shown = s.withoutPointer(x, y);
    return p != 0 && shown == To555(p) ? shown : 0xFFFF;
  };
  EachGump(window->firstChild, [&](Gump* g) {
    if (!g->active) return;
    std::vector<int> arts;
    if (g->isButtonGump()) {
      const auto* b = static_cast<ButtonGump*>(g);
      if (b->ownBitmaps || b->disabled) return;
      arts = {b->artId, b->pressedArt, b->hoverArt};
    } else if (g->isToggleControl()) {
      const auto* t = static_cast<ToggleControl*>(g);
      arts = {t->artId, t->onArt, t->hoverOffArt, t->hoverOnArt};
    } else {
      return;
    }
    int gx = 0, gy = 0;
    GetGumpAbsolutePosition(g, gx, gy);
    // The picture the screen shows for it: the one of its arts of which most pixels stand there.
    OutlineSeen seen;
    int most = 0;
    for (int art : arts) {
      int w = 0, h = 0;
      if (art <= 0) continue;
      GetGumpSize(art, w, h);
      int drawn = 0, shown = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (const uint16_t p = GetGumpPixel(art, x, y)) {
            ++drawn;
            shown += s.at(gx + x, gy + y) == To555(p) ? 1 : 0;
          }
      if (shown * 2 > drawn && shown > most) most = shown, seen.art = art;
    }
    if (seen.art == 0) return;
    seen.x = gx, seen.y = gy;
    int w = 0, h = 0;
    GetGumpSize(seen.art, w, h);
    const std::vector<uint8_t> outside = OutsideOutline(seen.art, w, h);
    const auto inside = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < w && y < h && !outside[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    };
    // Each pixel of its edge against each pixel just outside it, beside it.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!inside(x, y)) continue;
        const uint16_t edge = s.withoutPointer(gx + x, gy + y);
        if (edge != To555(GetGumpPixel(seen.art, x, y))) continue;  // covered, or a hole
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          if (inside(x + dx, y + dy)) continue;
          const uint16_t beside = ownAt(gx + x + dx, gy + y + dy);
          if (beside == 0xFFFF) continue;
          seen.ground.insert(beside);
          const double c = ContrastOf(edge, beside);
          if (c < seen.contrast) seen.contrast = c, seen.edge = edge, seen.beside = beside;
        }
      }
    out.push_back(seen);
  });
  return out;
}

std::vector<std::string> OutlineFaults(Gump* window, const std::set<int>& onOneGround) {
  std::vector<std::string> faults;
  if (!window) return {"no window to look at"};
  const std::vector<OutlineSeen> outlines = OutlinesIn(window);
  for (int art : onOneGround)
    if (std::none_of(outlines.begin(), outlines.end(), [art](const OutlineSeen& o) { return o.art == art; }))
      faults.push_back(std::string(window->typeName()) + ": no control shows the picture " + std::to_string(art));
  for (const OutlineSeen& o : outlines) {
    std::ostringstream place;
    place << window->typeName() << ": the picture " << o.art << " at (" << o.x << "," << o.y << ")";
    if (o.contrast < kControlBoundsContrast) {
      std::ostringstream f;
      f << place.str() << " stands at " << o.contrast << ":1 against its window beside it (edge " << std::hex << o.edge
        << " beside " << o.beside << ")";
      faults.push_back(f.str());
    }
    if (onOneGround.count(o.art) && o.ground.size() != 1) {
      std::ostringstream f;
      f << place.str() << " stands across " << o.ground.size() << " colours of its window:" << std::hex;
      for (uint16_t c : o.ground) f << " " << c;
      faults.push_back(f.str());
    }
  }
  return faults;
}

void Capture(const std::string& name) { WriteCapture(TakeScreen(), name); }

Gump* ContainerWindow(uint32_t container) {
  Gump* found = nullptr;
  EachGump(g_gumpListHead, [&](Gump* g) {
    if (!found && g->isContainerGump() && g->active && g->owner && g->owner->serial == container) found = g;
  });
  return found;
}

namespace {

// An item's picture in a container's window: its icon art and where the window draws it.
struct ItemPicture {
  const uint16_t* record = nullptr;
  int left = 0, top = 0;
  bool opaqueAt(int px, int py) const {
    return record != nullptr && GetRleImagePixel(record, px - left, py - top) != 0;
  }
};

ItemPicture PictureOf(const ContainerGump& window, const Item& item) {
  ItemPicture p;
  const int icon = item.getIconArt();
  p.record = icon >= 0 ? GetArtImage(static_cast<uint32_t>(icon)) : nullptr;
  p.left = item.x;
  p.top = item.y + window.topBand;
  return p;
}

// The pixels a window's item covers on the screen now.
std::vector<uint16_t> ItemPixelsShown(Gump* window, uint32_t serial) {
  std::vector<uint16_t> out;
  Item* item = FindItemBySerial(serial);
  if (!window || !window->isContainerGump() || !item) return out;
  const ItemPicture p = PictureOf(*static_cast<ContainerGump*>(window), *item);
  if (!p.record) return out;
  const Screen s = TakeScreen();
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(window, gx, gy);
  for (int y = p.top; y < p.top + RleArtHeight(p.record); ++y)
    for (int x = p.left; x < p.left + RleArtWidth(p.record); ++x)
      if (p.opaqueAt(x, y)) out.push_back(s.withoutPointer(gx + x, gy + y));
  return out;
}

// An item's name as its list names it: its description without the article ("a black pearl" is
// listed as "1 Black Pearl").
std::string NameOf(const std::string& label) {
  for (const char* article : {"a ", "an "})
    if (label.rfind(article, 0) == 0) return label.substr(std::string(article).size());
  return label;
}

}  // namespace

std::string Compact(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}


bool PointOnContainerItem(Gump* window, uint32_t serial, int& x, int& y) {
  if (!window || !window->isContainerGump() || !window->owner) return false;
  auto& box = *static_cast<ContainerGump*>(window);
  Item* item = FindItemBySerial(serial);
  if (!item || item->parent != window->owner) return false;
  const ItemPicture p = PictureOf(box, *item);
  if (!p.record) return false;
  // The others of the window, any of which may be drawn over this one.
  std::vector<ItemPicture> others;
  for (Item* other = static_cast<ContainerItem*>(window->owner)->contents; other;
       other = static_cast<Item*>(other->worldNext))
    if (other != item) others.push_back(PictureOf(box, *other));
  const Screen s = TakeScreen();
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(window, gx, gy);
  const int w = RleArtWidth(p.record), h = RleArtHeight(p.record);
  const double cx = p.left + w / 2.0, cy = p.top + h / 2.0;
  bool found = false;
  double nearest = 1e9;
  for (int py = p.top; py < p.top + h; ++py)
    for (int px = p.left; px < p.left + w; ++px) {
      if (!p.opaqueAt(px, py)) continue;
      const int sx = gx + px, sy = gy + py;
      if (s.underPointer(sx, sy) || GumpUnderPoint(sx, sy, nullptr, true) != window) continue;
      if (std::any_of(others.begin(), others.end(), [&](const ItemPicture& o) { return o.opaqueAt(px, py); })) continue;
      // Where the screen shows the window's own art, the item is not drawn.
      if (s.at(sx, sy) == To555(GetGumpPixel(box.artId, px, py - box.topBand))) continue;
      const double d = std::hypot(px - cx, py - cy);
      if (d < nearest) nearest = d, x = sx, y = sy, found = true;
    }
  return found;
}

void AddContainerItemSteps(std::vector<Step>& steps, const std::string& windowName, uint32_t container,
                           const std::vector<ItemTried>& items, std::shared_ptr<std::vector<std::string>> faults) {
  // A few seconds, well above what a step needs on a loaded machine; a step that waits longer
  // records its fault and the road goes on.
  constexpr uint32_t kBoundMs = 8000;
  for (const ItemTried& tried : items) {
    const uint32_t serial = tried.serial;
    const std::string name = testsupport::DemoLabel(serial);
    struct Try {
      bool drawn = false, stackAsked = false;
      int x = 0, y = 0, windowX = 0, windowY = 0;
      std::vector<uint16_t> before;
      size_t mark = 0;
      uint32_t since = 0;
    };
    auto t = std::make_shared<Try>();
    auto fault = [faults, name, windowName](const std::string& what) {
      faults->push_back(name + " in " + windowName + ": " + what);
    };
    auto late = [t] { return g_getTickCount() - t->since > kBoundMs; };
    auto start = [t] {
      t->since = g_getTickCount();
      t->mark = HeardCount();
    };
    auto heard = [t, serial](uint8_t id, uint32_t container = 0) {
      for (const testsupport::Bytes& m : HeardAfter(t->mark))
        if (m.size() >= 5 && m[0] == id && testsupport::Get32(m, 1) == serial && (container == 0 || (m.size() >= 14 && testsupport::Get32(m, 10) == container)))
          return true;
      return false;
    };
    auto popup = [] {
      Gump* g = g_itemPropGump.get();
      return g && g->active && !g->minimized ? g : nullptr;
    };
    steps.push_back({name + " in " + windowName + ", the pointer resting on it",
                     [t, start, container, serial] {
                       start();
                       Gump* window = ContainerWindow(container);
                       t->drawn = PointOnContainerItem(window, serial, t->x, t->y);
                       if (!t->drawn) return;
                       t->before = ItemPixelsShown(window, serial);
                       MoveTo(t->x, t->y);
                     },
                     [t, fault, late, popup] {
                       if (!t->drawn) {
                         fault("its window shows it nowhere");
                         return true;
                       }
                       if (popup()) return true;
                       if (!late()) return false;
                       fault("no property popup while the pointer rests on it");
                       return true;
                     },
                     // The popup, judged where it stands; without one, the window the item is in.
                     [popup, container] { return popup() ? popup() : ContainerWindow(container); }});
    steps.push_back({name + " in " + windowName + ", lit and named",
                     [t, fault, container, serial, name, popup] {
                       if (!t->drawn) return;
                       if (ItemPixelsShown(ContainerWindow(container), serial) == t->before)
                         fault("it does not light up under the pointer");
                       const std::string read = popup() ? TextShownIn(popup()) : std::string();
                       if (Compact(read).find(Compact(NameOf(name))) == std::string::npos)
                         fault("its property popup reads \"" + read + "\", not its name");
                     },
                     [] { return true; }, nullptr});
    if (tried.use) {
      steps.push_back({name + " in " + windowName + " double-clicked",
                       [t, start] {
                         start();
                         if (t->drawn) DoubleClick(t->x, t->y);
                       },
                       [t, fault, late, heard] {
                         if (!t->drawn || heard(0x06)) return true;
                         if (!late()) return false;
                         fault("a double click on it sends no use (0x06)");
                         return true;
                       },
                       nullptr});
    }
    steps.push_back({name + " in " + windowName + " lifted",
                     [t, start, container] {
                       start();
                       if (!t->drawn) return;
                       GetGumpAbsolutePosition(ContainerWindow(container), t->windowX, t->windowY);
                       t->stackAsked = false;
                       Press(t->x, t->y);
                       MoveTo(t->x + 8, t->y + 8);
                     },
                     [t, fault, late, heard, container] {
                       if (!t->drawn) return true;
                       // A stack asks how many: its OK lifts what it shows, the whole stack.
                       if (Gump* stack = FirstTopLevel("stack gump"); stack && !t->stackAsked) {
                         t->stackAsked = true;
                         Release(t->x + 8, t->y + 8);
                         PressButtonOf(stack, 2141);
                         return false;
                       }
                       if (heard(0x07)) {
                         int wx = 0, wy = 0;
                         GetGumpAbsolutePosition(ContainerWindow(container), wx, wy);
                         if (wx != t->windowX || wy != t->windowY) fault("the press and move moved its window as well");
                         return true;
                       }
                       if (!late()) return false;
                       fault("a press and a move do not lift it (no 0x07)");
                       return true;
                     },
                     nullptr});
    steps.push_back({name + " in " + windowName + " put back",
                     [t, start] {
                       start();
                       if (!t->drawn) return;
                       MoveTo(t->x, t->y);
                       // A stack lifted by its OK follows the pointer with the button up: a click drops it.
                       if (t->stackAsked) Press(t->x, t->y);
                       Release(t->x, t->y);
                     },
                     [t, fault, late, heard, container, serial] {
                       if (!t->drawn) return true;
                       Item* item = FindItemBySerial(serial);
                       if (heard(0x08, container) && item && item->parent && item->parent->serial == container) return true;
                       if (!late()) return false;
                       fault("a release where it lay does not put it back into its window (0x08)");
                       return true;
                     },
                     nullptr});
  }
}

std::string TextShownIn(Gump* g) { return TextsShownIn({g}).front(); }

std::vector<TextSeen> TextsSeenIn(Gump* g) {
  std::vector<TextSeen> out;
  if (!g) return out;
  for (const ShownText& t : ShownTexts(TakeScreen()))
    if (Holds(g, t))
      out.push_back({t.text, t.x, t.y, t.underMenuBar, t.right, t.bottom, t.inkUnshown ? 0 : t.worstContrast});
  return out;
}

std::vector<ButtonWordSeen> ButtonWordsSeen(Gump* window) {
  struct Placed {
    int x, y;
    ButtonWordSeen seen;
  };
  std::vector<Placed> placed;
  if (!window) return {};
  const Screen s = TakeScreen();
  const std::vector<ShownText> texts = ShownTexts(s);
  EachGump(window->firstChild, [&](Gump* g) {
    if (!g->isButtonGump() || !g->active) return;
    auto* button = static_cast<ButtonGump*>(g);
    if (!IsButtonPicture(button->artId)) return;
    int bx = 0, by = 0;
    GetGumpAbsolutePosition(button, bx, by);
    Placed p{bx, by, {button->artId, ""}};
    for (const std::string& w : datagen::ButtonVocabulary()) {
      const datagen::ReadingTextSeen seen = FindWord(s, w, bx, by, bx + button->width, by + button->height);
      if (seen.found && seen.contrast >= 4.5) {
        p.seen.word = w;
        break;
      }
    }
    // Else the words the window writes under the button: the texts within a line below it that reach
    // into its columns, left to right (a word that runs into the next button's columns is read there too).
    if (p.seen.word.empty()) {
      const int below = by + button->height;
      for (const ShownText& t : texts) {
        if (!Holds(window, t) || t.y < below || t.y >= below + 18 || t.right <= bx || t.x >= bx + button->width) continue;
        if (t.inkUnshown || t.worstContrast < 4.5) {
          p.seen.word.clear();
          break;
        }
        p.seen.word += (p.seen.word.empty() ? "" : " ") + t.text;
      }
    }
    placed.push_back(p);
  });
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
  std::vector<ButtonWordSeen> out;
  for (const Placed& p : placed) out.push_back(p.seen);
  return out;
}

std::vector<std::string> TextsShownIn(const std::vector<Gump*>& gumps) {
  std::vector<std::string> out(gumps.size());
  const std::vector<ShownText> texts = ShownTexts(TakeScreen());
  for (size_t i = 0; i < gumps.size(); ++i)
    for (const ShownText& t : texts)
      if (gumps[i] && Holds(gumps[i], t)) out[i] += (out[i].empty() ? "" : " ") + t.text;
  return out;
}

// ---- time and what the server heard ------------------------------------------------------------

void HoldNamePlateKeys() {
  static const platform::KeyModifiers held{true, true, false};
  platform::OverrideKeyModifiers(&held);
  KeyDown(platform::kVkControl);
  KeyDown(platform::kVkShift);
}

Step NamePlatesLetGo() {
  return {"the name plates let go",
          [] {
            platform::OverrideKeyModifiers(nullptr);
            KeyUp(platform::kVkShift);
            KeyUp(platform::kVkControl);
          },
          Later(300), nullptr};
}

std::function<bool()> Later(uint32_t ms) {
  auto start = std::make_shared<uint32_t>(0);
  return [start, ms] {
    const uint32_t now = g_getTickCount();
    if (*start == 0) *start = now;
    return now - *start >= ms;
  };
}

size_t HeardCount() {
  std::lock_guard<std::mutex> lock(g_heardLock);
  return g_heard.size();
}

std::vector<testsupport::Bytes> HeardAfter(size_t mark) {
  std::lock_guard<std::mutex> lock(g_heardLock);
  if (mark >= g_heard.size()) return {};
  return {g_heard.begin() + static_cast<long>(mark), g_heard.end()};
}

bool HeardSince(size_t mark, uint8_t id) {
  for (const testsupport::Bytes& m : HeardAfter(mark))
    if (!m.empty() && m[0] == id) return true;
  return false;
}

// ---- roads ----------------------------------------------------------------------------------------

void AddWindowSteps(std::vector<Step>& steps, const std::string& name, std::function<void()> open, uint32_t settleMs,
                    bool close) {
  auto state = std::make_shared<Opened>();
  steps.push_back({name,
                   [state, open] {
                     state->before = Windows();
                     state->front = state->before.empty() ? nullptr : state->before.front();
                     state->minimizedBefore.clear();
                     for (Gump* g : state->before)
                       if (g->minimized) state->minimizedBefore.push_back(g);
                     state->window = nullptr;
                     state->seen = 0;
                     WatchRaises();
                     open();
                   },
                   [state, settleMs] {
                     if (!state->window || !IsValidObject(state->window, __FILE__, __LINE__)) {
                       state->window = nullptr;
                       for (Gump* g : Windows())
                         if (std::find(state->before.begin(), state->before.end(), g) == state->before.end() ||
                             (!g->minimized && std::find(state->minimizedBefore.begin(), state->minimizedBefore.end(), g) !=
                                                   state->minimizedBefore.end()) ||
                             (g == Windows().front() && g != state->front && g != g_menuBar) ||
                             (g == g_raisedSinceAct && g != state->front)) {
                           state->window = g;
                           state->seen = g_getTickCount();
                           break;
                         }
                       return false;
                     }
                     return g_getTickCount() - state->seen >= settleMs;
                   },
                   [state] { return state->window; }});
  if (!close) return;
  steps.push_back({name + " closed",
                   [state] {
                     if (!state->window || !IsValidObject(state->window, __FILE__, __LINE__)) return;
                     Gump* closeButton = ButtonOf(state->window, 2708);
                     int x = 0, y = 0;
                     CentreOf(closeButton ? closeButton : state->window, x, y);
                     if (closeButton) {
                       Click(x, y);
                     } else {
                       RightClick(x, y);
                     }
                   },
                   [state] { return !state->window || !IsValidObject(state->window, __FILE__, __LINE__) || !state->window->active; },
                   nullptr});
}

MobileWorldScenes::MobileWorldScenes(testsupport::LoginFlowServer& server)
    : WorldScenes(server), mobiles(testsupport::WorldScene::kX, testsupport::WorldScene::kY, testsupport::WorldScene::kZ) {
  mobiles.announceLists = true;
  server.mobileScene = &mobiles;
}

WorldScenes::WorldScenes(testsupport::LoginFlowServer& server) {
  server.worldExtras = &extras;
  server.towerDeed = &tower;
  server.vendorTrade = &vendor;
  server.carriedItems = &carried;
  extras.items = &carried;
  vendor.tradeWith(carried);
  server.chatServer = &chat;
  skillsAndTips.answerTips = true;
  server.skillsAndTips = &skillsAndTips;
  server.helpAndProfiles = &helpAndProfiles;
}

void AddTypedWindowSteps(std::vector<Step>& steps, const std::string& name, const char* typeName,
                         std::function<void()> open, bool close) {
  auto shown = [typeName] {
    Gump* g = FirstTopLevel(typeName);
    return g && g->active ? g : nullptr;
  };
  steps.push_back({name, open, [shown] { return shown() != nullptr; }, shown});
  if (!close) return;
  steps.push_back({name + " closed",
                   [shown] {
                     int x = 0, y = 0;
                     if (Gump* g = shown()) CentreOf(g, x, y), RightClick(x, y);
                   },
                   [shown] { return shown() == nullptr; }, nullptr});
}

void AddFrontEndSteps(std::vector<Step>& steps) {
  steps.push_back({"the main menu", [] { g_clockSkip += 6000; }, [] { return g_mainMenuGump != nullptr; },
                   [] { return static_cast<Gump*>(g_mainMenuGump); }});
  steps.push_back({"the server list", [] { Key(platform::kVkReturn, u'\r'); }, [] { return g_serverListGump != nullptr; },
                   [] { return static_cast<Gump*>(g_serverListGump); }});
  // The list picks while the button is held.
  steps.push_back({"the server held",
                   [] {
                     int x = 0, y = 0;
                     GetGumpAbsolutePosition(g_serverListGump, x, y);
                     Press(x + 270, y + 109);
                   },
                   Later(300), nullptr});
  steps.push_back({"the character list", [] { Release(g_pointer[0], g_pointer[1]); },
                   [] { return g_characterSelectGump != nullptr; }, [] { return static_cast<Gump*>(g_characterSelectGump); }});
  steps.push_back({"the world", [] { Key(platform::kVkReturn, u'\r'); }, [] { return g_inWorld && g_menuBar; },
                   [] { return static_cast<Gump*>(g_menuBar); }});
  // The world settles: the server's windows and texts of the entry have come.
  steps.push_back({"the world settled", nullptr, Later(1500), nullptr});
}

RoadResult RunRoad(testsupport::LoginFlowServer& server, std::vector<Step> steps, const std::vector<KnownFault>& known) {
  RoadResult result;
  testsupport::TempDir dir;
  if (!datagen::WriteDataSet(dir.path()) || !server.listening() ||
      !datagen::WriteTextFile(dir.path(), "login.cfg", "LoginServer=127.0.0.1," + std::to_string(server.loginPort()) + "\n")) {
    result.failures.push_back("no data set or no server");
    return result;
  }
  {
    std::lock_guard<std::mutex> lock(g_heardLock);
    g_heard.clear();
  }
  server.heard = [](const testsupport::Bytes& m) {
    std::lock_guard<std::mutex> lock(g_heardLock);
    g_heard.push_back(m);
  };
  // The server waits for the client as long as the whole road may take: the client closes the
  // connection when it stops, at the road's end or at a step that never came, and that ends it. No
  // stretch in which the client sends nothing may end it first, however many steps it spans (windows
  // judged, pages turned, each of them slow on a loaded machine).
  const int quietBound = static_cast<int>(std::min<uint64_t>(INT32_MAX, uint64_t{kStepBoundMs} * (steps.size() + 1)));
  std::thread serving([&server, quietBound] { server.serveOneClient(60000, quietBound); });

  DemoRun run(std::move(steps));
  g_run = &run;
  g_clockSkip = 0;
  g_getTickCount = DemoClock;
  g_glyphWatch = WatchGlyph;
  g_gumpArtWatch = WatchGumpArt;
  g_waitForEvents = RunWait;
  const std::string commandLine = "-r " + dir.path();
  result.exitCode = WinMain(commandLine.c_str(), 1);
  g_waitForEvents = platform::WaitForEvents;
  g_glyphWatch = nullptr;
  g_gumpArtWatch = nullptr;
  g_run = nullptr;
  platform::OverrideMouseClientPosition(nullptr);
  platform::OverrideKeyModifiers(nullptr);
  RunExitList();
  InitTickSource();
  serving.join();
  server.heard = nullptr;
  // A road that stopped short shows the server's side of it.
  if (!run.finished()) std::cout << "the server's log:\n" << server.log;
  g_written.clear();
  g_drawnArts.clear();

  std::vector<bool> seen(known.size(), false);
  for (const std::string& f : run.failures) {
    bool excused = false;
    for (size_t i = 0; i < known.size(); ++i) {
      if (f.find(known[i].step) != std::string::npos && f.find(known[i].what) != std::string::npos) {
        seen[i] = true;
        excused = true;
      }
    }
    if (excused) {
      std::cout << "known: " << f << "\n";
    } else {
      result.failures.push_back(f);
    }
  }
  // An excuse that no longer matches anything would hide the next fault of that text: a road that
  // ran to its end says so, and the entry goes.
  if (run.finished())
    for (size_t i = 0; i < known.size(); ++i)
      if (!seen[i])
        result.failures.push_back(std::string("the known fault \"") + known[i].step + "\" / \"" + known[i].what +
                                  "\" was not seen: the text reads now, so its entry goes");
  result.judged = run.judged;
  result.textsMeasured = run.textsMeasured;
  result.buttonsPressed = run.buttonsPressed;
  return result;
}

void Report(const RoadResult& result) {
  EXPECT_EQ(result.exitCode, 0);
  for (const std::string& f : result.failures) ADD_FAILURE() << f;
  std::ostringstream judged;
  for (const std::string& j : result.judged) judged << j << "; ";
  std::cout << "judged: " << judged.str() << result.textsMeasured << " texts, " << result.buttonsPressed << " buttons\n";
}

}  // namespace demo
