// The elements of a server-described window: one record per layout command, in a tree made by the
// group commands. Each draws itself into the window's bitmap, says whether it lies under a point and
// reacts to presses, releases and the mouse entering or leaving it. The virtue picture and the HTML
// area add behaviour of their own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/memory_account.h"
#include "graphics/bitmap16.h"
#include "graphics/gump_art.h"
#include "graphics/ink_picture.h"
#include "graphics/rect.h"
#include "gump/gump.h"

class GenericGump;
class Gump;
class HtmlTextControl;

enum class ElementKind : uint8_t {
  Group = 0,
  Picture = 1,
  Tile = 2,
  PieceFrame = 3,
  Text = 4,
  Button = 5,
  CheckBox = 6,
  Radio = 7,
  TextEntry = 8,
  CroppedText = 9,
  Html = 10,
  CheckerTrans = 11,
  TiledPicture = 12,
  TileButton = 13,
};

constexpr int32_t kNoTooltip = -123;
// Button flags.
constexpr int32_t kButtonReplies = 1;
constexpr int32_t kButtonSwitchesPage = 2;
// Longest text an entry holds while typed into, and sent.
constexpr size_t kEntryTextMax = 239;

// An element's text. The elements that show one line of the server's list share that line's one
// copy (a server may name a long line from tens of thousands of elements); an entry cut to its limit
// keeps sharing it, as the part of it up to the limit; an entry being typed into makes its own. Small,
// for there may be as many texts as a layout holds commands.
class ElementText {
 public:
  ElementText() = default;
  ElementText(std::u16string own)  // NOLINT: a text is its own
      : m_text(std::make_shared<std::u16string>(std::move(own))), m_owned(true) {}
  explicit ElementText(std::shared_ptr<const std::u16string> shared)
      : m_text(std::move(shared)), m_length(m_text ? static_cast<uint32_t>(m_text->size()) : 0) {}

  std::u16string_view view() const {
    if (!m_text) return {};
    return m_owned ? std::u16string_view(*m_text) : std::u16string_view(*m_text).substr(0, m_length);
  }
  size_t size() const { return m_text ? (m_owned ? m_text->size() : m_length) : 0; }
  // Whether it is (a part of) a line that stays as it is while the window lives: not a text being
  // changed, whose characters may differ while its place and length are the same.
  bool lasting() const { return !m_text || !m_owned; }
  bool empty() const { return size() == 0; }
  char16_t operator[](size_t i) const { return view()[i]; }
  std::u16string_view::const_iterator begin() const { return view().begin(); }
  std::u16string_view::const_iterator end() const { return view().end(); }
  // The text as one string: the one it is kept in when it is all of that, else a copy made in `copy`
  // (only a shared line cut short is copied).
  const std::u16string& whole(std::u16string& copy) const;
  const char16_t* c_str(std::u16string& copy) const { return whole(copy).c_str(); }
  // The string the text is all of, to be shared further (null when the text is a part of one).
  std::shared_ptr<const std::u16string> line() const {
    return m_text && (m_owned || m_length == m_text->size()) ? m_text : nullptr;
  }
  // Keeps at most `limit` characters; a shared line stays shared.
  void cut(size_t limit);
  // The text to change, no longer shared with other elements.
  std::u16string& own();

 private:
  // The shared line (of which the first m_length characters are this text), or the element's own.
  std::shared_ptr<const std::u16string> m_text;
  uint32_t m_length = 0;
  bool m_owned = false;
};

// The tile a tile picture or tile button draws, its hue, and where within the element it stands.
struct TilePlace {
  int32_t tile = 0, hue = 0, x = 0, y = 0;
};

struct ElementSpec {
  ElementKind kind = ElementKind::Group;
  int32_t page = 0;
  int32_t groupNumber = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t art = 0, art2 = 0;
  ElementText text;
  int32_t flags = 0, id = 0, param = 0, hue = 0;
  int32_t tile = 0, tileHue = 0, tileX = 0, tileY = 0;
};

// A rectangle of the window's points wider than 32 bits: the screen as a window placed anywhere sees
// it, where elements may stand at any 32-bit place.
struct WideRect {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};

class GenericGumpElement;

// The picture of a text kind drawn over the part of its element the screen can show (its text
// wrapped or cut with dots, its caret, every glyph outlined, clipped to the element), as the pixels it
// writes: its corner in the element's points, and its ink (charged to the window it is made for).
struct TextInk : InkPicture {
  int left = 0, top = 0;
  // What making it cost: the characters laid out and the pixels of the picture it was drawn in; and
  // the layout that last counted that cost.
  int64_t characters = 0, drawn = 0;
  uint64_t countedIn = 0;
  size_t bytes() const { return sizeof(TextInk) + InkPicture::bytes(); }
};

// The pictures of a window's texts, each kept once for the elements alike (the same text, kind, size,
// colour, caret and font state, and part seen): stacked texts and entries naming a few lines cost
// their lines once. What they hold is charged to the account of the scope they are made in (the
// window's, in which its layouts run).
class TextInks {
 public:
  TextInks();
  ~TextInks();
  TextInks(const TextInks&) = delete;
  TextInks& operator=(const TextInks&) = delete;
  // The picture of an element of a text kind over the part of it that `seen` (the part of the window
  // the screen can show, in the window's points) shows, made when none alike is kept; null for one too
  // large to keep (drawn over the part of it seen instead). A text being typed into is made anew each
  // time, and the picture stays only until the next call. `characters` grows by the characters laid
  // out to make it and `drawn` by the pixels of the picture it was drawn in, once in a layout for each
  // picture, whether made now or kept from an earlier layout: what a layout shows does not follow what
  // earlier ones left kept.
  const TextInk* of(const GenericGumpElement& e, const Rect& seen, int64_t& characters, int64_t& drawn);
  // A layout begins: each picture's cost counts again once.
  void startLayout() { ++m_layout; }
  // Lets every picture go once they hold more than their bound (before a layout).
  void trim();
  // Lets every picture go.
  void letGo();

 private:
  struct Kept;
  std::unique_ptr<Kept> m_kept;
  uint64_t m_layout = 1;
};

// Where a layout draws: the window's bitmap, whose first pixel stands for the window's point
// (left, top) (it holds what the elements drawn reach of the part of the window the screen can show),
// and a picture kept from one element to the next for the elements drawn apart first.
struct GumpCanvas {
  Bitmap16& bitmap;
  int left = 0, top = 0;
  Bitmap16& scratch;
  // The screen in the window's points: what the HTML areas' controls, which may reach past the
  // window's bounds, can show.
  WideRect screen;
  // The part of the window the screen can show, in the window's points: what elements may draw.
  Rect seen{0, 0, 0, 0};
  // The window's text pictures (none: each text drawn over the part of it seen).
  TextInks* texts = nullptr;
  Rect rect() const { return seen; }
};

// What drawing an element on a layout's canvas costs, about: pixels drawn, pixels of pictures made
// and kept (memory the layout takes), characters measured, laid out and drawn (an HTML text's also
// read), and child windows (an HTML area's control with its scroll bar). Cheap to tell from the
// element alone, never below the real cost's order.
struct DrawCost {
  int64_t pixels = 0;
  int64_t pictures = 0;
  int64_t characters = 0;
  int64_t controls = 0;
  DrawCost& operator+=(const DrawCost& o) {
    pixels += o.pixels;
    pictures += o.pictures;
    characters += o.characters;
    controls += o.controls;
    return *this;
  }
  bool within(const DrawCost& limit) const {
    return pixels <= limit.pixels && pictures <= limit.pictures && characters <= limit.characters &&
           controls <= limit.controls;
  }
};

// What decides the pixels an element draws and where: two elements alike in all of it draw the same
// pixels at the same place, so the one behind shows nothing the one in front does not cover.
struct ElementLook {
  int32_t kind = 0, x = 0, y = 0, width = 0, height = 0, art = 0, state = 0, hue = 0;
  int32_t tile = 0, tileHue = 0, tileX = 0, tileY = 0;
  uint32_t flags = 0;  // an HTML area's control flags
  int32_t colour = 0;  // an HTML area's text colour
  const char16_t* text = nullptr;
  size_t textSize = 0;
  bool operator==(const ElementLook&) const = default;
};
struct ElementLookHash {
  size_t operator()(const ElementLook& look) const;
};

class GroupElement;

// The elements of a window all lie in its one region of memory (GenericGump::Blocks), each on an
// 8-byte boundary: an element names another by the distance to it in 8-byte steps, half the room of
// a pointer (0: none; an element never names itself).
constexpr size_t kElementAlign = 8;
inline int32_t ElementLink(const void* from, const void* to) {
  if (!to) return 0;
  const auto distance = reinterpret_cast<intptr_t>(to) - reinterpret_cast<intptr_t>(from);
  return static_cast<int32_t>(distance / static_cast<intptr_t>(kElementAlign));
}
template <typename From>
inline GenericGumpElement* ElementLinked(From* from, int32_t link) {
  if (link == 0) return nullptr;
  const auto at = reinterpret_cast<uintptr_t>(from) + static_cast<uintptr_t>(intptr_t{link} * static_cast<intptr_t>(kElementAlign));
  return reinterpret_cast<GenericGumpElement*>(at);
}

// An element has no virtual functions (a pointer more in each of as many elements as a layout holds
// commands): what the HTML area and the virtue picture do their own way, the functions below hand to
// them by the kind and the virtue mark, and an element is destroyed as the class its kind is made of
// (DestroyElement).
class GenericGumpElement {
 public:
  explicit GenericGumpElement(const ElementSpec& described);
  ~GenericGumpElement() = default;
  GenericGumpElement(const GenericGumpElement&) = delete;
  GenericGumpElement& operator=(const GenericGumpElement&) = delete;

  // Its own pixels (children are drawn by the window's walk).
  void draw(GenericGump& gump, GumpCanvas& canvas);
  // What drawing it on the canvas costs: a layout draws the elements nearest the front first, within
  // a bound (see GenericGump::layout).
  DrawCost drawCost(const GumpCanvas& canvas) const;
  // Whether the element itself (not its children) takes a local point.
  bool takesPoint(int px, int py) const;
  // The rectangle (in the window's points) its drawing may reach.
  WideRect footprint() const;
  // The rectangle its own pixels wholly cover, when there is one (what lies behind there is not
  // seen); false for elements that let something through or change what lies under them.
  bool coveredRect(WideRect& rect) const;
  // What decides its pixels; false when drawing it twice differs from drawing it once (a label that
  // darkens what lies under it).
  bool look(ElementLook& look) const;
  void onEnter(GenericGump& gump);
  void onLeave(GenericGump& gump);
  // Answer false to stop the window's walk.
  bool press(int px, int py, GenericGump& gump);
  bool release(int px, int py, GenericGump& gump);
  bool isHtml() const { return kind == ElementKind::Html; }

  // Enter and leave: the point, or (-1, -1) when the mouse is outside.
  void track(int px, int py, GenericGump& gump);
  bool contains(int px, int py) const {
    return px >= x && py >= y && int64_t{px} < int64_t{x} + width && int64_t{py} < int64_t{y} + height;
  }
  // An entry being edited holds at most its limit.
  void cutToLimit();
  // The text it shows: an empty one for the kinds that show none.
  const ElementText& text() const;
  // The text of an element of a kind that shows one (a text, an entry, an HTML area), to change.
  ElementText& textToChange();
  // Its tile, the tile's hue and place within it: zeros for the kinds that draw none.
  const TilePlace& tilePlace() const;
  // The number of the group it is, or stands in (0: the top level).
  int32_t groupNumber() const;
  // Its hue: only pictures and tiles have one (0: none).
  int32_t hue() const;
  // A button's page to switch to, or an entry's most characters: 0 for the other kinds.
  int32_t param() const;
  // Its first and last children: only a group has any.
  GenericGumpElement* firstChild() const;
  GenericGumpElement* lastChild() const;

  // The group it is in (null: the top level), and its siblings after and before it.
  GroupElement* parent() const;
  GenericGumpElement* next() const { return ElementLinked(this, m_next); }
  GenericGumpElement* prev() const { return ElementLinked(this, m_prev); }
  void setParent(GroupElement* group);
  void setNext(GenericGumpElement* e) { m_next = ElementLink(this, e); }
  void setPrev(GenericGumpElement* e) { m_prev = ElementLink(this, e); }

  // Laid out small: a layout may make as many elements as it holds commands. What only some kinds
  // have (a text, a tile, a group's page) is in the classes below, made for those kinds alone.
  // A tooltip is rare: its number is kept by the window (GenericGump::tooltipOf).
  int32_t page;
  int32_t x, y;
  int32_t art, art2;
  int32_t id;
  // As the layout gives them (a negative size holds no point and draws nothing), within
  // ElementSizeOf's bounds.
  int32_t width, height;
  ElementKind kind;
  uint8_t flags;
  // Pressed, checked or on, or being typed into.
  uint8_t state = 0;
  uint8_t highlight : 1 = 0;
  // Whether the mouse was last seen over it (enter and leave).
  bool mouseInside : 1 = false;
  // Whether the window keeps a tooltip number for it.
  bool hasTooltip : 1 = false;
  // An HTML area the layout under way found shown (the layout clears it as it places the areas).
  bool foundShown : 1 = false;
  // A virtue picture (a VirtueGumpItem).
  bool virtue : 1 = false;

 protected:
  // What every kind but an HTML area looks like.
  bool plainLook(ElementLook& look) const;

 private:
  int32_t m_parent = 0, m_next = 0, m_prev = 0;
};

// A size as an element or its window keeps it: held within +-kFarOffScreen, the reach of a window's
// place on the screen (a window placed further off has its place held there, so a larger size would
// only let the framework's sums of place and size overflow, and nothing of it further off comes onto
// the screen).
inline int32_t ElementSizeOf(int64_t size) {
  return static_cast<int32_t>(std::clamp<int64_t>(size, -kFarOffScreen, kFarOffScreen));
}

// The kinds of element with a text of their own.
bool ShowsText(ElementKind kind);
// The kinds drawn as a text (all but the HTML area).
inline bool IsTextKind(ElementKind kind) {
  return kind == ElementKind::Text || kind == ElementKind::TextEntry || kind == ElementKind::CroppedText;
}
// The kinds of element that draw a tile.
inline bool DrawsTile(ElementKind kind) { return kind == ElementKind::Tile || kind == ElementKind::TileButton; }

// A text, a cropped text or a text entry (and, below, an HTML area): an element with its text.
class TextElement : public GenericGumpElement {
 public:
  explicit TextElement(const ElementSpec& described) : GenericGumpElement(described), content(described.text) {}

  ElementText content;
};

// A text entry: a text with the most characters it holds.
class EntryElement : public TextElement {
 public:
  explicit EntryElement(const ElementSpec& described) : TextElement(described), limit(described.param) {}

  int32_t limit;
};

// A picture, with its hue.
class PictureElement : public GenericGumpElement {
 public:
  explicit PictureElement(const ElementSpec& described) : GenericGumpElement(described), hueNumber(described.hue) {}

  int32_t hueNumber;
};

// A button, with the page it switches to.
class ButtonElement : public GenericGumpElement {
 public:
  explicit ButtonElement(const ElementSpec& described) : GenericGumpElement(described), switchesTo(described.param) {}

  int32_t switchesTo;
};

// A tile picture (with its hue) or a tile button (with the page it switches to).
class TileElement : public GenericGumpElement {
 public:
  explicit TileElement(const ElementSpec& described)
      : GenericGumpElement(described),
        tiles{described.tile, described.tileHue, described.tileX, described.tileY},
        hueNumber(described.hue),
        switchesTo(described.param) {}

  TilePlace tiles;
  int32_t hueNumber;
  int32_t switchesTo;
};

// A group: the elements of the commands after it are its children, shown on its page.
class GroupElement : public GenericGumpElement {
 public:
  explicit GroupElement(const ElementSpec& described)
      : GenericGumpElement(described), number(described.groupNumber), shownPage(described.page) {}

  // Its children, the first and the last.
  GenericGumpElement* first() const { return ElementLinked(this, m_first); }
  GenericGumpElement* last() const { return ElementLinked(this, m_last); }
  void setFirst(GenericGumpElement* e) { m_first = ElementLink(this, e); }
  void setLast(GenericGumpElement* e) { m_last = ElementLink(this, e); }

  int32_t number;
  // The page its children show (a page button among them switches it).
  int32_t shownPage;
  // Its first mark in the window's order of groups.
  int32_t orderMark = -1;

 private:
  int32_t m_first = 0, m_last = 0;
};

inline GroupElement* GenericGumpElement::parent() const { return static_cast<GroupElement*>(ElementLinked(this, m_parent)); }
inline void GenericGumpElement::setParent(GroupElement* group) {
  m_parent = ElementLink(this, static_cast<GenericGumpElement*>(group));
}
inline GenericGumpElement* GenericGumpElement::firstChild() const {
  return kind == ElementKind::Group ? static_cast<const GroupElement*>(this)->first() : nullptr;
}
inline GenericGumpElement* GenericGumpElement::lastChild() const {
  return kind == ElementKind::Group ? static_cast<const GroupElement*>(this)->last() : nullptr;
}

// Visits every element from `first` on, each after its children, siblings in declaration order. The
// element after one is found before it is visited: a visit may free it.
template <typename Visit>
void WalkElementsChildrenFirst(GenericGumpElement* first, Visit visit) {
  auto deepestFirst = [](GenericGumpElement* e) {
    while (GenericGumpElement* child = e->firstChild()) e = child;
    return e;
  };
  GenericGumpElement* e = first ? deepestFirst(first) : nullptr;
  while (e) {
    GenericGumpElement* next = e->next();
    GenericGumpElement* after = next ? deepestFirst(next) : e->parent();
    visit(*e);
    e = after;
  }
}

// The picture of a virtue: hovered it shows the virtue's name centred on (155, 165); a double click
// sends the virtue request.
class VirtueGumpItem : public PictureElement {
 public:
  explicit VirtueGumpItem(const ElementSpec& described) : PictureElement(described) { virtue = true; }
  void onEnter(GenericGump& gump);
  void onLeave(GenericGump& gump);
  bool press(int px, int py, GenericGump& gump);
  bool release(int, int, GenericGump&) { return false; }

  TextElement* label = nullptr;
  uint32_t lastClickTime = 0xFFFFFFFF;
};

// An HTML area: its text in an HTML text control, a child window of the generic window. The control
// is made, given its text and drawn the first time a layout shows it, and it keeps pixels only for
// the part of it the window's seen part holds (a see-through one only those its text writes there);
// areas naming one line alike draw it from one picture that none of them copies.
class HtmlGumpElement : public TextElement {
 public:
  HtmlGumpElement(const ElementSpec& described, bool background, bool scrollBar, int colour);
  ~HtmlGumpElement();
  DrawCost drawCost(const GumpCanvas& canvas) const;
  // What its control's last drawing laid out: the characters down to the part of it shown (or more
  // once the player scrolled it), and without a frame the picture it keeps.
  DrawCost laidOutCost() const;
  // The most characters its control may read and lay out for any part of it: its whole text.
  int64_t mostCharacters() const;
  // Whether its control reads its text as needed (a line of the server's), and how far it may read
  // for what reading and laying out `characters` of the layout's counted characters allows.
  bool readsAsNeeded() const { return content.line() != nullptr; }
  static size_t readAllowance(int64_t characters);
  bool takesPoint(int px, int py) const;
  // Its control's rectangle with the pieces of its scroll bar.
  WideRect footprint() const;
  bool coveredRect(WideRect& rect) const;
  bool look(ElementLook& look) const;
  // Shows the control holding the part of it (in the window's points) the screen shows of it;
  // `inFront` is the control of the next HTML area that has one (a new control goes right behind it),
  // and becomes this one's. Its text is read no further than `readLimit` characters: false when what
  // it shows needs more (what it drew is then incomplete, and the caller hides it).
  bool show(GenericGump& gump, const WideRect& seen, Gump*& inFront, size_t readLimit = SIZE_MAX);
  // Hides the control (when there is one) and lets its picture go.
  void hide();

  HtmlTextControl* control = nullptr;

 private:
  // The characters of its text its control reads first to show the part (in its points).
  int64_t firstRead(const Rect& part) const;

  uint32_t m_flags = 0;
  int m_colour = 0;
};

// While one is open, the size and opacity of each gump art the elements ask for are kept: a layout or
// a layout text asks the same few arts of many thousands of elements. Arts do not change while one is
// open (scopes nest; the outermost ends the keeping).
class ArtFactsScope {
 public:
  ArtFactsScope();
  ~ArtFactsScope();
  ArtFactsScope(const ArtFactsScope&) = delete;
  ArtFactsScope& operator=(const ArtFactsScope&) = delete;
};
// The size of a gump art (0 x 0 when there is none), and whether it has no transparent pixel.
GumpSize ElementArtSize(int32_t art);
bool ElementArtOpaque(int32_t art);

// Calls `visit(std::type_identity<T>{})` with the class T an element of the kind (and, for a
// picture, the virtue mark) is made of: the one place that says which class each kind is.
template <typename Visit>
decltype(auto) WithElementClass(ElementKind kind, bool virtue, Visit visit) {
  switch (kind) {
    case ElementKind::Html: return visit(std::type_identity<HtmlGumpElement>{});
    case ElementKind::TextEntry: return visit(std::type_identity<EntryElement>{});
    case ElementKind::Text:
    case ElementKind::CroppedText: return visit(std::type_identity<TextElement>{});
    case ElementKind::Picture:
      return virtue ? visit(std::type_identity<VirtueGumpItem>{}) : visit(std::type_identity<PictureElement>{});
    case ElementKind::Button: return visit(std::type_identity<ButtonElement>{});
    case ElementKind::Tile:
    case ElementKind::TileButton: return visit(std::type_identity<TileElement>{});
    case ElementKind::Group: return visit(std::type_identity<GroupElement>{});
    default: return visit(std::type_identity<GenericGumpElement>{});
  }
}

// Destroys an element as the class it was made of (its memory goes with the window's).
void DestroyElement(GenericGumpElement* e);

// Whether an element of the kind is drawn as its art (the pressed or checked one while its state is
// set): the art as it draws over the elements behind, its colour 0 transparent.
bool DrawsArtOfItsState(ElementKind kind);
// The art such an element draws now.
inline int32_t ArtOfItsState(const GenericGumpElement& e) { return e.state ? e.art2 : e.art; }
// The tile of a tile button, over its art.
void DrawTileOfButton(const GenericGumpElement& e, GumpCanvas& canvas);

// The number of a virtue picture's name (row, plus 8, 16 or 24 by which of its hues it wears), or -1
// for an art outside the virtue table.
int VirtueNameOffset(int32_t art, int32_t hue);
