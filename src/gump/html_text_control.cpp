#include "gump/html_text_control.h"
#include "gump/gump_hooks.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "base/strings.h"
#include "graphics/app_window.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/ink_picture.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text_style.h"
#include "gump/frame_art.h"
#include "gump/gm_call_list.h"
#include "gump/html_scroll_bar.h"
#include "gump/web_history.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "settings/web_links.h"
#include "world/object_manager.h"

std::u16string g_htmlCutBuffer;

namespace {

constexpr int kScrollBarArt = 252;
constexpr int kKeyEnd = 0xE023, kKeyHome = 0xE024, kKeyLeft = 0xE025, kKeyUp = 0xE026, kKeyRight = 0xE027,
              kKeyDown = 0xE028, kKeyInsert = 0xE02D, kKeyDelete = 0xE02E;

bool ShiftOnly() {
  const platform::KeyModifiers mods = platform::GetKeyModifiers();
  return mods.shift && !mods.ctrl && !mods.alt;
}

}  // namespace

bool IsOpenableWebAddress(const std::string& address) {
  const bool http =
      CompareBytesNoCase(address.c_str(), "http://", 7) == 0 || CompareBytesNoCase(address.c_str(), "https://", 8) == 0;
  if (!http) return false;
  for (unsigned char c : address) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// A picture of a text as controls alike show it, made by a control of its own that no window holds:
// it reads and lays the text out as far as the picture reaches, and keeps the only copy of its pixels.
// The pictures made are kept on a shelf by what they show, each while a control draws from it.
class HtmlSharedPicture {
 public:
  // What decides how a text read as needed looks in a control: the text, the control's size, flags
  // and colour, and the links followed anywhere (a followed address is drawn in another colour).
  struct Key {
    const std::u16string* text;
    int width, height;
    uint32_t flags;
    int colour;
    uint64_t history;
    bool operator==(const Key&) const = default;
  };

  HtmlSharedPicture(const HtmlTextControl& like, const Key& key, const Rect& part)
      : m_key(key), m_text(like.m_source), m_drawer(new HtmlTextControl(nullptr, 0, like.flags, 0, 0)) {
    m_drawer->m_drawsForOthers = true;
    // It reads no further than the control it draws for may.
    m_drawer->m_readLimit = like.m_readLimit;
    // As a window's area makes its control: nothing is drawn until the text, the size and the part
    // are known, then once.
    m_drawer->keepPart(Rect{0, 0, 0, 0});
    SetHtmlTextReadAsNeeded(m_drawer, like.m_source, like.m_head, like.m_colour);
    m_drawer->setBounds(0, 0, like.width, like.height);
    m_drawer->keepPart(part);
  }
  ~HtmlSharedPicture() { DestroyGump(m_drawer); }
  HtmlSharedPicture(const HtmlSharedPicture&) = delete;
  HtmlSharedPicture& operator=(const HtmlSharedPicture&) = delete;

  static Key KeyOf(const std::u16string* text, int width, int height, uint32_t flags, int colour) {
    return Key{text, std::max(width, 1), std::max(height, 1), flags, colour, WebHistoryChanges()};
  }
  // One made for the key that holds the part (in the control's points), or null.
  static std::shared_ptr<HtmlSharedPicture> Find(const Key& key, const Rect& part);
  // A new one for a control like `like`, holding at least the part.
  static std::shared_ptr<HtmlSharedPicture> Make(const HtmlTextControl& like, const Key& key, const Rect& part);

  const Key& key() const { return m_key; }
  // The part of the control its pixels stand for; the pixels, from that part's corner on.
  const Rect& held() const { return m_drawer->m_held; }
  const Bitmap16* bitmap() const { return m_drawer->currentBitmap(); }
  bool holds(const Rect& part) const {
    const Rect& h = held();
    return part.left >= h.left && part.top >= h.top && part.right <= h.right && part.bottom <= h.bottom;
  }
  // The document drawn: its links' places are those of every control alike.
  HtmlDocument* document() const { return m_drawer->m_document.get(); }
  // Whether its drawing was cut short, what it drew incomplete (shown by no control alike).
  bool cutShort() const { return m_drawer->m_cutShort; }
  const HtmlTextControl& drawer() const { return *m_drawer; }

 private:
  struct KeyHash {
    size_t operator()(const Key& key) const {
      uint64_t h = std::hash<const void*>()(key.text);
      for (const uint64_t v : {uint64_t{static_cast<uint32_t>(key.width)}, uint64_t{static_cast<uint32_t>(key.height)},
                               uint64_t{key.flags}, uint64_t{static_cast<uint32_t>(key.colour)}, key.history}) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
      }
      return static_cast<size_t>(h);
    }
  };
  using Shelf = std::unordered_map<Key, std::vector<std::weak_ptr<HtmlSharedPicture>>, KeyHash>;
  static Shelf& shelf() {
    static Shelf kept;
    return kept;
  }

  Key m_key;
  std::shared_ptr<const std::u16string> m_text;  // the key's text stays where it is while this lasts
  HtmlTextControl* m_drawer;
};

std::shared_ptr<HtmlSharedPicture> HtmlSharedPicture::Find(const Key& key, const Rect& part) {
  const auto found = shelf().find(key);
  if (found == shelf().end()) return nullptr;
  for (const std::weak_ptr<HtmlSharedPicture>& kept : found->second) {
    std::shared_ptr<HtmlSharedPicture> picture = kept.lock();
    if (picture && picture->holds(part)) return picture;
  }
  return nullptr;
}

std::shared_ptr<HtmlSharedPicture> HtmlSharedPicture::Make(const HtmlTextControl& like, const Key& key, const Rect& part) {
  // A control of at most two screens is drawn whole: the areas alike at other places in the window,
  // and the same ones as the window is dragged, then find all they show in it. A larger one is drawn
  // for the part asked and an eighth of the screen around it: the areas alike a little apart, and
  // a short drag, still find theirs in it.
  const Rect whole{0, 0, std::min(like.width, 0xFFFF), std::min(like.height, 0xFFFF)};
  const int screenW = std::max(g_backBufferSize.width, 0), screenH = std::max(g_backBufferSize.height, 0);
  Rect drawn = whole;
  if (int64_t{whole.right} * whole.bottom > 2 * int64_t{screenW} * screenH) {
    drawn = Rect{std::max(part.left - screenW / 8, 0), std::max(part.top - screenH / 8, 0),
                 std::min(part.right + screenW / 8, whole.right), std::min(part.bottom + screenH / 8, whole.bottom)};
  }
  auto picture = std::make_shared<HtmlSharedPicture>(like, key, drawn);
  if (picture->cutShort()) return picture;
  Shelf& pictures = shelf();
  // The keys whose pictures all went are let go now and then.
  static size_t pruned = 0;
  if (pictures.size() > 2 * pruned + 16) {
    std::erase_if(pictures, [](const auto& entry) {
      return std::all_of(entry.second.begin(), entry.second.end(), [](const auto& kept) { return kept.expired(); });
    });
    pruned = pictures.size();
  }
  std::vector<std::weak_ptr<HtmlSharedPicture>>& alike = pictures[key];
  std::erase_if(alike, [](const std::weak_ptr<HtmlSharedPicture>& kept) { return kept.expired(); });
  alike.push_back(picture);
  return picture;
}

bool HtmlSharedPictureHolds(const std::shared_ptr<const std::u16string>& text, int width, int height, uint32_t flags,
                            int textColour, const Rect& part) {
  return text &&
         HtmlSharedPicture::Find(HtmlSharedPicture::KeyOf(text.get(), width, height, flags, textColour), part) != nullptr;
}

HtmlTextControl::HtmlTextControl(Gump* parentGump, int number_, uint32_t flags_, int tabToParent_, int add)
    : PanelGump(Unlinked{}), number(number_), tabToParent(tabToParent_), flags(flags_), m_owner(parentGump) {
  m_typeName = "html gump";
  if (!(flags & kHtmlNoScrollBar)) scrollBar = MakeHtmlScrollBar(this);
  const int base = (flags & (kHtmlSingleLine | kHtmlSmallBackground)) ? 3000 : 3500;
  for (int i = 0; i < 9; ++i) backgroundArt[i] = base + i;
  if (add) AddGump(this, parentGump);
}

HtmlTextControl::~HtmlTextControl() = default;

void HtmlTextControl::onDestroy() {
  // The picture shared goes with the last control drawing from it, while gumps may still go. Its own
  // picture and document go now: a server window's memory goes back as it closes.
  m_shared.reset();
  m_document.reset();
  m_documentBytes.settle(0);
  for (GumpLayer& layer : layers) layer.bitmap.reset();
  m_ink.clear();
  m_inkHeld = false;
}

const HtmlDocument* HtmlTextControl::shownDocument() const {
  if (m_document) return m_document.get();
  return m_shared ? m_shared->document() : nullptr;
}

std::u16string HtmlTextControl::text() const {
  const HtmlDocument* document = shownDocument();
  return document && !document->runs.empty() ? document->runs[0].text : std::u16string();
}

int HtmlTextControl::laidOutCharacters() const {
  if (drawsSharedPicture()) return m_madeShared && m_shared ? m_shared->document()->laidOut : 0;
  return m_document ? m_document->laidOut : 0;
}

int64_t HtmlTextControl::charactersRead() const {
  if (drawsSharedPicture()) return m_madeShared && m_shared ? static_cast<int64_t>(m_shared->document()->bodyRead) : 0;
  return m_document ? static_cast<int64_t>(m_document->bodyRead) : 0;
}

int64_t HtmlTextControl::keptPixels() const {
  if (drawsSharedPicture()) return m_madeShared && m_shared ? m_shared->drawer().pictureUnits() : 0;
  return pictureUnits();
}

int64_t HtmlTextControl::drawnPixels() const {
  const HtmlTextControl* from = this;
  if (drawsSharedPicture()) from = m_madeShared && m_shared ? &m_shared->drawer() : nullptr;
  if (!from) return 0;
  if (from->m_inkHeld) return int64_t{from->m_ink.width} * from->m_ink.height;
  const Bitmap16* bitmap = from->layers.empty() ? nullptr : from->layers[0].bitmap.get();
  return bitmap ? int64_t{bitmap->width} * bitmap->height : 0;
}

int64_t HtmlTextControl::pictureUnits() const {
  // A text's ink counts its bytes, as pixels of a bitmap would.
  if (m_inkHeld) return static_cast<int64_t>((m_ink.bytes() + 1) / 2);
  const Bitmap16* bitmap = layers.empty() ? nullptr : layers[0].bitmap.get();
  return bitmap ? int64_t{bitmap->width} * bitmap->height : 0;
}

int HtmlTextControl::pictureRows() const {
  if (m_inkHeld) return m_ink.height;
  const Bitmap16* bitmap = currentBitmap();
  return bitmap ? bitmap->height : 0;
}

int64_t HtmlTextControl::sharedPixelsShown() const {
  if (!m_shared) return 0;
  const int bottom = std::min(m_held.bottom, m_shared->held().top + m_shared->drawer().pictureRows());
  return bottom > m_held.top ? int64_t{m_held.right - m_held.left} * (bottom - m_held.top) : 0;
}

void HtmlTextControl::lookPictures(std::vector<const Bitmap16*>& out) const {
  PanelGump::lookPictures(out);
  if (m_shared && m_shared->bitmap()) out.push_back(m_shared->bitmap());
}

uint64_t HtmlTextControl::lookOutside() const {
  uint64_t stamp = m_inkHeld ? m_ink.stamp : 0;
  if (m_shared && m_shared->drawer().m_inkHeld) stamp = (stamp ^ m_shared->drawer().m_ink.stamp) * 0x9E3779B97F4A7C15ull + 1;
  return stamp;
}

bool HtmlTextControl::staysShared() const {
  return (flags & kHtmlReadOnly) && m_partKept && !m_wholeWanted && scrollPosition == 0 && !highlighted;
}

void HtmlTextControl::drawShared() {
  m_held = bitmapPart();
  if (!layers[0].bitmap || !layers[0].bitmap->pixels.empty()) layers[0].bitmap = std::make_unique<Bitmap16>();
  m_ink.clear();
  m_inkHeld = false;
  if (m_held.left >= m_held.right || m_held.top >= m_held.bottom) {
    m_shared.reset();
    m_madeShared = false;
    return;
  }
  const HtmlSharedPicture::Key key = HtmlSharedPicture::KeyOf(m_source.get(), width, height, flags, m_colour);
  // A picture drawn before a link was followed elsewhere stays as it was, as a control's own would
  // until it draws again.
  HtmlSharedPicture::Key drawnFor = key;
  if (m_shared) drawnFor.history = m_shared->key().history;
  if (!m_shared || !(m_shared->key() == drawnFor) || !m_shared->holds(m_held)) {
    m_shared = HtmlSharedPicture::Find(key, m_held);
    m_madeShared = m_shared == nullptr;
    if (!m_shared) m_shared = HtmlSharedPicture::Make(*this, key, m_held);
    if (m_shared->cutShort()) m_cutShort = true;
  }
  // Laid out to its end, the picture tells how far the text reaches.
  const HtmlTextControl& drawer = m_shared->drawer();
  m_laidOutWhole = drawer.m_laidOutWhole;
  if (m_laidOutWhole) scrollRange = drawer.scrollRange;
  setThumb();
}

void HtmlTextControl::ownPicture() {
  m_shared.reset();
  m_madeShared = false;
  readBody(std::min(kHtmlFirstRead, m_readLimit));
  makeBitmap();
}

Rect HtmlTextControl::bitmapPart() const {
  const Rect whole{0, 0, std::min(width, 0xFFFF), std::min(height, 0xFFFF)};
  if (!m_partKept) return whole;
  const Rect part{std::max(whole.left, m_keptPart.left), std::max(whole.top, m_keptPart.top),
                  std::min(whole.right, m_keptPart.right), std::min(whole.bottom, m_keptPart.bottom)};
  return part.left < part.right && part.top < part.bottom ? part : Rect{0, 0, 0, 0};
}

void HtmlTextControl::makeBitmap() {
  m_held = bitmapPart();
  // Whatever it held was drawn for another part or as another kind of picture.
  m_ink.clear();
  m_inkHeld = false;
  if (drawsSharedPicture()) {
    // Its size may have changed: the picture is found again as it draws.
    m_shared.reset();
    m_madeShared = false;
    layers[0].bitmap = std::make_unique<Bitmap16>();
    return;
  }
  // A see-through text keeps only the pixels its drawing writes: redraw makes its ink.
  if (drawsTextRowsOnly()) {
    layers[0].bitmap = std::make_unique<Bitmap16>();
    return;
  }
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(m_held.right - m_held.left),
                                                static_cast<uint16_t>(m_held.bottom - m_held.top));
}

bool HtmlTextControl::drawsTextRowsOnly() const {
  return m_partKept && (flags & kHtmlNoFrame) && (flags & kHtmlReadOnly) && !m_wholeWanted && scrollPosition == 0 &&
         !highlighted && m_document && m_document->backgroundColour == 0;
}

void HtmlTextControl::drawTextRows(const Rect& area) {
  // Drawn into a picture kept clear between uses (only the pixels written are cleared again), then
  // the pixels written kept as ink: the rows under the text cost nothing, however large the part
  // shown, and no copy of the part is made.
  const int w = m_held.right - m_held.left, h = m_held.bottom - m_held.top;
  uint16_t* clear = ClearPicture(static_cast<size_t>(w) * static_cast<size_t>(h));
  auto written = [&] { return std::clamp(m_document->inkBottom - m_held.top, 0, h); };
  int content = 0;
  for (;;) {
    content = RenderHtmlPart(m_document.get(), clear, w, h, m_held.left, m_held.top, area, 0, selectionAnchor,
                             selectionEnd, false, true);
    const int drawn = written();
    if (!readsMoreFor(content)) break;
    std::fill_n(clear, static_cast<size_t>(w) * static_cast<size_t>(drawn), uint16_t{0});
  }
  m_laidOutWhole = content >= 0;
  if (m_laidOutWhole) scrollRange = std::max(content - (m_textArea.bottom - m_textArea.top), 1);
  KeepInk(m_ink, clear, w, written(), w, false);
  m_inkHeld = true;
  EraseInk(m_ink, clear, w);
}

bool HtmlTextControl::readsMoreFor(int content) {
  // The text laid out to its end while more of it is left to read: what the part shows may lie in
  // the rest.
  if (content < 0 || !m_source || !m_document || m_document->readWhole) return false;
  if (m_document->bodyRead >= m_readLimit) {
    m_cutShort = true;
    return false;
  }
  readBody(std::min(std::max<size_t>(m_document->bodyRead, kHtmlFirstRead) * 4, m_readLimit));
  return true;
}

void HtmlTextControl::readBody(size_t limit) {
  auto read = std::make_unique<HtmlDocument>(*m_head, *m_source, limit, flags, m_colour);
  // The links read before are the first of those read now: the ones the player followed stay marked.
  if (m_document) {
    const size_t before = std::min(m_document->links.size(), read->links.size());
    for (size_t i = 0; i < before; ++i) read->links[i].visited = m_document->links[i].visited;
  }
  m_document = std::move(read);
  m_documentBytes.settle(m_document->heldBytes());
}

void HtmlTextControl::readWholeBody() {
  if (m_source && m_document && !m_document->readWhole) readBody(SIZE_MAX);
}

void HtmlTextControl::keepPart(const Rect& part) {
  m_partKept = true;
  m_keptPart = part;
  if (drawsSharedPicture()) {
    // Nothing is drawn while the picture drawn from holds the new part.
    redraw();
    return;
  }
  const Rect held = bitmapPart();
  if (held.left == m_held.left && held.top == m_held.top && held.right == m_held.right && held.bottom == m_held.bottom &&
      layers[0].bitmap) {
    return;
  }
  makeBitmap();
  redraw();
}

Rect HtmlTextControl::opaquePart() const {
  // The pixels drawn from: a shared picture holds more of the control than this one shows.
  const HtmlTextControl& from = m_shared ? m_shared->drawer() : *this;
  const Rect& held = from.m_held;
  const Bitmap16* bitmap = from.m_inkHeld ? nullptr : (from.layers.empty() ? nullptr : from.layers[0].bitmap.get());
  if (!from.m_inkHeld && (!bitmap || bitmap->pixels.empty())) return Rect{0, 0, 0, 0};
  const int frameWidth = liveScrollBar() ? width - GumpArtWidth(kScrollBarArt) : width;
  const Rect part{m_held.left, m_held.top, std::min(m_held.right, frameWidth), m_held.bottom};
  if (part.left >= part.right || part.top >= part.bottom) return Rect{0, 0, 0, 0};
  // A picture of a text's rows only leaves the rest of the part transparent.
  if (held.top + from.pictureRows() < part.bottom) return Rect{0, 0, 0, 0};
  if (from.m_inkHeld) {
    const Rect within{part.left - held.left, part.top - held.top, part.right - held.left, part.bottom - held.top};
    return InkCovers(from.m_ink, within) ? part : Rect{0, 0, 0, 0};
  }
  for (int row = part.top; row < part.bottom; ++row) {
    const uint16_t* pixels =
        bitmap->pixels.data() + static_cast<size_t>(row - held.top) * bitmap->width + (part.left - held.left);
    if (std::find(pixels, pixels + (part.right - part.left), uint16_t{0}) != pixels + (part.right - part.left)) {
      return Rect{0, 0, 0, 0};
    }
  }
  return part;
}

void HtmlTextControl::setBounds(int x_, int y_, int w, int h) {
  x = x_;
  y = y_;
  // An area of no width or height has no pixels: it draws nothing and no point is on it.
  width = std::max(w, 0);
  height = std::max(h, 0);
  makeBitmap();
  if (flags & kHtmlNoFrame) {
    m_textArea = Rect{0, 0, width, height};
  } else {
    const int insetX = GumpArtWidth(backgroundArt[3]), insetY = GumpArtHeight(backgroundArt[1]);
    m_textArea = Rect{insetX, insetY, width - insetX, height - insetY};
  }
  if (!(flags & kHtmlNoScrollBar)) m_textArea.right -= GumpArtWidth(kScrollBarArt);
  if (liveScrollBar() && !m_textArea.isEmpty()) {
    PlaceHtmlScrollBar(scrollBar, width - GumpArtWidth(kScrollBarArt), 0, height);
  }
  redraw();
}

void HtmlTextControl::redraw() {
  drawAnew();
  // What its document holds now (read further, its links placed) is charged where it was made.
  m_documentBytes.settle(m_document ? m_document->heldBytes() : 0);
}

void HtmlTextControl::drawAnew() {
  if (drawsSharedPicture()) {
    if (staysShared()) {
      drawShared();
      return;
    }
    ownPicture();
  }
  if (m_held.left >= m_held.right || m_held.top >= m_held.bottom || !layers[0].bitmap) return;
  if (drawsTextRowsOnly()) {
    // Without a frame, a background or a highlight, only the text writes pixels.
    const int right = std::min(width, 0xFFFF), bottom = std::min(height, 0xFFFF);
    drawTextRows(Rect{std::clamp(m_textArea.left, 0, right), std::clamp(m_textArea.top, 0, bottom),
                                         std::clamp(m_textArea.right, 0, right), std::clamp(m_textArea.bottom, 0, bottom)});
    setThumb();
    return;
  }
  // A picture of the text's rows only becomes the whole part again (scrolled, or highlighted).
  if (layers[0].bitmap->width != m_held.right - m_held.left || layers[0].bitmap->height != m_held.bottom - m_held.top) {
    makeBitmap();
  }
  Bitmap16* bitmap = layers[0].bitmap.get();
  if (!bitmap || bitmap->pixels.empty()) return;
  auto drawFrame = [&] {
    if (flags & kHtmlNoFrame) return;
    const int frameWidth = liveScrollBar() ? width - GumpArtWidth(kScrollBarArt) : width;
    DrawNinePieceFrame(bitmap->pixels.data(), bitmap->width, bitmap->height, frameWidth, height, backgroundArt,
                       -m_held.left, -m_held.top);
  };
  drawFrame();
  if (m_document) {
    // The text area as a whole-control bitmap would hold it; the bitmap may hold a part of that.
    const int right = std::min(width, 0xFFFF), bottom = std::min(height, 0xFFFF);
    Rect area{std::clamp(m_textArea.left, 0, right), std::clamp(m_textArea.top, 0, bottom),
              std::clamp(m_textArea.right, 0, right), std::clamp(m_textArea.bottom, 0, bottom)};
    // What lies below the part kept is not laid out until the player scrolls: a long text shown in a
    // small part of the screen costs what that part shows.
    const bool toKeptOnly = m_partKept && (flags & kHtmlReadOnly) && !m_wholeWanted && scrollPosition == 0;
    if (!toKeptOnly) readWholeBody();
    int content = 0;
    for (bool again = false;; again = true) {
      // A drawing of a part of the text read may have put a word cut short where the whole one does
      // not go: drawn again from the frame.
      if (again) drawFrame();
      content = RenderHtmlPart(m_document.get(), bitmap->pixels.data(), bitmap->width, bitmap->height, m_held.left,
                               m_held.top, area, scrollPosition, selectionAnchor, selectionEnd,
                               (flags & kHtmlNoFrame) != 0, toKeptOnly);
      if (!toKeptOnly || !readsMoreFor(content)) break;
    }
    m_laidOutWhole = content >= 0;
    if (m_laidOutWhole) scrollRange = std::max(content - (m_textArea.bottom - m_textArea.top), 1);
    setThumb();
  }
  if (highlighted) invertRect(m_textArea);
}

void HtmlTextControl::layOutWhole() {
  m_wholeWanted = true;
  if (drawsSharedPicture() || !m_laidOutWhole) redraw();
}

void HtmlTextControl::invertRect(const Rect& rect) {
  if (drawsSharedPicture()) {
    // The shared picture is not this control's to change.
    ownPicture();
    redraw();
  }
  Bitmap16* bitmap = layers[0].bitmap.get();
  if (!bitmap) return;
  const uint16_t mask = g_use565 ? 0xFFFF : 0x7FFF;
  // The rectangle is in the control's points; the bitmap holds those from m_held's corner on.
  const int bottom = std::min<int>(rect.bottom - m_held.top, bitmap->height);
  const int right = std::min<int>(rect.right - m_held.left, bitmap->width);
  for (int row = std::max(rect.top - m_held.top, 0); row < bottom; ++row) {
    for (int col = std::max(rect.left - m_held.left, 0); col < right; ++col) {
      uint16_t& v = bitmap->pixels[static_cast<size_t>(row) * bitmap->width + col];
      v = v == 0 ? 1 : static_cast<uint16_t>(~v & mask);
    }
  }
}

void HtmlTextControl::draw(const Rect& clip) {
  if (!active) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  if (m_shared) {
    // The part this control shows, of a picture that may hold more of it.
    const Rect shown{ax + m_held.left, ay + m_held.top, ax + m_held.right, ay + m_held.bottom};
    if (RectsIntersect(shown, clip)) {
      Rect within{0, 0, 0, 0};
      IntersectRects(shown, clip, within);
      const Rect& held = m_shared->held();
      m_shared->drawer().drawPictureAt(within, int64_t{ax} + held.left, int64_t{ay} + held.top);
    }
  } else {
    drawPictureAt(clip, int64_t{ax} + m_held.left, int64_t{ay} + m_held.top);
  }
  drawChildren(clip);
}

void HtmlTextControl::drawPictureAt(const Rect& clip, int64_t x, int64_t y) const {
  if (!g_gumpLayerTarget.base) return;
  if (m_inkHeld) {
    DrawInk(m_ink, x, y, clip, g_gumpLayerTarget);
    return;
  }
  const Bitmap16* bitmap = currentBitmap();
  if (!bitmap || bitmap->width == 0 || bitmap->height == 0) return;
  if (!RectsIntersect(Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + bitmap->width),
                           static_cast<int>(y + bitmap->height)},
                      clip)) {
    return;
  }
  BlitRect(CopySpanTransparent, bitmap->pixels.data(), clip, bitmap->width, bitmap->height, static_cast<int32_t>(x),
           static_cast<int32_t>(y), g_gumpLayerTarget);
}

void HtmlTextControl::setThumb() {
  if (liveScrollBar()) SetHtmlScrollBarThumb(scrollBar, scrollPosition, scrollRange);
}

void HtmlTextControl::clearInitialText() {
  if (initialTextPending && m_document && !m_document->runs.empty()) {
    m_document->runs[0].text.clear();
    initialTextPending = 0;
  }
  selectionAnchor = selectionEnd = 0;
  redraw();
  takeFocus();
}

void HtmlTextControl::takeFocus() {
  ReleaseKeyboardFocus();
  SetKeyboardFocus(this);
}

bool HtmlTextControl::inTextArea(int px, int py) const {
  return px >= m_textArea.left && px < m_textArea.right && py >= m_textArea.top && py < m_textArea.bottom;
}

ScrollBarControl* HtmlTextControl::liveScrollBar() const {
  return scrollBar && KZ_IS_VALID(scrollBar) ? scrollBar : nullptr;
}

void HtmlTextControl::onScrollBarMoved(int offset, int trackLength, ScrollBarControl*) {
  const AccountScope charged(memoryAccount());
  layOutWhole();
  if (scrollRange > 0 && trackLength > 0) {
    scrollPosition = std::clamp(static_cast<int>(static_cast<int64_t>(offset) * scrollRange / trackLength), 0, scrollRange);
  }
  setThumb();
  redraw();
}

void HtmlTextControl::onScrollBarStep(int command, ScrollBarControl*) {
  const AccountScope charged(memoryAccount());
  layOutWhole();
  const int next = std::clamp(scrollPosition + (command ? kHtmlLineHeight : -kHtmlLineHeight), 0, scrollRange);
  if (next == scrollPosition) return;
  scrollPosition = next;
  setThumb();
  redraw();
}

void HtmlTextControl::onMouseDown(int px, int py) {
  const AccountScope charged(memoryAccount());
  pressX = px;
  pressY = py;
  if (shiftResizes && ShiftOnly()) {
    resizing = 1;
    return;
  }
  if (g_targeting && g_targetResponse && !g_targetSuspended) {
    // A GM pressing the call text with a target cursor up targets the caller.
    if (WorldObject* caller = FindObjectBySerial(g_currentHelpCall.playerSerial)) {
      g_targetResponse(caller);
      if (!KZ_IS_VALID(this)) return;
    }
  }
  if (dragMoves) {
    moving = 1;
    return;
  }
  const bool inside = inTextArea(px, py);
  if (!(flags & kHtmlReadOnly) && inside && m_document) {
    if (initialTextPending && !m_document->runs.empty()) {
      m_document->runs[0].text.clear();
      initialTextPending = 0;
    }
    const int index = m_document->charIndexAt(px, py, m_textArea, scrollPosition);
    if (index >= 0) selectionAnchor = selectionEnd = index;
    redraw();
    takeFocus();
  }
  Gump* target = reportTarget();
  if ((flags & kHtmlPressReports) && inside && target && KZ_IS_VALID(target)) {
    target->clickedButtonValue = number;
    target->onCommand(number);
  }
  if (parent && KZ_IS_VALID(parent) && KZ_IS_VALID(this)) parent->onMouseDown(px + x, py + y);
}

void HtmlTextControl::onMouseDrag(int px, int py) {
  const AccountScope charged(memoryAccount());
  const bool shift = ShiftOnly();
  if (resizing && !shift) {
    resizing = 0;
    moving = 1;
  } else if (moving && shift && shiftResizes) {
    moving = 0;
    resizing = 1;
  }
  if (moving) {
    MoveGumpBy(this, px - pressX, py - pressY, 1, 1);
    return;
  }
  if (resizing) {
    const int w = width + px - pressX, h = height + py - pressY;
    if (w < 30 || h < 30) return;
    setBounds(x, y, w, h);
    pressX = px;
    pressY = py;
    g_callListSize = CallListPoint{w, h};
    return;
  }
  if (!(flags & kHtmlReadOnly) && inTextArea(px, py) && m_document) {
    if (initialTextPending && !m_document->runs.empty()) {
      m_document->runs[0].text.clear();
      initialTextPending = 0;
    }
    if (selectionAnchor >= 0) {
      const int index = m_document->charIndexAt(px, py, m_textArea, scrollPosition);
      if (index >= 0) selectionEnd = index;
    }
    redraw();
    takeFocus();
  }
  if (parent && KZ_IS_VALID(parent)) parent->onMouseDrag(px + x, py + y);
}

void HtmlTextControl::onMouseUp(int px, int py) {
  const AccountScope charged(memoryAccount());
  SetCapturedGump(nullptr);
  if (moving) g_callListPosition = CallListPoint{x, y};
  moving = resizing = 0;
  if (!(flags & (kHtmlPlainText | kHtmlNoLinks)) && (m_document || m_shared)) {
    followLink(px, py);
    if (!KZ_IS_VALID(this)) return;
  }
  if (parent && KZ_IS_VALID(parent)) parent->onMouseUp(px + x, py + y);
}

void HtmlTextControl::followLink(int px, int py) {
  if (drawsSharedPicture()) {
    // A link followed is marked in this control's text alone: from then on it draws its own.
    const HtmlLink* link = m_shared ? HtmlLinkAt(m_shared->document(), px, py) : nullptr;
    if (!link || link->address.empty()) return;
    ownPicture();
    redraw();
  }
  // A jump to an anchor needs the place of one that may lie below what was laid out.
  if (const HtmlLink* link = HtmlLinkAt(m_document.get(), px, py); link && !link->address.empty() && link->address[0] == u'#') {
    layOutWhole();
  }
  std::u16string address;
  const int result = HandleHelpLink(m_document.get(), px, py, address);
  if (result < 0) return;
  if (!address.empty()) {
    selectionAnchor = selectionEnd = -1;
    if (result == 1) {
      if (g_gumpHooks.sendGMChatCommand) g_gumpHooks.sendGMChatCommand(1, address);
    } else {
      std::string narrow;
      for (char16_t unit : address) narrow.push_back(static_cast<char>(unit & 0xFF));
      // Only web pages reach the browser: a local path, a "file:" address or a desktop entry from a
      // server text would otherwise open on the player's machine.
      if (IsOpenableWebAddress(narrow)) {
        LeaveFullScreen();
        OpenUrl(narrow);
      }
    }
  } else {
    scrollPosition = std::clamp(result, 0, std::max(scrollRange, 0));
    setThumb();
  }
  redraw();
}

void HtmlTextControl::onRightMouseDown(int px, int py) {
  const AccountScope charged(memoryAccount());
  if (callListMode) ShowGMCallMenu(this, px, py);
}

void HtmlTextControl::onRightMouseUp(int px, int py) {
  if (parent && KZ_IS_VALID(parent)) parent->onRightMouseUp(px + x, py + y);
}

void HtmlTextControl::clampSelection() {
  const int length = static_cast<int>(text().size());
  // No caret (after Escape, or focus given without a press) edits at the end.
  if (selectionAnchor < 0) selectionAnchor = selectionEnd >= 0 ? selectionEnd : length;
  if (selectionEnd < 0) selectionEnd = selectionAnchor;
  selectionAnchor = std::clamp(selectionAnchor, 0, length);
  selectionEnd = std::clamp(selectionEnd, 0, length);
}

bool HtmlTextControl::insertText(const std::u16string& inserted) {
  if (!m_document || m_document->runs.empty()) return false;
  HtmlRun& run = m_document->runs[0];
  const size_t limit = (flags & kHtmlSingleLine) ? kHtmlSingleLineMax : kHtmlEditMax;
  if (run.text.size() > limit) return false;
  clampSelection();
  run.text.insert(static_cast<size_t>(selectionAnchor), inserted);
  selectionAnchor += static_cast<int>(inserted.size());
  selectionEnd += static_cast<int>(inserted.size());
  return true;
}

bool HtmlTextControl::deleteSelection(bool cut) {
  if (!m_document || m_document->runs.empty()) return false;
  if (selectionAnchor == selectionEnd || selectionAnchor < 0 || selectionEnd < 0) return false;
  clampSelection();
  const int from = std::min(selectionAnchor, selectionEnd), to = std::max(selectionAnchor, selectionEnd);
  std::u16string& t = m_document->runs[0].text;
  if (cut) g_htmlCutBuffer = t.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  t.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  selectionAnchor = selectionEnd = from;
  return true;
}

void HtmlTextControl::deleteAtAnchor() {
  if (!m_document || m_document->runs.empty()) return;
  clampSelection();
  std::u16string& t = m_document->runs[0].text;
  if (selectionAnchor < static_cast<int>(t.size())) t.erase(static_cast<size_t>(selectionAnchor), 1);
}

void HtmlTextControl::moveVertically(int lines, bool shift) {
  clampSelection();
  int cx = 0, cy = 0;
  const int from = shift ? selectionEnd : selectionAnchor;
  if (!m_document->caretPosition(from, &cx, &cy, m_textArea, scrollPosition)) return;
  const int index = m_document->charIndexAt(cx, cy + lines * kHtmlLineHeight, m_textArea, scrollPosition);
  if (index < 0) return;
  if (shift) {
    selectionEnd = index;
  } else {
    selectionAnchor = selectionEnd = index;
  }
}

bool HtmlTextControl::editKey(int key, bool shift) {
  if (!m_document || m_document->runs.empty()) return false;
  const bool single = (flags & kHtmlSingleLine) != 0;
  const int length = static_cast<int>(text().size());
  switch (key) {
    case kKeyLeft:
      clampSelection();
      if (shift) {
        selectionEnd = std::max(selectionEnd - 1, 0);
      } else if (selectionAnchor > 0) {
        selectionEnd = selectionAnchor = selectionAnchor - 1;
      } else {
        selectionEnd = selectionAnchor;
      }
      return true;
    case kKeyRight:
      clampSelection();
      if (shift) {
        selectionEnd = std::min(selectionEnd + 1, length);
      } else {
        selectionEnd = selectionAnchor = std::min(selectionAnchor + 1, length);
      }
      return true;
    case kKeyUp:
    case kKeyDown:
      if (single) return false;
      moveVertically(key == kKeyUp ? -1 : 1, shift);
      return true;
    case kKeyHome:
      clampSelection();
      selectionEnd = 0;
      if (!shift) selectionAnchor = 0;
      return true;
    case kKeyEnd:
      clampSelection();
      selectionEnd = length;
      if (!shift) selectionAnchor = length;
      return true;
    case kKeyDelete:
      clampSelection();
      if (shift) return deleteSelection(true);
      if (!deleteSelection(false)) deleteAtAnchor();
      return true;
    case kKeyInsert:
      if (!shift) return false;
      clampSelection();
      deleteSelection(false);
      if (!g_htmlCutBuffer.empty()) insertText(g_htmlCutBuffer);
      return true;
    case 8:
      clampSelection();
      if (!deleteSelection(false) && selectionAnchor > 0) {
        selectionEnd = selectionAnchor = selectionAnchor - 1;
        deleteAtAnchor();
      }
      return true;
    case 9:
      clampSelection();
      deleteSelection(false);
      return insertText(u"    ");
    case 13:
      if (single) return false;
      clampSelection();
      deleteSelection(false);
      return insertText(u"\n");
    default:
      break;
  }
  if (key < 0x20 || key > 0xFFFF || (key >= 0xE000 && key < 0xE100)) return false;
  PushUnicodeTextStyle(m_document->runs[0].style);
  const bool drawable = HasUnicodeGlyph(static_cast<char16_t>(key));
  PopUnicodeTextStyle();
  if (!drawable) return false;
  clampSelection();
  deleteSelection(false);
  return insertText(std::u16string(1, static_cast<char16_t>(key)));
}

void HtmlTextControl::onKey(int key) {
  const AccountScope charged(memoryAccount());
  const bool shift = ShiftOnly();
  if (key == 9 && tabToParent) {
    Gump* target = reportTarget();
    if (target && KZ_IS_VALID(target)) target->onTab();
    return;
  }
  if (key == 27) {
    ReleaseKeyboardFocus();
    selectionAnchor = selectionEnd = -1;
    return;
  }
  if (flags & kHtmlReadOnly) return;
  if (!editKey(key, shift)) return;
  redraw();
  scrollCaretIntoView();
}

void HtmlTextControl::scrollCaretIntoView() {
  if (!m_document) return;
  int cx = 0, cy = 0;
  if (!m_document->caretPosition(selectionAnchor, &cx, &cy, m_textArea, scrollPosition)) return;
  int position = scrollPosition;
  const int top = m_textArea.top + m_document->topMargin;
  const int bottom = m_textArea.bottom;
  if (cy < top) {
    position -= top - cy;
  } else if (cy + kHtmlLineHeight + m_document->bottomMargin > bottom) {
    position += cy + kHtmlLineHeight + m_document->bottomMargin - bottom;
  }
  position = std::clamp(position, 0, std::max(scrollRange, 0));
  if (position == scrollPosition) return;
  scrollPosition = position;
  setThumb();
  redraw();
}

void SetHtmlText(HtmlTextControl* control, const std::u16string& text, int textColour) {
  if (!control) return;
  control->m_source.reset();
  control->m_head.reset();
  control->m_shared.reset();
  control->m_madeShared = false;
  control->m_document = std::make_unique<HtmlDocument>(text, control->flags, textColour);
  control->m_documentBytes.settle(control->m_document->heldBytes());
  control->showNewText();
}

void HtmlTextControl::showNewText() {
  scrollRange = 100;
  scrollPosition = 0;
  if (ScrollBarControl* bar = liveScrollBar()) SetHtmlScrollBarThumb(bar, 0, 100);
  redraw();
}

void SetHtmlTextReadAsNeeded(HtmlTextControl* control, std::shared_ptr<const std::u16string> text,
                             std::shared_ptr<const HtmlDocument> head, int textColour) {
  if (!control || !text || !head) return;
  control->m_colour = textColour;
  control->m_source = std::move(text);
  control->m_head = std::move(head);
  control->m_document.reset();
  control->m_documentBytes.settle(0);
  control->m_shared.reset();
  control->m_madeShared = false;
  // A read-only control reads nothing until it draws: then perhaps nothing, drawing from a picture
  // of the text that another made.
  if (control->m_drawsForOthers || !(control->flags & kHtmlReadOnly)) {
    control->readBody(std::min(kHtmlFirstRead, control->m_readLimit));
  }
  control->showNewText();
}
