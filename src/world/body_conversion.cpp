/*
 * Loads text tables about creature bodies and answers lookups by body number. The three loaders
 * share ReadLine and ParseNumbers, and a line whose required numbers cannot all be read is
 * skipped. Lookups have no error result: an unknown body or pair gives a neutral answer such as
 * -1, 0 or the unchanged animation. LoadMobileTypeTable and LoadEquipConv empty their table first,
 * while LoadBodyConversion writes over what is there, so a fresh start needs ClearBodyConversion
 * before it. InstallDefTableHooks passes two of the lookups on to the definition tables.
 */
#include "world/body_conversion.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "base/def_tables.h"
#include "base/file_manager.h"
#include "settings/features.h"
#include "graphics/art_cache.h"

MobileTypeTable g_mobileTypes;

namespace {

// Text past these limits is dropped by ReadLine, so a number beyond the limit is lost and one
// straddling it is cut short.
constexpr size_t kMobileTypeLineLength = 1023;
constexpr size_t kDefLineLength = 255;
// A letter's index is stored as the entry's type, so the order must match MobileType: 'h' at index
// 3 has to stay equal to kMobileHuman.
constexpr char kTypeInitials[] = {'m', 's', 'a', 'h', 'e'};  // in type order

// One line of the stream without its end, cut to at most maxLength characters (the rest of a
// longer line is consumed, not read as a line of its own). False at the end of the file.
bool ReadLine(FILE* stream, size_t maxLength, std::string& line) {
  line.clear();
  int c = std::fgetc(stream);
  // Reports the end only when not a single character could be read. A last line without a line
  // break is therefore still returned, and an empty line gives true with empty text.
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = std::fgetc(stream))
    if (c != '\r' && line.size() < maxLength) line.push_back(static_cast<char>(c));
  // The comment is removed after the length cut. A line that starts with '#' becomes empty and
  // then fails the callers' number parsing.
  const size_t comment = line.find('#');
  if (comment != std::string::npos) line.resize(comment);
  return true;
}

// Reads whitespace-separated numbers as scanf's %d and %x would, without their overflow: a value
// past the field's range makes it unreadable. Moves the text past what was read and returns how
// many fields were read.
int ParseNumbers(const char*& text, const int* bases, long* values, int count) {
  int read = 0;
  for (; read < count; ++read) {
    char* end = nullptr;
    // The conversion functions set errno on overflow but do not reset it on success, so a stale
    // ERANGE would reject a good number.
    errno = 0;
    const bool hex = bases[read] == 16;
    const long long value = hex ? static_cast<long long>(std::strtoul(text, &end, 16)) : std::strtoll(text, &end, 10);
    // An unmoved end pointer means there were no digits at this place, which covers both the end
    // of the line and a word where a number was expected.
    if (end == text || errno == ERANGE) break;
    // Decimal fields must fit a signed 32-bit value and hexadecimal ones an unsigned 32-bit value,
    // so flags with the top bit set are accepted.
    if (hex ? (value < 0 || value > UINT32_MAX) : (value < INT32_MIN || value > INT32_MAX)) break;
    values[read] = static_cast<long>(value);
    // Advanced only after a field is accepted, so on failure the text still points at the field
    // that could not be read.
    text = end;
  }
  return read;
}

// The name is appended with nothing in between, so the base directory must bring its own trailing
// separator.
FILE* OpenInBaseDirectory(const char* name) {
  return FileManager::openFileAtPath((std::string(FileManager::getBaseDir()) + name).c_str(), "r");
}

// Every entry starts without a conversion, before anything is loaded.
struct BodyConversionTable {
  BodyConversionTable() { clear(); }
  void clear() {
    for (auto& entry : bodies)
      for (int& body : entry) body = -1;
  }
  // Indexed by body, then by expansion file counted from 0, so column 0 belongs to "anim2.mul".
  int bodies[kBodyConversionEntries][kExpansionAnimFiles];
};
BodyConversionTable g_bodyConversion;

struct EquipConvEntry {
  int animation;
  int gump;
  uint32_t hue;  // kept with the entry; no lookup reads it
};
// The outer key is the body and the inner key the item's animation.
std::map<int, std::map<int, EquipConvEntry>> g_equipConv;

// Uses find rather than the index operator so that a lookup adds no empty entries. The pointer
// leads into g_equipConv and is valid only until the table is loaded again or freed.
const EquipConvEntry* FindEquipConv(int body, int animation) {
  auto bodyEntry = g_equipConv.find(body);
  if (bodyEntry == g_equipConv.end()) return nullptr;
  auto found = bodyEntry->second.find(animation);
  return found == bodyEntry->second.end() ? nullptr : &found->second;
}

// A body some enabled expansion animation file draws under a number of its own.
bool BodyFromEnabledExpansion(uint16_t body) {
  // Conversion columns count from 0 but IsExpansionAnimEnabled counts from 1, hence file + 1. A
  // conversion in a disabled file does not count, and one enabled match is enough.
  for (int file = 0; file < kExpansionAnimFiles; ++file)
    if (GetBodyConversion(body, file) != -1 && IsExpansionAnimEnabled(file + 1)) return true;
  return false;
}

// Asks the art cache for the image itself; a null image counts as missing art.
bool ArtExists(uint16_t id) { return GetArtImage(id) != nullptr; }

// Both ends of a range belong to it, and a single body is written with equal ends.
struct FigurineRange {
  int firstBody;
  int lastBody;
  int graphic;
  int step;  // 1: one graphic per body in order; 0: the same graphic for every body of the range
};

// Bodies in the gaps, such as 32 and 95, have no figurine, and the lookup gives 0 for them. The
// first matching row wins, so a new range must not overlap an earlier one.
constexpr FigurineRange kFigurines[] = {
    {1, 1, 8415, 0}, {2, 2, 8408, 0}, {3, 3, 9685, 0}, {4, 4, 9613, 0}, {5, 5, 8477, 0}, {6, 6, 8474, 0},
    {7, 7, 9647, 0}, {8, 8, 9602, 0}, {9, 9, 9604, 0}, {10, 10, 9604, 0}, {11, 11, 9668, 0},
    {12, 12, 8406, 0}, {13, 13, 9687, 0}, {14, 14, 8407, 0}, {15, 15, 9689, 0}, {16, 16, 9693, 0},
    {17, 17, 9646, 0}, {18, 18, 8408, 0}, {19, 19, 9668, 0}, {20, 20, 9669, 0}, {21, 21, 9663, 0},
    {22, 22, 9615, 0}, {23, 23, 9680, 0}, {24, 24, 9636, 0}, {25, 25, 9681, 0}, {26, 26, 9671, 0},
    {27, 27, 9681, 0}, {28, 28, 9670, 0}, {29, 29, 9618, 0}, {30, 30, 8412, 0}, {31, 31, 9621, 0},
    {33, 33, 8414, 0}, {34, 34, 8482, 0}, {35, 35, 8414, 0}, {36, 36, 8414, 0}, {37, 37, 8482, 0},
    {38, 38, 9605, 0}, {39, 39, 9638, 0}, {40, 40, 9606, 0}, {41, 41, 9646, 0}, {42, 42, 9655, 0},
    {43, 43, 9607, 0}, {44, 44, 9655, 0}, {45, 45, 9655, 0}, {46, 46, 8406, 0}, {47, 47, 8442, 0},
    {48, 48, 9657, 0}, {49, 49, 8406, 0}, {50, 50, 9660, 0}, {51, 51, 8424, 0}, {52, 52, 8446, 0},
    {53, 55, 8425, 0}, {56, 56, 9660, 0}, {57, 57, 9660, 0}, {58, 58, 8448, 0}, {59, 61, 8406, 0},
    {62, 62, 9684, 0}, {63, 63, 9603, 0}, {64, 64, 9635, 0}, {65, 65, 9635, 0}, {66, 66, 9672, 0},
    {67, 67, 9614, 0}, {68, 68, 8436, 0}, {69, 69, 8436, 0}, {70, 70, 9676, 0}, {71, 71, 9673, 0},
    {72, 72, 9675, 0}, {73, 73, 9620, 0}, {74, 74, 9631, 0}, {75, 75, 8493, 0}, {76, 76, 9677, 0},
    {77, 77, 9634, 0}, {78, 78, 9637, 0}, {79, 79, 9637, 0}, {80, 80, 9612, 0}, {81, 81, 8496, 0},
    {82, 82, 9637, 0}, {83, 83, 9640, 0}, {84, 84, 9640, 0}, {85, 85, 9643, 0}, {86, 86, 9645, 0},
    {87, 87, 9644, 0}, {88, 88, 9600, 0}, {89, 89, 9664, 0}, {90, 90, 9665, 0}, {91, 91, 9666, 0},
    {92, 92, 8444, 0}, {93, 93, 8444, 0}, {94, 94, 8424, 0}, {96, 96, 8424, 0}, {97, 97, 9622, 0},
    {98, 98, 9622, 0}, {99, 99, 8482, 0}, {100, 100, 9682, 0}, {101, 101, 9601, 0}, {102, 102, 8403, 0},
    {103, 103, 8406, 0}, {104, 104, 8406, 0}, {106, 106, 8406, 0}, {107, 113, 8407, 0}, {114, 114, 9627, 0},
    {115, 115, 8480, 0}, {116, 116, 9628, 0}, {117, 117, 9629, 0}, {118, 118, 8480, 0}, {119, 119, 8480, 0},
    {120, 120, 8481, 0}, {121, 121, 8480, 0}, {122, 122, 9678, 0}, {123, 123, 9609, 0}, {124, 124, 9610, 0},
    {125, 125, 9611, 0}, {126, 126, 9611, 0}, {127, 127, 8450, 0}, {128, 128, 9654, 0}, {129, 129, 8403, 0},
    {130, 130, 8409, 0}, {131, 131, 9616, 0}, {132, 132, 9632, 0}, {133, 133, 8410, 0}, {134, 134, 9633, 0},
    {135, 135, 8415, 0}, {136, 136, 9641, 0}, {137, 137, 9642, 0}, {138, 138, 9648, 0}, {139, 139, 9648, 0},
    {140, 140, 9649, 0}, {141, 141, 8454, 0}, {142, 142, 8419, 0}, {143, 143, 8419, 0}, {144, 144, 9658, 0},
    {146, 146, 9659, 0}, {147, 147, 9661, 0}, {148, 148, 9662, 0}, {149, 149, 9620, 0}, {151, 151, 8433, 0},
    {152, 152, 9674, 0}, {153, 153, 9617, 0}, {154, 154, 9639, 0}, {155, 155, 9656, 0}, {157, 157, 9667, 0},
    {158, 158, 9686, 0}, {159, 159, 9688, 0}, {160, 160, 9688, 0}, {161, 161, 9690, 0}, {162, 162, 9691, 0},
    {163, 163, 9692, 0}, {164, 164, 8429, 0}, {165, 165, 8448, 0}, {166, 166, 8407, 0}, {167, 167, 8399, 0},
    {168, 168, 8459, 0}, {170, 170, 8438, 0}, {171, 171, 8503, 0}, {177, 179, 9628, 0}, {180, 180, 8406, 0},
    {181, 181, 9646, 0}, {182, 182, 9646, 0}, {183, 183, 8397, 0}, {184, 184, 8398, 0}, {185, 185, 8398, 0},
    {186, 186, 8397, 0}, {187, 187, 9749, 0}, {188, 188, 9749, 0}, {189, 189, 9646, 0}, {190, 190, 8689, 0},
    {200, 200, 8479, 0}, {201, 201, 8475, 0}, {202, 202, 8410, 0}, {203, 203, 8449, 0}, {204, 204, 8484, 0},
    {205, 205, 8485, 0}, {206, 206, 8497, 0}, {207, 207, 8427, 0}, {208, 208, 8401, 0}, {209, 209, 9600, 0},
    {210, 210, 9650, 0}, {211, 211, 8472, 0}, {212, 212, 8478, 0}, {213, 213, 8417, 0}, {214, 214, 8473, 0},
    {215, 215, 8400, 0}, {216, 216, 8451, 0}, {217, 217, 8476, 0}, {218, 218, 9652, 0}, {219, 219, 9651, 0},
    {220, 220, 8438, 0}, {221, 221, 8447, 0}, {223, 223, 8427, 0}, {225, 225, 8482, 0}, {226, 226, 8480, 0},
    {228, 228, 8481, 0}, {231, 233, 8451, 0}, {234, 234, 8404, 0}, {237, 237, 8404, 0}, {238, 238, 8483, 0},
    {256, 267, 11650, 1}, {269, 279, 11662, 1}, {290, 290, 8449, 0}, {291, 291, 8486, 0}, {292, 292, 8487, 0},
    {300, 319, 9760, 1}, {400, 400, 8454, 0}, {401, 401, 8455, 0}, {605, 605, 8460, 0}, {606, 606, 8461, 0},
    {744, 744, 8454, 0}, {745, 745, 8455, 0}, {746, 746, 9742, 0}, {747, 747, 9770, 0}, {748, 748, 9671, 0},
    {749, 749, 9636, 0}, {750, 750, 8454, 0}, {751, 751, 8455, 0}, {752, 752, 9744, 0}, {753, 755, 9613, 0},
    {756, 756, 9740, 0}, {757, 757, 9739, 0}, {758, 758, 9613, 0}, {763, 763, 9739, 0}, {764, 764, 9759, 0},
    {765, 765, 9758, 0}, {766, 766, 9724, 0}, {767, 767, 9734, 0}, {768, 768, 9746, 0}, {769, 769, 9721, 0},
    {770, 770, 9756, 0}, {771, 771, 9757, 0}, {772, 772, 9720, 0}, {773, 773, 9722, 0}, {774, 774, 9723, 0},
    {775, 775, 9747, 0}, {776, 776, 9745, 0}, {777, 777, 9741, 0}, {778, 778, 9754, 0}, {779, 779, 9735, 0},
    {780, 780, 9736, 0}, {781, 781, 9732, 0}, {782, 782, 9731, 0}, {783, 783, 9730, 0}, {784, 784, 9733, 0},
    {785, 785, 9742, 0}, {786, 786, 9738, 0}, {787, 787, 9612, 0}, {788, 788, 9752, 0}, {789, 789, 9748, 0},
    {790, 790, 9750, 0}, {791, 791, 9743, 0}, {792, 792, 9737, 0}, {793, 793, 9751, 0}, {794, 794, 9753, 0},
    {795, 795, 9745, 0}, {796, 796, 9745, 0}, {799, 799, 9753, 0}, {804, 804, 9730, 0}, {805, 805, 9732, 0},
    {806, 806, 9731, 0}, {807, 807, 9730, 0}, {808, 808, 9730, 0},
};

}  // namespace

// Absent entries also carry the equipment type, in agreement with what getType answers for them.
void MobileTypeTable::clear() {
  for (Entry& e : m_entries) e = Entry{0, kMobileEquipment, 0};
}

// Expects a decimal body, a type word and hexadecimal flags; a line lacking one of them changes
// nothing. For example "400 HUMAN 1000" reads body 400, finds 'h' at index 3 and stores type 3
// with flags 0x1000.
void MobileTypeTable::parseLine(const char* line) {
  const char* p = line;
  long body = 0, flags = 0;
  const int decimal[] = {10}, hex[] = {16};
  if (ParseNumbers(p, decimal, &body, 1) != 1) return;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  // Only the keyword's first letter counts, so the keyword is taken whatever its length.
  const char initial = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
  // A zero initial means the line ended after the body number.
  if (!initial || ParseNumbers(p, hex, &flags, 1) != 1) return;
  // Body 0 is refused because entry() falls back to entry 0 for bodies outside the table; filling
  // it would give all of those bodies a type.
  if (body < 1 || body >= kBodies) return;
  // A word whose first letter is not in the list falls out of the loop and leaves the entry as it
  // was.
  for (int type = 0; type < static_cast<int>(sizeof kTypeInitials); ++type) {
    if (initial != kTypeInitials[type]) continue;
    // A later line for the same body replaces the earlier one. The flags pass through uint32_t so
    // that their 32 bits are kept even when the signed result is negative.
    m_entries[body] = Entry{1, type, static_cast<int32_t>(static_cast<uint32_t>(flags))};
    return;
  }
}

// Adds to the current entries without clearing them. The result tells only whether the file was
// opened, not whether a line was usable.
bool MobileTypeTable::load(const char* name) {
  FILE* stream = FileManager::openFile(name, "r");
  if (!stream) return false;
  std::string line;
  while (ReadLine(stream, kMobileTypeLineLength, line)) parseLine(line.data());
  FileManager::closeFile(stream);
  return true;
}

int MobileTypeTable::getType(int body) const {
  const Entry& e = entry(body);
  return e.present ? e.type : kMobileEquipment;
}

bool MobileTypeTable::isHuman(int body) const {
  const Entry& e = entry(body);
  return e.present && e.type == kMobileHuman;
}

bool MobileTypeTable::isAnimal(int body) const {
  const Entry& e = entry(body);
  return e.present && e.type == kMobileAnimal;
}

// An absent body answers false here although getType calls it equipment, so the two are not
// interchangeable. Flag 0x1000 admits a body of another type.
bool MobileTypeTable::isHumanOrEquipment(int body) const {
  const Entry& e = entry(body);
  return e.present && (e.type == kMobileHuman || e.type == kMobileEquipment || (e.flags & 0x1000));
}

// Bodies up to 399, negative numbers included, are creatures without a look at the table, whatever
// type their line gave them. From 400 on the body must be present and be an animal, a monster or
// carry flag 0x2000.
bool MobileTypeTable::isCreature(int body) const {
  if (body <= 399) return true;
  const Entry& e = entry(body);
  return e.present && (e.type == kMobileAnimal || e.type == kMobileMonster || (e.flags & 0x2000));
}

// With several bits in flag, one match is enough; an absent body has no flags.
bool MobileTypeTable::hasFlag(int body, int32_t flag) const {
  const Entry& e = entry(body);
  return e.present && (e.flags & flag) != 0;
}

// Clearing comes first, so a file that cannot be opened leaves all bodies absent instead of
// keeping the previous table.
bool LoadMobileTypeTable() {
  g_mobileTypes.clear();
  return g_mobileTypes.load("mobtypes.txt");
}

void ClearBodyConversion() { g_bodyConversion.clear(); }

// A missing file leaves the table untouched, and bodies without a line keep their earlier values.
bool LoadBodyConversion() {
  FILE* stream = OpenInBaseDirectory("bodyconv.def");
  if (!stream) return false;
  std::string line;
  const int bases[] = {10, 10, 10, 10, 10};
  while (ReadLine(stream, kDefLineLength, line)) {
    long values[5];
    const char* text = line.c_str();
    // All five numbers are required; text after the fifth is ignored.
    if (ParseNumbers(text, bases, values, 5) != 5) continue;
    if (values[0] < 0 || values[0] >= kBodyConversionEntries) continue;
    // values[0] is the body, so file n reads field n + 1: the line "100 -1 50 -1 -1" sets body 100
    // to 50 in file 1 and to -1 in the other three.
    for (int file = 0; file < kExpansionAnimFiles; ++file)
      g_bodyConversion.bodies[values[0]][file] = static_cast<int>(values[file + 1]);
  }
  FileManager::closeFile(stream);
  return true;
}

// Indices outside the table give the same -1 as a missing conversion, so callers need a single
// test.
int GetBodyConversion(int body, int file) {
  if (body < 0 || body >= kBodyConversionEntries || file < 0 || file >= kExpansionAnimFiles) return -1;
  return g_bodyConversion.bodies[body][file];
}

// The old entries go before the file is opened, so after a failure the equipment lookups return
// their unconverted defaults.
bool LoadEquipConv() {
  g_equipConv.clear();
  FILE* stream = OpenInBaseDirectory("Equipconv.def");
  if (!stream) return false;
  std::string line;
  // The fifth field, the hue, is hexadecimal; the other four are decimal.
  const int bases[] = {10, 10, 10, 10, 16};
  while (ReadLine(stream, kDefLineLength, line)) {
    long values[5];
    const char* text = line.c_str();
    if (ParseNumbers(text, bases, values, 5) != 5) continue;
    // The index operators create the entry on first use, and a repeated body and animation pair
    // takes the values of the later line.
    EquipConvEntry& entry = g_equipConv[static_cast<int>(values[0])][static_cast<int>(values[1])];
    entry = EquipConvEntry{static_cast<int>(values[2]), static_cast<int>(values[3]),
                           static_cast<uint32_t>(values[4])};
  }
  FileManager::closeFile(stream);
  return true;
}

// Lookups remain possible afterwards and behave as if no conversion existed.
void FreeEquipConv() { g_equipConv.clear(); }

int ConvertEquipAnim(int body, int animation) {
  const EquipConvEntry* entry = FindEquipConv(body, animation);
  return entry ? entry->animation : animation;
}

// The gump field selects the result. For animation 500 with an entry animation of 600, a gump of
// -1 gives 50600, 0 gives 50500, and a positive one such as 60123 is returned as it is. Without an
// entry the result is 50500.
int GetPaperdollGump(int body, int animation) {
  constexpr int kPaperdollGumpBase = 50000;
  const EquipConvEntry* entry = FindEquipConv(body, animation);
  if (!entry) return animation + kPaperdollGumpBase;
  if (entry->gump == -1) return entry->animation + kPaperdollGumpBase;
  if (entry->gump > 0) return entry->gump;
  return animation + kPaperdollGumpBase;
}

// Body 260 falls in the range from 256 with step 1 and gives 11650 + 4 = 11654; body 54 falls in
// 53 to 55 with step 0 and gives 8425.
int FigurineForBody(int body) {
  for (const FigurineRange& range : kFigurines)
    if (body >= range.firstBody && body <= range.lastBody) return range.graphic + (body - range.firstBody) * range.step;
  return 0;
}

// Both functions read the tables when they are called, so tables loaded or cleared later change
// the answers without installing the hooks again.
void InstallDefTableHooks() {
  g_defTableHooks.bodyFromExpansion = BodyFromEnabledExpansion;
  g_defTableHooks.artExists = ArtExists;
}
