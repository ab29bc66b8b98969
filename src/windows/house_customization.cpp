/*
 * Shows the house designer's window and turns its clicks into designer modes and selections. A
 * page kind, a style and a page number per list say what is shown; fillPage turns them into slot
 * graphics, rebuildPage adjusts the buttons to match and redrawPixels paints everything into one
 * bitmap, which draw copies to the screen. Buttons arrive through commandHook, toggles through
 * onChildChanged and clicks on thumbnails through choosePiece. A choice sets selection and mode in
 * HouseDesigner before HouseDesignTool::armTool, which reads them. Destroying the window closes
 * the tool.
 */
#include "windows/house_customization.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/hues.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_manager.h"
#include "gump/html_text_control.h"
#include "gump/thumb_gump.h"
#include "base/strings.h"
#include "l10n/cliloc.h"
#include "settings/features.h"
#include "text/help.h"
#include "windows/house/house_tool.h"
#include "world/house/house_tables.h"
#include "world/house_designer.h"
#include "world/world_objects.h"

LiveRef<HouseCustomizationGump> g_houseCustomizationGump;

namespace {

using G = HouseCustomizationGump;

// Eight slots of 47 from x 132 end at 507, the right edge that the mouse and tooltip tests use.
constexpr int kThumbLeft = 132, kThumbTop = 36, kThumbRowTop = 97, kSlotWidth = 47;
constexpr int kCounterY = 152;

// Art colours have five bits of green. For a six-bit green, red and green move up one bit and blue
// stays, so 0x7FFF becomes 0xFFDF.
uint16_t ToBackBuffer(uint16_t c) {
  return g_greenShift == 6 ? static_cast<uint16_t>(((c & 0x7FE0) << 1) | (c & 0x1F)) : c;
}

// Tiles a gump art over a rectangle of the pixels.
void TileArt(int art, const Rect& r, uint16_t* pixels) {
  const int w = GumpArtWidth(art), h = GumpArtHeight(art);
  // The loops step by these sizes and would not end with a step of zero.
  if (w <= 0 || h <= 0) return;
  for (int y = r.top; y < r.bottom; y += h)
    for (int x = r.left; x < r.right; x += w)
      DrawGumpInRect(CopySpanTransparent, art, r, x, y, pixels, G::kWidth, G::kHeight);
}

void Art(int art, int x, int y, uint16_t* pixels) {
  DrawGump(CopySpanTransparent, art, x, y, pixels, G::kWidth, G::kHeight);
}

// The action number is captured by value. The cast needs the callback to be given the
// customization window, so these buttons must be its children.
ButtonGump* DesignButton(G* gump, int x, int y, int normal, int pressed, int tooltip, int action) {
  auto* b = new ButtonGump(x, y, 0, kPushButton, 0, [action](Gump& g) { static_cast<G&>(g).commandHook(action); },
                           normal, pressed, 0);
  b->tooltipTextId = tooltip;
  AddGump(b, gump);
  return b;
}

void SetButtonArts(ButtonGump* b, int normal, int pressed) {
  if (b == nullptr) return;
  b->artId = normal;
  b->pressedArt = pressed;
}

// A button carries a disabled flag besides active, and both are set together; other controls have
// only active changed here.
void Enable(Gump* g, bool on) {
  if (g == nullptr) return;
  if (g->isButtonGump()) static_cast<ButtonGump*>(g)->disabled = on ? 0 : 1;
  g->active = on;
}

const HouseComponentTables& Tables() { return HouseDesigner::tables(); }

}  // namespace

HouseCustomizationGump::HouseCustomizationGump(int x, int y) : Gump(x, y, 0, nullptr, 1, kWidth, kHeight) {
  m_typeName = "house customization gump";
  // An older window goes first: its destruction closes the tool, which must not undo this opening.
  if (g_houseCustomizationGump != nullptr) DestroyGump(g_houseCustomizationGump);
  // Set before the children and the page are built, so code reached from here on finds this
  // window.
  g_houseCustomizationGump = this;
  // Mode 6 means the window is open with no tool in hand; armTool ignores it.
  HouseDesigner::setMode(6);
  HouseDesigner::select(-1);
  CloseObjectGumps();
  if (g_player != nullptr) {
    const uint32_t under = HouseDesigner::findHouseAt(g_player->x, g_player->y);
    if (under != 0) HouseDesigner::takeHouse(under);
  }
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(kWidth), static_cast<uint16_t>(kHeight));

  // Stacks the first set of floor buttons by art height, the highest floor on top: with a height
  // of 20 the rows start at y 50, 72, 92 and 112. Index 3 is floor 4.
  const int h = GumpArtHeight(22256);
  const int firstX = 634 - GumpArtWidth(22256);
  m_floorButtons[0][3] = DesignButton(this, firstX, 50, 22250, 22252, 1061036, 40);
  m_floorButtons[0][2] = DesignButton(this, firstX, 52 + h, 22256, 22258, 1061035, 39);
  m_floorButtons[0][1] = DesignButton(this, firstX, 52 + 2 * h, 22256, 22258, 1061034, 38);
  m_floorButtons[0][0] = DesignButton(this, firstX, 52 + 3 * h, 22262, 22264, 1061033, 37);
  m_floorButtons[1][3] = DesignButton(this, 583, 42, 22224, 22228, 1061036, 40);
  m_floorButtons[1][2] = DesignButton(this, 582, 56, 22222, 22226, 1061035, 39);
  m_floorButtons[1][1] = DesignButton(this, 583, 73, 22222, 22226, 1061034, 38);
  m_floorButtons[1][0] = DesignButton(this, 583, 96, 22221, 22225, 1061033, 37);
  DesignButton(this, 9, 41, 22100, 22102, 1061016, 41);
  DesignButton(this, 39, 40, 22103, 22105, 1061017, 43);
  DesignButton(this, 70, 40, 22106, 22108, 1061018, 42);
  DesignButton(this, 9, 72, 22109, 22111, 1061019, 44);
  DesignButton(this, 39, 72, 22408, 22410, 1063364, 47);
  DesignButton(this, 69, 72, 22115, 22117, 1061021, 45);
  // Has no command number: its change arrives in onChildChanged, which recognises it by this
  // pointer.
  m_erase = new ToggleControl(9, 100, 0, 22118, 22120, 0, 0, "", 0, 0, 0);
  m_erase->tooltipTextId = 1061022;
  AddGump(m_erase, this);
  DesignButton(this, 39, 100, 22121, 22123, 1061023, 48);
  DesignButton(this, 69, 100, 22124, 22126, 1061024, 49);
  // Stored by floor minus one, while the commands run the other way: 51 is floor 4 and 54 is floor
  // 1.
  m_viewButtons[3] = DesignButton(this, 533, 42, 22300, 22302, 1061032, 51);
  m_viewButtons[2] = DesignButton(this, 533, 64, 22309, 22311, 1061031, 52);
  m_viewButtons[1] = DesignButton(this, 533, 86, 22309, 22311, 1061030, 53);
  m_viewButtons[0] = DesignButton(this, 533, 108, 22318, 22320, 1061029, 54);
  m_previous = DesignButton(this, 110, 63, 22053, 22055, 1061028, 36);
  m_next = DesignButton(this, 510, 63, 22056, 22058, 1061027, 35);
  const struct {
    int x, y, tooltip, action;
    const char16_t* caption;
  } captioned[6] = {{150, 50, 1061041, 56, u"Backup"}, {150, 90, 1061043, 58, u"Restore"}, {270, 50, 1061044, 59, u"Synch"},
                    {270, 90, 1061045, 60, u"Clear"},  {390, 50, 1061042, 57, u"Commit"},  {390, 90, 1061047, 61, u"Revert"}};
  for (size_t i = 0; i < 6; ++i) {
    // A copy of its own, since the callback outlives the local table.
    const int action = captioned[i].action;
    auto* b = new TextButtonGump(captioned[i].x, captioned[i].y, 0, kPushButton, 0,
                                 [action](Gump& g) { static_cast<G&>(g).commandHook(action); }, 2445, 2445, 0);
    b->setCaption(captioned[i].caption);
    b->tooltipTextId = captioned[i].tooltip;
    AddGump(b, this);
    m_captioned[i] = b;
  }
  m_alternates = new ToggleControl(229, 9, 0, 22059, 22062, 0, 0, "", 0, 0, 0);
  m_alternates->tooltipTextId = 1061026;
  AddGump(m_alternates, this);
  m_back = DesignButton(this, 175 - GumpArtWidth(5538) / 2, 5, 22050, 22052, 1061025, 50);
  m_roofLower = DesignButton(this, 305, 0, 22411, 22413, 1063393, 63);
  m_roofHigher = DesignButton(this, 349, 0, 22414, 22416, 1063392, 62);
  DesignButton(this, 460, 18, 22153, 22155, 1061037, 55);
  const int labels[2][3] = {{1062113, 137, 51}, {1062114, 137, 111}};
  for (int i = 0; i < 2; ++i) {
    m_labels[i] = new HtmlTextControl(this, 0, 0, 0, 1);
    SetHtmlText(m_labels[i], GetCliloc(static_cast<uint32_t>(labels[i][0])), 0);
    m_labels[i]->setBounds(labels[i][1], labels[i][2], 90, 50);
    // Hidden until redrawPixels finds the stairs page on show.
    m_labels[i]->active = false;
  }

  // The same opening state showPage would give. It must be complete before rebuildPage, and the
  // captioned buttons start off because this is not the design page.
  m_page = kWallStyles;
  m_wallPage = 0;
  HouseDesignTool::stopTool();
  HouseDesigner::select(-1);
  HouseDesigner::setRoofMode(false);
  setErase(false);
  rebuildPage();
  for (ButtonGump* b : m_captioned) Enable(b, false);
  AddGump(this, nullptr);
}

// Gives the counter itself, so callers can turn the page through it. The style list and the pieces
// of one category share a counter, which is why moving between them resets it. The design page
// falls to the wall counter, so paging must be refused there.
int& HouseCustomizationGump::listPage() {
  switch (m_page) {
    case kFloors: return m_floorPage;
    case kDoors: return m_doorPage;
    case kStairs: return m_stairPage;
    case kMiscStyles:
    case kMiscPieces: return m_miscPage;
    case kTeleporters: return m_teleporterPage;
    case kRoofStyles:
    case kRoofPieces: return m_roofPage;
    default: return m_wallPage;
  }
}

// The cast only lets the lookup be shared; nothing is changed through it.
int HouseCustomizationGump::pageNumber() const { return const_cast<G*>(this)->listPage(); }

bool HouseCustomizationGump::eraseOn() const { return m_erase != nullptr && m_erase->on != 0; }

// Moves only the switch; the designer's mode is the caller's to set.
void HouseCustomizationGump::setErase(bool on) {
  if (m_erase == nullptr) return;
  m_erase->on = on ? 1 : 0;
  m_erase->redraw();
}

// One feature bit in common is enough: a mask of 6 passes with flags of 2. Style lists set no row
// and so are not greyed.
bool HouseCustomizationGump::pageEnabled() const {
  // Greyed when the page asks for features of which the client has none.
  return !m_hasRow || m_featureMask == 0 || (m_featureMask & GetClientFeatureFlags()) != 0;
}

// Everything is emptied first because 0 marks an empty slot, which is neither drawn nor chosen. A
// page without a row therefore shows nothing rather than the previous page's pieces.
void HouseCustomizationGump::fillPage() {
  m_graphics.fill(0);
  m_multis.fill(0);
  m_tooltips.fill(0);
  m_featureMask = 0;
  m_hasRow = false;
  const HouseComponentTables& t = Tables();
  int& n = listPage();
  auto styleList = [&](int category) {
    m_sixteen = true;
    m_style = -1;
    m_pageCount = t.styleListPageCount(category);
    for (int slot = 0; slot < 16; ++slot) {
      // Entries run on through the pages, 16 to each: page 2, slot 3 is entry 35. choosePiece does
      // the same sum to find the style.
      const ComponentRow* row = t.styleEntry(category, n * 16 + slot);
      if (row == nullptr) continue;
      // A style is shown by its label row's fifth graphic.
      m_graphics[static_cast<size_t>(slot)] = row->graphics[4];
      m_tooltips[static_cast<size_t>(slot)] = row->styleLabel;
    }
  };
  auto pieces = [&](int category, int slots, int style) {
    m_sixteen = slots == 16;
    // Counted only when zero, so whoever switches to a page of pieces must reset the count, or the
    // arrows would wrap at the old list's length.
    if (m_pageCount == 0) m_pageCount = t.pageCount(category, style);
    const ComponentRow* row = t.page(category, n, style);
    // The cast gives both returns of the lambda the same type, which its deduced result needs.
    if (row == nullptr) return static_cast<const ComponentRow*>(nullptr);
    m_hasRow = true;
    m_featureMask = static_cast<uint32_t>(row->featureMask);
    for (int slot = 0; slot < slots; ++slot) m_graphics[static_cast<size_t>(slot)] = row->graphics[static_cast<size_t>(slot)];
    return row;
  };
  switch (m_page) {
    case kWallStyles: styleList(kHouseWalls); break;
    case kMiscStyles: styleList(kHouseMisc); break;
    case kRoofStyles: styleList(kHouseRoof); break;
    case kWallPieces:
      // The eight graphics copied from the row are replaced by those for the alternates switch, so
      // turning it needs a rebuild.
      if (const ComponentRow* row = pieces(kHouseWalls, 8, m_style))
        for (int slot = 0; slot < 8; ++slot)
          m_graphics[static_cast<size_t>(slot)] = WallSlotGraphic(*row, slot, m_alternates != nullptr && m_alternates->on != 0);
      break;
    case kFloors: pieces(kHouseFloors, 16, 0); break;
    case kDoors: pieces(kHouseDoors, 8, 0); break;
    case kTeleporters: pieces(kHouseTeleporters, 16, 0); break;
    case kMiscPieces: pieces(kHouseMisc, 8, m_style); break;
    case kRoofPieces:
      if (pieces(kHouseRoof, 16, m_style) != nullptr)
        for (int slot = 0; slot < 16; ++slot) m_tooltips[static_cast<size_t>(slot)] = RoofTooltip(m_style, n, slot);
      break;
    case kStairs:
      if (const ComponentRow* row = pieces(kHouseStairs, 16, 0))
        for (int slot = 0; slot < 16; ++slot) {
          // A stair slot has two numbers: the graphic for its picture and the multi that is placed
          // when a whole staircase is chosen.
          const HouseSlot s = StairSlot(*row, slot);
          m_graphics[static_cast<size_t>(slot)] = s.graphic;
          m_multis[static_cast<size_t>(slot)] = s.multi;
        }
      break;
    // The design page has no list; a count of 0 turns the arrows off and makes the page commands
    // do nothing.
    default: m_pageCount = 0; break;
  }
}

// fillPage goes first, as the arrows depend on the page count and the thumbnails on the slots and
// the greyed state. The pixels are painted last from the finished state.
void HouseCustomizationGump::rebuildPage() {
  fillPage();
  updateViewButtons();
  updateFloorButtons();
  Enable(m_alternates, m_page == kWallPieces);
  Enable(m_back, m_page == kWallPieces || m_page == kMiscPieces || m_page == kRoofPieces);
  Enable(m_roofLower, m_page == kRoofPieces);
  Enable(m_roofHigher, m_page == kRoofPieces);
  Enable(m_previous, m_pageCount > 1);
  Enable(m_next, m_pageCount > 1);
  redrawPixels();
}

// Repaints the whole bitmap from back to front: background, thumbnails, frame, then counters. The
// order matters, for the frame covers what reaches under it.
void HouseCustomizationGump::redrawPixels() {
  if (layers.empty() || layers[0].bitmap == nullptr) return;
  uint16_t* px = layers[0].bitmap->pixels.data();
  std::fill(layers[0].bitmap->pixels.begin(), layers[0].bitmap->pixels.end(), uint16_t{0});
  TileArt(3604, Rect{121, 36, 121 + 397, 36 + 120}, px);
  for (HtmlTextControl* label : m_labels)
    if (label != nullptr) label->active = m_page == kStairs;
  if (m_page == kStairs) TileArt(2604, Rect{121, 96, 121 + 397, 98}, px);
  drawThumbnails(px);
  // The frame.
  Art(22000, 0, 17, px);
  const int right = 639 - GumpArtWidth(22002);
  Art(HouseDesigner::floorCount() == 4 ? 22002 : 22009, right, 17, px);
  const int left = GumpArtWidth(22000), middle = GumpArtWidth(22001);
  // A middle art without width would keep the loop from ending. The last tile is cut at the right
  // end piece by the rectangle.
  if (middle > 0)
    for (int x = left; x < right; x += middle)
      DrawGumpInRect(CopySpanTransparent, 22001, Rect{left, 17, right, kHeight}, x, 17, px, kWidth, kHeight);
  // The door page's ornaments depend on its number, counted from 0, so 15 is the sixteenth page;
  // pages outside the listed ranges share the last set.
  if (m_page == kDoors) {
    const int n = m_doorPage;
    struct Piece {
      int art, x, y;
    };
    std::vector<Piece> deco;
    if (n >= 16 && n <= 18) deco = {{22405, 245, 39}, {22407, 290, 39}, {22400, 337, 39}, {22402, 380, 39}};
    else if (n == 15) deco = {{22402, 219, 133}, {22405, 404, 133}};
    else if (n >= 19 && n <= 23) deco = {{22400, 245, 39}, {22401, 290, 39}, {22406, 337, 39}, {22407, 380, 39}};
    else
      deco = {{22400, 151, 39}, {22401, 196, 39}, {22402, 219, 133}, {22403, 266, 136},
              {22405, 357, 136}, {22405, 404, 133}, {22406, 431, 39}, {22407, 474, 39}};
    for (const Piece& p : deco) Art(p.art, p.x, p.y, px);
  }
  if (m_page == kWallPieces || m_page == kMiscPieces || m_page == kRoofPieces) Art(22003, 152, 0, px);
  if (m_page == kWallPieces) Art(22004, 218, 4, px);
  if (m_page == kRoofPieces) Art(22004, 383, 4, px);
  // The counters: pieces : fixtures, and the cost.
  const Rect all{0, 0, kWidth, kHeight};
  // The component count includes the fixtures: 120 components with 20 fixtures show as 100 : 20,
  // and the cost covers all 120, giving 60000.
  const int components = HouseDesigner::componentCount(), fixtures = HouseDesigner::fixtureCount();
  char text[32];
  std::snprintf(text, sizeof text, "%d", components - fixtures);
  // Hue 38 appears as soon as the limit is reached, not only beyond it.
  const int pieceHue = components - fixtures < HouseDesigner::maxComponents() ? 1153 : 38;
  int textWidth = 0, textHeight = 0, baseline = 0;
  MeasureAsciiText(9, text, &textWidth, &textHeight, &baseline);
  // Measured so that the number ends at x 79, just before the colon: a width of 24 starts it at
  // 55.
  DrawAsciiText(79 - textWidth, kCounterY, 9, pieceHue, text, px, kWidth, all);
  DrawAsciiText(84, kCounterY, 9, 1153, ":", px, kWidth, all);
  std::snprintf(text, sizeof text, "%d", fixtures);
  DrawAsciiText(94, kCounterY, 9, fixtures < HouseDesigner::maxFixtures() ? 1153 : 38, text, px, kWidth, all);
  std::snprintf(text, sizeof text, "%d", components * 500);
  DrawAsciiText(524, kCounterY, 9, 1153, text, px, kWidth, all);
  if (m_page == kRoofPieces) {
    // The height moves in steps of 3 and is shown as a level: offset -3 is 1, 0 is 2 and 3 is 3.
    const int shown = (HouseDesigner::roofOffset() + 3) / 3 + 1;
    std::snprintf(text, sizeof text, "%d", shown);
    DrawAsciiText(shown == 1 ? 408 : 405, 31, 3, 1257, text, px, kWidth, all);
  }
}

// Draws each slot's art cropped to its opaque pixels and centred, so pieces with wide empty
// margins still fill their slot. Empty slots and art that is not there are passed over.
void HouseCustomizationGump::drawThumbnails(uint16_t* px) {
  const bool greyed = !pageEnabled();
  const int slots = m_sixteen ? 16 : 8;
  const int maxHeight = m_sixteen ? 58 : 120;
  for (int slot = 0; slot < slots; ++slot) {
    const int graphic = m_graphics[static_cast<size_t>(slot)];
    if (graphic == 0) continue;
    const uint16_t shown = DisplayGraphicOf(static_cast<uint16_t>(graphic));
    int hue = DisplayHueOf(static_cast<uint16_t>(graphic), 0);
    // Greying replaces the piece's own display hue.
    if (greyed) hue = kGreyedPageHue;
    const uint16_t* art = GetArtImage(0x4000u + shown);
    if (art == nullptr) continue;
    const int w = RleArtWidth(art), h = RleArtHeight(art);
    // The bounding box of its opaque pixels.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (GetRleImagePixel(art, x, y) != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    if (right < 0) continue;
    int cw = right - left + 1, ch = bottom - top + 1;
    if (cw > kSlotWidth) {
      // Cut to the slot, keeping the left part; the tall door piece keeps its right part.
      if (graphic == 429 && !m_sixteen) left = right + 1 - kSlotWidth;
      cw = kSlotWidth;
    }
    // The copy starts at the top row, so a piece that is too tall loses its lower part.
    ch = std::min(ch, maxHeight);
    // Slot 10 is the third column of the second row: x 226, y 97. An art 31 wide is then set 8
    // further right to centre it.
    const int slotX = kThumbLeft + kSlotWidth * (slot % 8);
    const int slotY = slot < 8 ? kThumbTop : kThumbRowTop;
    const int slotHeight = m_sixteen ? 58 : 120;
    const int dx = slotX + (kSlotWidth - cw) / 2, dy = slotY + (slotHeight - ch) / 2;
    const HueEntry* entry = hue != 0 ? LookupHueNumber(hue) : nullptr;
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        uint16_t c = GetRleImagePixel(art, left + x, top + y);
        if (c == 0) continue;
        // The top five colour bits pick one of 32 shades of the hue. This has to happen before the
        // conversion to the screen format, which moves those bits.
        if (entry != nullptr) c = entry->colors[(c >> 10) & 0x1F];
        const int tx = dx + x, ty = dy + y;
        if (tx < 0 || ty < 0 || tx >= kWidth || ty >= kHeight) continue;
        px[static_cast<size_t>(ty) * kWidth + tx] = ToBackBuffer(c);
      }
  }
}

// Keeps both sets of floor buttons in step with the designer: arts by position, the current floor
// picked out, and floors the house lacks disabled.
void HouseCustomizationGump::updateFloorButtons() {
  const int floors = HouseDesigner::floorCount();
  const int current = HouseDesigner::currentFloor();
  for (int set = 0; set < 2; ++set)
    for (int f = 1; f <= 4; ++f) {
      ButtonGump* b = m_floorButtons[static_cast<size_t>(set)][static_cast<size_t>(f - 1)];
      if (b == nullptr) continue;
      // In a house of three floors the third wears the top art; the fourth button keeps it too but
      // is disabled below.
      const bool top = f == 4 || (floors == 3 && f == 3);
      int normal, pressed;
      if (set == 0) {
        if (top) { normal = 22250; pressed = 22252; }
        else if (f == 1) { normal = 22262; pressed = 22264; }
        else { normal = 22256; pressed = 22258; }
        // The first set has separate arts for the current floor, 3 further on: floor 2 goes from
        // 22256 and 22258 to 22259 and 22261. The second set swaps its normal and pressed arts
        // instead.
        if (f == current) normal += 3, pressed += 3;
      } else {
        if (top) { normal = 22224; pressed = 22228; }
        else if (f == 1) { normal = 22221; pressed = 22225; }
        else { normal = 22222; pressed = 22226; }
        if (f == current) std::swap(normal, pressed);
      }
      SetButtonArts(b, normal, pressed);
      Enable(b, f <= floors);
    }
  Enable(m_viewButtons[3], floors == 4);
}

void HouseCustomizationGump::updateViewButtons() {
  const int floors = HouseDesigner::floorCount();
  for (int f = 1; f <= 4; ++f) {
    int base;
    if (f == 1) base = 22318;
    else if (f == 2 || (f == 3 && floors == 4)) base = 22309;
    else base = 22300;
    const int mode = HouseDesigner::floorView(f);
    int normal = base, pressed = base + 2;
    // Modes 1, 3 and 5 share one look and the other modes except 0 another. Floor 1 has the two in
    // the opposite order: for mode 1 floor 2 shows 22312, which is base plus 3, but floor 1 shows
    // 22324, base plus 6.
    if (mode == 1 || mode == 3 || mode == 5) {
      normal = f == 1 ? 22324 : base + 3;
      pressed = normal + 2;
    } else if (mode != 0) {
      normal = f == 1 ? 22321 : base + 6;
      pressed = normal + 2;
    }
    SetButtonArts(m_viewButtons[static_cast<size_t>(f - 1)], normal, pressed);
  }
}

// Puts any tool away and opens a page with nothing selected. It leaves m_style as it was, so the
// pages that need a style are entered through choosePiece or selectPicked.
void HouseCustomizationGump::showPage(int kind) {
  m_page = kind;
  m_pageCount = 0;
  HouseDesignTool::stopTool();
  HouseDesigner::select(-1);
  // Mode -1 means the tool is closed, and changing page must not open it again.
  if (HouseDesigner::getMode() != -1) HouseDesigner::setMode(6);
  HouseDesigner::setRoofMode(kind == kRoofPieces);
  setErase(false);
  rebuildPage();
  for (ButtonGump* b : m_captioned) Enable(b, kind == kDesignPage);
}

void HouseCustomizationGump::commandHook(int action) {
  switch (action) {
    case 35:
    case 36: {
      // Both ends wrap: with 3 pages, next from page 2 gives 0 and previous from 0 gives 2.
      if (m_page != kDesignPage && m_pageCount > 0) {
        int& n = listPage();
        if (action == 35) n = n + 1 >= m_pageCount ? 0 : n + 1;
        else n = n <= 0 ? m_pageCount - 1 : n - 1;
      }
      rebuildPage();
      break;
    }
    // Commands 37 to 40 stand for floors 1 to 4.
    case 37: case 38: case 39: case 40: HouseDesigner::selectFloor(action - 36); break;
    // The counter may hold a page of pieces, so the style list starts again at its first page.
    // Floors, doors and stairs keep a counter of their own and reopen where they were left.
    case 41: m_wallPage = 0; showPage(kWallStyles); break;
    case 42: showPage(kFloors); break;
    case 43: showPage(kDoors); break;
    case 44: showPage(kStairs); break;
    case 45: m_miscPage = 0; showPage(kMiscStyles); break;
    case 47: m_roofPage = 0; showPage(kRoofStyles); break;
    case 49: showPage(kDesignPage); break;
    case 48:
      setErase(false);
      // The mode must be set first, as armTool reads it to decide what to arm.
      HouseDesigner::setMode(5);
      HouseDesignTool::armTool();
      break;
    case 50: {
      // Worked out before showPage changes m_page. The counter reset next is the one the target
      // list uses as well.
      const int to = m_page == kWallPieces ? kWallStyles : m_page == kMiscPieces ? kMiscStyles : kRoofStyles;
      listPage() = 0;
      showPage(to);
      break;
    }
    case 51: case 52: case 53: case 54:
      // 55 minus the command gives the floor: 51 is floor 4, 54 is floor 1.
      HouseDesigner::cycleFloorView(55 - action);
      updateViewButtons();
      break;
    case 55: OnHelpLink(143, false); break;
    case 56: HouseDesigner::backup(); break;
    case 57: HouseDesigner::commit(); break;
    case 58: HouseDesigner::restore(); break;
    case 59: HouseDesigner::synch(); break;
    case 60: HouseDesigner::clearDesign(); break;
    case 61: HouseDesigner::revert(); break;
    case 62:
    case 63:
      HouseDesigner::adjustRoofHeight(action == 62 ? 3 : -3);
      // Arms again so the ghost is loaded at the new height; the rebuild then repaints the level
      // number.
      HouseDesignTool::armTool();
      rebuildPage();
      break;
    default: break;
  }
}

// Acts on a slot of the current page: a style opens its pieces, a piece becomes the selection and
// arms a tool. The slot must be 0 to 15, since it indexes the page arrays directly.
void HouseCustomizationGump::choosePiece(int slot) {
  const int graphic = m_graphics[static_cast<size_t>(slot)];
  switch (m_page) {
    case kWallStyles:
    case kMiscStyles:
    case kRoofStyles: {
      const int category = m_page == kWallStyles ? kHouseWalls : m_page == kMiscStyles ? kHouseMisc : kHouseRoof;
      // A style is its position in the list: the style ids count the label rows from 0.
      const int style = listPage() * 16 + slot;
      // An empty slot, or a style without any page of pieces, leaves the list as it is.
      if (Tables().styleEntry(category, style) == nullptr || Tables().pageCount(category, style) == 0) return;
      const int to = m_page == kWallStyles ? kWallPieces : m_page == kMiscStyles ? kMiscPieces : kRoofPieces;
      m_page = to;
      m_style = style;
      // Cleared only after the style was worked out from it; m_page already names the pieces,
      // which use the same counter.
      listPage() = 0;
      m_pageCount = 0;
      HouseDesigner::setRoofMode(to == kRoofPieces);
      rebuildPage();
      m_style = style;
      return;
    }
    case kStairs:
      if (graphic == 0) return;
      // The first eight slots are whole staircases, placed as multis with tool 3; the last eight
      // are single pieces, placed with tool 4.
      if (slot >= 8) {
        HouseDesigner::select(graphic);
        HouseDesigner::setMode(4);
      } else {
        HouseDesigner::select(m_multis[static_cast<size_t>(slot)]);
        HouseDesigner::setMode(3);
      }
      HouseDesignTool::armTool();
      return;
    default:
      if (graphic == 0 || !pageEnabled()) return;
      setErase(false);
      HouseDesigner::select(graphic);
      // Wall pieces are placed with tool 2, the other pages that come here with tool 0.
      HouseDesigner::setMode(m_page == kWallPieces ? 2 : 0);
      HouseDesignTool::armTool();
      return;
  }
}

// Puts down the tool but leaves the page as it is.
void HouseCustomizationGump::cancelTool() {
  HouseDesigner::select(-1);
  HouseDesigner::setMode(6);
  HouseDesignTool::stopTool();
  setErase(false);
}

// Opens the page that holds a piece picked in the house and takes that piece in hand, as if it had
// been chosen there. An unknown category changes nothing.
void HouseCustomizationGump::selectPicked(int graphic, int category, int style, int row, bool alternate) {
  int kind = kDesignPage;
  switch (category) {
    case kHouseWalls: kind = kWallPieces; break;
    case kHouseFloors: kind = kFloors; break;
    case kHouseDoors: kind = kDoors; break;
    case kHouseStairs: kind = kStairs; break;
    case kHouseMisc: kind = kMiscPieces; break;
    case kHouseTeleporters: kind = kTeleporters; break;
    case kHouseRoof: kind = kRoofPieces; break;
    default: return;
  }
  m_page = kind;
  m_style = style;
  m_pageCount = 0;
  // Follows the change of m_page, which decides the counter that is written.
  listPage() = row;
  // Set before the rebuild, because fillPage reads the switch to choose the wall graphics.
  if (m_alternates != nullptr && kind == kWallPieces) m_alternates->on = alternate ? 1 : 0;
  HouseDesigner::setRoofMode(kind == kRoofPieces);
  rebuildPage();
  // Stairs are only shown: the tool is stopped and the user chooses a slot.
  if (kind == kStairs) {
    HouseDesignTool::stopTool();
    return;
  }
  // A greyed page is still shown, but its piece is not taken in hand.
  if (!pageEnabled()) return;
  HouseDesigner::select(graphic);
  HouseDesigner::setMode(kind == kWallPieces ? 2 : 0);
  HouseDesignTool::armTool();
}

void HouseCustomizationGump::draw(const Rect& clip) {
  // Asked in a statement of its own: inside the condition, a change in the counts would skip the
  // call and leave the request standing.
  const bool stepped = HouseDesigner::takePageRebuild();
  if (HouseDesigner::countsChanged() || stepped) rebuildPage();
  BlitOwnBitmap(this, clip);
}

bool HouseCustomizationGump::hitTest(int px, int py) { return px >= 0 && py >= 0 && px < kWidth && py < kHeight; }

// Each press starts a drag, even one that also chooses a piece; the capture keeps the movement
// coming to this window.
void HouseCustomizationGump::onMouseDown(int px, int py) {
  bringToFront(0);
  m_pressX = px;
  m_pressY = py;
  m_dragging = true;
  SetCapturedGump(this);
  if (px < 132 || px > 507 || py < 36 || py > 155) return;
  int slot = 0;
  for (int j = 0; j < 8; ++j)
    if (179 + kSlotWidth * j <= px) slot = j + 1;
  slot = std::min(slot, 7);
  if (m_sixteen && py >= 96) slot += 8;
  choosePiece(slot);
}

void HouseCustomizationGump::onMouseUp(int, int) {
  m_dragging = false;
  // Released only if this window still holds it, so another window's capture is not broken.
  if (g_mouseCaptureGump == this) SetCapturedGump(nullptr);
}

void HouseCustomizationGump::onMouseDrag(int px, int py) {
  // The press point stays fixed: positions are relative to the window, which moves along with the
  // pointer.
  if (m_dragging) MoveGumpBy(this, px - m_pressX, py - m_pressY, 1, 1);
}

// The erase switch changes the tool; the alternates switch needs nothing but the rebuild, which
// reads its new state.
void HouseCustomizationGump::onChildChanged(Gump* child) {
  if (child == m_erase) {
    if (eraseOn()) {
      // Mode 1 needs no selected piece, so it can be armed at once.
      HouseDesigner::setMode(1);
      HouseDesignTool::armTool();
    } else {
      HouseDesigner::setMode(6);
      HouseDesignTool::stopTool();
    }
  }
  rebuildPage();
}

// Returns the text number for a point in the window, or -1 for none; args is filled only for the
// piece counter, whose text takes the two limits.
int HouseCustomizationGump::tooltipAt(int px, int py, std::u16string& args) const {
  args.clear();
  if (px >= 38 && px <= 122 && py >= 115 && py <= 152) {
    // The arguments are split by a tab: limits of 1000 and 50 give 1000, a tab, then 50. Digits
    // and tabs are plain ASCII, so copying them unit by unit to UTF-16 is exact.
    const std::string text = std::to_string(HouseDesigner::maxComponents()) + "\t" + std::to_string(HouseDesigner::maxFixtures());
    args.assign(text.begin(), text.end());
    return 1061039;
  }
  if (px >= 522 && px <= 606 && py >= 115 && py <= 152) return 1061038;
  if (px >= 400 && px <= 424 && py >= 12 && py <= 36) return 1070759;
  if (px >= 132 && px <= 507 && py >= 36 && py <= 155 && m_page != kDesignPage) {
    if (!pageEnabled()) return kGreyedPageTooltip;
    int slot = 0;
    // The same sum as in onMouseDown; the two must stay alike, or the tooltip would name a
    // different slot from the one a click chooses.
    for (int j = 0; j < 8; ++j)
      if (179 + kSlotWidth * j <= px) slot = j + 1;
    slot = std::min(slot, 7);
    if (m_sixteen && py >= 96) slot += 8;
    if (m_tooltips[static_cast<size_t>(slot)] != 0) return m_tooltips[static_cast<size_t>(slot)];
  }
  // Both -123 and -1 count as no tooltip and come out as -1, which getTooltipText turns into an
  // empty text.
  return tooltipTextId == -123 || tooltipTextId == -1 ? -1 : tooltipTextId;
}

std::u16string HouseCustomizationGump::getTooltipText(int screenX, int screenY) {
  int px = screenX, py = screenY;
  ToGumpLocalPosition(this, px, py);
  std::u16string args;
  const int number = tooltipAt(px, py, args);
  if (number < 0) return {};
  WideString text;
  GetCliloc(text, number, false);
  // Only a text with arguments is formatted; the others are shown as they were read.
  if (!args.empty()) FormatCliloc(text, args.c_str(), number);
  return std::u16string(text.c_str(), static_cast<size_t>(text.length()));
}

void HouseCustomizationGump::onDestroy() {
  // Cleared before the tool closes, and only if it still names this window, so a newer one keeps
  // its place.
  if (g_houseCustomizationGump == this) g_houseCustomizationGump = nullptr;
  HouseDesignTool::closed();
}
