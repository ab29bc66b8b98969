/*
 * Draws a mobile's paperdoll into an off-screen picture and turns presses on it into lifts, uses,
 * requests and window moves. The picture is rebuilt lazily: a change marks the window and the next
 * draw composes background, slots, figure and worn pieces in the computed layer order. Hit testing
 * walks that same order backwards, so the topmost piece answers. A press records its point and
 * layer; release, drag, tick or leaving the window then settles it as a single click, a double
 * click, a lift or a move. Open windows register in a shared list so that equipment changes reach
 * them quickly.
 */
#include "windows/paperdoll_gump.h"
#include "windows/party_gump.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/def_tables.h"
#include "base/tick.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/rle_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_manager.h"
#include "gump/minimize.h"
#include "login/confirm_boxes.h"
#include "login/login_road.h"
#include "messages/client_actions.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/server_addresses.h"
#include "text/bark_gump.h"
#include "view/targeting.h"
#include "windows/desktop.h"
#include "windows/item_prop_gump.h"
#include "windows/menu_bar.h"
#include "windows/party_gump.h"
#include "windows/object_actions.h"
#include "windows/status_gump.h"
#include "world/body_conversion.h"
#include "world/object_manager.h"
#include "world/tile_data.h"
#include "world/world_inputs.h"
#include "world/world_objects.h"

// The window whose piece was last lifted; liftItem sets it, and onDestroy clears it when that
// window goes.
LiveRef<PaperdollGump> g_previewPaperdoll;

namespace {

constexpr int kOwnBackground = 2000, kOtherBackground = 2001, kPaperdollMinimizedArt = 2030;
constexpr int kProfileSpot = 2002, kVirtueSpot = 113, kAbilityBookSpot = 11060;
constexpr int kSlotBackground = 9274, kSlotFrame = 9028;
constexpr int kFigureX = 8, kFigureY = 19, kBackpackX = 3;
constexpr int kTitleFont = 1, kTitleHue = 902, kTitleWrap = 186, kTitleLineHeight = 13;
constexpr int kLabelHue = 995, kLabelFont = 3;
constexpr int kStatusType = 8, kOptionsType = 5000, kAbilityBookType = 11010;
constexpr uint32_t kPartialHueFlag = 0x40000;
// Female art sits this far above the male art of the same piece, so 50423 pairs with 60423.
constexpr int kFemaleArtStep = 10000;

// The five slots of the own paperdoll: layer and top of the frame.
struct Slot {
  int layer, y;
};
// Frames stand 21 pixels apart. DrawSlot and layerAt both rely on this table, so a moved slot
// stays clickable where it is drawn.
constexpr Slot kSlots[] = {{6, 75}, {18, 96}, {10, 117}, {8, 138}, {14, 159}};

int GumpWidth(int art) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  return w;
}
int GumpHeight(int art) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  return h;
}
bool GumpExists(int art) { return art >= 0 && GumpWidth(art) > 0 && GumpHeight(art) > 0; }

// A hue number as a hue-table index for the hued spans; -1 for 0 and numbers past the table, which
// draw plain.
int HueIndex(int hue) {
  // The low 14 bits carry the number, and the table index is one less: hue 902 gives index 901.
  if ((hue & 0x3FFF) == 0 || LookupHueNumber(hue) == nullptr) return -1;
  return (hue & 0x3FFF) - 1;
}

// The span of a worn item's art: hued (partially for tile flag 0x40000) or plain.
SpanFunc ItemSpan(int hue, uint32_t tileFlags, bool translucent) {
  // The hued cases set the global g_currentHue as a side effect, so the returned span must be used
  // before anything else picks a hue.
  const int index = HueIndex(hue);
  if (index < 0) return translucent ? TranslucentSpanTransparent : CopySpanTransparent;
  g_currentHue = index;
  const bool partial = (tileFlags & kPartialHueFlag) != 0;
  if (translucent) return partial ? PartialHueTranslucentSpanTransparent : HueTranslucentSpanTransparent;
  return partial ? PartialHueSpanTransparent : HueSpanTransparent;
}

// The range test comes before the narrowing cast; without it 65541 would wrap to 5 and find
// another entry. A null table counts as not listed, so a non-null result also tells the caller
// that the table exists.
const DefEntry* Listed(const DefTable* table, int id) {
  return table && id >= 0 && id <= 0xFFFF && table->contains(static_cast<uint16_t>(id))
             ? table->find(static_cast<uint16_t>(id))
             : nullptr;
}

// The body and figure art the picture shows.
struct Figure {
  int body = 400;
  int art = 12;
  bool female = false;
  bool deadBody = false;
  bool named = false;  // one of the bodies with a figure of their own (partial hue)
};

// Maps a body to the one whose art fits the figure. The dead bodies fall through to their living
// counterpart after setting deadBody, so 403 yields body 401 with art 13 and the flag. Body 987
// has no sex of its own and takes it from the flag.
Figure FigureOf(int body, bool femaleFlag, int race) {
  Figure f;
  f.named = true;
  switch (body) {
    case 402: f.deadBody = true; [[fallthrough]];
    case 400:
    case 744: f.body = 400, f.art = 12; return f;
    case 403: f.deadBody = true; [[fallthrough]];
    case 401:
    case 745: f.body = 401, f.art = 13, f.female = true; return f;
    case 607: f.deadBody = true; [[fallthrough]];
    case 605: f.body = 605, f.art = 14; return f;
    case 608: f.deadBody = true; [[fallthrough]];
    case 606: f.body = 606, f.art = 15, f.female = true; return f;
    case 987: f.body = femaleFlag ? 401 : 400, f.art = femaleFlag ? 13 : 12, f.female = femaleFlag; return f;
    default: break;
  }
  // Bodies without a figure borrow one by race and sex: race 2 and female gives body 606 with art
  // 15. With named false the figure is hued whole instead of partially.
  f.named = false;
  const bool second = race == 2;
  f.female = femaleFlag;
  f.body = second ? (femaleFlag ? 606 : 605) : (femaleFlag ? 401 : 400);
  f.art = second ? (femaleFlag ? 15 : 14) : (femaleFlag ? 13 : 12);
  return f;
}

// One worn piece as drawn: its art comes from the graphic's animation.
struct Piece {
  bool present = false;
  uint16_t graphic = 0;
  int animation = 0;
  int hue = 0;
  uint32_t tileFlags = 0;
};

// An absent or invalid item yields a piece with present false and zeros, so the callers can index
// their arrays without null tests.
Piece PieceOf(const Item* item) {
  Piece p;
  if (!KZ_IS_VALID(item)) return p;
  p.present = true;
  p.graphic = item->graphic;
  p.animation = GetItemTileData(item->graphic).animation;
  p.hue = item->hue;
  p.tileFlags = GetItemTileFlags(item->graphic);
  return p;
}

// Keeps the male art when no female version exists, so a missing female gump does not make the
// piece vanish.
int FemaleArt(int art, bool female) {
  return female && GumpExists(art + kFemaleArtStep) ? art + kFemaleArtStep : art;
}

// The paperdoll art of a worn piece on the figure (step 8 of the picture); the hue may be replaced.
int PieceArt(const Figure& figure, int layer, const Piece& piece, const Piece& legs, int& hue) {
  // The art is looked up for the figure's body, not the mobile's, so pieces fit the figure
  // actually drawn.
  int art = FemaleArt(GetPaperdollGump(figure.body, piece.animation), figure.female);
  // Layer 4 changes its art when the piece passed as legs has animation 476. The arrays pair by
  // index, male arts first and then the same five plus 10000: 50423 becomes 59992 and 60423
  // becomes 59998. No target is also a source, so the loop cannot replace twice.
  if (layer == 4 && legs.present && legs.animation == 476) {
    static constexpr int kFrom[] = {50423, 50487, 50488, 50489, 50552, 60423, 60487, 60488, 60489, 60552};
    static constexpr int kTo[] = {59992, 59991, 59990, 59989, 59988, 59998, 59997, 59996, 59995, 59994};
    for (size_t i = 0; i < std::size(kFrom); ++i) {
      if (art == kFrom[i]) art = kTo[i];
    }
  }
  // Only art that does not exist goes through the definition table. The entry's hue number applies
  // only to an unhued piece, so an item's own colour wins.
  if (!GumpExists(art)) {
    if (const DefEntry* entry = Listed(g_gumpDefs, art)) {
      if (hue == 0) hue = entry->number;
      art = g_gumpDefs->translate(static_cast<uint16_t>(art), 0);
      // The replacement may itself be a female art; the step is added only below 60000 so that it
      // is not applied twice.
      if (art < 60000) art = FemaleArt(art, figure.female);
    }
  }
  return art;
}

// The art layerAt tests: the mobile's own body, no female step, only paperdoll arts.
int HitArt(int body, int animation) {
  int art = GetPaperdollGump(body, animation);
  // The answer -1 tells layerAt to skip the piece, since an art outside this range is not tested
  // for pixels.
  if (art < 50001 || art > 115525) return -1;
  if (!GumpExists(art) && Listed(g_gumpDefs, art)) art = g_gumpDefs->translate(static_cast<uint16_t>(art), 0);
  return art;
}

// The smallest rectangle of the art's opaque pixels (empty for none).
Rect OpaqueBounds(const uint16_t* record) {
  const int w = RleArtWidth(record), h = RleArtHeight(record);
  // Starts inside out, so the first opaque pixel sets all four sides. Right and bottom are
  // exclusive. If no pixel is opaque, right stays 0 and the caller's right <= left test catches
  // it.
  Rect r{w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (GetRleImagePixel(record, x, y) == 0) continue;
      r.left = std::min(r.left, x);
      r.top = std::min(r.top, y);
      r.right = std::max(r.right, x + 1);
      r.bottom = std::max(r.bottom, y + 1);
    }
  }
  return r;
}

void DrawSlot(Bitmap16& picture, int y, const Item* item) {
  int fw = 0, fh = 0;
  GetGumpSize(kSlotFrame, fw, fh);
  const int x = 2;
  // Limits the background art to the frame's area and to the picture, whichever ends first.
  const Rect frameClip{x, y, std::min(x + fw, int(picture.width)), std::min(y + fh, int(picture.height))};
  DrawGumpInRect(CopySpanTransparent, kSlotBackground, frameClip, x, y, picture.pixels.data(), picture.width,
                 picture.height);
  DrawGump(CopySpanTransparent, kSlotFrame, x, y, picture.pixels.data(), picture.width, picture.height);
  // An empty slot still shows its background and frame, which is why this test follows the
  // drawing.
  if (!KZ_IS_VALID(item)) return;
  const int icon = item->getIconArt();
  const uint16_t* record = icon >= 0 ? GetArtImage(static_cast<uint32_t>(icon)) : nullptr;
  if (!record) return;
  const Rect opaque = OpaqueBounds(record);
  if (opaque.right <= opaque.left) return;
  SpanFunc span = CopySpanTransparent;
  // Tested before HueIndex, so that every hue from 60001 up draws with index 1 instead of being
  // reduced to its low 14 bits.
  if (item->hue >= 60001) {
    g_currentHue = 1;
    span = HueSpanTransparent;
  } else if (HueIndex(item->hue) >= 0) {
    g_currentHue = HueIndex(item->hue);
    span = HueSpanTransparent;
  }
  const int ow = opaque.right - opaque.left, oh = opaque.bottom - opaque.top;
  // Centres the visible part of the icon, not its whole image: 12 opaque pixels in a frame 20 wide
  // start at 2 + (20 - 12) / 2 = 6. An icon larger than the frame gets a start outside it, and the
  // clip below trims it.
  const int left = x + (fw - ow) / 2, top = y + (fh - oh) / 2;
  const Rect clip{std::max(left, frameClip.left), std::max(top, frameClip.top), std::min(left + ow, frameClip.right),
                  std::min(top + oh, frameClip.bottom)};
  // The blit target is global state, so it is saved here and put back after the icon; otherwise
  // later drawing would land in this picture.
  const BlitTarget saved = GetBlitTarget();
  SetBlitTarget(picture.pixels.data(), picture.width);
  // The image origin moves back by the transparent margin, which brings the first opaque column
  // and row to left and top.
  BlitRleImageClipped(span, record, clip, left - opaque.left, top - opaque.top);
  SetBlitTargetOrigin(saved.base, saved.origin, saved.pitch);
}

// The paperdolls open: what a mobile wears changes the paperdolls of that mobile, asked for each
// item it puts on or takes off (thousands when a crowd leaves the world), and a few paperdolls stand
// among hundreds of windows.
std::vector<PaperdollGump*>& OpenPaperdolls() {
  static std::vector<PaperdollGump*> open;
  return open;
}

// Removing a window that is not listed does nothing, so onDestroy and the destructor may both call
// this.
void ForgetPaperdoll(PaperdollGump* paperdoll) {
  std::vector<PaperdollGump*>& open = OpenPaperdolls();
  open.erase(std::remove(open.begin(), open.end(), paperdoll), open.end());
}

}  // namespace

PaperdollGump::PaperdollGump(int x_, int y_, WorldObject* mobile_, int width_, int height_, const char* title_,
                             int warMode)
    : Gump(x_, y_, 0, mobile_, 2, std::max(width_, 1), std::max(height_, 1)) {
  m_typeName = "paperdoll gump";
  artId = kOwnBackground;
  // At most 60 characters are taken, and the length scan stops there even if no terminator
  // follows.
  if (title_) title.assign(title_, strnlen(title_, 60));
  // Must be known before addButtons, which leaves out most buttons on another mobile's paperdoll.
  isOwn = KZ_IS_VALID(mobile_) && mobile_->isPlayer();
  if (KZ_IS_VALID(mobile_)) mobile_->gump = this;
  OpenPaperdolls().push_back(this);
  // Layer 0 holds the full picture and stays blank until rebuildImage fills it. Layer 1 holds the
  // minimized art, which never depends on the mobile and is drawn once here.
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  int mw = 0, mh = 0;
  GetGumpSize(kPaperdollMinimizedArt, mw, mh);
  minimizedWidth = mw;
  minimizedHeight = mh;
  // The bitmap is at least one pixel each way, while minimizedWidth and minimizedHeight keep the
  // real size; with missing art hitTest then matches no point.
  layers[1].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(mw, 1)), static_cast<uint16_t>(std::max(mh, 1)));
  DrawGump(CopySpan, kPaperdollMinimizedArt, 0, 0, layers[1].bitmap->pixels.data(), layers[1].bitmap->width,
           layers[1].bitmap->height);
  addButtons(warMode);
  if (isOwn) ApplyDesktopPlaceToPaperdoll(this);
}

namespace {

// The status button: an open status window of the mobile comes forward, undocked, in its party slot
// when it has one; the player's own, when compact, is restored to its full form where it stood (another's
// compact bar stays a bar). Without one, a new window opens.
void OpenStatusFromPaperdoll(Mobile* m) {
  StatusGump* status = FindStatusGumpBySerial(m->serial);
  if (status == nullptr) {
    OpenGumpByType(m, kStatusType, nullptr, 0, true);
    return;
  }
  if (m->isPlayer() && status->compact()) status->setCompact(false);
  status->moveToPartySlot();
  status->active = true;
  // Comes after the changes of form and place, so the final position is the one brought onto the
  // screen.
  ClampGumpToScreen(status);
  status->bringToFront(0);
  status->undock();
}

}  // namespace

void PaperdollGump::addButtons(int warMode) {
  struct Row {
    int y, normal, pressed, hover;
    bool ownOnly;
    // A plain function pointer, so the actions in the table must be lambdas without captures; they
    // get their window as the argument.
    void (*action)(PaperdollGump&);
  };
  static const Row kRows[] = {
      {233, 2027, 2028, 2029, false,
       [](PaperdollGump& p) {
         Mobile* m = p.mobile();
         if (!m) return;
         OpenStatusFromPaperdoll(m);
         // The request goes out whether the status window was just opened or already stood there,
         // so its values are refreshed.
         uint8_t message[10];
         BuildStatusRequest(message, 4, m->serial);
         SendGameMessage(message);
       }},
      {124, 22453, 22455, 22454, true, [](PaperdollGump&) { RequestQuestLog(); }},
      {151, 2015, 2016, 2017, true, [](PaperdollGump&) { MenuRequestSkills(); }},
      {179, 22450, 22452, 22451, true, [](PaperdollGump&) { RequestGuildGump(); }},
      {71, 2006, 2007, 2008, true, [](PaperdollGump&) { OpenGumpByType(nullptr, kOptionsType, nullptr, 0); }},
      {44, 2031, 2032, 2033, true, [](PaperdollGump&) { MenuRequestHelp(); }},
      {98, 2009, 2010, 2011, true,
       [](PaperdollGump& p) {
         // The desktop is saved before the question is asked, so it is stored even if the player
         // then answers no.
         SaveDesktop();
         AddGump(new YesNoGump(
                     "Quit         Virelune?", [](Gump*) { LogOutConfirmed(); }, CloseBoxAction, &p),
                 nullptr);
       }},
  };
  for (const Row& row : kRows) {
    if (row.ownOnly && !isOwn) continue;
    auto action = row.action;
    auto* button = new ButtonGump(185, row.y, 0, kPushButton, 0,
                                  [action](Gump& parent) { action(static_cast<PaperdollGump&>(parent)); },
                                  row.normal, row.pressed, 0);
    button->hoverArt = row.hover;
    AddGump(button, this);
  }
  // Another mobile's paperdoll ends here with the status button alone and no war button, which
  // setWarMode allows for.
  if (!isOwn) return;
  warButton = new ButtonGump(185, 205, 0, kPushButton, 0,
                             [](Gump& parent) {
                               auto& p = static_cast<PaperdollGump&>(parent);
                               // Only asks for the change. The button's look follows later through
                               // setWarMode, which InvalidatePaperdollsOf calls with the mobile's
                               // actual mode.
                               if (p.mobile() && p.mobile()->isPlayer()) RequestWarMode(-1);
                             },
                             2021, 2022, 0);
  AddGump(warButton, this);
  setWarMode(warMode);
  AddGump(new ButtonGump(223, 258, 245, 280, 0, kPushButton, 0, [](Gump& parent) { MinimizeGump(&parent); }, 0),
          this);
}

void PaperdollGump::setWarMode(int warMode) {
  // Paperdolls of other mobiles have no war button, yet InvalidatePaperdollsOf calls this for them
  // too.
  if (!KZ_IS_VALID(warButton)) return;
  // The three looks are consecutive arts: war mode uses 2024, 2025 and 2026, peace 2021, 2022 and
  // 2023.
  const int base = warMode ? 2024 : 2021;
  warButton->artId = base;
  warButton->pressedArt = base + 1;
  warButton->hoverArt = base + 2;
}

PaperdollGump::~PaperdollGump() { ForgetPaperdoll(this); }

// The owner can disappear while the window is open, so callers ask again each time and must handle
// null.
Mobile* PaperdollGump::mobile() const {
  return KZ_IS_VALID(owner) && owner->isMobile() ? static_cast<Mobile*>(owner) : nullptr;
}

void PaperdollGump::onDestroy() {
  ForgetPaperdoll(this);
  // The mobile may already point to another gump; its link is cleared only while it still names
  // this window.
  if (KZ_IS_VALID(owner) && owner->gump == this) owner->gump = nullptr;
  if (g_previewPaperdoll == this) g_previewPaperdoll = nullptr;
  // The labels singleClick put up are anchored to this window and must not outlive it.
  for (BarkGump* text : ShownBarkGumps()) {
    if (KZ_IS_VALID(text) && text->anchor == this) text->destroy();
  }
}

void PaperdollGump::rebuildImage() {
  // Cleared first, so a paperdoll without a mobile turns blank once and is not rebuilt on every
  // draw.
  m_needsRebuild = false;
  Bitmap16& picture = *layers[0].bitmap;
  std::fill(picture.pixels.begin(), picture.pixels.end(), uint16_t{0});
  Mobile* m = mobile();
  if (!m) return;
  uint16_t* dst = picture.pixels.data();
  const int W = picture.width, H = picture.height;

  int body = m->graphic;
  int bodyHue = m->hue;
  // A listed body is replaced before the figure is chosen, and the table's hue is used only when
  // the mobile has none.
  if (const DefEntry* entry = Listed(g_bodyDefs, body)) {
    if (bodyHue == 0) bodyHue = entry->number;
    body = g_bodyDefs->translate(static_cast<uint16_t>(body), 0);
  }
  DrawGump(CopySpan, isOwn ? kOwnBackground : kOtherBackground, 0, 0, dst, W, H);
  DrawAsciiTextWrapped(39, isOwn ? 264 : 263, kTitleFont, kTitleHue, title.c_str(), kTitleWrap, dst, W,
                       Rect{0, 0, W, std::max(H - 22, 0)}, 0, kTitleLineHeight, 0);
  DrawGump(CopySpanTransparent, kProfileSpot, 23, 196, dst, W, H);
  if (isOwn) DrawGump(CopySpanTransparent, kProfileSpot, 37, 196, dst, W, H);
  DrawGump(CopySpanTransparent, kVirtueSpot, 80, 4, dst, W, H);

  const Figure figure = FigureOf(body, (m->serverFlags & 0x02) != 0, m->race);
  Piece pieces[kWornLayerCount];
  for (int layer = 0; layer < kWornLayerCount; ++layer) pieces[layer] = PieceOf(m->layers[layer]);
  const bool shroud = pieces[22].present && pieces[22].graphic == 8270;
  // A dead body or graphic 8270 on layer 22 hides the slots and every worn piece except layer 22;
  // the figure is still drawn.
  const bool onlyShroud = figure.deadBody || shroud;

  if (isOwn && !onlyShroud) {
    for (const Slot& slot : kSlots) DrawSlot(picture, slot.y, KZ_IS_VALID(m->layers[slot.layer]) ? m->layers[slot.layer] : nullptr);
  }

  // Body 987 draws in two passes: the figure in fixed hue 1002, then art 50987 over it in the
  // mobile's own hue.
  const int figureHue = body == 987 ? 1002 : bodyHue;
  if (figureHue != 0 && HueIndex(figureHue) >= 0) {
    g_currentHue = HueIndex(figureHue);
    DrawGump(figure.named ? PartialHueSpanTransparent : HueSpanTransparent, figure.art, kFigureX, kFigureY, dst, W, H);
  } else {
    DrawGump(CopySpanTransparent, figure.art, kFigureX, kFigureY, dst, W, H);
  }
  if (body == 987) {
    const int index = HueIndex(m->hue);
    if (index >= 0) g_currentHue = index;
    DrawGump(index >= 0 ? PartialHueSpanTransparent : CopySpanTransparent, 50987, kFigureX, kFigureY, dst, W, H);
  }

  // The carried item previews on an empty active layer.
  Piece preview;
  // A preview needs an empty layer under the pointer's active layer and a held item with a
  // graphic; it never replaces a piece already worn.
  const bool previewing = activeLayer >= 1 && activeLayer <= 24 && !pieces[activeLayer].present && g_itemHeld &&
                          g_liftedItem.graphic != 0;
  if (previewing) {
    preview.present = true;
    preview.graphic = g_liftedItem.graphic;
    preview.animation = GetItemTileData(g_liftedItem.graphic).animation;
    preview.hue = g_liftedItem.hue;
    preview.tileFlags = GetItemTileFlags(g_liftedItem.graphic);
  }
  WornLayers worn{};
  for (int layer = 0; layer < kWornLayerCount; ++layer) {
    // The previewed item counts as worn here, so the order and the hiding rules come out as they
    // would if it were put on.
    const Piece& p = previewing && layer == activeLayer ? preview : pieces[layer];
    worn[static_cast<size_t>(layer)] = {p.present, p.graphic, p.animation};
  }
  LayerOrder order{};
  ComputeLayerOrder(order, worn, PropertyListsServed());
  for (uint8_t layer : order) {
    if (layer == kLayerOrderEnd) break;
    if (onlyShroud && layer != 22) continue;
    const bool hidden = IsLayerHidden(layer, worn);
    if (!pieces[layer].present || hidden) {
      // Drawn inside the ordered loop, so pieces above the preview cover it; its translucent span
      // sets it apart from what is really worn.
      if (previewing && layer == activeLayer && previewHeld == 0 && !hidden) {
        int hue = preview.hue;
        const int art = PieceArt(figure, layer, preview, pieces[3], hue);
        DrawGump(ItemSpan(hue, preview.tileFlags, true), art, kFigureX, kFigureY, dst, W, H);
      }
      continue;
    }
    const Piece& piece = pieces[layer];
    // A copy, because PieceArt may replace the hue with one from the definition table.
    int hue = piece.hue;
    const int art = PieceArt(figure, layer, piece, pieces[3], hue);
    const bool backpack = layer == kBackpackLayer;
    // The backpack is drawn plain, without its hue, and starts at x 3 instead of 8; layerAt uses
    // the same offset.
    DrawGump(backpack ? CopySpanTransparent : ItemSpan(hue, piece.tileFlags, false), art,
             backpack ? kBackpackX : kFigureX, kFigureY, dst, W, H);
  }
  if (isOwn && PropertyListsServed()) DrawGump(CopySpanTransparent, kAbilityBookSpot, 156, 198, dst, W, H);
}

void PaperdollGump::draw(const Rect& clip) {
  if (!active) return;
  // However many changes arrived since the last frame, they cost one rebuild. An inactive window
  // returns earlier and keeps its mark until it is shown.
  if (m_needsRebuild) rebuildImage();
  currentLayer = minimized ? 1 : 0;
  Gump::draw(clip);
}

bool PaperdollGump::hitTest(int localX, int localY) {
  if (minimized) {
    // The bounds are tested first, so the pixel lookup only gets points within the art.
    if (localX < 0 || localY < 0 || localX >= minimizedWidth || localY >= minimizedHeight) return false;
    return GetGumpPixel(kPaperdollMinimizedArt, localX, localY) != 0;
  }
  return Gump::hitTest(localX, localY);
}

int PaperdollGump::layerAt(int x_, int y_, bool withLayer21) {
  if (minimized) return -1;
  Mobile* m = mobile();
  if (!m) return -1;
  if (isOwn) {
    int w = 0, h = 0;
    GetGumpSize(kSlotFrame, w, h);
    // The slots come before the figure and answer two pixels inside their frame: with a frame 20
    // high, the slot at 75 takes y 77 to 93. An empty slot does not answer, and the search goes on
    // to the figure.
    if (x_ >= 4 && x_ <= w) {
      for (const Slot& slot : kSlots) {
        if (y_ >= slot.y + 2 && y_ <= slot.y - 2 + h && KZ_IS_VALID(m->layers[slot.layer])) return slot.layer;
      }
    }
  }
  const WornLayers worn = WornLayersOf(m->layers);
  LayerOrder order{};
  ComputeLayerOrder(order, worn, PropertyListsServed());
  // Backwards through the drawing order, so the piece drawn last, on top, is found first. End
  // markers sit at the tail and are skipped, not taken as a stop.
  for (int i = kLayerOrderLength - 1; i >= 0; --i) {
    const int layer = order[static_cast<size_t>(i)];
    if (layer == kLayerOrderEnd || layer == 11 || layer == 16) continue;
    // Presses and clicks pass false and look past the backpack; only hovering over the own
    // paperdoll includes it.
    if (layer == kBackpackLayer && !withLayer21) continue;
    const WornLayer& piece = worn[static_cast<size_t>(layer)];
    if (!piece.worn || x_ <= 7 || y_ <= 18) continue;
    const int art = HitArt(m->graphic, piece.animation);
    if (art < 0) continue;
    const int left = layer == kBackpackLayer ? kBackpackX : kFigureX;
    // Transparent pixels let the point through to the pieces below.
    if (GetGumpPixel(art, x_ - left, y_ - kFigureY) != 0) return layer;
  }
  return -1;
}

bool PaperdollGump::insideProfileSpot(int x_, int y_) const {
  // The spot stops four columns short of the icon drawn at x 23: with art 20 wide the icon covers
  // 23 to 42 and the spot 23 to 38.
  return x_ >= 23 && x_ <= GumpWidth(kProfileSpot) + 18 && y_ >= 196 && y_ <= GumpHeight(kProfileSpot) + 196;
}

bool PaperdollGump::insidePartySpot(int x_, int y_) const {
  return isOwn && x_ >= 38 && x_ <= GumpWidth(kProfileSpot) + 32 && y_ >= 196 && y_ <= GumpHeight(kProfileSpot) + 196;
}

void PaperdollGump::onMouseDown(int x_, int y_) {
  bringToFront(0);
  // Validity is checked again after bringToFront, before any member is written.
  if (!KZ_IS_VALID(this)) return;
  m_leftHeld = 1;
  m_pressX = pressX = x_;
  m_pressY = pressY = y_;
  CountPress(m_clickState, m_clickTime);
  // The layer is fixed at the press, so a later drag or hold lifts the piece that was pressed even
  // if the pointer has left it.
  activeLayer = layerAt(x_, y_, false);
}

void PaperdollGump::onMouseUp(int x_, int y_) {
  m_leftHeld = 0;
  // State 2 is the second press of a double click and acts on release. State 1 is left standing,
  // for onMouseTick to settle once no second press can follow.
  if (m_clickState == 2) {
    m_clickState = 0;
    click(x_, y_);
    // The action may have ended this window, so nothing of it is touched unless it is still valid.
    if (!KZ_IS_VALID(this)) return;
  }
  m_dragStarted = 0;
  activeLayer = -1;
  ReleaseCapturedGump(this);
}

void PaperdollGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

void PaperdollGump::onMouseDrag(int x_, int y_) {
  if (!m_leftHeld) return;
  // Either axis alone is enough. liftItem resets the click state, so one press lifts at most once.
  if (m_clickState != 0 && (std::abs(x_ - m_pressX) > kDragDistance || std::abs(y_ - m_pressY) > kDragDistance)) {
    if (activeLayer >= 0) {
      liftItem();
      return;
    }
  }
  if (activeLayer < 0) {
    // The hover step reports a held button every tick, moved or not: a press held still is a click
    // (the profile and party spots answer a double click), not the start of a move.
    if (x_ == pressX && y_ == pressY) return;
    // Moving the window cancels the pending click, so letting go after a move does not also open
    // something.
    m_clickState = 0;
    MoveGumpBy(this, x_ - pressX, y_ - pressY, 1, 1);
  }
}

void PaperdollGump::onMouseTick() {
  // A single click waits until the double-click time has passed. If the button is still down by
  // then, the press counts as a hold and lifts the piece; otherwise it is a click at the pressed
  // point.
  if (m_clickState != 1 || CurrentTick() - m_clickTime <= GetDoubleClickTime()) return;
  m_clickState = 0;
  if (m_leftHeld) {
    liftItem();
  } else {
    singleClick(m_pressX, m_pressY);
  }
}

void PaperdollGump::onMouseOver(int x_, int y_) {
  ShowWindowHoverCursor();
  Mobile* m = mobile();
  const int layer = layerAt(x_, y_, isOwn);
  if (m && layer >= 0 && KZ_IS_VALID(m->layers[layer])) {
    ShowItemProperties(m->layers[layer]->serial, false, false);
  } else {
    HideItemProperties();
  }
}

void PaperdollGump::onMouseLeave() {
  Gump::onMouseLeave();
  // A click still waiting is settled at once when the pointer leaves, by the same rule as in
  // onMouseTick.
  if (m_clickState != 1) return;
  m_clickState = 0;
  if (m_leftHeld) {
    liftItem();
  } else {
    singleClick(m_pressX, m_pressY);
  }
}

void PaperdollGump::singleClick(int x_, int y_) {
  Mobile* m = mobile();
  if (!m) return;
  const int layer = layerAt(x_, y_, false);
  if (layer >= 0) {
    Item* item = m->layers[layer];
    if (!KZ_IS_VALID(item)) return;
    // While a target is being chosen, the worn item itself becomes the target instead of being
    // clicked.
    if (g_targeting && g_targetCallback) {
      g_targetCallback(item);
    } else {
      SingleClickObject(item);
    }
    return;
  }
  auto label = [this](const char* text) {
    BarkGump* bark = BarkGump::create(nullptr, text, kLabelHue, kLabelFont, 0, 0);
    if (bark) bark->anchor = this;
  };
  if (insideProfileSpot(x_, y_)) label("Character Profile");
  if (insidePartySpot(x_, y_)) label("Party Manifest");
}

void PaperdollGump::click(int x_, int y_) {
  // A double click does nothing while a target is being chosen; singleClick handles targets.
  if (g_targeting) return;
  if (minimized) {
    RestoreMinimizedGump(this);
    return;
  }
  Mobile* m = mobile();
  if (!m) return;
  // The fixed spots are tested before the worn pieces, so they win where a piece overlaps them.
  if (x_ >= 80 && x_ <= 112 && y_ >= 4 && y_ <= 36) {
    if (g_player) {
      uint8_t message[23];
      BuildVirtueRequest(message, g_player->serial, m->serial);
      SendGameMessage(message);
    }
    return;
  }
  if (PropertyListsServed() && isOwn && x_ >= 156 && x_ <= 155 + GumpWidth(kAbilityBookSpot) && y_ >= 198 &&
      y_ <= 197 + GumpHeight(kAbilityBookSpot)) {
    OpenGumpByType(nullptr, kAbilityBookType, nullptr, 0);
    return;
  }
  const int layer = layerAt(x_, y_, false);
  if (layer < 0) {
    if (insideProfileSpot(x_, y_) && g_gameSocket) {
      uint8_t message[8];
      BuildProfileRequest(message, m->serial);
      SendGameMessage(message);
    }
    if (insidePartySpot(x_, y_)) OpenPartyGump();
    return;
  }
  Item* item = m->layers[layer];
  if (!KZ_IS_VALID(item)) return;
  // A dead player may use only graphic 51; anything else gets the message and no use request.
  if (IsPlayerDead() && item->graphic != 51) {
    if (g_player) {
      BarkGump* bark = BarkGump::create(g_player, "I am dead and cannot do that.", kLabelHue, kLabelFont, 0, 0);
      (void)bark;
    }
    return;
  }
  if (item->serial & kItemSerialBit) UseObject(item);
}

void PaperdollGump::liftItem() {
  // Set before the checks, so even a refused lift ends the pending click.
  m_clickState = 0;
  m_dragStarted = 1;
  Mobile* m = mobile();
  if (!m || activeLayer < 0 || activeLayer >= kWornLayerCount) return;
  Item* item = m->layers[activeLayer];
  if (!KZ_IS_VALID(item)) return;
  // Lifting from another mobile needs the permission HandleOpenPaperdoll sets from the message,
  // and in every case the player must be alive with an empty hand.
  if (!(isOwn || m_itemsLiftable) || IsPlayerDead() || g_itemHeld) return;
  PickUpItem(item, 0);
  g_previewPaperdoll = this;
  invalidate();
}

PaperdollGump* FindPaperdollOf(uint32_t serial) {
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) {
    // Stops at an invalid gump instead of following its next pointer.
    if (!KZ_IS_VALID(g)) break;
    if (g->isPaperdollGump() && KZ_IS_VALID(g->owner) && g->owner->serial == serial) return static_cast<PaperdollGump*>(g);
  }
  return nullptr;
}

void InvalidatePaperdollsOf(uint32_t serial) {
  for (PaperdollGump* paperdoll : OpenPaperdolls()) {
    if (!KZ_IS_VALID(paperdoll->owner) || paperdoll->owner->serial != serial) continue;
    paperdoll->invalidate();
    // The war button is brought in line along with the picture, since its look lives in the button
    // and not in the rebuilt image.
    if (Mobile* m = paperdoll->mobile()) paperdoll->setWarMode(m->warMode);
  }
}

// Reads the big-endian serial at byte 1, a 60-byte title at 5 and the flags at 65, so the message
// must hold at least 66 bytes. Flag 1 is war mode, flag 2 allows lifting.
void HandleOpenPaperdoll(const uint8_t* message) {
  const uint32_t serial = ReadBE32(message + 1);
  // One byte more than the title field, so the text stays terminated even when all 60 bytes are
  // used.
  char title[61] = {};
  std::memcpy(title, message + 5, 60);
  const uint8_t flags = message[65];
  Item* object = FindItemBySerial(serial);
  if (!object || !object->isMobile()) return;
  PaperdollGump* paperdoll = FindPaperdollOf(serial);
  // A mobile keeps one paperdoll: an open one is restored and brought forward instead of a second
  // being made.
  if (paperdoll) {
    if (paperdoll->minimized) RestoreMinimizedGump(paperdoll);
    ClampGumpToScreen(paperdoll);
    paperdoll->bringToFront(0);
  } else {
    int w = 0, h = 0;
    GetGumpSize(kOwnBackground, w, h);
    // A new window opens against the top right corner: with a screen 800 wide and art 260 wide, x
    // is 540.
    paperdoll = new PaperdollGump(g_backBufferSize.width - w, 0, object, w, h, title, flags & 1);
    AddGump(paperdoll, nullptr);
  }
  if (flags & 2) paperdoll->setItemsLiftable(1);
}
