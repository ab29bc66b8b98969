/*
 * Holds the style tables and the rules for which rows a sex and race may use. A hair style is
 * known by its row in the table HairTable returns for the race, and the helpers turn popup rows
 * into table rows or move a row that is not offered to one that is. They keep no state, so callers
 * store the resulting index and item themselves.
 */
#include "login/appearance_styles.h"

#include "settings/server_addresses.h"
#include "settings/features.h"

// Row positions matter: the fallback rows in the functions below are fixed numbers, and row 0 is
// the style without an item. \"Buns\" has no male art and is not offered to males.
const HairStyle kHumanHair[kHairStyleCount] = {
    {"NONE", 0, 0, 0, 1, 1},          {"Short", 8251, 1875, 1847, 1, 1},    {"Long", 8252, 1876, 1842, 1, 1},
    {"Pony Tail", 8253, 1879, 1845, 1, 1}, {"Mohawk", 8260, 1877, 1843, 1, 1}, {"Pageboy", 8261, 1871, 1844, 1, 1},
    {"Topknot", 8266, 1874, 1840, 1, 1},  {"Curly", 8263, 1873, 1839, 1, 1},  {"Receding", 8264, 1880, 1846, 1, 0},
    {"2 Tails", 8265, 1870, 1836, 1, 1},  {"Buns", 8262, 0, 1841, 0, 1},
};

// Row 3 has to stay offered to both sexes, because FixHairIndex returns it without testing it.
const HairStyle kElfHair[kHairStyleCount] = {
    {"NONE", 0, 0, 0, 1, 1},
    {"Mid Long", 12223, 1784, 1774, 1, 0},
    {"Long Feather", 12224, 1785, 1775, 1, 1},
    {"Short", 12225, 1786, 1776, 1, 1},
    {"Mullet", 12226, 1787, 1777, 1, 1},
    {"Flower", 12236, 1788, 1778, 0, 1},
    {"Long", 12237, 1789, 1779, 1, 0},
    {"Topknot", 12238, 1790, 1780, 1, 1},
    {"Long Braid", 12239, 1791, 1781, 1, 1},
    {"Buns", 12240, 1792, 1782, 0, 1},
    {"Spiked", 12241, 1793, 1783, 1, 1},
};

const BeardStyle kBeardStyles[kBeardStyleCount] = {
    {"NONE", 0, 0},
    {"Goatee", 8256, 1881},
    {"Long beard", 8254, 1883},
    {"Short beard", 8255, 1885},
    {"Moustache", 8257, 1884},
    {"Short beard/moustache", 8267, 1886},
    {"Long beard/moustache", 8268, 1882},
    {"Vandyke", 8269, 1887},
};

const HairStyle* HairTable(bool elf) { return elf ? kElfHair : kHumanHair; }

bool IsHairOffered(const HairStyle& style, bool female) { return female ? style.female != 0 : style.male != 0; }

// The same index means another style in the other table, so a kept index may change the look.
// Index 1 stays \"Mid Long\" for an elf male, but an elf female gets 3 because that row is not
// offered to her.
int FixHairIndex(int index, bool female, bool elf) {
  const HairStyle* table = HairTable(elf);
  if (index >= 0 && index < kHairStyleCount && IsHairOffered(table[index], female)) return index;
  return elf ? 3 : 1;
}

// For an elf male, r = 5 skips \"Flower\" at index 5 and returns 6, \"Long\". A negative r, or one
// past the last offered row, gives -1.
int OfferedHairIndex(int r, bool female, bool elf) {
  const HairStyle* table = HairTable(elf);
  int seen = 0;
  for (int i = 0; i < kHairStyleCount; ++i) {
    if (!IsHairOffered(table[i], female)) continue;
    if (seen == r) return i;
    ++seen;
  }
  return -1;
}

int PreviewHairIndex(int index, bool female, bool elf) {
  const HairStyle* table = HairTable(elf);
  if (index > 10 || index < 0) index = 1;
  // The try count bounds the search to one table's length. Human male index 10 is not offered and
  // wraps to 1; elf female index 6 moves on to 7.
  for (int tries = 0; tries < kHairStyleCount && !IsHairOffered(table[index], female); ++tries) {
    index = index >= 10 ? 1 : index + 1;
  }
  return index;
}

int FigureArt(bool female, bool elf) {
  if (elf) return female ? 1893 : 1894;
  return female ? 1888 : 1889;
}

int32_t ElfRefusalTooltip() {
  const bool allowed = HasCharacterListFlag(8) || g_editServerAddress != 0;
  // The feature alone is not enough: without the flag or the edit server the result is 1072217
  // even when the feature is present.
  if (allowed && HasFeature(0x80)) return 0;
  return allowed ? 1072218 : 1072217;
}
