/*
 * Maps weapon graphics to their two special moves and, the other way round, each move to the
 * weapon graphics listed for it. Abilities are numbered from 1, with 0 left for none, so table
 * lookups subtract one. TrackCurrentWeapon copies the graphic in the player's hands into
 * g_currentWeaponGraphic, and the "current" getters work from that stored value, so they are only
 * as fresh as its last call. The selection is sent to the server separately and touches none of
 * this state.
 */
#include "world/weapon_abilities.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "net/encoded_command.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "world/world_objects.h"

uint16_t g_currentWeaponGraphic = 0;
// SendAbilitySelection neither reads nor updates this, so whoever changes the selection has to
// keep the variable and the message in step.
int g_selectedAbility = 0;

namespace {

// Indexed by ability number minus one: the order fixes the numbers used in kWeapons, the book
// lists, the cliloc and gump offsets and the message to the server.
constexpr const char* kAbilityNames[kAbilityCount] = {
    "Armor Ignore",    "Bleed Attack",       "Concussion Blow", "Crushing Blow",   "Disarm",
    "Dismount",        "Double Strike",      "Infecting",       "Mortal Strike",   "Moving Shot",
    "Paralyzing Blow", "Shadow Strike",      "Whirlwind Attack", "Riding Swipe",   "Frenzied Whirlwind",
    "Block",           "Defense Mastery",    "Nerve Strike",    "Talon Strike",    "Feint",
    "Dual Wield",      "Double Shot",        "Armor Pierce",    "Bladeweave",      "Force Arrow",
    "Lightning Arrow", "Psychic Attack",     "Serpent Arrow",   "Force of Nature",
};

// These agree with kWeaponLists, where graphic 0 appears in the rows of abilities 5 and 11.
constexpr int kDefaultPrimary = 5, kDefaultSecondary = 11;

// A run of weapon graphics (first to last) with its primary and secondary ability.
struct WeaponRun {
  // Both ends are included; a weapon with a single graphic has first equal to last.
  uint16_t first, last;
  uint8_t primary, secondary;
};

// Ordered by ability pair, not by graphic, so it can't be binary searched. The runs don't overlap;
// if two did, the earlier one would win. kWeaponLists is a separate table, so a changed ability
// pair has to be carried over there by hand.
constexpr WeaponRun kWeapons[] = {
    {5039, 5040, 1, 2},   {3936, 3937, 1, 3},   {5047, 5048, 1, 3},   {3907, 3908, 1, 5},
    {9917, 9917, 1, 6},   {9927, 9927, 1, 6},   {5120, 5121, 1, 8},   {5180, 5181, 1, 9},
    {9922, 9922, 1, 10},  {9932, 9932, 1, 10},  {3938, 3939, 1, 11},  {3911, 3912, 2, 3},
    {5124, 5125, 2, 5},   {3719, 3720, 2, 6},   {3778, 3779, 2, 8},   {3909, 3910, 2, 9},
    {9914, 9914, 2, 11},  {9924, 9924, 2, 11},  {5184, 5185, 2, 12},  {11556, 11556, 3, 4},
    {11568, 11568, 3, 4}, {3932, 3933, 3, 5},   {3919, 3920, 3, 9},   {5112, 5113, 3, 11},
    {3934, 3935, 4, 1},   {5126, 5127, 4, 2},   {5178, 5179, 4, 3},   {3713, 3714, 4, 5},
    {3913, 3914, 4, 6},   {9916, 9916, 4, 9},   {9926, 9926, 4, 9},   {5049, 5050, 4, 11},
    {4020, 4021, 4, 12},  {5091, 5092, 4, 12},  {10146, 10146, 4, 14}, {10221, 10221, 4, 14},
    {11560, 11560, 5, 4}, {11572, 11572, 5, 4}, {11555, 11555, 5, 24}, {11558, 11558, 5, 24},
    {11567, 11567, 5, 24}, {11570, 11570, 5, 24}, {9920, 9920, 6, 3}, {9930, 9930, 6, 3},
    {3570, 3573, 6, 5},   {5118, 5119, 7, 1},   {3721, 3722, 7, 3},   {3717, 3718, 7, 5},
    {9919, 9919, 7, 8},   {9929, 9929, 7, 8},   {9921, 9921, 7, 9},   {9931, 9931, 7, 9},
    {9923, 9923, 7, 10},  {9933, 9933, 7, 10},  {5045, 5046, 7, 11},  {5186, 5187, 7, 12},
    {3915, 3916, 7, 13},  {5110, 5111, 8, 5},   {3921, 3922, 8, 12},  {11553, 11553, 8, 12},
    {11565, 11565, 8, 12}, {5116, 5117, 10, 6}, {3917, 3918, 11, 6},  {9918, 9918, 11, 8},
    {9928, 9928, 11, 8},  {5041, 5042, 11, 9},  {9915, 9915, 11, 9},  {9925, 9925, 11, 9},
    {3780, 3781, 12, 5},  {5043, 5044, 12, 6},  {5122, 5123, 12, 9},  {5114, 5115, 13, 2},
    {5182, 5183, 13, 3},  {5176, 5177, 13, 4},  {3568, 3569, 13, 11}, {10157, 10157, 13, 17},
    {10232, 10232, 13, 17}, {11559, 11559, 13, 24}, {11571, 11571, 13, 24}, {10150, 10150, 15, 4},
    {10225, 10225, 15, 4}, {10148, 10148, 15, 7}, {10223, 10223, 15, 7}, {10158, 10158, 16, 20},
    {10233, 10233, 16, 20}, {10159, 10159, 16, 23}, {10234, 10234, 16, 23}, {11557, 11557, 16, 29},
    {11569, 11569, 16, 29}, {10151, 10151, 17, 15}, {10226, 10226, 17, 15}, {11561, 11561, 17, 24},
    {11573, 11573, 17, 24}, {11554, 11554, 20, 1}, {11566, 11566, 20, 1}, {10153, 10153, 20, 7},
    {10228, 10228, 20, 7}, {10147, 10147, 20, 16}, {10222, 10222, 20, 16}, {10152, 10152, 20, 18},
    {10227, 10227, 20, 18}, {10155, 10155, 21, 19}, {10230, 10230, 21, 19}, {10149, 10149, 23, 22},
    {10224, 10224, 23, 22}, {11550, 11550, 25, 28}, {11562, 11562, 25, 28}, {11551, 11551, 26, 27},
    {11563, 11563, 26, 27}, {11552, 11552, 27, 2}, {11564, 11564, 27, 2},
};

const WeaponRun* FindWeapon(uint16_t graphic) {
  for (const WeaponRun& w : kWeapons) {
    if (graphic >= w.first && graphic <= w.last) return &w;
  }
  return nullptr;
}

// The combat book's weapon lists, in the order the book shows them; 0 is fighting bare-handed.
constexpr std::array<std::array<uint16_t, 14>, kAbilityCount> kWeaponLists = {{
    {3908, 5048, 3935, 5119, 9927, 5181, 5040, 5121, 3939, 9932, 11554},
    {3779, 5115, 3912, 3910, 5185, 9924, 5127, 5040, 3720, 5125, 11552},
    {5048, 3912, 5183, 5179, 3933, 5113, 3722, 9930, 3920, 11556},
    {5050, 3914, 3935, 3714, 5092, 5179, 5127, 5177, 9926, 4021, 10146, 11556, 11560},
    {5111, 3718, 3781, 3908, 3573, 3714, 3933, 5125, 0, 11558, 11560},
    {3918, 3914, 9927, 3573, 5044, 3720, 9930, 5117},
    {3718, 5187, 3916, 5046, 5119, 9931, 3722, 9929, 9933, 10148, 10153},
    {5111, 3779, 3922, 9928, 5121, 9929, 11553},
    {3910, 9925, 9931, 5181, 9926, 5123, 3920, 5042},
    {5117, 9932, 9933},
    {5050, 3918, 5046, 9924, 9925, 5113, 3569, 9928, 3939, 5042, 0},
    {3781, 5187, 5185, 5092, 5044, 3922, 5123, 4021, 11553},
    {5115, 5183, 3916, 5177, 3569, 10157, 11559},
    {10146},
    {10148, 10150, 10151},
    {10147, 10158, 10159, 11557},
    {10151, 10157, 11561},
    {10152},
    {10155},
    {10152, 10153, 10158, 11554},
    {10155},
    {10149},
    {10149, 10159},
    {11555, 11558, 11559, 11561},
    {11550},
    {11551},
    {11551, 11552},
    {11550},
    {11557},
}};
// The used length of each row above. It can't be found by looking for a zero, because unused slots
// are zero and so is the bare-handed entry: row 5 has 0 in ninth place with 11558 and 11560 still
// to come. Adding a graphic to a row means raising its count here, to 14 at most.
constexpr std::array<uint8_t, kAbilityCount> kWeaponListCounts = {11, 11, 10, 13, 11, 8, 11, 7, 8, 3, 11, 9, 7, 1, 3,
                                                                  4,  3,  1,  1,  4,  1, 1,  2, 4, 1, 1,  2, 1, 1};

bool InRange(int n) { return n >= 1 && n <= kAbilityCount; }

}  // namespace

const char* GetAbilityName(int n) { return InRange(n) ? kAbilityNames[n - 1] : "Invalid"; }
// Abilities 1 to 29 give 1028838 to 1028866; any other number falls back to the entry of ability
// 1.
uint32_t GetAbilityNameCliloc(int n) { return InRange(n) ? 1028837u + static_cast<uint32_t>(n) : 1028838u; }
// Has no range check, unlike its neighbours: 1 to 29 give 1061693 to 1061721, and other numbers
// simply run past those ends.
uint32_t GetAbilityDescriptionCliloc(int n) { return static_cast<uint32_t>(1061692 + n); }
// Gives 20992 to 21020, with the icon of ability 1 for a number out of range.
int GetAbilityIconGump(int n) { return InRange(n) ? 20991 + n : 20992; }

// Graphic 5040 lies in the run 5039 to 5040 and gives 1; graphic 0 lies in no run and gives the
// default 5.
int GetPrimaryAbility(uint16_t graphic) {
  const WeaponRun* w = FindWeapon(graphic);
  return w ? w->primary : kDefaultPrimary;
}

int GetSecondaryAbility(uint16_t graphic) {
  const WeaponRun* w = FindWeapon(graphic);
  return w ? w->secondary : kDefaultSecondary;
}

int GetCurrentPrimaryAbility() { return GetPrimaryAbility(g_currentWeaponGraphic); }
int GetCurrentSecondaryAbility() { return GetSecondaryAbility(g_currentWeaponGraphic); }
int GetPrimaryAbilityIcon() { return GetAbilityIconGump(GetCurrentPrimaryAbility()); }
int GetSecondaryAbilityIcon() { return GetAbilityIconGump(GetCurrentSecondaryAbility()); }

bool TrackCurrentWeapon() {
  if (g_player == nullptr) return false;
  // Layer 1 wins when both are filled. Whatever lies on layer 2 counts, weapon or not; a graphic
  // missing from kWeapons then gets the default pair.
  const Item* weapon = g_player->layers[1] != nullptr ? g_player->layers[1] : g_player->layers[2];
  const uint16_t graphic = weapon != nullptr ? weapon->graphic : 0;
  // Only graphics are compared, so swapping two items that look the same is no change, while going
  // from 3907 to 3908 is one even though both have the same abilities.
  if (graphic == g_currentWeaponGraphic) return false;
  g_currentWeaponGraphic = graphic;
  return true;
}

int GetAbilityWeaponList(int n, uint16_t* out) {
  if (!InRange(n) || out == nullptr) return 0;
  const int count = kWeaponListCounts[static_cast<size_t>(n - 1)];
  // Copies only the used part of the row, so the rest of the caller's array keeps its old
  // contents. The longest list is 13 entries.
  std::copy_n(kWeaponLists[static_cast<size_t>(n - 1)].begin(), count, out);
  return count;
}

void SendAbilitySelection(int n) {
  // The message carries the player's serial, so without a player nothing is sent.
  if (g_player == nullptr) return;
  uint8_t message[32];
  // The number goes out unchecked, which lets 0 through to clear the selection.
  BuildEncodedCommand(message, g_player->serial, kEncodedWeaponAbility, {EncodedInt(n)});
  SendGameMessage(message);
}
