// Server-described windows: the server sends a layout text of commands in braces and a list of text
// lines (messages 0xB0 and 0xDD); the client builds a window of pictures, texts, buttons, switches,
// text entries and HTML areas from them, on pages and in groups, and answers with 0xB1 when a reply
// button is released or the window is closed.
//
// The server decides everything here, so nothing it sends is trusted: the element tree holds at most
// as many elements as its layout declares and is walked without recursion, the window's bitmap holds no
// more than the part of it the screen shows (every element is clipped to it), and hues go through the hue
// table's lookup. What an input costs follows the screen and the bytes, not the sizes and counts the
// server claims: a layout draws only the part of the window the screen shows, leaves out what the
// screen would not show (elements off it, or under opaque elements in front), and bounds the work of
// what is left (kGenericGumpLayoutScreens and the limits beside it), counting what each element draws,
// not what it names; a text is drawn in a picture of the part of its extent the screen can show, kept
// as the pixels it writes; an HTML area's control holds only the part of it the screen shows (a
// see-through one only the pixels its text writes there) and reads its text only as far as that part
// needs; elements naming one text line share it; and an input lays the window out once, however many
// elements it reaches. What the windows hold is counted where it is made, on an account of each window
// under one of them all (kGenericGumpsHeldBytes, kGenericGumpsOpenMost): the memory and the number of
// windows a server may keep open are bounded, and so is what a step over all of them costs.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/memory_account.h"
#include "gump/gump.h"
#include "gump/html_document.h"
#include "platform/memory_map.h"
#include "windows/generic_gump_cover.h"
#include "windows/generic_gump_elements.h"
#include "windows/generic_gump_messages.h"

// What one layout may draw (GenericGumpElement::drawCost counts it) of the elements the screen shows
// (those off it, wholly under opaque ones in front, or under one in front that draws the same are
// left out first): pixels drawn and pictures kept, in screens, characters, and HTML areas' controls.
// Only a server that stacks more see-through elements than this has the deepest left out; within it,
// a layout stays well inside the budget of one message or input.
constexpr int64_t kGenericGumpLayoutScreens = 64;
// Up to this many screens of pixels drawn, elements are drawn whole from the back; past it, composed
// from the front, each screen pixel written once.
constexpr int64_t kGenericGumpPlainScreens = 6;
constexpr int64_t kGenericGumpPictureScreens = 24;
// An HTML area counts the characters of its text read and laid out for what it shows, not its whole
// text, and a cropped text those its box can show. Each area shown is a control of its own (a window
// object, its picture, its document), made at the message: their first making, not their drawing, is
// what this many costs.
constexpr int64_t kGenericGumpLayoutCharacters = 512 * 1024;
constexpr int64_t kGenericGumpLayoutControls = 2048;
// What all server windows hold together, and how many may be open. Every byte made for a server's
// window is charged to that window's account where it is made (its element region, its text lines,
// its tables, its pictures and text pictures, its HTML areas' controls with their documents and
// pictures, see base/memory_account.h), and the accounts of all windows add up to the one these
// bound. No window a server means for a player comes near either (the largest hold a few megabytes);
// a server that opens more is hostile. Past them:
// - a window that would take the server windows past either, counted with all it made to open (its
//   first layout included), is not opened, and a line goes to the report;
// - a window open whose layout makes more while the server windows hold more than their bytes (it
//   grew: dragged into view, a page switched, a text scrolled) is closed as the server closes one,
//   without a reply, and a line goes to the report: at once, or when drawing found it, hidden at once
//   (its pictures let go) and closed at the next step;
// the windows open stay as they are. Within them, a step (a hover, a frame, a close, the death
// screen's close of all) stays within the budget of a step: closing them all hands back all they
// hold, and freeing 32 MB of pictures costs a close some 20 ms of the 50.
constexpr size_t kGenericGumpsHeldBytes = size_t{32} << 20;
constexpr size_t kGenericGumpsOpenMost = 200;
// Longest command read; the rest of a longer one is dropped.
constexpr size_t kGenericGumpMaxCommand = 1023;
// Longest "tilepic" tile word read.
constexpr size_t kGenericGumpMaxTileWord = 63;

// A run of an art's pixels as its transparent copy draws them (the colour as the screen takes it).
struct GumpArtRun {
  int32_t y, left, right;
  uint16_t colour;
};

class GenericGump : public Gump {
  // The first of its members: the scope the others are made in, charged to the window's account
  // (made with the window, see operator new), open until the window is built.
  AccountScope m_making{memoryAccount()};

 public:
  // Builds the window from a server's message and opens it (see the constructor), unless it would
  // take the server windows past kGenericGumpsHeldBytes or kGenericGumpsOpenMost: then it is not
  // opened (null).
  static GenericGump* open(int x, int y, const char* layout, size_t layoutLength, std::vector<std::u16string> lines,
                           uint32_t serial, uint32_t typeId);
  // The memory the server windows hold together, and the account it is counted on.
  static size_t heldByAll();
  static MemoryAccount& serverWindowsAccount();
  // Each window is made with an account of its own, under the account of all server windows.
  static void* operator new(size_t size);
  static void operator delete(void* memory) noexcept;

  // Builds the window from the layout bytes (nothing past `layoutLength` is read; a NUL ends the
  // text) and the text lines, places it at the position remembered for its type id or at (x, y),
  // and links it at the front of the top-level list. The lines the layout names go into the window.
  GenericGump(int x, int y, const char* layout, size_t layoutLength, std::vector<std::u16string> lines,
              uint32_t serial, uint32_t typeId);
  ~GenericGump() override;

  // Sizes the window to the bounds of the elements shown and draws them into its bitmap, which holds
  // the part of the window the screen shows (see seenPart); shows the HTML areas' controls.
  void layout();
  // Lays the window out now, or once the input being handled is done (an input lays out once).
  void requestLayout();
  // How many times the window was laid out.
  uint32_t layoutCount() const { return m_layouts; }
  // A radio button turns on: the other radios among its siblings go off.
  void switchRadioOn(GenericGumpElement& radio);
  // The window's frame within the screen, in the window's points (empty when none of it is seen).
  Rect seenPart() const;
  // The screen in the window's points (exact wherever the window stands).
  WideRect screenPart() const;
  // Ends the editing of the active text entry.
  void endEditing();
  // Sends 0xB1 with the button id, the switches that are on and the texts of every entry.
  void sendReply(uint32_t buttonId);

  Gump* childAt(int localX, int localY, const Gump* excluded) override;
  // Lays the window out again first when a part it has not drawn has come into view (it moved, or
  // the screen grew).
  void draw(const Rect& clip) override;
  // Lays itself out anew as the part of it on screen changes: drawn at every frame.
  bool looksFromOwnState() const override { return false; }
  bool hitTest(int localX, int localY) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onKey(int key) override;
  // Closes the window that drawing found past the bound.
  void update() override;
  uint32_t msUntilUpdateDue(uint32_t now) const override;
  std::u16string getTooltipText(int screenX, int screenY) override;
  bool isGenericGump() const override { return true; }
  bool isDisposable() const override { return disposable != 0; }
  void commitOnFocusLoss() override { endEditing(); }
  void replyBeforeTransientClose() override { sendReply(0); }
  void closeIfType(uint32_t type) override {
    if (type == typeId) destroy();
  }

  // Element creation (the layout commands and VirtueGumpItem's label), in the window's own region of
  // memory: null when the group is not there (or, never for a window's own commands and labels, when
  // the region is full).
  template <typename Element, typename... Args>
  GenericGumpElement* emplaceElement(int group, Args&&... args) {
    GroupElement* parentElement = nullptr;
    if (!findParent(group, parentElement)) return nullptr;
    void* place = m_blocks.allocate(sizeof(Element), std::max(alignof(Element), kElementAlign));
    if (!place) return nullptr;
    Element* e = new (place) Element(std::forward<Args>(args)...);
    link(e, parentElement);
    return e;
  }
  // Whether an element is shown: its page is 0 or that of its group (or of the window at the top).
  bool isShown(const GenericGumpElement& element) const;
  // The deepest shown element at a local point under a top-level element, or null.
  GenericGumpElement* elementAt(GenericGumpElement& top, int x, int y) const;
  GenericGumpElement* firstElement() const { return m_first; }
  // An element's place in the window's region, in 8-byte steps (a region holds the elements of one
  // layout, far less than 32 GB: a place fits 32 bits), and the element at a place.
  uint32_t placeOf(const GenericGumpElement& e) const { return m_blocks.placeOf(&e); }
  GenericGumpElement& elementPlaced(uint32_t place) const { return *static_cast<GenericGumpElement*>(m_blocks.at(place)); }
  // The head of an HTML text line with the flags of an area's control (read once for the areas that
  // name the line, however many).
  std::shared_ptr<const HtmlDocument> htmlHead(const std::shared_ptr<const std::u16string>& line, uint32_t flags);
  size_t elementCount() const { return m_elementCount; }
  // The tooltip number a "tooltip" command gave an element (kNoTooltip: none).
  int32_t tooltipOf(const GenericGumpElement& e) const;
  void setTooltip(GenericGumpElement& e, int32_t number);

  int currentPage = 1;
  int dragging = 0;
  int pressPointX = 0, pressPointY = 0;
  int movable = 1;
  int disposable = 1;
  int closable = 1;
  uint32_t serial;
  uint32_t typeId;
  GenericGumpElement* pressedElement = nullptr;
  GenericGumpElement* activeEntry = nullptr;

 protected:
  void onDestroy() override;

 private:
  friend class GenericGumpParser;
  // The handling of one input: the layouts it asks for are done once, when it ends.
  class InputScope {
   public:
    explicit InputScope(GenericGump& gump);
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

   private:
    GenericGump& m_gump;
  };
  // The depth-first order of the group elements: each group holds two marks in one ordered list (its
  // subtree's marks between them), so whether one group comes before another is a comparison.
  class GroupOrder {
   public:
    GroupOrder();
    // Makes room for the marks of `groups` groups (untouched until used).
    void reserve(size_t groups) {
      m_marks.reserve(1 + 2 * groups);
      m_charge.settle(m_marks.capacity() * sizeof(Mark));
    }
    // Marks a group made as the last child of `parent` (null: the top level).
    void add(GroupElement& group, const GroupElement* parent);
    // Whether a group made now as the last child of `parent` would come before `existing`.
    bool wouldPrecede(const GroupElement* parent, const GroupElement& existing) const;
    bool before(const GroupElement& a, const GroupElement& b) const;

   private:
    struct Mark {
      uint64_t label;
      int32_t prev, next;
    };
    // Makes room for marks right before `mark`.
    void relabelAround(int32_t mark);
    // [0]: the top level's end. Room for the groups of a large layout is mapped, first touched a huge
    // page at a time (see UninitializedAllocator), and charged to the window.
    std::vector<Mark, UninitializedAllocator<Mark>> m_marks;
    MemoryCharge m_charge;
    int32_t m_head = 0;
  };
  // Frees every element of the tree and empties it. Elements live in the window's region (only the
  // destructors of those that hold something of their own run when they go): DestroyElement.
  void freeElements();
  // The one region of memory a window's elements are made in (they name each other by their distance
  // within it), made at the size its layout's commands may need and freed with the window. A small
  // one is a block kept from an earlier window; a large one is mapped, so that its pages cost only as
  // they are first touched and each first touch brings a huge page instead of 4 KB where the system
  // allows (a layout of a megabyte makes a hundred thousand elements, and fresh pages are most of what
  // they cost).
  class Blocks {
   public:
    Blocks() = default;
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    ~Blocks();
    // Makes the region, before any element: room for `bytes`.
    void reserve(size_t bytes);
    // Null when the region is full.
    void* allocate(size_t size, size_t align);
    // The bytes handed out.
    size_t used() const { return m_used; }
    // What was handed out at `p`, named by its distance from the region's start in 8-byte steps.
    uint32_t placeOf(const void* p) const {
      return static_cast<uint32_t>((static_cast<const std::byte*>(p) - m_data) / static_cast<ptrdiff_t>(kElementAlign));
    }
    void* at(uint32_t place) const { return m_data + size_t{place} * kElementAlign; }

   private:
    std::unique_ptr<std::byte[]> m_heap;
    platform::MemoryBlock m_mapped;
    std::byte* m_data = nullptr;
    size_t m_size = 0;
    size_t m_used = 0;
    // The region, charged to the window.
    MemoryCharge m_charge;
  };
  // Makes room for the elements of a layout of `commands` commands (each makes one element at most).
  void reserveElements(size_t commands);
  // The element a command in `group` makes goes under (null: the top level); false when no group of
  // that number is there.
  bool findParent(int group, GroupElement*& parentElement) const;
  // Moves an element to the end of its parent's children (or of the top level), in front of all.
  void moveToFront(GenericGumpElement& e);
  GenericGumpElement* link(GenericGumpElement* e, GroupElement* parentElement);
  template <typename Visit>
  void walkShown(Visit visit);
  // The same elements the other way: each after its children, the last declared first (front to back).
  template <typename Visit>
  void walkShownFromTheFront(Visit visit);
  // The last shown element at the bottom of an element's last shown children (the element itself when
  // none is shown), and the element after one in the walk from the front.
  GenericGumpElement* deepestLastShown(GenericGumpElement* e) const;
  GenericGumpElement* nextFromTheFront(GenericGumpElement& e) const;
  // The elements of the draw list composed from the front back into the bitmap, within the work left.
  void composeFromTheFront(GumpCanvas& canvas, DrawCost& spent, const DrawCost& allowed);
  // A tiled picture composed from the front over the part of it within reach.
  void composeTiles(const GenericGumpElement& e, const WideRect& reach, Bitmap16& bitmap, DrawCost& spent);
  // A text's picture composed from the front where its element stands, within the part held.
  void composeTextInk(const GenericGumpElement& e, const TextInk& ink, Bitmap16& bitmap, DrawCost& spent);
  // Whether what the last layout drew still holds all the screen shows of the window.
  bool holdsWhatIsSeen() const;
  // Whether the layout under way made more while the server windows hold more than their bound: it
  // then stops, and keepWithinTheBound closes the window (or refuses it while it is being opened).
  bool grewPastTheBound();
  void keepWithinTheBound();
  // The layout itself, in the window's account.
  void layOutWithin();
  // Lets the pictures go at once (a window closed hands its memory back before the safe point).
  void letPicturesGo();

  // Whether a point may lie on an element shown: the bounds of their rectangles at the last layout, and
  // the last point asked with its answer (a point under the pointer is asked several times a step).
  bool mayTakePoint(int x, int y) const;
  struct HitAnswer {
    int x = 0, y = 0;
    uint32_t layout = 0;
    bool valid = false, hit = false;
  };

  Blocks m_blocks;  // before the elements: they go first
  size_t m_elementCount = 0;
  // Elements that hold what must be let go one by one (a text, a control, memory of their own): the
  // others go with the blocks.
  size_t m_elementsToDestroy = 0;
  // The text lines it keeps, charged to its account.
  MemoryCharge m_lineBytes;
  // Not opened (past the bound); counted among the windows open; being built; drawing.
  bool m_refused = false;
  bool m_counted = false;
  bool m_building = true;
  bool m_drawing = false;
  // The layout under way grew past the bound; the window is to close at the next step.
  bool m_overBound = false;
  bool m_closeWanted = false;
  // The window's account held this much as the layout under way began.
  size_t m_heldAtLayout = 0;
  WideRect m_hitBounds;
  HitAnswer m_lastHit;
  // The commands of the layout (each makes one element at most).
  size_t m_commands = 0;
  // The part of the window the screen showed at the last layout, the part of it the bitmap holds
  // (what the elements drawn reach), and the picture the elements drawn apart use.
  Rect m_drawn{0, 0, 0, 0};
  Rect m_inked{0, 0, 0, 0};
  Bitmap16 m_scratch;
  Bitmap16 m_boxPicture;  // an element drawn apart over the part of it left to show
  // The HTML areas in the order made.
  AccountedVector<HtmlGumpElement*> m_html;
  // What a layout found the screen to show: the pixels the elements in front already decide, the
  // looks of the elements drawn, and the elements of the bitmap drawn, the frontmost first.
  GenericGumpCover m_cover;
  // The same, pixel by pixel, as the elements are composed from the front back.
  GenericGumpCover m_inkCover;
  ElementLooks m_looks;
  // The pictures of the texts drawn, kept from one layout to the next, and the runs of a tiling's art.
  TextInks m_textInks;
  AccountedVector<GumpArtRun> m_artRuns;
  AccountedVector<uint16_t> m_artPixels;
  struct TiledRow {
    bool made = false;
    AccountedVector<uint64_t> mask;
    AccountedVector<uint16_t> colours;
  };
  AccountedVector<TiledRow> m_tiledRows;
  AccountedVector<GenericGumpElement*> m_drawList;
  // The HTML areas shown unscrolled (areas behind that looked the same were left out), the screen in
  // the window's points at the layout, and whether what the HTML areas show depends on it (one was
  // shown, or was off the screen).
  AccountedVector<HtmlGumpElement*> m_lookFronts;
  WideRect m_placedAt;
  bool m_htmlPlaced = false;
  GenericGumpElement* m_first = nullptr;
  GenericGumpElement* m_last = nullptr;
  // The first group element of each number in the tree's depth-first order.
  AccountedHashMap<int32_t, GroupElement*> m_groups;
  // The heads of the HTML areas' lines, each with its line (kept so that no other line takes its
  // place), by the line and the flags that decide a head.
  struct HtmlHeadKey {
    const std::u16string* line;
    uint32_t flags;
    bool operator==(const HtmlHeadKey&) const = default;
  };
  struct HtmlHeadKeyHash {
    size_t operator()(const HtmlHeadKey& key) const {
      return std::hash<const void*>()(key.line) ^ (size_t{key.flags} * 0x9E3779B97F4A7C15ull);
    }
  };
  struct HtmlHead {
    std::shared_ptr<const std::u16string> line;
    std::shared_ptr<const HtmlDocument> head;
    // What the head holds, charged to the window.
    std::shared_ptr<MemoryCharge> bytes;
  };
  AccountedHashMap<HtmlHeadKey, HtmlHead, HtmlHeadKeyHash> m_htmlHeads;
  GroupOrder m_groupOrder;
  // The radio that is on among the children of each parent (null: the top level), once one was
  // switched on there.
  AccountedHashMap<const GenericGumpElement*, GenericGumpElement*> m_radioOn;
  // The tooltip numbers of the elements that have one.
  AccountedHashMap<const GenericGumpElement*, int32_t> m_tooltips;
  uint32_t m_layouts = 0;
  int m_inputDepth = 0;
  bool m_layoutWanted = false;
};

// The reply bytes: id 0xB1, length, serial, type id, button, the switches that are on, the entries;
// cut at the 16-bit length with whole switches and entries.
std::vector<uint8_t> BuildGenericGumpReply(const GenericGump& gump, uint32_t buttonId);
// The virtue request of a virtue picture: 0xB1 with the player's serial, type 461 and the art.
void SendVirtueRequest(uint32_t art);
