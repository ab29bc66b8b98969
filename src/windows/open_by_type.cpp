// Opening windows by type number, and the fixed tables of the container windows.
#include <algorithm>

#include "base/report.h"
#include "graphics/back_buffer.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/minimize.h"
#include "settings/options.h"
#include "text/journal_gump.h"
#include "view/cursor.h"
#include "windows/combat_ability_book_gump.h"
#include "windows/container_gump.h"
#include "windows/options_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/radar_gump.h"
#include "windows/shop_gump.h"
#include "windows/stack_gump.h"
#include "windows/status_gump.h"
#include "world/world_object.h"

namespace {

constexpr int kJournalWindow = 7, kStatusWindow = 8, kPaperdollWindow = 10, kShopWindow = 48, kStackWindow = 49,
              kOptionsWindow = 5000;
constexpr int kLargeRadar = 5010, kSmallRadar = 5011, kCombatAbilityBook = 11010;


// Brings back a window that already exists. The clamp comes last, so it acts on the gump after it
// has been restored from its minimised form.
Gump* Raise(Gump* gump) {
  gump->bringToFront(0);
  if (gump->minimized) RestoreMinimizedGump(gump);
  ClampGumpToScreen(gump);
  return gump;
}

// Where the next container window opens.
void NextCascadePoint(int w, int h, int& x, int& y) {
  const int W = g_backBufferSize.width, H = g_backBufferSize.height;
  if (!g_optOffsetGumps) {
    // Without the offset option each window opens at the same right-hand place: 200 wide on an 800
    // wide screen gives x 590, y 10.
    x = W - w - 10;
    y = 10;
    return;
  }
  g_gumpCascadeNext.x += 16;
  g_gumpCascadeNext.y += 16;
  // Each axis wraps by itself. For a 200 by 150 window on an 800 by 600 screen, the step after
  // 432, 432 is 448, 448; since 448 + 150 reaches 584, y returns to 16 while x stays at 448. The
  // point is global, so successive windows continue the same cascade.
  if (g_gumpCascadeNext.x + w >= W - 16) g_gumpCascadeNext.x = 16;
  if (g_gumpCascadeNext.y + h >= H - 16) g_gumpCascadeNext.y = 16;
  x = g_gumpCascadeNext.x;
  y = g_gumpCascadeNext.y;
}

// An existing status gump asked for again: it is already linked, so it is raised, never relinked.
Gump* RaiseStatusGump(Gump* status) {
  // The cast is unchecked, so the caller must have tested isStatusGump first.
  static_cast<StatusGump*>(status)->moveToPartySlot();
  status->active = true;
  ClampGumpToScreen(status);
  status->bringToFront(0);
  return status;
}

Gump* ReopenRadar(RadarGump* old) {
  // Position and map width are read before destroy(). The new type follows the old map's width,
  // not the number that was asked for.
  const int x = old->x, y = old->y;
  const int type = old->mapWidth > 100 ? kLargeRadar : kSmallRadar;
  old->destroy();
  // This goes back through the function that called here, so destroy() must have left g_radarGump
  // invalid or the two would call each other without end.
  Gump* radar = OpenGumpByType(nullptr, type, nullptr, 0);
  if (!KZ_IS_VALID(radar)) return nullptr;
  radar->x = x;
  radar->y = y;
  ClampGumpToScreen(radar);
  return radar;
}

// Makes the gump of a type; null when nothing is opened. `linked` is set when the class links itself.
Gump* MakeGump(WorldObject* owner, int type, Gump* parent, int asContainer, bool& linked) {
  int w = 0, h = 0;
  GetGumpSize(type, w, h);
  const int W = g_backBufferSize.width;
  switch (type) {
    case kJournalWindow: return new JournalGump(0, 0);
    case kStatusWindow: {
      // The caller searched with its own wantStatus, so an existing status gump may turn up only
      // now. Setting linked stops the caller from adding a gump that is already in the list.
      if (Gump* status = FindGumpForObject(owner, false, false, g_gumpListHead, true);
          status && status->isStatusGump()) {
        linked = true;
        return RaiseStatusGump(status);
      }
      if (!owner || !IsValidObject(owner, __FILE__, __LINE__)) return nullptr;
      return new StatusGump(owner, !owner->isPlayer());
    }
    case kPaperdollWindow: return new PaperdollGump(W - w, 0, owner, w, h, "", 0);
    case kShopWindow: return owner ? new ShopGump(150, 5, owner) : nullptr;
    case kStackWindow: {
      int cx = 0, cy = 0;
      GetCursorPosition(cx, cy);
      // The window opens around the cursor: at 400, 300 it is placed at 350, 263.
      return new StackGump(cx - 50, cy - 37, owner);
    }
    case kOptionsWindow: {
      int w1 = 0, h1 = 0;
      GetGumpSize(kOptionsWindow + 1, w1, h1);
      // A size of 0 for either of the two art numbers, 5000 or 5001, is taken as missing art, and
      // no window is opened.
      if (w == 0 || h == 0 || w1 == 0 || h1 == 0) {
        ShowErrorBox("Missing ClientCfg GUMP art!", "Error", false);
        return nullptr;
      }
      if (Gump* open = FirstTopLevelGump(&Gump::isOptionsGump)) {
        ClampGumpToScreen(open);
        return nullptr;
      }
      return OpenOptionsGump();
    }
    case kLargeRadar:
    case kSmallRadar: return new RadarGump(0, 0, type);
    // The book links itself, so linked keeps the caller from adding it a second time.
    case kCombatAbilityBook: linked = true; return new CombatAbilityBookGump(-1, -1);
    default: break;
  }
  // For a container the type number is not one of the cases above; it supplies the size and is
  // handed on to the window.
  if (asContainer) {
    int x = 0, y = 0;
    NextCascadePoint(w, h, x, y);
    return new ContainerGump(x, y, parent, owner, 1, w, h, type);
  }
  // A plain gump of an unlisted number: its size, no picture of its own.
  return new Gump(W - w, 0, 0, owner, 1, w, h);
}

}  // namespace

Gump* OpenGumpByType(WorldObject* owner, int type, Gump* parent, int asContainer, bool wantStatus) {
  // An invalid owner is dropped instead of ending the call, so windows that need no owner still
  // open. After that, an existing window is looked for before a new one is made, and callers must
  // expect null when nothing opens.
  if (owner && !IsValidObject(owner, __FILE__, __LINE__)) owner = nullptr;
  if (owner) {
    if (Gump* found =
            FindGumpForObject(owner, type == kPaperdollWindow, type == kShopWindow, g_gumpListHead, wantStatus)) {
      return Raise(found);
    }
  }
  if (type == kOptionsWindow && KZ_IS_VALID(g_optionsGump)) return Raise(g_optionsGump);
  // A live radar is replaced at its old position, where the other single windows are just raised.
  if ((type == kLargeRadar || type == kSmallRadar) && KZ_IS_VALID(g_radarGump)) return ReopenRadar(g_radarGump);
  if (type == kJournalWindow) {
    if (Gump* journal = FirstTopLevelGump(&Gump::isJournalGump)) return Raise(journal);
  }
  if (type == kShopWindow) {
    // Old shop windows are all closed before a new one opens. The search starts afresh after each
    // destroy(), since the list has changed, and it ends only because a destroyed shop is no
    // longer found.
    for (Gump* shop; (shop = FirstTopLevelGump(&Gump::isShopGump));) shop->destroy();
  }
  if (type == kCombatAbilityBook) {
    if (Gump* book = FirstTopLevelGump(&Gump::isCombatAbilityBookGump)) return Raise(book);
  }
  bool linked = false;
  Gump* gump = MakeGump(owner, type, parent, asContainer, linked);
  if (!gump) return nullptr;
  // A parent that is no longer valid makes the new gump a top-level one.
  if (!linked) AddGump(gump, KZ_IS_VALID(parent) ? parent : nullptr);
  return gump;
}

int GetContainerGumpForItem(uint16_t graphic) {
  struct Span {
    uint16_t first, last;
    int gump;
  };
  static constexpr Span kTable[] = {
      {2480, 2480, 60},   {2482, 2482, 60},   {3701, 3701, 60},   {3705, 3705, 60},   {3702, 3702, 61},
      {3703, 3704, 62},   {3707, 3707, 62},   {3711, 3711, 62},   {3715, 3715, 62},   {4011, 4011, 62},
      {4014, 4014, 62},   {4104, 4104, 62},   {5453, 5453, 62},   {6464, 6464, 62},   {6870, 6871, 62},
      {3706, 3706, 63},   {9429, 9430, 63},   {9433, 9434, 63},   {2448, 2448, 65},   {2476, 2476, 65},
      {2481, 2481, 65},   {9431, 9432, 65},   {9437, 9437, 65},   {3648, 3649, 66},   {2474, 2474, 67},
      {3709, 3709, 67},   {2473, 2473, 68},   {3644, 3647, 68},   {3710, 3710, 68},   {11000, 11000, 71},
      {2608, 2611, 72},   {2616, 2619, 72},   {3650, 3651, 73},   {2475, 2475, 74},   {3708, 3708, 74},
      {2472, 2472, 75},   {3712, 3712, 75},   {15973, 15973, 76}, {16019, 16019, 76}, {16046, 16046, 76},
      {16057, 16057, 76}, {2711, 2718, 77},   {2636, 2637, 78},   {2640, 2641, 78},   {2638, 2639, 79},
      {2642, 2643, 79},   {2604, 2607, 81},   {2612, 2615, 81},   {2620, 2635, 81},   {7774, 7774, 82},
      {9002, 9003, 258},  {10331, 10332, 260}, {12511, 12514, 260}, {10329, 10330, 262}, {10327, 10328, 263},
      {12420, 12423, 263}, {9435, 9436, 264}, {12215, 12215, 264}, {10251, 10254, 265}, {10255, 10256, 266},
      {10257, 10260, 267}, {10261, 10264, 268}, {11525, 11532, 268}, {11753, 11754, 268}, {11759, 11766, 268},
      {12440, 12443, 268}, {12515, 12518, 268}, {4006, 4006, 2330}, {3612, 3612, 2350}, {4013, 4013, 2350},
      {9755, 9755, 10851},
  };
  // Both ends of a span count, and the first match wins: graphic 3650 lies in 3650 to 3651 and
  // gives 73, while 3652 lies in none and falls through to 9. The rows are ordered by gump and not
  // by graphic, so a binary search on the graphic would not work.
  for (const Span& span : kTable) {
    if (graphic >= span.first && graphic <= span.last) return span.gump;
  }
  return 9;
}

