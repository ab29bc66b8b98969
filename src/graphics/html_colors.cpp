/*
 * Turns colour text into 555 values with two independent parsers, one looking up names and one
 * reading numbers. Both answer -1 for null and for text they do not recognise.
 */
#include "graphics/html_colors.h"

#include "base/strings.h"

namespace {

struct NamedColour {
  const char* name;
  int colour;
};

// Compared in this order, so a longer name is found only when no earlier one is a prefix of the text.
// Black is 1 because 0 is transparent.
constexpr NamedColour kNamedColours[] = {
    {"BLACK", 0x0001},      {"RED", 0x7C00},       {"LIME", 0x03E0},       {"BLUE", 0x001F},
    {"YELLOW", 0x7FE0},     {"MAGENTA", 0x7C1F},   {"FUCHSIA", 0x7C1F},    {"CYAN", 0x03FF},
    {"AQUA", 0x03FF},       {"WHITE", 0x7BDE},     {"DARKRED", 0x3C00},    {"MAROON", 0x3C00},
    {"GREEN", 0x01E0},      {"DARKGREEN", 0x0168}, {"DARKBLUE", 0x000F},   {"NAVY", 0x000F},
    {"DARKYELLOW", 0x3DE0}, {"OLIVE", 0x3DE0},     {"DARKMAGENTA", 0x3C0F}, {"PURPLE", 0x3C0F},
    {"DARKCYAN", 0x01EF},   {"TEAL", 0x01EF},      {"GRAY", 0x3DEF},       {"GREY", 0x3DEF},
};

// The terminator of a text shorter than the name differs from the name's next letter, so the
// comparison stops there and reads nothing past it.
bool StartsWithNoCase(const char16_t* text, const char* name) {
  for (; *name; ++name, ++text) {
    char16_t unit = *text;
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
    if (unit != static_cast<char16_t>(*name)) return false;
  }
  return true;
}

}  // namespace

int ParseHtmlColorName(const char16_t* name) {
  if (!name) return -1;
  for (const NamedColour& entry : kNamedColours) {
    if (StartsWithNoCase(name, entry.name)) return entry.colour;
  }
  return -1;
}

int ParseHtmlColor(const char16_t* value) {
  if (!value) return -1;
  if (value[0] == u'#') {
    const uint32_t rgb = static_cast<uint32_t>(ParseWideHex(value + 1));
    // Keeps the top five bits of each channel: "#FF8000" gives 31, 16 and 0, which pack to 0x7E00.
    return static_cast<int>(((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31));
  }
  if (value[0] >= u'0' && value[0] <= u'9') return ParseWideInt(value);
  return -1;
}
