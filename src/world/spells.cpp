/*
 * Holds the spell texts and per-school numbers, and sends the requests to cast a spell or open a
 * book. The texts are looked up in a map that BuildSpellTable must fill first; school, circle,
 * costs, icons and cliloc numbers are computed from the id alone and work without it.
 * GetSpellSchool is the hub: its id ranges choose the row or offset used by the other lookups.
 * UsesSpellLists decides both the form of the cast message and where a spellbook's contents are
 * read from.
 */
#include "world/spells.h"

#include <cstdio>
#include <iterator>

#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/features.h"
#include "settings/server_addresses.h"
#include "world/world_objects.h"

namespace {

struct SpellText {
  uint32_t id;
  const char* name;
  const char* reagents;
  const char* words;
};

// Reagent names as the books list them.
#define BM "Bloodmoss"
#define NS "Nightshade"
#define GA "Garlic"
#define GI "Ginseng"
#define MR "Mandrake Root"
#define SS "Spiders' Silk"
#define SA "Sulfurous Ash"
#define BP "Black Pearl"
#define DB "Daemon Blood"
#define GD "Grave Dust"
#define BW "Batwing"
#define NC "Nox Crystal"
#define PI "Pig Iron"
#define R2(a, b) a "\n" b
#define R3(a, b, c) a "\n" b "\n" c
#define R4(a, b, c, d) a "\n" b "\n" c "\n" d

// The ids here and the ranges in GetSpellSchool have to agree: a spell added only here would have
// a name but no school, and so no costs or icon.
constexpr SpellText kSpells[] = {
    {1, "Clumsy", R2(BM, NS), "Tor Vask"},
    {2, "Create Food", R3(GA, GI, MR), "Mel Orun Pav"},
    {3, "Feeblemind", R2(GI, NS), "Tor Ilm"},
    {4, "Heal", R3(GA, GI, SS), "Sel Vira"},
    {5, "Magic Arrow", SA, "Fen Dras"},
    {6, "Night Sight", R2(SS, SA), "Ilo Nar"},
    {7, "Reactive Armor", R3(GA, SA, SS), "Fen Orm"},
    {8, "Weaken", R2(GA, NS), "Tor Mal"},
    {9, "Agility", R2(BM, MR), "Ren Vask"},
    {10, "Cunning", R2(MR, NS), "Ren Ilm"},
    {11, "Cure", R2(GA, GI), "Sel Nox"},
    {12, "Harm", R2(NS, SS), "Vel Dras"},
    {13, "Magic Trap", R3(GA, SA, SS), "Orm Kel"},
    {14, "Magic Untrap", R2(BM, SA), "Un Orm Kel"},
    {15, "Protection", R3(GA, GI, SA), "Orm Sel"},
    {16, "Strength", R2(MR, NS), "Ren Mal"},
    {17, "Bless", R2(GA, MR), "Ren Sel Ilm"},
    {18, "Fireball", BP, "Vas Fen Dras"},
    {19, "Magic Lock", R3(SA, BM, GA), "Kel Dun"},
    {20, "Poison", NS, "Nox Vel"},
    {21, "Telekinesis", R2(BM, MR), "Dun Ilo Ren"},
    {22, "Teleport", R2(BM, MR), "Ren Pav"},
    {23, "Unlock", R2(BM, SA), "Un Kel Dun"},
    {24, "Wall of Stone", R2(BM, GA), "Orm Teg"},
    {25, "Arch Cure", R3(GA, GI, MR), "Vas Sel Nox"},
    {26, "Arch Protection", R4(GA, GI, MR, SA), "Vas Orm Sel"},
    {27, "Curse", R3(GA, NS, SA), "Vas Tor Mal"},
    {28, "Fire Field", R3(BP, SS, SA), "Fen Teg Dras"},
    {29, "Greater Heal", R4(GA, GI, MR, SS), "Vas Sel Vira"},
    {30, "Lightning", R2(MR, SA), "Ilo Kath"},
    {31, "Mana Drain", R3(BP, MR, SS), "Vel Ilm Sur"},
    {32, "Recall", R3(BP, BM, MR), "Ket Pav Ren"},
    {33, "Blade Spirits", R3(BP, MR, NS), "Dras Orun Sva"},
    {34, "Dispel Field", R4(GA, BP, SS, SA), "Un Teg Dras"},
    {35, "Incognito", R3(BM, GA, NS), "Mor Ilo Vask"},
    {36, "Magic Reflection", R3(GA, MR, SS), "Orm Ilo Ket"},
    {37, "Mind Blast", R4(BP, MR, NS, SA), "Fen Ilm Dras"},
    {38, "Paralyze", R3(GA, MR, SS), "Dun Tor"},
    {39, "Poison Field", R3(BP, NS, SS), "Nox Teg Vel"},
    {40, "Summ. Creature", R3(BM, MR, SS), "Orun Sva"},
    {41, "Dispel", R3(GA, MR, SA), "Un Orun"},
    {42, "Energy Bolt", R2(BP, NS), "Kath Dras"},
    {43, "Explosion", R2(BM, MR), "Vas Fen Kath"},
    {44, "Invisibility", R2(BM, NS), "Mor Ilo"},
    {45, "Mark", R3(BP, BM, MR), "Ket Sigil"},
    {46, "Mass Curse", R4(GA, MR, NS, SA), "Vas Tor Tor"},
    {47, "Paralyze Field", R3(BP, GI, SS), "Dun Teg Tor"},
    {48, "Reveal", R2(BM, SA), "Ilo Mor Un"},
    {49, "Chain Lightning", R4(BP, MR, BM, SA), "Vas Ilo Kath"},
    {50, "Energy Field", R4(BP, MR, SS, SA), "Kath Teg Orm"},
    {51, "Flame Strike", R2(SS, SA), "Fen Vas Sur"},
    {52, "Gate Travel", R3(BP, MR, SA), "Pav Ket Dun"},
    {53, "Mana Vampire", R4(BP, BM, MR, SS), "Vas Vel Ilm"},
    {54, "Mass Dispel", R4(BP, GA, MR, SA), "Vas Un Orun"},
    {55, "Meteor Swarm", R4(BM, SS, MR, SA), "Fen Teg Vas Sur"},
    {56, "Polymorph", R3(BM, MR, SS), "Mor Vask Orun"},
    {57, "Earthquake", R4(BM, GI, MR, SA), "Teg Vas Dun"},
    {58, "Energy Vortex", R4(BP, BM, MR, NS), "Kath Sva Orun"},
    {59, "Resurrection", R3(BM, GA, GI), "Vira Ret Sel"},
    {60, "Air Elemental", R3(BM, MR, SS), "Orun Sva Aer"},
    {61, "Summon Daemon", R4(BM, MR, SS, SA), "Orun Vel Dras"},
    {62, "Earth Elemental", R3(BM, MR, SS), "Orun Sva Teg"},
    {63, "Fire Elemental", R4(BM, MR, SS, SA), "Orun Sva Fen"},
    {64, "Water Elemental", R3(BM, MR, SS), "Orun Sva Lum"},
    {101, "Animate Dead", R2(DB, GD), "Mort Ivel Ska"},
    {102, "Blood Oath", DB, "Sang Vow Mort"},
    {103, "Corpse Skin", R2(BW, GD), "Ska Derm Mort"},
    {104, "Curse Weapon", PI, "Ska Ferr Tor"},
    {105, "Evil Omen", R2(BW, NC), "Mort Omm Vel"},
    {106, "Horrific Beast", R2(BW, DB), "Ska Bes Mort"},
    {107, "Lich Form", R3(NC, DB, GD), "Ska Lik Ivel"},
    {108, "Mind Rot", R3(BW, DB, PI), "Mort Ilm Rot"},
    {109, "Pain Spike", R2(GD, PI), "Ska Dol"},
    {110, "Poison Strike", NC, "Nox Ska Sur"},
    {111, "Strangle", R2(NC, DB), "Ska Gol Mort"},
    {112, "Summon Familiar", R3(BW, GD, DB), "Orun Ska Fam"},
    {113, "Vampiric Embrace", R3(BW, NC, PI), "Sang Ivel Vas"},
    {114, "Vengeful Spirit", R3(BW, GD, PI), "Ska Ven Orun"},
    {115, "Wither", R3(NC, GD, PI), "Mort Sec Vas"},
    {116, "Wraith Form", R2(NC, PI), "Ska Umbr"},
    {117, "Exorcism", R2(NC, GD), "Un Ska Orun"},
    {201, "Cleanse by Fire", "", "Purify Flame"},
    {202, "Close Wounds", "", "Mend Flesh"},
    {203, "Consecrate Weapon", "", "Hallow Steel"},
    {204, "Dispel Evil", "", "Banish Shade"},
    {205, "Divine Fury", "", "Kindle Wrath"},
    {206, "Enemy of One", "", "Single Foe"},
    {207, "Holy Light", "", "Blazing Dawn"},
    {208, "Noble Sacrifice", "", "Give All"},
    {209, "Remove Curse", "", "Lift Shadow"},
    {210, "Sacred Journey", "", "Bless the Road"},
    {401, "Honorable Execution", "", "Honored End"},
    {402, "Confidence", "", "Steady Heart"},
    {403, "Evasion", "", "Swift Shadow"},
    {404, "Counter Attack", "", "Turn the Blade"},
    {405, "Lightning Strike", "", "Sudden Storm"},
    {406, "Momentum Strike", "", "Rolling Blow"},
    {501, "Focus Attack", "", "One Point"},
    {502, "Death Strike", "", "Silent End"},
    {503, "Animal Form", "", "Wild Skin"},
    {504, "Ki Attack", "", "Inner Fire"},
    {505, "Surprise Attack", "", "Unseen Blow"},
    {506, "Backstab", "", "Hidden Edge"},
    {507, "Shadowjump", "", "Step Through Shade"},
    {508, "Mirror Image", "", "Twin Shadow"},
    {601, "Arcane Circle", "", "Lor Tir Vaen"},
    {602, "Gift of Renewal", "", "Lor Vess Aun"},
    {603, "Immolating Weapon", "", "Aun Fyr Tal"},
    {604, "Attunement", "", "Vaen Lor Sen"},
    {605, "Thunderstorm", "", "Tal Brom Aun"},
    {606, "Nature's Fury", "", "Sylv Brom Tir"},
    {607, "Summon Fey", "", "Tir Fae Lor"},
    {608, "Summon Fiend", "", "Tir Fen Mor"},
    {609, "Reaper Form", "", "Sylv Mor Tal"},
    {610, "Wildfire", "", "Fyr Sylv Brom"},
    {611, "Essence of Wind", "", "Aun Vaen Sen"},
    {612, "Dryad Allure", "", "Sylv Lor Vess"},
    {613, "Ethereal Voyage", "", "Vaen Tir Aun"},
    {614, "Word of Death", "", "Mor Tal Vaen"},
    {615, "Gift of Life", "", "Vess Lor Tir"},
    {616, "Arcane Empowerment", "", "Vaen Brom Sen"},
};

#undef BM
#undef NS
#undef GA
#undef GI
#undef MR
#undef SS
#undef SA
#undef BP
#undef DB
#undef GD
#undef BW
#undef NC
#undef PI
#undef R2
#undef R3
#undef R4

// Points into kSpells, which lives as long as the program, so clearing the map frees no texts.
std::map<uint32_t, const SpellText*> g_spellTable;

const SpellText* FindSpell(uint32_t id) {
  auto it = g_spellTable.find(id);
  return it == g_spellTable.end() ? nullptr : it->second;
}

constexpr const char* kBadSpell = "Bad Spell";

// Requirements of the schools whose spells differ one by one, indexed from the school's first id.
constexpr int kNecroMana[] = {23, 13, 11, 7, 11, 11, 23, 17, 5, 17, 29, 17, 23, 41, 23, 17, 40};
// Entry n belongs to the school's first id plus n, here and in the other rows, so the order must
// follow the ids: 103 takes entry 2, a skill of 20.
constexpr int kNecroSkill[] = {40, 20, 20, 0, 20, 40, 70, 30, 20, 50, 65, 30, 99, 80, 60, 20, 80};
constexpr int kChivalryMana[] = {10, 10, 10, 10, 15, 20, 10, 20, 20, 10};
constexpr int kChivalryTithing[] = {10, 10, 10, 10, 10, 10, 10, 30, 10, 15};
constexpr int kChivalrySkill[] = {5, 0, 15, 35, 25, 45, 55, 65, 5, 15};
constexpr int kBushidoMana[] = {0, 10, 10, 5, 5, 10};
constexpr int kBushidoSkill[] = {25, 25, 60, 40, 50, 70};
constexpr int kNinjitsuMana[] = {20, 30, 0, 25, 20, 30, 15, 10};
constexpr int kNinjitsuSkill[] = {60, 85, 0, 80, 30, 20, 50, 40};
constexpr int kSpellweavingMana[] = {24, 24, 32, 24, 32, 24, 10, 10, 34, 50, 40, 40, 32, 50, 70, 50};
constexpr int kSpellweavingSkill[] = {0, 0, 10, 0, 10, 0, 38, 38, 24, 66, 52, 52, 24, 80, 38, 24};
// One entry per circle, not per spell.
constexpr int kMageryMana[] = {4, 6, 9, 11, 14, 20, 40, 50};

// The school's first id, or 0 for an id of no school.
uint32_t SchoolBase(int school) {
  switch (school) {
    case 1: return 1;
    case 2: return 101;
    case 3: return 201;
    case 5: return 401;
    case 6: return 501;
    case 7: return 601;
    default: return 0;
  }
}

template <size_t N>
int FromRow(const int (&row)[N], uint32_t id, int school) {
  // The subtraction is unsigned, so an id below the school's first wraps to a huge index and gets
  // 0, as does one past the end of the row. For id 208 in school 3 the index is 7.
  const uint32_t i = id - SchoolBase(school);
  return i < N ? row[i] : 0;
}

}  // namespace

std::map<uint32_t, uint8_t> g_spellStates;
uint32_t g_lastCastSpell = 0;

// emplace leaves existing entries alone, so a second call changes nothing.
void BuildSpellTable() {
  for (const SpellText& s : kSpells) g_spellTable.emplace(s.id, &s);
}

// Forgets the toggle states as well, but leaves g_lastCastSpell as it is.
void DestroySpellTable() {
  g_spellTable.clear();
  g_spellStates.clear();
}

// Never returns null: an unknown id, or a call before BuildSpellTable, yields the kBadSpell text.
// The two lookups below do the same.
const char* GetSpellName(uint32_t id) {
  const SpellText* s = FindSpell(id);
  return s ? s->name : kBadSpell;
}

const char* GetSpellReagents(uint32_t id) {
  const SpellText* s = FindSpell(id);
  return s ? s->reagents : kBadSpell;
}

const char* GetSpellPowerWords(uint32_t id) {
  const SpellText* s = FindSpell(id);
  return s ? s->words : kBadSpell;
}

int GetSpellCount() { return static_cast<int>(g_spellTable.size()); }

// Counts through the map in ascending id order, so gaps between the schools vanish: with the table
// built, n 63 gives 64 and n 64 gives 101. Out of range gives 0, which is no spell's id. Each call
// steps from the beginning of the map.
uint32_t GetSpellIdAt(int n) {
  if (n < 0 || n >= GetSpellCount()) return 0;
  auto it = g_spellTable.begin();
  std::advance(it, n);
  return it->first;
}

// There is no school 4, and ids between the ranges, such as 65 or 211, give 255. The other
// functions treat that value through their default cases.
int GetSpellSchool(uint32_t id) {
  if (id >= 1 && id <= 64) return 1;
  if (id >= 101 && id <= 117) return 2;
  if (id >= 201 && id <= 210) return 3;
  if (id >= 401 && id <= 406) return 5;
  if (id >= 501 && id <= 508) return 6;
  if (id >= 601 && id <= 616) return 7;
  return 255;
}

int GetSpellCircle(uint32_t id) {
  const int school = GetSpellSchool(id);
  // Zero-based place within the school, which is then cut into groups of 8, 5, 3 or 4. Id 18 has
  // place 17 and lands in circle 3; id 206 has place 5 and lands in circle 2.
  const int i = static_cast<int>(id - SchoolBase(school));
  switch (school) {
    case 1:
    case 2:
    case 7: return i / 8 + 1;
    case 3: return i / 5 + 1;
    case 5: return i / 3 + 1;
    case 6: return i / 4 + 1;
    default: return 1;
  }
}

int GetSchoolPageCount(int school) {
  if (school == 1) return 8;
  if (school == 2) return 4;
  // Schools 3, 5, 6 and 7 have just the two circles that GetSpellCircle can give them; an unknown
  // school gets 2 as well.
  return 2;
}

int GetSpellManaCost(uint32_t id) {
  const int school = GetSpellSchool(id);
  switch (school) {
    // The circle of a school 1 id runs from 1 to 8, so the index stays within the eight entries.
    // Id 18 is in circle 3 and costs 9.
    case 1: return kMageryMana[GetSpellCircle(id) - 1];
    case 2: return FromRow(kNecroMana, id, school);
    case 3: return FromRow(kChivalryMana, id, school);
    case 5: return FromRow(kBushidoMana, id, school);
    case 6: return FromRow(kNinjitsuMana, id, school);
    case 7: return FromRow(kSpellweavingMana, id, school);
    default: return 0;
  }
}

int GetSpellTithingCost(uint32_t id) {
  const int school = GetSpellSchool(id);
  return school == 3 ? FromRow(kChivalryTithing, id, school) : 0;
}

// A result of 0 has two meanings: a listed requirement of 0, as for id 104, or no row at all, as
// for every id of school 1.
int GetSpellMinSkill(uint32_t id) {
  const int school = GetSpellSchool(id);
  switch (school) {
    case 2: return FromRow(kNecroSkill, id, school);
    case 3: return FromRow(kChivalrySkill, id, school);
    case 5: return FromRow(kBushidoSkill, id, school);
    case 6: return FromRow(kNinjitsuSkill, id, school);
    case 7: return FromRow(kSpellweavingSkill, id, school);
    default: return 0;
  }
}

// The results are the school numbers of GetSpellSchool, but a graphic that is no spellbook gives 0
// here, not 255.
int GetSpellbookType(int graphic) {
  switch (graphic) {
    case 3643:
    case 3834: return 1;
    case 8787: return 2;
    case 8786: return 3;
    case 9100: return 5;
    case 9120: return 6;
    case 11600: return 7;
    default: return 0;
  }
}

// Each offset is chosen so that the school's first id meets its first gump: 1 gives 2240, 101
// gives 20480 and 601 gives 23000.
int GetSpellBookIconGump(uint32_t id) {
  const int n = static_cast<int>(id);
  switch (GetSpellSchool(id)) {
    case 1: return n + 2239;
    case 2: return n + 20379;
    case 3: return n + 20535;
    case 5: return n + 21103;
    case 6: return n + 20747;
    case 7: return n + 22399;
    default: return 0;
  }
}

// Only schools 5 and 6 have separate desktop icons, 32 above their book icons: id 401 gives 21536
// here and 21504 in the book.
int GetSpellDesktopIconGump(uint32_t id) {
  const int n = static_cast<int>(id);
  switch (GetSpellSchool(id)) {
    case 5: return n + 21135;
    case 6: return n + 20779;
    default: return GetSpellBookIconGump(id);
  }
}

// As with the icons, the offset already allows for the school's first id: 101 gives 1060509. An id
// of no school gives 0.
uint32_t GetSpellNameCliloc(uint32_t id) {
  switch (GetSpellSchool(id)) {
    case 1: return id + 3002010;
    case 2: return id + 1060408;
    case 3: return id + 1060384;
    case 5: return id + 1060194;
    case 6: return id + 1060109;
    case 7: return id + 1070425;
    default: return 0;
  }
}

uint32_t GetSpellInfoCliloc(uint32_t id) {
  switch (GetSpellSchool(id)) {
    case 5: return id + 1062862;
    case 6: return id + 1062778;
    case 7: return id + 1071441;
    // Schools 1, 2 and 3 share one offset, so id 101 gives 1061390. An id of no school gets a
    // number too, unlike in GetSpellNameCliloc, so check the school first where that matters.
    default: return id + 1061289;
  }
}

// Reading an id that has no state yet adds it to g_spellStates as 0, so this lookup can change the
// map and should not be called while iterating over it.
int GetSpellToggleState(uint32_t id) { return g_spellStates[id]; }

void SetSpellToggleState(uint32_t id, bool active) { g_spellStates[id] = active ? 1 : 0; }

// Either condition is enough. The answer is asked for anew on each call and not stored, so casting
// and book reading follow a change at once.
bool UsesSpellLists() { return HasCharacterListFlag(5) || g_editServerAddress != 0; }

// The id is sent as given, without a check against the table. A bookSerial of 0 means the cast
// comes from no particular book and selects the shorter form in both branches.
void SendCastSpell(uint32_t id, uint32_t bookSerial, bool remember) {
  uint8_t message[64];
  if (UsesSpellLists()) {
    BuildGeneralCommand(message, 0x1C);
    // The 16-bit value in front tells the two forms apart: 1 is followed by the book serial and
    // then the spell, 2 by the spell alone. The order of the writes is the layout of the message.
    if (bookSerial != 0) {
      PacketWriteU16(message, 1);
      PacketWriteU32(message, bookSerial);
    } else {
      PacketWriteU16(message, 2);
    }
    PacketWriteU16(message, id);
  } else {
    // Two ints of at most 11 characters each, a space and the terminator need 24 bytes, so the
    // text always fits.
    char text[32];
    if (bookSerial != 0) {
      std::snprintf(text, sizeof text, "%d %d", static_cast<int>(id), static_cast<int>(bookSerial));
      BuildTextCommand(message, 0x27, text);
    } else {
      std::snprintf(text, sizeof text, "%d", static_cast<int>(id));
      BuildTextCommand(message, 0x56, text);
    }
  }
  SendGameMessage(message);
  // With remember false the earlier g_lastCastSpell survives the cast.
  if (remember) g_lastCastSpell = id;
}

void RequestOpenSpellbook(int school) {
  const char* argument = nullptr;
  switch (school) {
    case 1: argument = "1"; break;
    case 2: argument = "2"; break;
    case 3: argument = "3"; break;
    // The arguments run on without a gap while the school numbers skip 4, so from school 5 on the
    // argument is one less than the school. An unknown school sends nothing.
    case 5: argument = "4"; break;
    case 6: argument = "5"; break;
    case 7: argument = "6"; break;
    default: return;
  }
  uint8_t message[16];
  BuildTextCommand(message, 0x43, argument);
  SendGameMessage(message);
}

// Without spell lists, each item inside the book stands for one spell, and they are counted by
// walking the chain on every call.
int SpellbookItem::getSpellCount() const {
  if (UsesSpellLists()) return static_cast<int>(spells.size());
  int count = 0;
  for (const StaticItem* item = contents; item != nullptr; item = item->worldNext) ++count;
  return count;
}

std::vector<int> SpellbookItem::spellIds() const {
  if (UsesSpellLists()) return std::vector<int>(spells.begin(), spells.end());
  std::vector<int> ids;
  // The amount of a contained item is the spell id, not a number of copies.
  for (const StaticItem* item = contents; item != nullptr; item = item->worldNext) ids.push_back(item->amount);
  return ids;
}

// Uses the same order as spellIds, so n is a place in that list and not a spell id. Past the end,
// or for a negative n, the result is -1.
int SpellbookItem::getSpellId(int n) const {
  if (n < 0) return -1;
  if (UsesSpellLists()) return n < static_cast<int>(spells.size()) ? spells[static_cast<size_t>(n)] : -1;
  // n counts down along the chain and reaches 0 at the wanted item. To read a whole book, spellIds
  // needs one walk where repeated calls here start over each time.
  for (const StaticItem* item = contents; item != nullptr; item = item->worldNext, --n) {
    if (n == 0) return item->amount;
  }
  return -1;
}
