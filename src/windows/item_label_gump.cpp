/*
 * Builds and draws the label that names an object, with an optional second line of free text and
 * bracketed properties. HandleItemLabel creates the label from a server message, feeds it the
 * entries one by one and calls layout last, which composes the second line, writes both lines to
 * the journal, measures them and places the gump. renderText later paints the same two strings, so
 * measuring and painting must use the same font.
 */
#include "windows/item_label_gump.h"

#include <algorithm>

#include "base/strings.h"
#include "graphics/hues.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_manager.h"
#include "l10n/cliloc.h"
#include "net/message_codec.h"
#include "settings/options.h"
#include "text/journal.h"
#include "text/outline_glyphs.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t kFreeTextCliloc = 1037009;
constexpr uint32_t kUnidentifiedCliloc = 1038000;
constexpr int kSecondLineOffset = 18;
// These ids are markers in the property list and are tested before an id is taken as a property's
// text number.
constexpr uint32_t kEndOfList = 0xFFFFFFFF, kFreeText = 0xFFFFFFFD, kUnidentified = 0xFFFFFFFC;

// Selects the bark font for a scope. The member initializer runs before the constructor body, so
// saved holds the earlier font, which comes back on every way out.
struct FontScope {
  int saved = GetUnicodeFont();
  FontScope() { SetUnicodeFont(g_optBarkFontNumber); }
  ~FontScope() { SetUnicodeFont(saved); }
};

int LineWidth(const std::u16string& line) { return line.empty() ? 0 : MeasureUnicodeText(line.c_str()); }
int LineHeight(const std::u16string& line) {
  if (line.empty()) return 0;
  int w = 0, h = 0, extra = 0;
  MeasureUnicodeTextLine(line.c_str(), &w, &h, &extra);
  return h;
}

}  // namespace

ItemLabelGump::ItemLabelGump(std::u16string name, WorldObject* object, const Placement& at)
    : BarkGump(std::string(), kLabelHue, g_optBarkFontNumber), m_name(std::move(name)), m_at(at), m_object(object) {
  m_typeName = "item label gump";
  hue = kLabelHue;
  // The modifier is a percentage of 4000: 50 gives 2000, and a negative setting gives 0 instead of
  // wrapping to a huge unsigned value.
  duration = static_cast<uint32_t>(std::max(g_optBarkTimeModifier, 0)) * 4000u / 100u;
}

// Returns null when the object is invalid or has no place to show a label, so callers must test
// the result. The older label is removed only once a place is found, and the new one has no text
// layout until layout() runs.
ItemLabelGump* ItemLabelGump::create(uint32_t nameId, WorldObject* object) {
  if (object == nullptr || !IsValidObject(object, __FILE__, __LINE__)) return nullptr;
  Placement at;
  const auto* item = object->isItem() ? static_cast<const Item*>(object) : nullptr;
  if (item && item->parent) {
    // Over the window showing the item, where it was last pressed.
    Gump* window = FindGumpShowingObject(object);
    if (window == nullptr) return nullptr;
    int wx = 0, wy = 0;
    GetGumpAbsolutePosition(window, wx, wy);
    // The press position is relative to the window: a window at 200 pressed at 30 anchors the
    // label at 230.
    at.anchorX = wx + window->pressX;
    at.anchorY = wy + window->pressY;
    at.inWindow = true;
    at.host = window;
    at.centred = true;
  } else if (!PlaceFor(object, true, 0, at)) {
    return nullptr;
  }
  // One label per object: an older one goes.
  for (BarkGump* text : ObjectBarkGumps(object)) {
    if (KZ_IS_VALID(text) && text->isItemLabelGump()) text->destroy();
  }
  return new ItemLabelGump(GetCliloc(nameId), object, at);
}

void ItemLabelGump::addProperty(uint32_t id, int value) {
  // Properties past the limit are dropped silently, while the message loop still reads their bytes
  // and stays in step.
  if (static_cast<int>(m_properties.size()) < kMaxProperties) m_properties.push_back({id, value});
}

void ItemLabelGump::setText(const char* bytes, int length) {
  m_freeText.assign(bytes, static_cast<size_t>(std::max(length, 0)));
}

// Call this once, after the last property, since every call posts the lines to the journal again.
// Two properties with values -1 and 5 give "[first/second: 5]"; an unidentified item shows only
// the unidentified text in the brackets, even if properties were added.
void ItemLabelGump::layout() {
  m_line2.clear();
  if (!m_freeText.empty()) m_line2 += GetCliloc(kFreeTextCliloc) + u" " + WidenBytes(m_freeText) + u" ";
  if (!m_properties.empty() || !m_identified) {
    m_line2 += u"[";
    if (!m_identified) {
      m_line2 += GetCliloc(kUnidentifiedCliloc);
    } else {
      for (size_t i = 0; i < m_properties.size(); ++i) {
        if (i > 0) m_line2 += u"/";
        m_line2 += GetCliloc(m_properties[i].id);
        if (m_properties[i].value != -1) m_line2 += u": " + DecimalText(m_properties[i].value);
      }
    }
    m_line2 += u"]";
  }
  PostJournalTextUnicode(m_name, kLabelHue);
  if (!m_line2.empty()) PostJournalTextUnicode(m_line2, kLabelHue);
  int w = 0, h = 0;
  {
    FontScope font;
    w = std::max(LineWidth(m_name), LineWidth(m_line2)) + 4;
    h = LineHeight(m_name) + LineHeight(m_line2);
  }
  if (!m_line2.empty()) h = std::max(h, kSecondLineOffset + LineHeight(m_line2));
  // The object may have gone since create, so a stale pointer is cleared before place uses it.
  if (!IsValidObject(m_object, __FILE__, __LINE__)) m_object = nullptr;
  place(m_object, m_at, w, std::max(h, 1));
}

size_t ItemLabelGump::keptBytes() const {
  return BarkGump::keptBytes() + sizeof(*this) - sizeof(BarkGump) +
         (m_name.size() + m_line2.size()) * sizeof(char16_t) + m_freeText.size() +
         m_properties.size() * sizeof(Property);
}

void ItemLabelGump::renderText(int textHue) {
  Bitmap16* b = layers[0].bitmap.get();
  if (!b) return;
  std::fill(b->pixels.begin(), b->pixels.end(), uint16_t{0});
  const HueEntry* ramp = LookupHueNumber(textHue);
  // Zero is also the cleared background, so a missing or zero hue entry falls back to white.
  const uint16_t colour = ramp && ramp->colors[30] != 0 ? ramp->colors[30] : 0x7FFF;
  FontScope font;
  const Rect clip{0, 0, b->width, b->height};
  // Each line centred on the whole label, of which the bitmap holds the part the screen shows.
  const int left = -pictureLeft(), top = -pictureTop();
  DrawUnicodeText(b->pixels.data(), b->width, m_name.c_str(), left + (width - LineWidth(m_name)) / 2, top, colour, clip);
  if (!m_line2.empty()) {
    DrawUnicodeText(b->pixels.data(), b->width, m_line2.c_str(), left + (width - LineWidth(m_line2)) / 2,
                    top + kSecondLineOffset, 0x7FFF, clip);
  }
  // The outline comes last because it is worked out from the glyph pixels of both lines.
  OutlineGlyphs(b->pixels.data(), b->width, b->height, 1);
}

void HandleItemLabel(uint32_t serial, uint32_t nameId, const uint8_t* message, int32_t& cursor) {
  ItemLabelGump* label = ItemLabelGump::create(nameId, FindObjectBySerial(serial));
  if (label == nullptr) return;
  // A truncated message ends the loop early, and the label is still laid out with what was read.
  // The unidentified marker has no value after it and ends the list.
  for (uint32_t id = 0; PacketReadU32(message, cursor, id) && id != kEndOfList;) {
    if (id == kUnidentified) {
      label->setUnidentified();
      break;
    }
    uint16_t value = 0;
    // Here the 16-bit number is a byte count, not a value, so this case must come before the
    // general read below.
    if (id == kFreeText) {
      uint16_t length = 0;
      if (!PacketReadU16(message, cursor, length)) break;
      std::string text;
      uint8_t byte = 0;
      for (int i = 0; i < length && PacketReadU8(message, cursor, byte); ++i) text.push_back(static_cast<char>(byte));
      label->setText(text.data(), static_cast<int>(text.size()));
      continue;
    }
    if (!PacketReadU16(message, cursor, value)) break;
    // 0xFFFF on the wire means no value and becomes -1, which layout prints as the name alone.
    label->addProperty(id, value == 0xFFFF ? -1 : value);
  }
  label->layout();
}
