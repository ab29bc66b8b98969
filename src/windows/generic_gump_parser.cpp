#include "windows/generic_gump_parser.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include "base/def_tables.h"
#include "base/strings.h"
#include "graphics/art_cache.h"
#include "graphics/gump_art.h"
#include "graphics/rle_art.h"
#include "graphics/unicode_text.h"
#include "gump/generic_gump_positions.h"
#include "l10n/cliloc.h"
#include "platform/memory_map.h"
#include "windows/generic_gump.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Calls `visit` (word number from 0, the word) for each word of an argument text, split at white
// space, until it answers false.
template <typename Visit>
void ForEachWord(std::string_view text, Visit visit) {
  size_t i = 0;
  for (int number = 0; i < text.size(); ++number) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i == start || !visit(number, text.substr(start, i - start))) return;
  }
}

// The decimal number a word starts with; false when it starts with none. Out-of-range values are
// held at the 32-bit limits.
bool LeadingNumber(std::string_view word, int32_t& value, size_t* used = nullptr) {
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
  const size_t digits = i;
  int64_t v = 0;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9') {
    v = std::min<int64_t>(v * 10 + (word[i] - '0'), int64_t{1} << 32);
    ++i;
  }
  if (i == digits) return false;
  if (negative) v = -v;
  value = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  if (used) *used = i;
  return true;
}

// The numbers of a command: read in order until a word is not a number; the rest read as 0.
struct Numbers {
  std::array<int32_t, 16> v{};
  int count = 0;
  explicit Numbers(std::string_view arguments) {
    size_t i = 0;
    while (count < static_cast<int>(v.size())) {
      while (i < arguments.size() && IsBlank(arguments[i])) ++i;
      const size_t start = i;
      while (i < arguments.size() && !IsBlank(arguments[i])) ++i;
      if (i == start) break;
      const std::string_view word = arguments.substr(start, i - start);
      size_t used = 0;
      if (!LeadingNumber(word, v[count], &used)) break;
      ++count;
      if (used != word.size()) break;  // "12abc": the number, then no more
    }
  }
  int32_t operator[](int i) const { return v[static_cast<size_t>(i)]; }
};

// A described text size with the pixel of frame on each side (a size of 0 is 2, -1 is 1); the largest
// size stays the largest.
int32_t FramedSize(int32_t size) { return static_cast<int32_t>(std::min<int64_t>(int64_t{size} + 2, INT32_MAX)); }

// The image size of an art tile; 0 x 0 when it is missing.
void TileSize(int32_t tile, int32_t& width, int32_t& height) {
  width = height = 0;
  if (tile < 0 || tile > 0xFFFF - 0x4000) return;
  if (const uint16_t* image = GetArtImage(static_cast<uint32_t>(tile) + 0x4000)) {
    width = RleArtWidth(image);
    height = RleArtHeight(image);
  }
}

// "tilepic" and "tilepichue": the art substitution table may list the tile.
void SubstituteTile(int32_t& tile, int32_t& hue) {
  if (tile < 0 || tile > 0xFFFF - 0x4000 || g_artDefs == nullptr) return;
  const auto id = static_cast<uint16_t>(tile + 0x4000);
  if (!g_artDefs->contains(id)) return;
  tile = g_artDefs->translate(id, 0) - 0x4000;
  if (hue == 0) {
    if (const DefEntry* entry = g_artDefs->find(id)) hue = entry->number;
  }
}

// A keyword's bytes in two words, the first in the lowest bits (a layout text ends at its first NUL,
// so no keyword holds one): a command's keyword is told by comparing numbers, however many commands.
constexpr size_t kLongestKeyword = 16;
struct PackedKeyword {
  uint64_t low = 0, high = 0;
  constexpr void add(size_t at, char c) {
    (at < 8 ? low : high) |= uint64_t{static_cast<uint8_t>(c)} << (8 * (at % 8));
  }
  constexpr bool operator==(const PackedKeyword&) const = default;
};
consteval PackedKeyword K(std::string_view name) {
  PackedKeyword packed;
  for (size_t c = 0; c < name.size(); ++c) packed.add(c, name[c]);
  return packed;
}

}  // namespace

void GenericGumpParser::parse(const char* text, size_t length) {
  if (!text) return;
  size_t end = 0;
  while (end < length && text[end] != '\0') ++end;
  const std::string_view all(text, end);
  const ArtFactsScope arts;
  m_gump.reserveElements(static_cast<size_t>(std::count(all.begin(), all.end(), '{')));
  size_t i = 0;
  while (i < all.size()) {
    const size_t open = all.find('{', i);
    if (open == std::string_view::npos) break;
    size_t start = open + 1;
    while (start < all.size() && IsBlank(all[start])) ++start;
    size_t close = all.find('}', start);
    if (close == std::string_view::npos) close = all.size();
    size_t stop = close;
    while (stop > start && IsBlank(all[stop - 1])) --stop;
    std::string_view cmd = all.substr(start, stop - start);
    if (cmd.size() > kGenericGumpMaxCommand) cmd = cmd.substr(0, kGenericGumpMaxCommand);
    command(cmd);
    i = close + 1;
  }
}

size_t GenericGumpParser::textBytes() const {
  size_t bytes = 0;
  for (const auto& line : m_shared) bytes += line ? sizeof(std::u16string) + 2 * line->capacity() : 0;
  for (const auto& [number, text] : m_localised) bytes += sizeof(std::u16string) + 2 * text->capacity();
  return bytes;
}

ElementText GenericGumpParser::line(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_lines.size()) return ElementText();
  if (m_shared.empty()) m_shared.resize(m_lines.size());
  std::shared_ptr<const std::u16string>& shared = m_shared[static_cast<size_t>(index)];
  if (!shared) {
    const size_t at = static_cast<size_t>(index);
    shared = m_taken ? std::make_shared<const std::u16string>(std::move((*m_taken)[at]))
                     : std::make_shared<const std::u16string>(m_lines[at]);
  }
  return ElementText(shared);
}

ElementText GenericGumpParser::localised(int32_t number) {
  auto [slot, first] = m_localised.try_emplace(number);
  if (first) {
    WideString text;
    GetCliloc(text, number, true);  // an unknown number gives no text
    slot->second = std::make_shared<const std::u16string>(text.c_str() ? text.c_str() : u"");
  }
  return ElementText(slot->second);
}

void GenericGumpParser::textSize(int32_t index, int& width, int& height) {
  if (m_textSizes.empty()) m_textSizes.resize(m_lines.size() + 1);
  const size_t slot = index >= 0 && static_cast<size_t>(index) < m_lines.size() ? static_cast<size_t>(index)
                                                                                : m_lines.size();
  Size& size = m_textSizes[slot];
  if (size.width < 0) {
    int w = 0, h = 0, extra = 0;
    static const std::u16string kEmpty;
    // A line named already went into the window.
    const bool named = slot < m_shared.size() && m_shared[slot];
    const std::u16string& text = named ? *m_shared[slot] : slot < m_lines.size() ? m_lines[slot] : kEmpty;
    MeasureUnicodeTextLine(text.c_str(), &w, &h, &extra);
    size = {w, h};
  }
  width = size.width;
  height = size.height;
}

void GenericGumpParser::make(ElementSpec& described) {
  described.page = m_page;
  described.groupNumber = m_group;
  if (GenericGumpElement* made = makePlain(described)) m_last = made;
}

GenericGumpElement* GenericGumpParser::makePlain(ElementSpec& described) {
  const ElementKind kind = described.kind;
  const bool stateless = kind == ElementKind::Picture || kind == ElementKind::Tile || kind == ElementKind::PieceFrame ||
                         kind == ElementKind::Text || kind == ElementKind::CroppedText ||
                         kind == ElementKind::CheckerTrans || kind == ElementKind::TiledPicture;
  if (!stateless) return emplace(described);
  GroupElement* parent = nullptr;
  if (!m_gump.findParent(m_group, parent)) return nullptr;
  // The size as the element keeps it.
  const int32_t width = ElementSizeOf(described.width);
  const int32_t height = ElementSizeOf(described.height);
  const std::u16string_view text = described.text.view();
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
  for (int32_t v : {static_cast<int32_t>(kind), described.x, described.y, width, height, described.art, described.hue,
                    described.tile, described.page, described.groupNumber}) {
    mix(static_cast<uint32_t>(v));
  }
  mix(reinterpret_cast<uintptr_t>(text.data()));
  mix(text.size());
  mix(reinterpret_cast<uintptr_t>(parent));
  // The high bits stirred into the low ones the table's slot is taken from: elements that differ only
  // in their place would otherwise crowd into runs of neighbouring slots.
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  // The parent stands for the group number (each number names one group element).
  auto alike = [&](const GenericGumpElement& e) {
    const TilePlace& tiles = e.tilePlace();
    return e.kind == kind && e.x == described.x && e.y == described.y && e.width == width && e.height == height &&
           e.art == described.art && e.art2 == described.art2 && e.hue() == described.hue && tiles.tile == described.tile &&
           tiles.hue == described.tileHue && tiles.x == described.tileX && tiles.y == described.tileY &&
           e.flags == described.flags && e.id == described.id && e.param() == described.param &&
           e.page == described.page && e.parent() == parent && !e.hasTooltip && !e.highlight &&
           e.text().view().data() == text.data() && e.text().size() == text.size();
  };
  if ((m_alikeCount + 1) * 2 > m_alikeSize) {
    // Made at the first with a slot for each command, and doubled at the most once after: grown from
    // small, it would be copied again and again; sized for every command at half load, it would be
    // touched all over (its slots are spread) where a layout holds many commands of other kinds.
    size_t size = std::max<size_t>(64, m_alikeSize * 2);
    while (m_alikeSize == 0 && size < m_gump.m_commands) size *= 2;
    // A mapped table is touched a huge page at a time, however spread its slots: it is made at once
    // with room for every command at half load, and never copied into fresh pages again.
    const bool mapped = !platform::kHeapAddressesChecked && size * sizeof(Alike) > platform::kLargestHeapScratch;
    while (m_alikeSize == 0 && mapped && size < m_gump.m_commands * 2) size *= 2;
    std::unique_ptr<Alike[], FreeAlike> old = std::move(m_alike);
    const size_t oldSize = m_alikeSize;
    const size_t bytes = size * sizeof(Alike);
    const platform::MemoryBlock block = !platform::kHeapAddressesChecked && bytes > platform::kLargestHeapScratch
                                            ? platform::MapMemoryBlock(bytes)
                                            : platform::MemoryBlock{};
    if (block.data) {
      m_alike = std::unique_ptr<Alike[], FreeAlike>(reinterpret_cast<Alike*>(block.data), FreeAlike(block.size));
    } else {
      m_alike = std::unique_ptr<Alike[], FreeAlike>(static_cast<Alike*>(std::calloc(size, sizeof(Alike))), FreeAlike());
    }
    if (!m_alike) throw std::bad_alloc();
    m_alikeSize = size;
    for (size_t o = 0; o < oldSize; ++o) {
      const Alike& a = old[o];
      if (a.element == 0) continue;
      size_t i = a.hash & (size - 1);
      while (m_alike[i].element != 0) i = (i + 1) & (size - 1);
      m_alike[i] = a;
    }
  }
  const auto hash32 = static_cast<uint32_t>(hash);
  const size_t mask = m_alikeSize - 1;
  size_t i = hash32 & mask;
  for (; m_alike[i].element != 0; i = (i + 1) & mask) {
    GenericGumpElement& e = m_gump.elementPlaced(m_alike[i].element - 1);
    if (m_alike[i].hash == hash32 && alike(e)) {
      m_gump.moveToFront(e);
      return &e;
    }
  }
  GenericGumpElement* made = emplace(described);
  if (made) {
    m_alike[i] = Alike{hash32, m_gump.placeOf(*made) + 1};
    ++m_alikeCount;
  }
  return made;
}

void GenericGumpParser::FreeAlike::operator()(Alike* table) const {
  if (mapped != 0) platform::UnmapMemoryBlock({reinterpret_cast<unsigned char*>(table), mapped});
  else std::free(table);
}

GenericGumpElement* GenericGumpParser::emplace(const ElementSpec& described) {
  // An HTML area is made with its control's flags (makeHtml), never here.
  return WithElementClass(described.kind, false, [&]<typename Element>(std::type_identity<Element>) -> GenericGumpElement* {
    if constexpr (std::is_constructible_v<Element, const ElementSpec&>) {
      return m_gump.emplaceElement<Element>(m_group, described);
    } else {
      return nullptr;
    }
  });
}

void GenericGumpParser::makeHtml(ElementSpec& described, int32_t background, int32_t scrollBar, int32_t colour) {
  described.kind = ElementKind::Html;
  described.page = m_page;
  described.groupNumber = m_group;
  if (GenericGumpElement* made =
          m_gump.emplaceElement<HtmlGumpElement>(m_group, described, background != 0, scrollBar != 0, colour)) {
    m_last = made;
  }
}

void GenericGumpParser::makePicture(std::string_view arguments) {
  ElementSpec described;
  bool virtue = false;
  int words = 0;
  ForEachWord(arguments, [&](int number, std::string_view word) {
    words = number + 1;
    const size_t equals = word.find('=');
    if (number < 3 || equals == std::string_view::npos) return true;
    const std::string_view key = word.substr(0, equals), value = word.substr(equals + 1);
    if (key == "hue") {
      int32_t hue = 0;
      if (LeadingNumber(value, hue)) described.hue = hue;
    } else if (key == "class") {
      virtue = EqualsNoCase(value, "VirtueGumpItem");
    }
    return true;
  });
  if (words < 3) return;
  const Numbers n(arguments);
  described.kind = ElementKind::Picture;
  described.x = n[0];
  described.y = n[1];
  described.art = n[2];
  const GumpSize size = ElementArtSize(described.art);
  described.width = size.w;
  described.height = size.h;
  described.page = m_page;
  described.groupNumber = m_group;
  GenericGumpElement* made = virtue ? m_gump.emplaceElement<VirtueGumpItem>(m_group, described) : makePlain(described);
  if (made) m_last = made;
}

void GenericGumpParser::makeTilePic(std::string_view arguments) {
  const Numbers n(arguments);
  ElementSpec described;
  described.kind = ElementKind::Tile;
  described.x = n[0];
  described.y = n[1];
  ForEachWord(arguments, [&](int number, std::string_view third) {
    if (number < 2) return true;
    const std::string_view word = third.substr(0, kGenericGumpMaxTileWord);
    int32_t tile = 0, hue = 0;
    size_t used = 0;
    if (LeadingNumber(word, tile, &used)) {
      described.tile = tile;
      if (used < word.size() && word[used] == ',') LeadingNumber(word.substr(used + 1), hue);
      described.hue = hue;
    }
    return false;
  });
  SubstituteTile(described.tile, described.hue);
  TileSize(described.tile, described.width, described.height);
  make(described);
}

void GenericGumpParser::command(std::string_view cmd) {
  const size_t space = cmd.find(' ');
  // The keyword lowered (A-Z only); none is longer than kLongestKeyword characters, so a longer word
  // is unknown.
  const std::string_view word = cmd.substr(0, space);
  if (word.size() > kLongestKeyword) return;
  PackedKeyword keyword;
  for (size_t c = 0; c < word.size(); ++c) {
    const char ch = word[c];
    keyword.add(c, ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
  }
  const std::string_view arguments = space == std::string_view::npos ? std::string_view() : cmd.substr(space + 1);
  const Numbers n(arguments);
  ElementSpec described;
  // Most elements open with their place, several with their box: x, y, then width and height.
  auto place = [&] {
    described.x = n[0];
    described.y = n[1];
  };
  auto box = [&] {
    place();
    described.width = n[2];
    described.height = n[3];
  };
  if (keyword == K("page")) {
    m_page = n[0];
    m_group = 0;
  } else if (keyword == K("nodispose")) {
    m_gump.disposable = 0;
  } else if (keyword == K("nomove")) {
    m_gump.movable = 0;
  } else if (keyword == K("noclose")) {
    m_gump.closable = 0;
  } else if (keyword == K("group")) {
    described.kind = ElementKind::Group;
    described.page = m_page;
    described.groupNumber = n[0];
    // A group of a number that one before it in the tree's order already carries would never hold
    // anything (its commands go to the first) nor show: none is made.
    GroupElement* parent = nullptr;
    const auto existing = m_gump.m_groups.find(n[0]);
    if (existing != m_gump.m_groups.end() && m_gump.findParent(m_group, parent) &&
        !m_gump.m_groupOrder.wouldPrecede(parent, *existing->second)) {
      m_last = nullptr;
    } else if (GenericGumpElement* made = m_gump.emplaceElement<GroupElement>(m_group, described)) {
      m_last = made;
    }
    m_group = n[0];
  } else if (keyword == K("endgroup")) {
    m_group = 0;
  } else if (keyword == K("gumppic")) {
    makePicture(arguments);
  } else if (keyword == K("tilepic")) {
    makeTilePic(arguments);
  } else if (keyword == K("tilepichue")) {
    described.kind = ElementKind::Tile;
    place();
    described.tile = n[2];
    described.hue = n[3];
    SubstituteTile(described.tile, described.hue);
    TileSize(described.tile, described.width, described.height);
    make(described);
  } else if (keyword == K("text")) {
    described.kind = ElementKind::Text;
    place();
    described.art = n[2];
    described.text = line(n[3]);
    int width = 0, height = 0;
    textSize(n[3], width, height);
    described.width = width + 2;
    described.height = height + 2;
    make(described);
  } else if (keyword == K("croppedtext")) {
    described.kind = ElementKind::CroppedText;
    place();
    described.width = FramedSize(n[2]);
    described.height = FramedSize(n[3]);
    described.art = n[4];
    described.text = line(n[5]);
    make(described);
  } else if (keyword == K("textentry") || keyword == K("textentrylimited")) {
    described.kind = ElementKind::TextEntry;
    place();
    described.width = FramedSize(n[2]);
    described.height = FramedSize(n[3]);
    described.art = n[4];
    described.id = n[5];
    described.text = line(n[6]);
    described.param = keyword == K("textentry") ? 1024 : n[7];
    make(described);
  } else if (keyword == K("radio") || keyword == K("checkbox")) {
    described.kind = keyword == K("radio") ? ElementKind::Radio : ElementKind::CheckBox;
    place();
    described.art = n[2];
    described.art2 = n[3];
    described.param = n[4];
    described.id = n[5];
    const GumpSize size = ElementArtSize(described.art);
  described.width = size.w;
  described.height = size.h;
    make(described);
  } else if (keyword == K("button") || keyword == K("buttontileart")) {
    described.kind = keyword == K("button") ? ElementKind::Button : ElementKind::TileButton;
    place();
    described.art = n[2];
    described.art2 = n[3];
    described.flags = (n[4] != 0 ? kButtonReplies : 0) | (n[5] != 0 ? kButtonSwitchesPage : 0);
    described.param = n[5];
    described.id = n[6];
    described.tile = n[7];
    described.tileHue = n[8];
    described.tileX = n[9];
    described.tileY = n[10];
    const GumpSize size = ElementArtSize(described.art);
  described.width = size.w;
  described.height = size.h;
    make(described);
  } else if (keyword == K("resizepic")) {
    described.kind = ElementKind::PieceFrame;
    place();
    described.art = n[2];
    described.width = n[3];
    described.height = n[4];
    make(described);
  } else if (keyword == K("htmlgump")) {
    box();
    described.text = line(n[4]);
    makeHtml(described, n[5], n[6], 0);
  } else if (keyword == K("xmfhtmlgump") || keyword == K("xmfhtmlgumpcolor")) {
    box();
    described.text = localised(n[4]);
    makeHtml(described, n[5], n[6], keyword == K("xmfhtmlgumpcolor") ? n[7] : 0);
  } else if (keyword == K("checkertrans")) {
    described.kind = ElementKind::CheckerTrans;
    box();
    make(described);
  } else if (keyword == K("gumppictiled")) {
    described.kind = ElementKind::TiledPicture;
    box();
    described.art = n[4];
    make(described);
  } else if (keyword == K("tooltip")) {
    if (m_last) m_gump.setTooltip(*m_last, n[0]);
  } else if (keyword == K("mastergump")) {
    SetGenericGumpMaster(m_gump.typeId, static_cast<uint32_t>(n[0]));
  }
}
