#include "windows/generic_gump.h"

#include <algorithm>
#include <climits>

#include "graphics/back_buffer.h"
#include "graphics/bitmap16.h"
#include "gump/generic_gump_positions.h"
#include "gump/gump_manager.h"
#include "gump/html_text_control.h"
#include "gump/gump_text.h"
#include "graphics/unicode_fonts.h"
#include "windows/generic_gump_parser.h"

namespace {

// The point the hover last reported, shared by every generic window.
int g_lastHoverX = INT_MIN, g_lastHoverY = INT_MIN;

}  // namespace

GenericGump::GenericGump(int x_, int y_, const char* layoutText, size_t layoutLength,
                         const std::vector<std::u16string>& lines, uint32_t serial_, uint32_t typeId_)
    : Gump(x_, y_, 0, nullptr, 1, 1, 1), serial(serial_), typeId(typeId_) {
  m_typeName = "generic gump";
  GenericGumpParser(*this, lines).parse(layoutText, layoutLength);
  const GenericGumpPosition remembered = LookupGenericGumpPosition(typeId);
  if (remembered.x != -1) {
    x = remembered.x;
    y = remembered.y;
  }
  layout();
  AddGump(this, nullptr);
}

void GenericGump::onDestroy() {
  pressedElement = nullptr;
  activeEntry = nullptr;
  // Elements go without recursion: the window owns them all in one list. HTML areas destroy their
  // controls, which are still children of this window.
  m_groups.clear();
  m_first = m_last = nullptr;
  m_elements.clear();
}

GenericGumpElement* GenericGump::addElement(std::unique_ptr<GenericGumpElement> element, int group) {
  if (m_elements.size() >= static_cast<size_t>(kGenericGumpMaxElements)) return nullptr;
  GenericGumpElement* parentElement = nullptr;
  if (group != 0) {
    const auto found = m_groups.find(group);
    if (found == m_groups.end()) return nullptr;
    parentElement = found->second;
  }
  GenericGumpElement* e = element.get();
  e->ownerGump = this;
  e->parent = parentElement;
  GenericGumpElement*& first = parentElement ? parentElement->firstChild : m_first;
  GenericGumpElement*& last = parentElement ? parentElement->lastChild : m_last;
  e->prev = last;
  e->siblingIndex = last ? last->siblingIndex + 1 : 0;
  if (last) last->next = e;
  else first = e;
  last = e;
  m_elements.push_back(std::move(element));
  if (e->kind == ElementKind::Group) {
    // The search for a group's element takes the first in depth-first order.
    auto [slot, inserted] = m_groups.try_emplace(e->groupNumber, e);
    if (!inserted && PrecedesInTree(*e, *slot->second)) slot->second = e;
  }
  return e;
}

bool GenericGump::isShown(const GenericGumpElement& e) const {
  return e.page == 0 || e.page == (e.parent ? e.parent->groupPage : currentPage);
}

// Visits the shown elements in depth-first order, each before its children.
template <typename Visit>
void GenericGump::walkShown(Visit visit) {
  GenericGumpElement* e = m_first;
  while (e) {
    const bool shown = isShown(*e);
    if (shown) visit(*e);
    if (shown && e->firstChild) {
      e = e->firstChild;
      continue;
    }
    while (e && !e->next) e = e->parent;
    if (e) e = e->next;
  }
}

GenericGumpElement* GenericGump::elementAt(GenericGumpElement& top, int px, int py) const {
  // Children before their element, the last declared first: a walk over the tree mirrored.
  auto deepestLast = [this](GenericGumpElement* e) {
    for (;;) {
      GenericGumpElement* child = e->lastChild;
      while (child && !isShown(*child)) child = child->prev;
      if (!child) return e;
      e = child;
    }
  };
  GenericGumpElement* e = deepestLast(&top);
  for (;;) {
    if (e->takesPoint(px, py)) return e;
    if (e == &top) return nullptr;
    GenericGumpElement* sibling = e->prev;
    while (sibling && !isShown(*sibling)) sibling = sibling->prev;
    e = sibling ? deepestLast(sibling) : e->parent;
  }
}

Rect GenericGump::seenPart() const {
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const int64_t left = std::max<int64_t>(0, -int64_t{ax}), top = std::max<int64_t>(0, -int64_t{ay});
  const int64_t right = std::min<int64_t>(width, int64_t{g_backBufferSize.width} - ax);
  const int64_t bottom = std::min<int64_t>(height, int64_t{g_backBufferSize.height} - ay);
  if (left >= right || top >= bottom) return Rect{0, 0, 0, 0};
  return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

void GenericGump::layout() {
  int64_t right = 1, bottom = 1;
  walkShown([&](GenericGumpElement& e) {
    if (e.isHtml()) return;
    right = std::max(right, int64_t{e.x} + e.width);
    bottom = std::max(bottom, int64_t{e.y} + e.height);
  });
  width = static_cast<int>(std::min<int64_t>(right, kGenericGumpMaxSide));
  height = static_cast<int>(std::min<int64_t>(bottom, kGenericGumpMaxSide));
  // Only the part of the window the screen shows is drawn, whatever sizes the server gave: the cost
  // of a layout follows the screen. draw() lays the window out again when another part comes into
  // view. The bitmap keeps its memory from one layout to the next.
  m_drawn = seenPart();
  if (layers.empty()) layers.resize(1);
  if (!layers[0].bitmap) layers[0].bitmap = std::make_unique<Bitmap16>();
  Bitmap16& bitmap = *layers[0].bitmap;
  bitmap.reset(static_cast<uint16_t>(m_drawn.right - m_drawn.left), static_cast<uint16_t>(m_drawn.bottom - m_drawn.top));
  GumpCanvas canvas{bitmap, m_drawn.left, m_drawn.top, m_scratch};
  if (bitmap.width > 0 && bitmap.height > 0) walkShown([&](GenericGumpElement& e) { e.draw(*this, canvas); });
  updateHtmlControls();
}

void GenericGump::draw(const Rect& clip) {
  if (!active) return;
  const Rect seen = seenPart();
  const bool covered = seen.left >= seen.right || seen.top >= seen.bottom ||
                       (seen.left >= m_drawn.left && seen.top >= m_drawn.top && seen.right <= m_drawn.right &&
                        seen.bottom <= m_drawn.bottom);
  if (!covered) layout();
  drawBitmap(clip, m_drawn.left, m_drawn.top);
  drawChildren(clip);
}

void GenericGump::updateHtmlControls() {
  for (const auto& element : m_elements) {
    if (!element->isHtml()) continue;
    bool shown = true;
    for (const GenericGumpElement* e = element.get(); e && shown; e = e->parent) shown = isShown(*e);
    element->setControlActive(shown);
  }
}

void GenericGump::endEditing() {
  if (!activeEntry) return;
  activeEntry->state = 0;
  activeEntry = nullptr;
  if (KZ_IS_VALID(this)) layout();
}

Gump* GenericGump::childAt(int localX, int localY, const Gump* excluded) {
  Gump* found = Gump::childAt(localX, localY, excluded);
  if (found == this && !hitTest(localX, localY)) return nullptr;
  return found;
}

bool GenericGump::hitTest(int localX, int localY) {
  for (GenericGumpElement* e = m_first; e; e = e->next) {
    if (isShown(*e) && elementAt(*e, localX, localY)) return true;
  }
  return false;
}

void GenericGump::onMouseDown(int px, int py) {
  bringToFront(0);
  dragging = 1;
  pressPointX = px;
  pressPointY = py;
  for (GenericGumpElement* e = m_first; e && KZ_IS_VALID(this);) {
    GenericGumpElement* nextTop = e->next;
    if (isShown(*e)) {
      GenericGumpElement* hit = elementAt(*e, px, py);
      if (hit && !hit->press(px, py, *this)) break;
    }
    e = nextTop;
  }
}

void GenericGump::onMouseUp(int px, int py) {
  dragging = 0;
  for (GenericGumpElement* e = m_first; e && KZ_IS_VALID(this);) {
    GenericGumpElement* nextTop = e->next;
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
  Gump::onMouseOver(px, py);
  std::vector<GenericGumpElement*> hits;
  for (GenericGumpElement* e = m_first; e; e = e->next) {
    if (!isShown(*e)) continue;
    if (GenericGumpElement* hit = elementAt(*e, px, py)) hits.push_back(hit);
  }
  for (GenericGumpElement* hit : hits) {
    if (!KZ_IS_VALID(this)) return;
    hit->track(px, py, *this);
  }
  for (GenericGumpElement* e = m_first; e && KZ_IS_VALID(this); e = e->next) {
    if (std::find(hits.begin(), hits.end(), e) == hits.end()) e->track(-1, -1, *this);
  }
}

void GenericGump::onKey(int key) {
  GenericGumpElement* entry = activeEntry;
  if (!entry) return;
  if (key == 8 || key == 0xE02E) {
    if (!entry->text.empty()) entry->text.pop_back();
    layout();
  } else if (key == 9 || (key >= 0xE023 && key <= 0xE028)) {
    return;
  } else if (key == 13 || key == 27) {
    ReleaseKeyboardFocus();
  } else if (key > 0 && key <= 0xFFFF) {
    if (HasUnicodeGlyph(static_cast<char16_t>(key)) && entry->text.size() < kEntryTextMax) {
      entry->text.push_back(static_cast<char16_t>(key));
    }
    layout();
  }
}

std::u16string GenericGump::getTooltipText(int screenX, int screenY) {
  int px = screenX, py = screenY;
  ToGumpLocalPosition(this, px, py);
  int number = kNoTooltip;
  for (GenericGumpElement* e = m_first; e; e = e->next) {
    if (!isShown(*e)) continue;
    const GenericGumpElement* hit = elementAt(*e, px, py);
    if (hit && hit->tooltipNumber != kNoTooltip) {
      number = hit->tooltipNumber;
      break;
    }
  }
  if (number == kNoTooltip) number = tooltipTextId == kNoTooltip ? artId : tooltipTextId;
  if (number == kNoTooltip || number == -1) return {};
  const WideString* text = GetGumpText(number);
  return text ? std::u16string(text->c_str(), static_cast<size_t>(text->length())) : std::u16string();
}
