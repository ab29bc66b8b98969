#include "windows/generic_gump.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "base/report.h"
#include "graphics/back_buffer.h"
#include "graphics/bitmap16.h"
#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "gump/generic_gump_positions.h"
#include "gump/gump_manager.h"
#include "gump/html_text_control.h"
#include "gump/gump_text.h"
#include "graphics/unicode_fonts.h"
#include "windows/asked_windows.h"
#include "windows/generic_gump_parser.h"

namespace {

// The point the hover last reported, shared by every generic window.
int g_lastHoverX = INT_MIN, g_lastHoverY = INT_MIN;

// The server windows open.
size_t g_windowsOpen = 0;

WideRect Meet(const WideRect& a, const WideRect& b) {
  return WideRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

bool Meets(const WideRect& a, const WideRect& b) {
  const WideRect m = Meet(a, b);
  return m.left < m.right && m.top < m.bottom;
}

// The element blocks of windows gone, kept for the windows to come (a server sends its windows again
// and again): memory already in place instead of fresh pages for every window.
constexpr size_t kSpareElementBlocks = 128;
std::vector<std::unique_ptr<std::byte[]>>& SpareElementBlocks() {
  static std::vector<std::unique_ptr<std::byte[]>> spare;
  return spare;
}
// Kept for the server windows, they count as what those hold.
MemoryCharge& SpareElementBlocksCharge() {
  static MemoryCharge& charge = *new MemoryCharge(&GenericGump::serverWindowsAccount());
  return charge;
}

// The most bytes one element takes in the window's blocks, of any class a command makes.
constexpr size_t kLargestElement =
    std::max({sizeof(GenericGumpElement), sizeof(TextElement), sizeof(EntryElement), sizeof(PictureElement),
              sizeof(ButtonElement), sizeof(TileElement), sizeof(GroupElement), sizeof(VirtueGumpItem),
              sizeof(HtmlGumpElement)}) + alignof(std::max_align_t);
// A layout of a megabyte makes up to about 150,000 elements, each first touched as the message comes:
// the record every kind has stays small.
static_assert(sizeof(GenericGumpElement) <= 48 && sizeof(GroupElement) <= 72 && sizeof(HtmlGumpElement) <= 96);
// A region of elements this small is a heap block, kept for the windows to come when its window goes;
// one up to kLargestHeapRegion is a block of its own, and a larger one is mapped (a window that makes
// few elements is not given a huge page to touch first).
constexpr size_t kSmallRegion = 32 * 1024;
constexpr size_t kLargestHeapRegion = 512 * 1024;

// A screen's pixels (at least a 640 x 480 window's): what a layout's work is counted in.
int64_t ScreenArea() {
  return std::max<int64_t>(int64_t{g_backBufferSize.width} * g_backBufferSize.height, 640 * 480);
}

}  // namespace

GenericGump::InputScope::InputScope(GenericGump& gump) : m_gump(gump) { ++gump.m_inputDepth; }

GenericGump::InputScope::~InputScope() {
  // A window the input closed stays in memory until the next safe point: it is only asked whether it
  // is still there.
  if (--m_gump.m_inputDepth == 0 && m_gump.m_layoutWanted && KZ_IS_VALID(&m_gump)) m_gump.layout();
}

GenericGump::GroupOrder::GroupOrder() { m_marks.push_back(Mark{~uint64_t{0}, -1, -1}); }

void GenericGump::GroupOrder::add(GroupElement& group, const GroupElement* parent) {
  // Both marks go right before the parent's end mark: after everything the parent holds so far.
  const int32_t end = parent ? parent->orderMark + 1 : 0;
  auto gap = [&] {
    const int32_t before = m_marks[static_cast<size_t>(end)].prev;
    const uint64_t low = before < 0 ? 0 : m_marks[static_cast<size_t>(before)].label;
    return std::pair{low, m_marks[static_cast<size_t>(end)].label};
  };
  if (auto [low, high] = gap(); high - low < 3) relabelAround(end);
  const auto [low, high] = gap();
  const uint64_t step = (high - low) / 3;
  const auto first = static_cast<int32_t>(m_marks.size());
  const int32_t before = m_marks[static_cast<size_t>(end)].prev;
  m_marks.push_back(Mark{low + step, before, first + 1});
  m_marks.push_back(Mark{low + 2 * step, first, end});
  m_charge.settle(m_marks.capacity() * sizeof(Mark));
  if (before >= 0) m_marks[static_cast<size_t>(before)].next = first;
  else m_head = first;
  m_marks[static_cast<size_t>(end)].prev = first + 1;
  group.orderMark = first;
}

bool GenericGump::GroupOrder::wouldPrecede(const GroupElement* parent, const GroupElement& existing) const {
  // Its marks would go right before the parent's end mark, after everything the parent holds.
  if (existing.orderMark < 0) return false;
  const uint64_t end = m_marks[static_cast<size_t>(parent ? parent->orderMark + 1 : 0)].label;
  return m_marks[static_cast<size_t>(existing.orderMark)].label > end;
}

bool GenericGump::GroupOrder::before(const GroupElement& a, const GroupElement& b) const {
  if (a.orderMark < 0 || b.orderMark < 0) return false;
  return m_marks[static_cast<size_t>(a.orderMark)].label < m_marks[static_cast<size_t>(b.orderMark)].label;
}

void GenericGump::GroupOrder::relabelAround(int32_t mark) {
  // The marks about `mark` are spread evenly over the smallest aligned range of labels around its
  // label that they fill thinly enough, the rest keeping theirs: groups nested ever deeper go in at
  // one place again and again, and spreading the whole list each time its gap there closed would cost
  // the list's length every few dozen groups. A range of 2^bits labels may hold (4/3)^bits marks.
  const auto label = [this](int32_t m) { return m_marks[static_cast<size_t>(m)].label; };
  // (4/3)^bits for each width of range.
  static const std::array<double, 65> kMostMarks = [] {
    std::array<double, 65> most{};
    for (size_t bits = 0; bits < most.size(); ++bits) most[bits] = std::pow(4.0 / 3.0, static_cast<double>(bits));
    return most;
  }();
  const uint64_t at = label(mark);
  // Each range holds the one before it: the marks it holds are those of the range before and the
  // marks found on either side of them, not walked again.
  int32_t first = mark, last = mark;
  uint64_t count = 1;
  for (int bits = 3; bits <= 64; ++bits) {
    const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    const uint64_t low = at & ~mask, high = low + mask;
    for (int32_t p = m_marks[static_cast<size_t>(first)].prev; p >= 0 && label(p) >= low; p = m_marks[static_cast<size_t>(p)].prev) {
      first = p;
      ++count;
    }
    for (int32_t n = m_marks[static_cast<size_t>(last)].next; n >= 0 && label(n) <= high; n = m_marks[static_cast<size_t>(n)].next) {
      last = n;
      ++count;
    }
    const uint64_t step = mask / (count + 1);
    if (bits < 64 && (static_cast<double>(count) > kMostMarks[static_cast<size_t>(bits)] || step < 8)) continue;
    uint64_t next = low + step;
    for (int32_t m = first;; m = m_marks[static_cast<size_t>(m)].next) {
      m_marks[static_cast<size_t>(m)].label = next;
      next += step;
      if (m == last) break;
    }
    return;
  }
}

GenericGump::GenericGump(int x_, int y_, const char* layoutText, size_t layoutLength, std::vector<std::u16string> lines,
                         uint32_t serial_, uint32_t typeId_)
    : Gump(x_, y_, 0, nullptr, 1, 1, 1), serial(serial_), typeId(typeId_) {
  m_typeName = "generic gump";
  {
    GenericGumpParser parser(*this, std::move(lines));
    parser.parse(layoutText, layoutLength);
    m_lineBytes.settle(parser.textBytes());
  }
  // Past the bound already with its elements and lines: not laid out, not opened.
  m_refused = serverWindowsAccount().held() > kGenericGumpsHeldBytes;
  if (!m_refused) {
    const GenericGumpPosition remembered = LookupGenericGumpPosition(typeId);
    if (remembered.x != -1) {
      x = remembered.x;
      y = remembered.y;
    }
    layout();
  }
  m_building = false;
  m_making.end();
  if (m_refused) {
    // Not opened: the caller lets it go, and its memory with it.
    letPicturesGo();
    return;
  }
  m_counted = true;
  ++g_windowsOpen;
  AddGump(this, nullptr);
}

void* GenericGump::operator new(size_t size) {
  const MemoryAccountRef account = MemoryAccount::make(&serverWindowsAccount());
  const AccountScope making(account);
  return Gump::operator new(size);
}

void GenericGump::operator delete(void* memory) noexcept { FreeGumpMemory(memory); }

MemoryAccount& GenericGump::serverWindowsAccount() {
  static MemoryAccount& account = MemoryAccount::lasting();
  return account;
}

GenericGump* GenericGump::open(int x, int y, const char* layout, size_t layoutLength, std::vector<std::u16string> lines,
                               uint32_t serial, uint32_t typeId) {
  if (g_windowsOpen >= kGenericGumpsOpenMost) {
    ReportMessage("a server window (type %u) was not opened: %zu server windows are open", typeId, g_windowsOpen);
    return nullptr;
  }
  auto* gump = new GenericGump(x, y, layout, layoutLength, std::move(lines), serial, typeId);
  if (!gump->m_refused) {
    NoteServerWindowOpened(typeId);
    return gump;
  }
  ReportMessage("a server window (type %u) was not opened: the server windows would hold more than %zu MB",
                typeId, kGenericGumpsHeldBytes >> 20);
  gump->destroy();
  return nullptr;
}

size_t GenericGump::heldByAll() { return serverWindowsAccount().held(); }

void GenericGump::onDestroy() {
  if (m_counted) --g_windowsOpen;
  m_counted = false;
  m_closeWanted = false;
  pressedElement = nullptr;
  activeEntry = nullptr;
  // HTML areas destroy their controls, which are still children of this window.
  m_groups.clear();
  m_htmlHeads.clear();
  m_radioOn.clear();
  m_tooltips.clear();
  m_html.clear();
  m_drawList.clear();
  m_lookFronts.clear();
  freeElements();
  // What the window drew goes back now, not at the safe point: the windows laid out before then find
  // its room.
  letPicturesGo();
}

GenericGump::~GenericGump() {
  if (m_counted) --g_windowsOpen;
  freeElements();
}

void GenericGump::letPicturesGo() {
  if (!layers.empty()) layers[0].bitmap.reset();
  m_scratch = Bitmap16();
  m_boxPicture = Bitmap16();
  m_textInks.letGo();
  auto drop = [](auto& kept) { std::decay_t<decltype(kept)>(kept.get_allocator()).swap(kept); };
  drop(m_artRuns);
  drop(m_artPixels);
  drop(m_tiledRows);
  drop(m_drawList);
}

void GenericGump::freeElements() {
  // Without recursion, and without a list of them all: a layout may make as many as it holds commands.
  // Elements that hold nothing of their own go with the blocks, unvisited.
  GenericGumpElement* first = m_first;
  m_first = m_last = nullptr;
  m_elementCount = 0;
  if (m_elementsToDestroy == 0) return;
  m_elementsToDestroy = 0;
  WalkElementsChildrenFirst(first, [](GenericGumpElement& e) { DestroyElement(&e); });
}

GenericGump::Blocks::~Blocks() {
  std::vector<std::unique_ptr<std::byte[]>>& spare = SpareElementBlocks();
  if (m_heap && m_size == kSmallRegion && spare.size() < kSpareElementBlocks) {
    spare.push_back(std::move(m_heap));
    SpareElementBlocksCharge().settle(spare.size() * kSmallRegion);
  }
  platform::UnmapMemoryBlock(m_mapped);
}

void GenericGump::Blocks::reserve(size_t bytes) {
  if (m_data) return;
  if (bytes <= kSmallRegion) {
    std::vector<std::unique_ptr<std::byte[]>>& spare = SpareElementBlocks();
    if (!spare.empty()) {
      m_heap = std::move(spare.back());
      spare.pop_back();
      SpareElementBlocksCharge().settle(spare.size() * kSmallRegion);
    } else {
      m_heap = std::make_unique_for_overwrite<std::byte[]>(kSmallRegion);
    }
    m_size = kSmallRegion;
  } else {
    // The address checker guards the heap's blocks, not mapped memory: checked builds keep to the heap.
    if (!platform::kHeapAddressesChecked && bytes > kLargestHeapRegion) m_mapped = platform::MapMemoryBlock(bytes);
    if (m_mapped.data) {
      m_data = reinterpret_cast<std::byte*>(m_mapped.data);
      m_size = m_mapped.size;
      // A region of its own, mapped or not, costs its pages as they are first touched (nothing
      // writes to it before its elements), and elements are made one after the other: the part
      // handed out is what it holds (see allocate), the same in every build.
      return;
    }
    m_heap = std::make_unique_for_overwrite<std::byte[]>(bytes);
    m_size = bytes;
    m_data = m_heap.get();
    return;
  }
  m_data = m_heap.get();
  // A small region may come back from a window gone, its pages touched already: charged whole.
  m_charge.settle(m_size);
}

void* GenericGump::Blocks::allocate(size_t size, size_t align) {
  const size_t at = (m_used + align - 1) / align * align;
  if (!m_data || at > m_size || size > m_size - at) return nullptr;
  m_used = at + size;
  // A region of its own is charged for the pages touched so far (in the steps the system may back it
  // with, at most its size).
  constexpr size_t kHugePage = size_t{2} << 20;
  if (m_size > kSmallRegion && m_used > m_charge.charged())
    m_charge.settle(std::min(m_size, (m_used + kHugePage - 1) / kHugePage * kHugePage));
  return m_data + at;
}

void GenericGump::reserveElements(size_t commands) {
  // Each command makes one element at most, and a virtue picture's label one more when it is first
  // hovered.
  const size_t each = kLargestElement + (sizeof(TextElement) + kElementAlign);
  m_blocks.reserve(std::max<size_t>(commands, 1) * each);
  m_commands = commands;
}

bool GenericGump::findParent(int group, GroupElement*& parentElement) const {
  parentElement = nullptr;
  if (group == 0) return true;
  const auto found = m_groups.find(group);
  if (found == m_groups.end()) return false;
  parentElement = found->second;
  return true;
}

GenericGumpElement* GenericGump::link(GenericGumpElement* e, GroupElement* parentElement) {
  e->setParent(parentElement);
  GenericGumpElement* last = parentElement ? parentElement->last() : m_last;
  e->setPrev(last);
  if (last) last->setNext(e);
  else if (parentElement) parentElement->setFirst(e);
  else m_first = e;
  if (parentElement) parentElement->setLast(e);
  else m_last = e;
  ++m_elementCount;
  if (ShowsText(e->kind)) ++m_elementsToDestroy;
  if (e->isHtml()) {
    // Room, at the first, for as many HTML areas as commands (only the part used is touched): a list
    // grown by doubling would copy itself into fresh pages again and again.
    if (m_html.empty()) m_html.reserve(m_commands);
    m_html.push_back(static_cast<HtmlGumpElement*>(e));
  }
  if (e->kind == ElementKind::Group) {
    // The search for a group's element takes the first in depth-first order.
    auto* group = static_cast<GroupElement*>(e);
    // Room at the first for as many groups as commands, as for the HTML areas.
    if (m_groups.empty()) m_groupOrder.reserve(m_commands);
    m_groupOrder.add(*group, parentElement);
    auto [slot, inserted] = m_groups.try_emplace(group->number, group);
    if (!inserted && m_groupOrder.before(*group, *slot->second)) slot->second = group;
  }
  return e;
}

void GenericGump::moveToFront(GenericGumpElement& e) {
  GroupElement* parentElement = e.parent();
  GenericGumpElement* last = parentElement ? parentElement->last() : m_last;
  if (&e == last) return;
  GenericGumpElement* prev = e.prev();
  GenericGumpElement* next = e.next();
  if (prev) prev->setNext(next);
  else if (parentElement) parentElement->setFirst(next);
  else m_first = next;
  next->setPrev(prev);
  e.setPrev(last);
  e.setNext(nullptr);
  last->setNext(&e);
  if (parentElement) parentElement->setLast(&e);
  else m_last = &e;
}

void GenericGump::switchRadioOn(GenericGumpElement& radio) {
  // Radios change only here: after the first switch among a family, the one on is known.
  auto [slot, first] = m_radioOn.try_emplace(radio.parent(), nullptr);
  if (first) {
    for (GenericGumpElement* e = radio.parent() ? radio.parent()->first() : m_first; e; e = e->next()) {
      if (e->kind == ElementKind::Radio) e->state = 0;
    }
  } else if (slot->second) {
    slot->second->state = 0;
  }
  radio.state = 1;
  slot->second = &radio;
}

int32_t GenericGump::tooltipOf(const GenericGumpElement& e) const {
  if (!e.hasTooltip) return kNoTooltip;
  const auto found = m_tooltips.find(&e);
  return found == m_tooltips.end() ? kNoTooltip : found->second;
}

void GenericGump::setTooltip(GenericGumpElement& e, int32_t number) {
  // -123 is the number of no tooltip: an element given it is passed over as one given none, and the
  // element behind it at the point gives its own.
  if (number == kNoTooltip) {
    m_tooltips.erase(&e);
    e.hasTooltip = false;
    return;
  }
  m_tooltips[&e] = number;
  e.hasTooltip = true;
}

std::shared_ptr<const HtmlDocument> GenericGump::htmlHead(const std::shared_ptr<const std::u16string>& line,
                                                          uint32_t flags) {
  const uint32_t deciding = flags & (kHtmlPlainText | kHtmlNoLinks);
  auto [slot, made] = m_htmlHeads.try_emplace(HtmlHeadKey{line.get(), deciding});
  if (made) {
    // Made in the layout's scope: charged to the window.
    auto head = std::make_shared<const HtmlDocument>(HtmlDocument::HeadOf(*line, deciding));
    auto bytes = std::make_shared<MemoryCharge>();
    bytes->settle(head->heldBytes());
    slot->second = HtmlHead{line, std::move(head), std::move(bytes)};
  }
  return slot->second.head;
}

bool GenericGump::isShown(const GenericGumpElement& e) const {
  if (e.page == 0) return true;
  const GroupElement* group = e.parent();
  return e.page == (group ? group->shownPage : currentPage);
}

// Visits the shown elements in depth-first order, each before its children.
template <typename Visit>
void GenericGump::walkShown(Visit visit) {
  GenericGumpElement* e = m_first;
  while (e) {
    const bool shown = isShown(*e);
    if (shown) visit(*e);
    GenericGumpElement* child = shown ? e->firstChild() : nullptr;
    if (child) {
      e = child;
      continue;
    }
    while (e && !e->next()) e = e->parent();
    if (e) e = e->next();
  }
}

GenericGumpElement* GenericGump::deepestLastShown(GenericGumpElement* e) const {
  for (;;) {
    GenericGumpElement* child = e->lastChild();
    while (child && !isShown(*child)) child = child->prev();
    if (!child) return e;
    e = child;
  }
}

GenericGumpElement* GenericGump::nextFromTheFront(GenericGumpElement& e) const {
  GenericGumpElement* sibling = e.prev();
  while (sibling && !isShown(*sibling)) sibling = sibling->prev();
  return sibling ? deepestLastShown(sibling) : e.parent();
}

template <typename Visit>
void GenericGump::walkShownFromTheFront(Visit visit) {
  GenericGumpElement* top = m_last;
  while (top && !isShown(*top)) top = top->prev();
  for (GenericGumpElement* e = top ? deepestLastShown(top) : nullptr; e; e = nextFromTheFront(*e)) visit(*e);
}

GenericGumpElement* GenericGump::elementAt(GenericGumpElement& top, int px, int py) const {
  // Children before their element, the last declared first: a walk over the tree mirrored.
  GenericGumpElement* e = deepestLastShown(&top);
  for (;;) {
    if (e->takesPoint(px, py)) return e;
    if (e == &top) return nullptr;
    e = nextFromTheFront(*e);
  }
}

Rect GenericGump::seenPart() const {
  const WideRect screen = screenPart();
  const int64_t left = std::max<int64_t>(0, screen.left), top = std::max<int64_t>(0, screen.top);
  const int64_t right = std::min<int64_t>(width, screen.right), bottom = std::min<int64_t>(height, screen.bottom);
  if (left >= right || top >= bottom) return Rect{0, 0, 0, 0};
  return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

WideRect GenericGump::screenPart() const {
  int64_t ax = 0, ay = 0;
  GetGumpAbsolutePositionWide(this, ax, ay);
  return WideRect{-ax, -ay, g_backBufferSize.width - ax, g_backBufferSize.height - ay};
}

bool GenericGump::grewPastTheBound() {
  if (!m_overBound && serverWindowsAccount().held() > kGenericGumpsHeldBytes) {
    const MemoryAccount* account = memoryAccount();
    m_overBound = !account || account->held() > m_heldAtLayout;
  }
  return m_overBound;
}

void GenericGump::keepWithinTheBound() {
  if (!m_overBound) return;
  m_overBound = false;
  if (m_building) {
    m_refused = true;
    return;
  }
  ReportMessage("a server window (type %u) was closed: the server windows would hold more than %zu MB", typeId,
                kGenericGumpsHeldBytes >> 20);
  if (!m_drawing) {
    destroy();
    return;
  }
  // The pass that draws the windows goes on over this one: it is hidden, and closed at the next step.
  active = false;
  for (HtmlGumpElement* html : m_html) html->hide();
  letPicturesGo();
  m_closeWanted = true;
}

void GenericGump::update() {
  if (m_closeWanted) destroy();
}

uint32_t GenericGump::msUntilUpdateDue(uint32_t) const { return m_closeWanted ? 0 : kUpdateNotDue; }

void GenericGump::layout() {
  // What the layout makes is the window's; it stops where that takes the server windows past their
  // bound (grewPastTheBound), and the window then keeps within it.
  const AccountScope charged(memoryAccount());
  m_heldAtLayout = memoryAccount() ? memoryAccount()->held() : 0;
  m_overBound = false;
  layOutWithin();
  keepWithinTheBound();
}

void GenericGump::layOutWithin() {
  const ArtFactsScope arts;
  m_layoutWanted = false;
  ++m_layouts;
  m_lastHit.valid = false;
  int64_t right = 1, bottom = 1;
  WideRect hits{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  auto takes = [&hits](const GenericGumpElement& e) {
    hits = WideRect{std::min<int64_t>(hits.left, e.x), std::min<int64_t>(hits.top, e.y),
                    std::max<int64_t>(hits.right, int64_t{e.x} + e.width), std::max<int64_t>(hits.bottom, int64_t{e.y} + e.height)};
  };
  walkShown([&](GenericGumpElement& e) {
    if (e.kind == ElementKind::Group) return;
    if (e.isHtml()) {
      e.foundShown = true;
      if (!e.text().empty()) takes(e);
      return;
    }
    takes(e);
    right = std::max(right, int64_t{e.x} + e.width);
    bottom = std::max(bottom, int64_t{e.y} + e.height);
  });
  m_hitBounds = hits;
  width = ElementSizeOf(right);
  height = ElementSizeOf(bottom);
  // Only the part of the window the screen shows is drawn, whatever sizes the server gave: the cost
  // of a layout follows the screen. draw() lays the window out again when another part comes into
  // view. The bitmap keeps its memory from one layout to the next.
  m_drawn = seenPart();
  if (layers.empty()) layers.resize(1);
  if (!layers[0].bitmap) layers[0].bitmap = std::make_unique<Bitmap16>();
  Bitmap16& bitmap = *layers[0].bitmap;
  m_textInks.trim();
  m_textInks.startLayout();
  GumpCanvas canvas{bitmap, m_drawn.left, m_drawn.top, m_scratch, screenPart(), m_drawn, &m_textInks};
  m_placedAt = {canvas.screen.left, canvas.screen.top, canvas.screen.right, canvas.screen.bottom};
  // What is drawn is chosen from the front back: first the HTML areas' controls (child windows over
  // the bitmap, the last declared in front), then the elements drawn into the bitmap, the last drawn
  // first. An element is left out only where the screen would not show it: off the screen, wholly
  // under opaque ones in front, or under one in front that draws the same pixels at the same place.
  // The work allowed bounds what is left after that: only a server that stacks more see-through
  // elements than that has the deepest left out.
  const int64_t screen = ScreenArea();
  const DrawCost allowed{kGenericGumpLayoutScreens * screen, kGenericGumpPictureScreens * screen,
                         kGenericGumpLayoutCharacters, kGenericGumpLayoutControls};
  DrawCost spent;
  bool full = false;
  auto fits = [&](const DrawCost& cost) {
    if (full) return false;
    spent += cost;
    full = !spent.within(allowed);
    return !full;
  };
  m_cover.reset(canvas.screen);
  m_looks.clear();
  // Whether an element reaching `reach` adds anything the screen shows.
  auto seen = [&](const GenericGumpElement& e, const WideRect& reach) {
    if (m_cover.covers(reach.left, reach.top, reach.right, reach.bottom)) return false;
    ElementLook look;
    return !e.look(look) || m_looks.insert(e, look);
  };
  auto cover = [&](const GenericGumpElement& e, const WideRect& within) {
    WideRect c;
    if (!e.coveredRect(c)) return;
    m_cover.add(std::max(c.left, within.left), std::max(c.top, within.top), std::min(c.right, within.right),
                std::min(c.bottom, within.bottom));
  };
  m_htmlPlaced = false;
  m_lookFronts.clear();
  Gump* inFront = nullptr;
  for (auto it = m_html.rbegin(); it != m_html.rend(); ++it) {
    if (grewPastTheBound()) return;
    HtmlGumpElement& html = **it;
    const bool onPage = html.foundShown && !html.content.empty();
    html.foundShown = false;
    const WideRect reach = html.footprint();
    // Its control keeps a picture of no more than what the areas in front leave of it on the screen.
    GumpCanvas uncovered = canvas;
    const bool shows = onPage && seen(html, reach);
    if (shows) uncovered.screen = m_cover.uncoveredBounds(reach.left, reach.top, reach.right, reach.bottom);
    // What its text costs is known once read as far as what it shows needs. A text read as needed
    // is read no further than what is left of the bound allows, and its area left out when what it
    // shows needs more; a text read whole is let in while all of it can be read and laid out. No area
    // takes the layout past its bound.
    const bool asNeeded = html.readsAsNeeded();
    const bool room = asNeeded || spent.characters + html.mostCharacters() <= allowed.characters;
    const DrawCost first = shows && room ? html.drawCost(uncovered) : DrawCost{};
    if (shows && room && fits(first)) {
      const size_t readLimit =
          asNeeded ? HtmlGumpElement::readAllowance(allowed.characters - spent.characters + first.characters) : SIZE_MAX;
      const bool whole = html.show(*this, uncovered.screen, inFront, readLimit);
      // The areas behind pay for what this one's text read and laid out, its first read counted once.
      DrawCost laidOut = html.laidOutCost();
      laidOut.characters = std::max<int64_t>(0, laidOut.characters - first.characters);
      spent += laidOut;
      full = !spent.within(allowed);
      m_htmlPlaced = true;
      if (!whole) {
        // What it shows needs more of its text than the bound leaves: left out.
        html.hide();
        continue;
      }
      cover(html, reach);
      // Those behind that look the same were left out while this one shows its text unscrolled.
      if (html.control && html.control->scrollPosition == 0) m_lookFronts.push_back(&html);
    } else {
      m_htmlPlaced = m_htmlPlaced || (onPage && !Meets(reach, canvas.screen));
      html.hide();
      if (html.control && KZ_IS_VALID(html.control)) inFront = html.control;
    }
  }
  const WideRect held{m_drawn.left, m_drawn.top, m_drawn.right, m_drawn.bottom};
  // What the screen shows of the HTML areas' controls, for the elements of the bitmap composed from
  // the front back below.
  m_inkCover = m_cover;
  // The bitmap holds what the elements drawn reach: a picture cleared for no more than that.
  WideRect inked{held.right, held.bottom, held.left, held.top};
  m_drawList.clear();
  DrawCost listed;  // what drawing the elements listed whole costs
  // The elements shown that draw into the bitmap, the last drawn first (groups draw nothing of their
  // own, and the HTML areas are child windows of their own), walked in the tree itself: a list of them
  // would be fresh memory as long as the layout is.
  if (m_drawn.left < m_drawn.right && m_drawn.top < m_drawn.bottom) {
    walkShownFromTheFront([&](GenericGumpElement& e) {
      if (e.isHtml() || e.kind == ElementKind::Group) return;
      const WideRect reach = Meet(e.footprint(), held);
      if (!seen(e, reach)) return;
      m_drawList.push_back(&e);
      listed += e.drawCost(canvas);
      cover(e, held);
      inked = WideRect{std::min(inked.left, reach.left), std::min(inked.top, reach.top), std::max(inked.right, reach.right),
                       std::max(inked.bottom, reach.bottom)};
    });
  }
  DrawCost whole = spent;
  whole += listed;
  if (listed.pixels <= kGenericGumpPlainScreens * screen && whole.within(allowed)) {
    // Few pixels drawn over others (the windows a player meets): each element drawn whole, from the
    // back.
    if (m_drawList.empty()) inked = WideRect{held.left, held.top, held.left, held.top};
    // Within the seen part (at most the screen).
    m_inked = Rect{static_cast<int>(inked.left), static_cast<int>(inked.top), static_cast<int>(inked.right),
                   static_cast<int>(inked.bottom)};
    bitmap.reset(static_cast<uint16_t>(m_inked.right - m_inked.left), static_cast<uint16_t>(m_inked.bottom - m_inked.top));
    canvas.left = m_inked.left;
    canvas.top = m_inked.top;
    for (auto it = m_drawList.rbegin(); it != m_drawList.rend() && !grewPastTheBound(); ++it) (*it)->draw(*this, canvas);
    return;
  }
  composeFromTheFront(canvas, spent, allowed);
}

namespace {

// Where the runs of an art land as it is composed from the front: the bitmap, whose first pixel stands
// for the window's point (left, top), the record of what the screen already shows, and the hue.
struct RunTarget {
  GenericGumpCover& cover;
  Bitmap16& bitmap;
  int64_t left, top;
  const HueEntry* hue;
};

void ComposeArtRun(void* context, int32_t y, int32_t left, int32_t right, uint16_t colour) {
  const RunTarget& t = *static_cast<const RunTarget*>(context);
  // The colour as the transparent copy or the hued span draws it.
  uint16_t c = colour;
  if (t.hue) c = colour == 1 ? 1 : t.hue->colors[colour >> 10 & 31];
  if (g_use565) c = Repack565(c);
  uint16_t* row = t.bitmap.pixels.data() + static_cast<size_t>(y) * t.bitmap.width;
  t.cover.composeRun(t.left + left, t.top + y, right - left, c, row + left);
}

}  // namespace

void GenericGump::composeFromTheFront(GumpCanvas& canvas, DrawCost& spent, const DrawCost& allowed) {
  // Many elements drawn over one another: each screen pixel is written once, by the frontmost
  // element that draws it, and an element costs the part of it no element in front decided yet. The
  // elements are met from the front; an art is laid down run by run where the screen is still open,
  // the others drawn apart over the part of them still open, their pixels landing where nothing in
  // front decided the screen pixel.
  m_inked = m_drawn;
  Bitmap16& bitmap = canvas.bitmap;
  bitmap.reset(static_cast<uint16_t>(m_inked.right - m_inked.left), static_cast<uint16_t>(m_inked.bottom - m_inked.top));
  canvas.left = m_inked.left;
  canvas.top = m_inked.top;
  const WideRect held{m_drawn.left, m_drawn.top, m_drawn.right, m_drawn.bottom};
  std::vector<GenericGumpElement*> labels;
  for (GenericGumpElement* element : m_drawList) {
    if (grewPastTheBound()) return;
    GenericGumpElement& e = *element;
    if (e.highlight) {
      // A label darkens what lies under it: drawn over the rest at the end (labels stand in front).
      labels.push_back(&e);
      continue;
    }
    const WideRect reach = Meet(e.footprint(), held);
    if (m_inkCover.covers(reach.left, reach.top, reach.right, reach.bottom)) continue;
    // Asking what is still open reads the rows the element reaches.
    spent.pixels += reach.bottom - reach.top;
    if (!spent.within(allowed)) break;
    const bool art = DrawsArtOfItsState(e.kind);
    if (IsTextKind(e.kind)) {
      // A text's picture, kept for the texts alike, is laid down bit by bit where the screen is open.
      // Making one draws, outlines and reads a picture of the part of it the screen can show: the
      // pixels of that picture count, so that texts stacked past the bound do not each make one.
      int64_t characters = 0, drawn = 0;
      const TextInk* ink = m_textInks.of(e, m_drawn, characters, drawn);
      spent.characters += characters;
      spent.pixels += drawn;
      if (!spent.within(allowed)) break;
      if (ink) {
        composeTextInk(e, *ink, bitmap, spent);
        continue;
      }
    }
    if (e.kind == ElementKind::TiledPicture) {
      composeTiles(e, reach, bitmap, spent);
      continue;
    }
    if (e.kind != ElementKind::CheckerTrans && (!art || e.kind == ElementKind::TileButton)) {
      // Drawn apart over the part still open (a tile button's tile, in front of its art).
      const WideRect box = m_inkCover.uncoveredBounds(reach.left, reach.top, reach.right, reach.bottom);
      const Rect part{static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.right),
                      static_cast<int>(box.bottom)};
      GumpCanvas apart{m_boxPicture, part.left, part.top, m_scratch, canvas.screen, part};
      const DrawCost cost = e.drawCost(apart);
      spent += cost;
      if (!spent.within(allowed)) break;
      m_boxPicture.reset(static_cast<uint16_t>(part.right - part.left), static_cast<uint16_t>(part.bottom - part.top));
      if (e.kind == ElementKind::TileButton) DrawTileOfButton(e, apart);
      else e.draw(*this, apart);
      for (int y = part.top; y < part.bottom; ++y) {
        m_inkCover.composeRow(part.left, y,
                              m_boxPicture.pixels.data() + static_cast<size_t>(y - part.top) * m_boxPicture.width,
                              part.right - part.left,
                              bitmap.pixels.data() + static_cast<size_t>(y - m_inked.top) * bitmap.width +
                                  (part.left - m_inked.left));
      }
    }
    if (e.kind == ElementKind::CheckerTrans) {
      // The pixels whose row and column from the element's corner add up to an even number.
      const WideRect box = m_inkCover.uncoveredBounds(reach.left, reach.top, reach.right, reach.bottom);
      spent.pixels += (box.bottom - box.top) * ((box.right - box.left) / 64 + 1);
      for (int64_t y = box.top; y < box.bottom; ++y) {
        const int64_t first = box.left + (((box.left - e.x) + (y - e.y)) % 2 != 0 ? 1 : 0);
        if (first < box.right) m_inkCover.emptyEveryOther(first, y, static_cast<int>(box.right - first));
      }
    } else if (art) {
      // The art drawn is the pressed or checked one while the state is set, hued through the entry
      // `hue` itself; its corner lies within reach of the bitmap (the element meets the screen).
      const int64_t x = int64_t{e.x} - m_inked.left, y = int64_t{e.y} - m_inked.top;
      const int32_t hueNumber = e.hue();
      const HueEntry* hue = hueNumber != 0 ? LookupHue(hueNumber) : nullptr;
      RunTarget target{m_inkCover, bitmap, m_inked.left, m_inked.top, hue};
      // The reach lies within the bitmap.
      const Rect clip{static_cast<int>(reach.left - m_inked.left), static_cast<int>(reach.top - m_inked.top),
                      static_cast<int>(reach.right - m_inked.left), static_cast<int>(reach.bottom - m_inked.top)};
      spent.pixels += VisitGumpRuns(ArtOfItsState(e), clip, static_cast<int32_t>(x),
                                    static_cast<int32_t>(y), bitmap.width, bitmap.height, ComposeArtRun, &target);
    }
  }
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) (*it)->draw(*this, canvas);
}

namespace {

// The runs of an art (the colour repacked for a 565 screen), read once for every tile of a tiling.
void KeepArtRun(void* context, int32_t y, int32_t left, int32_t right, uint16_t colour) {
  static_cast<AccountedVector<GumpArtRun>*>(context)->push_back(
      GumpArtRun{y, left, right, g_use565 ? Repack565(colour) : colour});
}

}  // namespace

void GenericGump::composeTiles(const GenericGumpElement& e, const WideRect& reach, Bitmap16& bitmap, DrawCost& spent) {
  // A tiling's rows repeat with the art's height, and each row is the art's row repeated along it: the
  // row of the reach's width is made once for each row of the art it meets, as a mask of the pixels
  // it draws and their colours, and laid down 64 pixels at a time where the screen is still open.
  const GumpSize size = GumpArtSizeOrNone(e.art);
  if (size.w <= 0 || size.h <= 0 || reach.left >= reach.right || reach.top >= reach.bottom) return;
  const int64_t width = reach.right - reach.left;
  m_artRuns.clear();
  VisitGumpRuns(e.art, Rect{0, 0, size.w, size.h}, 0, 0, size.w, size.h, KeepArtRun, &m_artRuns);
  // The art's pixels, row by row (0 where it is transparent).
  m_artPixels.assign(static_cast<size_t>(size.w) * size.h, 0);
  for (const GumpArtRun& run : m_artRuns) {
    std::fill(m_artPixels.begin() + static_cast<ptrdiff_t>(run.y) * size.w + run.left,
              m_artPixels.begin() + static_cast<ptrdiff_t>(run.y) * size.w + run.right, run.colour);
  }
  const int64_t phase = ((reach.left - e.x) % size.w + size.w) % size.w;
  const int stride = static_cast<int>(width / 64 + 2);
  // The rows made, by the art's row: the mask (a word more), the colours.
  m_tiledRows.assign(static_cast<size_t>(size.h), TiledRow{});
  spent.pixels += static_cast<int64_t>(m_artRuns.size());
  for (int64_t y = reach.top; y < reach.bottom; ++y) {
    const auto artRow = static_cast<size_t>(((y - e.y) % size.h + size.h) % size.h);
    TiledRow& row = m_tiledRows[artRow];
    if (!row.made) {
      row.made = true;
      row.mask.assign(static_cast<size_t>(stride), 0);
      const uint16_t* pixels = m_artPixels.data() + artRow * static_cast<size_t>(size.w);
      for (int64_t x = 0, column = phase; x < width; ++x, column = column + 1 == size.w ? 0 : column + 1) {
        if (pixels[column] == 0) continue;
        row.mask[static_cast<size_t>(x / 64)] |= uint64_t{1} << (x % 64);
        row.colours.push_back(pixels[column]);
      }
      spent.pixels += width;
    }
    spent.pixels += stride;
    if (row.colours.empty()) continue;
    m_inkCover.composeMaskedRow(reach.left, y, static_cast<int>(width), row.mask.data(), 0, row.colours.data(),
                                bitmap.pixels.data() + static_cast<size_t>(y - m_inked.top) * bitmap.width +
                                    static_cast<size_t>(reach.left - m_inked.left));
  }
}

void GenericGump::composeTextInk(const GenericGumpElement& e, const TextInk& ink, Bitmap16& bitmap, DrawCost& spent) {
  const int64_t left = int64_t{e.x} + ink.left, top = int64_t{e.y} + ink.top;
  const int64_t firstColumn = std::max<int64_t>(left, m_inked.left);
  const int64_t endColumn = std::min<int64_t>(left + ink.width, m_inked.right);
  const int64_t firstRow = std::max<int64_t>(top, m_inked.top), endRow = std::min<int64_t>(top + ink.height, m_inked.bottom);
  if (firstColumn >= endColumn || firstRow >= endRow) return;
  spent.pixels += (endRow - firstRow) * ((endColumn - firstColumn) / 64 + 2);
  for (int64_t y = firstRow; y < endRow; ++y) {
    const int row = static_cast<int>(y - top);
    uint16_t* target = bitmap.pixels.data() + static_cast<size_t>(y - m_inked.top) * bitmap.width +
                       static_cast<size_t>(firstColumn - m_inked.left);
    if (ink.twoColours()) {
      m_inkCover.composeTwoColourRow(firstColumn, y, static_cast<int>(endColumn - firstColumn), ink.maskRow(row),
                                     ink.rimRow(row), firstColumn - left, ink.inkColour, ink.rimColour, target);
    } else {
      m_inkCover.composeMaskedRow(firstColumn, y, static_cast<int>(endColumn - firstColumn), ink.maskRow(row),
                                  firstColumn - left, ink.coloursOfRow(row), target);
    }
  }
}

void GenericGump::requestLayout() {
  m_lastHit.valid = false;
  if (m_inputDepth > 0) m_layoutWanted = true;
  else layout();
}

void GenericGump::draw(const Rect& clip) {
  if (!active) return;
  if (!holdsWhatIsSeen()) {
    m_drawing = true;
    layout();
    m_drawing = false;
    if (!active) return;
  }
  drawBitmap(clip, m_inked.left, m_inked.top);
  drawChildren(clip);
}

bool GenericGump::holdsWhatIsSeen() const {
  const Rect seen = seenPart();
  if (seen.left < seen.right && seen.top < seen.bottom &&
      (seen.left < m_drawn.left || seen.top < m_drawn.top || seen.right > m_drawn.right || seen.bottom > m_drawn.bottom)) {
    return false;
  }
  // The HTML areas' controls hold what the screen showed of them where the window stood (an area off
  // the screen then may have come into view).
  if (m_htmlPlaced) {
    const WideRect screen = screenPart();
    if (screen.left != m_placedAt.left || screen.top != m_placedAt.top || screen.right != m_placedAt.right ||
        screen.bottom != m_placedAt.bottom) {
      return false;
    }
  }
  for (const HtmlGumpElement* html : m_lookFronts) {
    // Scrolled, an area shows what one behind it that looked the same does not.
    if (html->control && KZ_IS_VALID(html->control) && html->control->scrollPosition != 0) return false;
  }
  return true;
}

void GenericGump::endEditing() {
  if (!activeEntry) return;
  activeEntry->state = 0;
  activeEntry = nullptr;
  if (KZ_IS_VALID(this)) requestLayout();
}

Gump* GenericGump::childAt(int localX, int localY, const Gump* excluded) {
  Gump* found = Gump::childAt(localX, localY, excluded);
  if (found == this && !hitTest(localX, localY)) return nullptr;
  return found;
}

bool GenericGump::mayTakePoint(int px, int py) const {
  return px >= m_hitBounds.left && px < m_hitBounds.right && py >= m_hitBounds.top && py < m_hitBounds.bottom;
}

bool GenericGump::hitTest(int localX, int localY) {
  // A point outside every element shown is answered at once: the gump under the pointer is asked of
  // every window at every step, and a window may hold a hundred thousand elements.
  if (!mayTakePoint(localX, localY)) return false;
  if (m_lastHit.valid && m_lastHit.layout == m_layouts && m_lastHit.x == localX && m_lastHit.y == localY) {
    return m_lastHit.hit;
  }
  bool hit = false;
  for (GenericGumpElement* e = m_first; e && !hit; e = e->next()) hit = isShown(*e) && elementAt(*e, localX, localY);
  m_lastHit = HitAnswer{localX, localY, m_layouts, true, hit};
  return hit;
}

void GenericGump::onMouseDown(int px, int py) {
  const InputScope input(*this);
  bringToFront(0);
  dragging = 1;
  pressPointX = px;
  pressPointY = py;
  for (GenericGumpElement* e = m_first; e && KZ_IS_VALID(this);) {
    GenericGumpElement* nextTop = e->next();
    if (isShown(*e)) {
      GenericGumpElement* hit = elementAt(*e, px, py);
      if (hit && !hit->press(px, py, *this)) break;
    }
    e = nextTop;
  }
}

void GenericGump::onMouseUp(int px, int py) {
  const InputScope input(*this);
  dragging = 0;
  for (GenericGumpElement* e = m_first; e && KZ_IS_VALID(this);) {
    GenericGumpElement* nextTop = e->next();
    if (isShown(*e)) {
      GenericGumpElement* hit = elementAt(*e, pressPointX, pressPointY);
      if (hit && !hit->release(px, py, *this)) break;
    }
    e = nextTop;
  }
  ReleaseCapturedGump(this);
}

void GenericGump::onMouseDrag(int px, int py) {
  if (!movable || !dragging || pressedElement) return;
  MoveGumpBy(this, px - pressPointX, py - pressPointY, 1, 1);
  RememberGenericGumpPosition(typeId, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void GenericGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  if (!closable) return;
  sendReply(0);
  destroy();
}

void GenericGump::onMouseOver(int px, int py) {
  if (px == g_lastHoverX && py == g_lastHoverY) return;
  g_lastHoverX = px;
  g_lastHoverY = py;
  const InputScope input(*this);
  Gump::onMouseOver(px, py);
  std::vector<GenericGumpElement*> hits;
  std::unordered_set<const GenericGumpElement*> hit;
  for (GenericGumpElement* e = m_first; e; e = e->next()) {
    if (!isShown(*e)) continue;
    if (GenericGumpElement* found = elementAt(*e, px, py)) {
      hits.push_back(found);
      hit.insert(found);
    }
  }
  for (GenericGumpElement* found : hits) {
    if (!KZ_IS_VALID(this)) return;
    found->track(px, py, *this);
  }
  for (GenericGumpElement* e = m_first; e && KZ_IS_VALID(this); e = e->next()) {
    if (!hit.contains(e)) e->track(-1, -1, *this);
  }
}

void GenericGump::onKey(int key) {
  GenericGumpElement* entry = activeEntry;
  if (!entry) return;
  const InputScope input(*this);
  if (key == 8 || key == 0xE02E) {
    ElementText& text = entry->textToChange();
    if (!text.empty()) text.own().pop_back();
    requestLayout();
  } else if (key == 9 || (key >= 0xE023 && key <= 0xE028)) {
    return;
  } else if (key == 13 || key == 27) {
    ReleaseKeyboardFocus();
  } else if (key > 0 && key <= 0xFFFF) {
    ElementText& text = entry->textToChange();
    if (HasUnicodeGlyph(static_cast<char16_t>(key)) && text.size() < kEntryTextMax) {
      text.own().push_back(static_cast<char16_t>(key));
      entry->cutToLimit();
    }
    requestLayout();
  }
}

std::u16string GenericGump::getTooltipText(int screenX, int screenY) {
  int px = screenX, py = screenY;
  ToGumpLocalPosition(this, px, py);
  int number = kNoTooltip;
  for (GenericGumpElement* e = m_first; e; e = e->next()) {
    if (!isShown(*e)) continue;
    const GenericGumpElement* hit = elementAt(*e, px, py);
    if (hit && hit->hasTooltip) {
      number = tooltipOf(*hit);
      break;
    }
  }
  if (number == kNoTooltip) number = tooltipTextId == kNoTooltip ? artId : tooltipTextId;
  if (number == kNoTooltip || number == -1) return {};
  const WideString* text = GetGumpText(number);
  return text ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : std::u16string();
}
