#include "text/bark_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "settings/client_core.h"
#include "settings/display_settings.h"
#include "settings/options.h"
#include "text/journal.h"
#include "text/outline_glyphs.h"
#include "text/speech_messages.h"
#include "text/translation.h"
#include "windows/object_actions.h"
#include "windows/world_view_gump.h"
#include "world/terrain.h"
#include "world/world_objects.h"

int g_barkNameMode = 1;
std::string g_barkSpeakerName;
bool g_recreatingOverheadTexts = false;

namespace {

constexpr int kSystemRowAbove = 45;
constexpr int kUnicodeSystemRowAbove = 48;
constexpr int kLineHeight = 15;
constexpr int kObjectWrap = 200;

// The texts made here, oldest first; each leaves the list as it is destroyed (or freed), so the list
// holds none that is gone.
std::vector<BarkGump*> g_barkGumps;
// What the texts of the list keep together (each its countedBytes).
size_t g_barkBytes = 0;
BarkGump* g_newestSystemText = nullptr;
constexpr int kHoverHue = 53;
// Set while a stack drops its oldest texts, so that their destruction does not lay it out again.
bool g_trimming = false;

// The text's bytes counted again, while it is among the texts (its picture was made anew).
void Recount(BarkGump* text) {
  if (!text->counted) return;
  const size_t now = text->keptBytes();
  g_barkBytes = g_barkBytes - text->countedBytes + now;
  text->countedBytes = now;
}

// How far the text's speaker stands from the player, in cells along the farther axis: a system line,
// a text over an item in a window and the player's own stand at 0.
int CellsFromPlayer(const BarkGump* text) {
  const WorldObject* of = text->inWindow ? nullptr : text->liveObject();
  if (!of) return 0;
  return std::max(std::abs(of->x - g_terrain.x), std::abs(of->y - g_terrain.y));
}

// Whether the point the text stands over (its speaker's head, the window's item, the corner of a
// system line) lies in the game area: a text over a speaker out of view stands clamped to an edge.
bool SpeakerInView(const BarkGump* text) {
  if (text->inWindow) return true;
  return text->anchorX >= 0 && text->anchorX < g_gameWindowSize.width && text->anchorY >= 0 &&
         text->anchorY <= g_gameWindowSize.height;
}

// How much the player sees of a text, least first: a speaker out of view, then farther from the
// player, then a text older than one of its own stack, then an older text. The newest text of a
// speaker next to the player comes after every other.
using SeenRank = std::tuple<bool, bool, int, bool, uint64_t>;
SeenRank RankOf(const BarkGump* text) {
  const int cells = CellsFromPlayer(text);
  const bool newest = text->newer == nullptr;
  return SeenRank{newest && cells <= 1, SpeakerInView(text), -cells, newest, text->madeNumber};
}

// The texts in that order, kept from the first choice the bound makes until the next frame (or until
// the player, the game area or the view moved): a read of a crowd's lines ranks every text once, then
// each text made, gone or no longer its stack's newest takes its new place.
// Each text's rank is kept beside it, not in it: a change of rank is no change of what the text shows.
std::map<SeenRank, BarkGump*> g_seenOrder;
std::unordered_map<const BarkGump*, SeenRank> g_rankOf;
bool g_seenOrderKept = false;
int g_seenOrderPlayerX = 0, g_seenOrderPlayerY = 0;
Extent g_seenOrderArea{};
uint64_t g_textsMade = 0;

void Unrank(const BarkGump* text) {
  const auto rank = g_rankOf.find(text);
  if (rank == g_rankOf.end()) return;
  g_seenOrder.erase(rank->second);
  g_rankOf.erase(rank);
}

void Rerank(BarkGump* text) {
  if (!g_seenOrderKept || text == nullptr || !text->counted) return;
  Unrank(text);
  const SeenRank rank = RankOf(text);
  g_seenOrder.emplace(rank, text);
  g_rankOf.emplace(text, rank);
}

void ForgetSeenOrder() {
  g_seenOrder.clear();
  g_rankOf.clear();
  g_seenOrderKept = false;
}

void KeepSeenOrder() {
  if (g_seenOrderKept && (g_seenOrderPlayerX != g_terrain.x || g_seenOrderPlayerY != g_terrain.y ||
                          g_seenOrderArea.width != g_gameWindowSize.width ||
                          g_seenOrderArea.height != g_gameWindowSize.height)) {
    ForgetSeenOrder();
  }
  if (g_seenOrderKept) return;
  g_seenOrderKept = true;
  g_seenOrderPlayerX = g_terrain.x;
  g_seenOrderPlayerY = g_terrain.y;
  g_seenOrderArea = g_gameWindowSize;
  for (BarkGump* text : g_barkGumps) Rerank(text);
  DoBeforeNextFrame(ForgetSeenOrder);
}

// After a text was made: while all of them are more than their bound or hold more, the text the
// player sees least goes (never the text just made). Each goes as the oldest of a stack trimmed
// does, leaving the rest of its stack where it stands.
void KeepOverheadTextsWithinBound(const BarkGump* made) {
  auto within = [] { return g_barkGumps.size() <= kMostOverheadTexts && g_barkBytes <= kMostOverheadTextBytes; };
  if (within()) return;
  KeepSeenOrder();
  while (!within()) {
    auto least = g_seenOrder.begin();
    if (least != g_seenOrder.end() && least->second == made) ++least;
    if (least == g_seenOrder.end()) break;
    BarkGump* text = least->second;
    g_trimming = true;
    text->destroy();
    g_trimming = false;
    Unrank(text);  // gone from the order even if its close did nothing
  }
}

// The object that keeps a stack of texts (every item kind), or null. Its field holds the newest
// text and is reset whenever an object is made, so a new object never joins the texts of one that
// stood at its address before.
StaticItem* Holder(const WorldObject* object) {
  if (!object || !IsValidObject(object, __FILE__, __LINE__) || !object->isObject()) return nullptr;
  return const_cast<StaticItem*>(static_cast<const StaticItem*>(object));
}
BarkGump* NewestOver(const WorldObject* object) {
  const StaticItem* holder = Holder(object);
  return holder ? static_cast<BarkGump*>(holder->overheadTexts) : nullptr;
}
// Whether the text is still one of the object's stack.
bool StandsOver(const BarkGump* text, const WorldObject* object) {
  for (const BarkGump* t = NewestOver(object); t; t = t->older)
    if (t == text) return true;
  return false;
}

int BottomBound() { return std::min(g_gameWindowSize.height, g_backBufferSize.height) - 1; }

// How far a picture reaches past the part of a text the screen shows, along one axis: a pixel's
// outline comes from the glyphs beside it, and a glyph on a picture's edge gives none, so that the
// picture holds two more rows (and columns) each way than the screen shows, where the text has them.
constexpr int kOutlineReach = 2;

// Along one axis, the part of a text of `length` standing at `at` that a picture holds for a screen
// of `screen`: its first and how many. Standing at 0 or more, the part from its start that any such
// place shows, so that the picture stays while the text moves on the screen.
struct HeldSpan {
  int first = 0, count = 1;
};
HeldSpan SpanShown(int at, int length, int screen) {
  length = std::max(length, 1);
  if (at >= 0) return HeldSpan{0, std::min(length, screen + kOutlineReach)};
  const int64_t first = std::clamp<int64_t>(int64_t{-at} - kOutlineReach, 0, length - 1);
  const int64_t end = std::clamp<int64_t>(int64_t{screen} - at + kOutlineReach, first + 1, length);
  return HeldSpan{static_cast<int>(first), static_cast<int>(end - first)};
}

// A text in front of this one (toward the front of the list) that is an overhead text and overlaps it.
bool CoveredByLaterText(const BarkGump* text) {
  const Rect own{text->x, text->y, text->x + text->width, text->y + text->height};
  for (const Gump* g = text->prev; g != nullptr; g = g->prev) {
    if (!g->isBarkGump() || !g->isRelativeToGameArea()) continue;
    if (own.overlaps(Rect{g->x, g->y, g->x + g->width, g->y + g->height})) return true;
  }
  return false;
}

}  // namespace

uint32_t BarkLifeMs(int height) {
  const int lines = std::max(height / kLineHeight, 1);
  const int64_t life = int64_t{40} * std::max(g_optBarkTimeModifier, 0) * (g_optScaleBarkTimes ? lines : 1);
  return static_cast<uint32_t>(std::min<int64_t>(life, UINT32_MAX));
}

BarkGump::BarkGump(const std::string& text, int hue_, int font_)
    : Gump(0, 0, 0, nullptr, 1, 0, 0),
      startTime(g_getTickCount()),
      hue(static_cast<uint16_t>(hue_)),
      font(static_cast<uint16_t>(font_)),
      m_text(text) {
  m_typeName = "bark gump";
}

namespace {

// The journal line of a new text, named as its caller asked; consumes the name-prefix state.
template <typename Text, typename Post>
void PostNamedLine(const Text& text, uint16_t hue, Post post) {
  Text line = text;
  if (g_barkNameMode == 2) line = Text(g_barkSpeakerName.begin(), g_barkSpeakerName.end()) + Text{':', ' '} + text;
  if (g_barkNameMode == 3) {
    const std::string see = "You see: ";
    line = Text(see.begin(), see.end()) + text;
  }
  if (!g_recreatingOverheadTexts) post(line, hue);
  g_barkNameMode = 1;
  g_barkSpeakerName.clear();
}

}  // namespace

bool BarkGump::PlaceFor(WorldObject* object, bool label, int rowsAbove, Placement& at) {
  if (!object) {
    at.anchorX = 0;
    at.anchorY = BottomBound() + 1 - rowsAbove;
    return true;
  }
  at.wrap = kObjectWrap;
  at.centred = true;
  const auto* item = object->isItem() ? static_cast<const Item*>(object) : nullptr;
  if (item && item->parent) {
    Gump* window = FindGumpShowingObject(object);
    if (!window) return false;
    int wx = 0, wy = 0;
    GetGumpAbsolutePosition(window, wx, wy);
    at.anchorX = wx + item->x;
    at.anchorY = wy + item->y;
    at.inWindow = true;
    at.host = window;
    return true;
  }
  const Rect& r = object->screenRect;
  at.anchorX = (r.left + r.right) / 2 - g_viewOffset.x;
  at.anchorY = r.top - g_viewOffset.y + 4;
  if (object->isMobile()) {
    const auto* mobile = static_cast<const Mobile*>(object);
    if (mobile->graphic == 47) at.anchorY = r.bottom - g_viewOffset.y - 146;
    at.anchorY += mobile->overheadOffset;
  }
  // A label of a thing that is neither a mobile nor a corpse stands where the world view was last
  // pressed (a mobile's stands over its head); the anchor stays the thing's, so that the label moves
  // with it when the view moves.
  if (label && !object->isMobile() && !object->isCorpse() && KZ_IS_VALID(g_worldViewGump)) {
    int vx = 0, vy = 0;
    GetGumpAbsolutePosition(g_worldViewGump, vx, vy);
    at.shiftX = vx + g_worldViewGump->pressX - at.anchorX;
    at.shiftY = vy + g_worldViewGump->pressY - at.anchorY;
  }
  return true;
}

BarkGump* BarkGump::create(WorldObject* object, const std::string& text, int hue, int font, int exempt, int) {
  const bool label = g_barkNameMode == 3;
  PostNamedLine(text, static_cast<uint16_t>(hue), [](const std::string& line, uint16_t h) { PostJournalText(line, h); });
  Placement at;
  if ((object && !Holder(object)) || !PlaceFor(object, label, kSystemRowAbove, at)) return nullptr;
  auto* bark = new BarkGump(text, hue, font);
  bark->exempt = exempt != 0;
  int w = 0, h = 0, baseline = 0;
  MeasureAsciiTextWrapped(font, text.c_str(), at.wrap, &w, &h, &baseline, 0);
  bark->place(object, at, w, h);
  return bark;
}

void BarkGump::place(WorldObject* of, const Placement& at, int w, int h) {
  object = of;
  owner = of;
  inWindow = at.inWindow;
  anchor = at.host;
  wrap = at.wrap;
  BarkGump* newest = of ? NewestOver(of) : NewestSystemText();
  if (newest) {
    older = newest;
    newest->newer = this;
    Rerank(newest);
  }
  if (of) {
    Holder(of)->overheadTexts = this;
  } else {
    g_newestSystemText = this;
  }

  w = std::max(w, 1);
  h = std::max(h, 1);
  width = w;
  height = h;
  const int right = (inWindow ? g_backBufferSize.width : g_gameWindowSize.width) - 1;
  const int bottom = inWindow ? g_backBufferSize.height - 1 : BottomBound();
  anchorX = at.anchorX;
  anchorY = at.anchorY;
  const int standX = anchorX + at.shiftX, standY = anchorY + at.shiftY;
  x = at.centred ? standX - w / 2 : standX;
  homeX = x;
  x = std::max(std::min(x, right + 1 - w), 0);
  homeY = standY - h;
  y = standY > bottom ? bottom - h : homeY;
  y = std::max(y, 0);

  m_shownHue = hue;

  for (BarkGump* o = older; o != nullptr; o = o->older) {
    o->homeY -= h;
    o->y = std::max(o->homeY, 0);
    if (o->y + o->height > bottom + 1) o->y = bottom + 1 - o->height;
  }
  // Lays the stack out and makes the pictures of where its texts then stand.
  TrimBarkStack(this);
  startTime = g_getTickCount();
  duration = BarkLifeMs(h);
  AddGump(this, nullptr);
  g_barkGumps.push_back(this);
  counted = true;
  madeNumber = ++g_textsMade;
  Recount(this);
  Rerank(this);
  KeepOverheadTextsWithinBound(this);
}

void BarkGump::fitPicture() {
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const HeldSpan columns = SpanShown(ax, width, g_backBufferSize.width);
  const HeldSpan rows = SpanShown(ay, height, g_backBufferSize.height);
  const Bitmap16* held = layers[0].bitmap.get();
  if (held && held->width == columns.count && held->height == rows.count && m_pictureLeft == columns.first &&
      m_pictureTop == rows.first) {
    return;
  }
  m_pictureLeft = columns.first;
  m_pictureTop = rows.first;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(columns.count), static_cast<uint16_t>(rows.count));
  showInHue(m_shownHue);
  Recount(this);
}

bool BarkGump::hitTest(int localX, int localY) {
  if (noHit || localX < 0 || localY < 0 || localX >= width || localY >= height) return false;
  const Bitmap16* b = currentBitmap();
  const int px = localX - m_pictureLeft, py = localY - m_pictureTop;
  if (!b || px < 0 || py < 0 || px >= b->width || py >= b->height) return false;
  return b->pixels[static_cast<size_t>(py) * b->width + static_cast<size_t>(px)] != 0;
}

void BarkGump::showInHue(int textHue) {
  m_shownHue = static_cast<uint16_t>(textHue);
  renderText(textHue);
}

size_t BarkGump::keptBytes() const {
  const Bitmap16* b = layers.empty() ? nullptr : layers[0].bitmap.get();
  return sizeof(*this) + m_text.size() + (b ? b->pixels.size() * sizeof(uint16_t) : 0);
}

size_t UnicodeBarkGump::keptBytes() const {
  return BarkGump::keptBytes() + sizeof(*this) - sizeof(BarkGump) + m_wide.size() * sizeof(char16_t);
}

void BarkGump::reanchor() {
  followObject();
  if (!newer) TrimBarkStack(this);
}

void BarkGump::followObject() {
  if (!object || inWindow) return;
  // The texts stand elsewhere now: the bound ranks them again at its next choice.
  if (g_seenOrderKept) ForgetSeenOrder();
  if (!liveObject()) {
    // The object is gone: its text has nothing left to stand over.
    destroy();
    return;
  }
  if (object == g_player) return;
  Placement at;
  if (!PlaceFor(object, false, 0, at)) return;
  homeX += at.anchorX - anchorX;
  homeY += at.anchorY - anchorY;
  anchorX = at.anchorX;
  anchorY = at.anchorY;
  const int right = g_gameWindowSize.width - 1, bottom = g_gameWindowSize.height - 1;
  x = std::max(std::min(homeX, right + 1 - width), 0);
  y = std::max(std::min(homeY, bottom + 1 - height), 0);
}

void BarkGump::renderText(int textHue) {
  Bitmap16* b = layers[0].bitmap.get();
  if (!b) return;
  std::fill(b->pixels.begin(), b->pixels.end(), 0);
  DrawAsciiTextWrapped(-m_pictureLeft, -m_pictureTop, font, textHue, m_text.c_str(), wrap, b->pixels.data(), b->width,
                       Rect{0, 0, b->width, b->height}, 0, 0, 0);
}

UnicodeBarkGump::UnicodeBarkGump(const std::u16string& text, int hue_, int font_)
    : BarkGump(std::string(), hue_, font_), m_wide(text) {
  m_typeName = "unicode bark gump";
}

UnicodeBarkGump* UnicodeBarkGump::create(WorldObject* object, const std::u16string& text, int hue, int font,
                                         const char* language) {
  const bool label = g_barkNameMode == 3;
  PostNamedLine(text, static_cast<uint16_t>(hue),
                [](const std::u16string& line, uint16_t h) { PostJournalTextUnicode(line, h); });
  Placement at;
  if ((object && !Holder(object)) || !PlaceFor(object, label, kUnicodeSystemRowAbove, at)) return nullptr;
  auto* bark = new UnicodeBarkGump(text, hue, font);
  std::snprintf(bark->language, sizeof bark->language, "%s", language && *language ? language : "enu");
  const int savedFont = GetUnicodeFont();
  SetUnicodeFont(g_optBarkFontNumber);
  int w = 0, h = 0, extra = 0;
  MeasureUnicodeTextWrapped(text.c_str(), at.wrap, &w, &h, &extra);
  SetUnicodeFont(savedFont);
  bark->place(object, at, w + 2, h + 2);
  return bark;
}

void UnicodeBarkGump::renderText(int textHue) {
  Bitmap16* b = layers[0].bitmap.get();
  if (!b) return;
  std::fill(b->pixels.begin(), b->pixels.end(), 0);
  const HueEntry* ramp = LookupHueNumber(textHue);
  const uint16_t colour = ramp ? ramp->colors[30] : 0x7FFF;
  const int savedFont = GetUnicodeFont();
  SetUnicodeFont(g_optBarkFontNumber);
  DrawUnicodeTextWrapped(b->pixels.data(), wrap, b->width, m_wide.c_str(), 1 - m_pictureLeft, 1 - m_pictureTop, colour,
                         Rect{0, 0, b->width, b->height}, 0);
  SetUnicodeFont(savedFont);
  OutlineGlyphs(b->pixels.data(), b->width, b->height, 1);
}

void TrimBarkStack(BarkGump* text) {
  if (!KZ_IS_VALID(text)) return;
  BarkGump* newest = text;
  while (newest->newer) newest = newest->newer;
  BarkGump* oldest = text;
  while (oldest->older) oldest = oldest->older;
  int sum = 0;
  for (BarkGump* t = newest; t; t = t->older) sum += t->height;
  const int bottom = text->isRelativeToGameArea() ? g_gameWindowSize.height - 1 : g_backBufferSize.height - 1;
  while (sum > bottom && oldest != text) {
    BarkGump* next = oldest->newer;
    sum -= oldest->height;
    g_trimming = true;
    oldest->destroy();
    g_trimming = false;
    oldest = next;
  }
  if (oldest->homeY < 0) {
    oldest->y = 0;
    for (BarkGump* t = oldest->newer; t; t = t->newer) t->y = t->older->y + t->older->height;
  } else if (newest->homeY + newest->height > bottom + 1) {
    newest->y = bottom + 1 - newest->height;
    for (BarkGump* t = newest->older; t; t = t->older) t->y = t->newer->y - t->height;
  }
  for (BarkGump* t = newest; t; t = t->older) t->fitPicture();
}

namespace {

// The lists never hold a text that is gone, so nothing reads through a freed pointer.
void Forget(BarkGump* text) {
  Unrank(text);
  if (text->counted) {
    std::erase(g_barkGumps, text);
    g_barkBytes -= text->countedBytes;
    text->countedBytes = 0;
    text->counted = false;
  }
  if (g_newestSystemText == text) g_newestSystemText = nullptr;
  if (StaticItem* holder = Holder(text->object); holder && holder->overheadTexts == text) {
    holder->overheadTexts = text->older;
  }
}

}  // namespace

BarkGump::~BarkGump() {
  // Freed without its destroy step: its neighbours still point at it.
  BarkGump* nowNewest = newer ? nullptr : older;
  if (newer) newer->older = older;
  if (older) older->newer = newer;
  Forget(this);
  Rerank(nowNewest);
}

void BarkGump::onDestroy() {
  BarkGump* nowNewest = newer ? nullptr : older;
  if (newer) newer->older = older;
  if (older) older->newer = newer;
  if (g_newestSystemText == this) g_newestSystemText = older;
  if (StaticItem* holder = Holder(object); holder && holder->overheadTexts == this) holder->overheadTexts = older;
  Rerank(nowNewest);
  BarkGump* rest = newer ? newer : older;
  older = newer = nullptr;
  Forget(this);
  if (!g_trimming && !g_gumpsClosing && rest) {
    while (rest->newer) rest = rest->newer;
    TrimBarkStack(rest);
  }
}

uint64_t BarkGump::lookOutside() const { return CoveredByLaterText(this) ? 1 : 0; }

void BarkGump::draw(const Rect& clip) {
  if (!active || !g_gumpLayerTarget.base) return;
  // The screen grew or the game area moved since the picture was made: the part it now shows is drawn.
  fitPicture();
  blitCurrentBitmap(clip, CoveredByLaterText(this) ? (g_use565 ? BlendSpan565 : BlendSpan555) : CopySpanTransparent,
                    m_pictureLeft, m_pictureTop);
}

void BarkGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  destroy();
}

std::vector<BarkGump*> ObjectBarkGumps(const WorldObject* object) {
  std::vector<BarkGump*> texts;
  for (BarkGump* t = NewestOver(object); t; t = t->older) texts.insert(texts.begin(), t);
  return texts;
}

void DeleteObjectBarkGumps(const WorldObject* object) {
  const bool trimming = g_trimming;
  g_trimming = true;
  while (BarkGump* text = NewestOver(object)) text->destroy();
  g_trimming = trimming;
}

WorldObject* BarkGump::liveObject() const { return StandsOver(this, object) ? object : nullptr; }

bool BarkGump::takesClicks() const {
  const WorldObject* of = liveObject();
  return of && (of->isMobile() || of->isCorpse());
}

void BarkGump::onMouseOver(int x, int y) {
  Gump::onMouseOver(x, y);
  if (hovered) return;
  hovered = true;
  bringToFront(1);
  if (takesClicks()) showInHue(kHoverHue);
}

void BarkGump::onMouseLeave() {
  hovered = false;
  clickState = 0;
  showInHue(hue);
  Gump::onMouseLeave();
}

void BarkGump::onMouseDown(int, int) {
  buttonDown = true;
  if (clickState == 1) {
    clickState = 2;
  } else {
    clickState = 1;
    pressTick = g_getTickCount();
  }
}

void BarkGump::onMouseTick() {
  if (clickState != 1 || g_getTickCount() - pressTick <= GetDoubleClickTime()) return;
  clickState = 0;
  if (buttonDown) return;  // a hold: nothing happens
  WorldObject* of = liveObject();
  if (of && (of->isMobile() || of->isCorpse()) && g_targeting && g_targetCallback) TargetObject(of);
  // With manual translation a click asks for a foreign text's translation, shown over its object.
  if (of && !isAsciiText() && IsTranslationManual() && NeedsTranslation(language)) {
    RequestTranslation(nullptr, static_cast<UnicodeBarkGump*>(this)->wideText().c_str(), OnSpeechTranslated, of,
                       of->isDynamic() ? of->serial : 0);
  }
}

void BarkGump::onMouseUp(int, int) {
  buttonDown = false;
  SetCapturedGump(nullptr);
  if (clickState != 2) return;
  clickState = 0;
  WorldObject* of = liveObject();
  if (of && (of->isMobile() || of->isCorpse())) DoubleClickObject(of);
}

void PruneObjectBarkGumps(const WorldObject* object, bool all) {
  for (;;) {
    const std::vector<BarkGump*> texts = ObjectBarkGumps(object);
    if (!all && texts.size() < 3) return;
    auto oldest = std::find_if(texts.begin(), texts.end(), [](const BarkGump* t) { return !t->exempt && !t->inWindow; });
    if (oldest == texts.end()) return;
    (*oldest)->destroy();
  }
}

BarkGump* NewestSystemText() { return KZ_IS_VALID(g_newestSystemText) ? g_newestSystemText : nullptr; }

std::vector<BarkGump*> ShownBarkGumps() { return g_barkGumps; }

// Each text's close takes it out of the list (and may close others of its stack): the closes go
// over a copy of the list.
void DestroyBarkGumps() {
  for (BarkGump* text : ShownBarkGumps()) DestroyGump(text);
  for (BarkGump* text : g_barkGumps) {
    text->counted = false;
    text->countedBytes = 0;
  }
  g_barkGumps.clear();
  g_barkBytes = 0;
}

void DestroySystemTexts() {
  for (BarkGump* text : ShownBarkGumps()) {
    if (KZ_IS_VALID(text) && !text->object) text->destroy();
  }
}

void ShowAsciiSystemText(int hue, int font, const char* text) {
  // Without its font the line is neither shown nor journaled.
  if (!text || !IsFontLoaded(font)) return;
  g_barkNameMode = 1;
  g_barkSpeakerName.clear();
  BarkGump::create(nullptr, text, hue, font, 0, 0);
}

void ShowUnicodeSystemText(int hue, int font, const std::u16string& text, const char* language) {
  g_barkNameMode = 1;
  g_barkSpeakerName.clear();
  UnicodeBarkGump::create(nullptr, text, hue, font, language);
}
