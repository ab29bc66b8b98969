/*
 * Works out which animation record and frame to show for a mobile or a corpse. A body is first
 * substituted through the definition tables, then possibly converted to an expansion file's
 * numbering; its type and flags are read from the substituted body, while the index is computed
 * from the converted one. Without a one-off action the pose comes from standing, running, mount,
 * war mode and held items. With one, the action number passes through a fixed series of tables,
 * clamps and flag rules, whose order decides the result. Resolving a non-zero body or a corpse
 * also sets the animation file redirect for the fetch that follows.
 */
#include "world/anim_frames.h"

#include <algorithm>
#include <iterator>

#include "base/data_files.h"
#include "base/def_tables.h"
#include "base/random.h"
#include "settings/features.h"
#include "world/body_conversion.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr int kWeaponListA[] = {611, 612, 613, 614, 615, 616, 617, 621, 624, 626,
                                628, 634, 636, 639, 641, 646, 648, 649, 651};
constexpr int kWeaponListB[] = {576, 577, 578, 579, 580, 581, 582, 992, 993};
// The People layout has 175 / 5 = 35 actions per body, so 34 is the last one.
constexpr int kHighestAction = 34;

// Action translation between body types: {from, to} pairs, the rest taking the default.
struct ActionMap {
  std::initializer_list<std::pair<int, int>> pairs;
  int otherwise;
};

// The first matching pair wins. With kMonsterToHuman, action 2 becomes 21, while action 1 has no
// pair and becomes 4.
int MapAction(const ActionMap& map, int action) {
  for (const auto& [from, to] : map.pairs)
    if (from == action) return to;
  return map.otherwise;
}

const ActionMap kMonsterToHuman = {{{0, 0}, {2, 21}, {3, 22}, {4, 9}, {9, 9}, {5, 11}, {6, 13}, {7, 18},
                                    {8, 19}, {10, 20}, {21, 20}, {12, 16}, {14, 16}, {13, 17}, {15, 30},
                                    {16, 30}, {17, 5}, {18, 6}, {19, 1}},
                                   4};
const ActionMap kMonsterToAnimal = {{{0, 0}, {2, 8}, {3, 12}, {4, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {12, 5},
                                     {13, 5}, {14, 5}, {5, 6}, {10, 7}, {21, 7}, {11, 3}, {17, 9}, {18, 10},
                                     {19, 1}},
                                    2};
const ActionMap kMonsterToSeaMonster = {{{0, 0}, {2, 8}, {3, 8}, {4, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5},
                                         {12, 5}, {13, 5}, {14, 5}, {5, 6}, {10, 7}, {21, 7}, {17, 3},
                                         {18, 4}, {19, 1}},
                                        2};
const ActionMap kAnimalToMonster = {{{0, 0}, {1, 19}, {3, 11}, {5, 4}, {6, 5}, {7, 10}, {11, 10}, {8, 2},
                                     {9, 17}, {10, 18}, {12, 3}},
                                    1};

// The range test turns away most ids before the linear search, so first and last must enclose the
// whole list.
bool InList(const int* begin, const int* end, int first, int last, int id) {
  return id >= first && id <= last && std::find(begin, end, id) != end;
}

// Without a loaded table the body stays as it is.
int SubstituteBody(const DefTable* table, int body) {
  return table ? table->translate(static_cast<uint16_t>(body), 0) : body;
}

// An empty hand gives 0, which is in neither weapon list.
int TileAnimationOf(const Item* item) { return item ? GetItemTileData(item->graphic).animation : 0; }

// The translation of step "remembered type -> new type"; -1 when the pair has none.
int TranslateAction(int fromType, int toType, int action) {
  if (fromType == kMobileMonster && toType == kMobileHuman) return MapAction(kMonsterToHuman, action);
  if (fromType == kMobileMonster && toType == kMobileAnimal) return MapAction(kMonsterToAnimal, action);
  if (fromType == kMobileMonster && toType == kMobileSeaMonster) return MapAction(kMonsterToSeaMonster, action);
  if (fromType == kMobileAnimal && toType == kMobileMonster) return MapAction(kAnimalToMonster, action);
  return -1;
}

// The body's own flag rules over a server action.
int AdjustForFlags(int body, int action) {
  const MobileTypeTable& t = g_mobileTypes;
  // This comes before the flag groups, so they see the rewritten action. Of the groups below only
  // the first whose flag is set applies, even when it leaves the action unchanged.
  if (t.hasFlag80(body) && action == 4) action = 5;
  if (t.hasFlag200(body)) {
    // Under flag 200, actions 7 to 16 become 4, 19 becomes 0 and 20 or more become 1; 17 and 18
    // pass through.
    if (action >= 7 && action <= 16) return 4;
    if (action == 19) return 0;
    if (action > 19) return 1;
  } else if (t.hasFlag100(body)) {
    if (action == 10 || action == 15 || action == 16) return 1;
    if (action == 11) return 17;
  } else if (t.hasFlag1(body)) {
    if (action == 21) return 10;
  } else if (t.hasFlag400(body)) {
    // Action 11 has no pair in the map and would otherwise take its default of 4.
    return action == 11 ? 3 : MapAction(kMonsterToHuman, action);
  }
  return action;
}

int FinalAction(int body, int action) {
  const MobileTypeTable& t = g_mobileTypes;
  // Flag 20 bodies have their own numbering, and whatever is not listed becomes 1. Without flag 2,
  // actions 5 and 6 draw either 5 or 6 at random on each call.
  if (t.hasFlag20(body)) {
    switch (action) {
      case 0: return 0;
      case 1: return 19;
      case 5:
      case 6: return t.hasFlag2(body) ? 4 : (KzRand() % 2 == 0 ? 6 : 5);
      case 8: return 2;
      case 9: return 17;
      case 10: return t.hasFlag2(body) ? 17 : 18;
      case 12: return 3;
      default: return 1;
    }
  }
  // AnimLayoutOf gives a monster with flag 40 and without flag 400 the Low layout, so its action
  // must be in the animals' numbering.
  if (t.hasFlag40(body)) return MapAction(kMonsterToAnimal, action);
  return action;
}

// The per-type action table: anim3 for monsters, anim4 for sea monsters, anim1 for animals, anim2 for
// the others. Answers whether it listed the action.
bool ApplyActionTable(int type, int& action) {
  const int table = type == kMobileMonster ? 2 : type == kMobileSeaMonster ? 3 : type == kMobileAnimal ? 0 : 1;
  const DefTable* defs = g_animDefs[table];
  // The range is tested before the cast, since 65536 would wrap to 0 and match the wrong entry. An
  // unlisted action is left untouched.
  if (!defs || action < 0 || action > 0xFFFF || !defs->contains(static_cast<uint16_t>(action))) return false;
  action = defs->translate(static_cast<uint16_t>(action), 0);
  return true;
}

struct DefaultAction {
  int action = 2;
  int cycle = 10;  // m: frames cycled through (1 = a still frame)
};

// Flag 400 is tested before flag 40, the same precedence as in AnimLayoutOf, so action and layout
// agree. Flag 400 bodies play action 0 whether standing or moving.
DefaultAction MonsterDefault(int body, bool standing, bool running) {
  const MobileTypeTable& t = g_mobileTypes;
  DefaultAction d;
  if (t.hasFlag400(body)) {
    d.action = 0;
  } else if (t.hasFlag40(body)) {
    if (standing) {
      d.cycle = 1;
    } else {
      d.cycle = 5;
      d.action = running ? 1 : 0;
    }
  } else if (standing) {
    if (t.hasFlag4(body)) {
      d.cycle = 6;
      d.action = 8;
    } else {
      d.cycle = 1;
      d.action = 1;
    }
  } else {
    // Only flag 8 bodies have a separate running action, 19; the rest run with the walking action
    // 0.
    d.action = running ? (t.hasFlag8(body) ? 19 : 0) : 0;
  }
  return d;
}

DefaultAction PeopleDefault(int body, bool standing, bool running, const Mobile& mobile) {
  DefaultAction d;
  const bool mounted = g_mobileTypes.isHuman(body) && mobile.layers[kMountLayer];
  const Item* held1 = mobile.layers[1];
  const Item* held2 = mobile.layers[2];
  const int anim1 = TileAnimationOf(held1), anim2 = TileAnimationOf(held2);
  // True only when the body being resolved is itself the animation id of the layer 2 item and that
  // item is a light source. Such a body keeps moving while its bearer stands, where the others
  // hold a still frame.
  const bool matching2 = held2 && anim2 == body && (GetItemTileFlags(held2->graphic) & kTileLightSource);
  // The dead take the peaceful poses even if war mode is still set.
  const bool peaceful = !mobile.warMode || mobile.isDead();
  // The order matters: a mounted mobile takes the riding pose before war mode is looked at, and
  // the later branches can rely on the mobile not standing.
  if (standing && mounted) {
    d.cycle = 7;
    if (matching2) d.action = 28;
    else {
      d.action = 25;
      d.cycle = 1;
    }
  } else if (standing && peaceful) {
    if (matching2) d.action = 0;
    else {
      d.action = 4;
      d.cycle = 1;
    }
  } else if (standing) {
    if (!matching2) {
      // Standing in war mode shows action 8 when either hand holds a list A weapon, otherwise 7.
      d.action = (held1 && IsInWeaponListA(anim1)) || (held2 && IsInWeaponListA(anim2)) ? 8 : 7;
      d.cycle = 1;
    }
  } else if (mounted) {
    d.cycle = 5;
    d.action = running ? 24 : 23;
  } else if (running) {
    // An empty layer 2 and a list B item count alike here and in the walking case below: running
    // gives 2 rather than 3, walking 0 rather than 1.
    d.action = !held2 || IsInWeaponListB(anim2) ? 2 : 3;
  } else if (peaceful) {
    d.action = held2 && !IsInWeaponListB(anim2) ? 1 : 0;
  } else {
    d.action = 15;
  }
  return d;
}

DefaultAction DefaultActionOf(int body, bool standing, bool running, const Mobile& mobile) {
  switch (g_mobileTypes.getType(body)) {
    case kMobileMonster: return MonsterDefault(body, standing, running);
    case kMobileSeaMonster: {
      DefaultAction d;
      // Standing keeps the default action 2 and holds its first frame.
      if (standing) d.cycle = 1;
      else d.action = running ? 1 : 0;
      return d;
    }
    case kMobileAnimal: {
      // Flag 20 animals follow the monster rules here because AnimLayoutOf sends them through its
      // monster branch too.
      if (g_mobileTypes.hasFlag20(body)) return MonsterDefault(body, standing, running);
      DefaultAction d;
      if (standing) {
        d.cycle = 1;
      } else {
        d.cycle = 5;
        d.action = running ? 1 : 0;
      }
      return d;
    }
    default: return PeopleDefault(body, standing, running, mobile);
  }
}

}  // namespace

// The three blocks lie end to end. High has 22 actions of 5 groups, 110 records per body, so 200
// bodies fill 22000. Low has 13 actions, 65 records, and its bodies 200 to 399 reach 35000, where
// People starts at body 400. Body 400, action 4, group 1 is record 35000 + 20 + 1 = 35021.
int AnimIndexOf(AnimLayout layout, int body, int action, int group) {
  switch (layout) {
    case AnimLayout::High: return body * 110 + action * 5 + group;
    case AnimLayout::Low: return (body - 200) * 65 + 22000 + action * 5 + group;
    case AnimLayout::People: break;
  }
  return (body - 400) * 175 + 35000 + action * 5 + group;
}

AnimLayout AnimLayoutOf(int body) {
  const MobileTypeTable& t = g_mobileTypes;
  switch (t.getType(body)) {
    case kMobileSeaMonster: return AnimLayout::High;
    case kMobileAnimal:
      if (!t.hasFlag20(body)) return AnimLayout::Low;
      [[fallthrough]];
    case kMobileMonster:
      if (t.hasFlag400(body)) return AnimLayout::People;
      return t.hasFlag40(body) ? AnimLayout::Low : AnimLayout::High;
    default: return AnimLayout::People;
  }
}

int AnimDirectionGroup(int direction) {
  // Eight facings share five stored groups: 0 and 6 use group 3, 1 and 5 group 2, 2 and 4 group 1,
  // while 3 and 7 have their own. The mask drops higher bits, such as a corpse's 0x80.
  static constexpr int kGroups[8] = {3, 2, 1, 0, 1, 2, 3, 4};
  return kGroups[direction & 7];
}

bool IsMirroredDirection(int direction) { return (direction & 7) <= 2; }

bool IsInWeaponListA(int animation) {
  return InList(std::begin(kWeaponListA), std::end(kWeaponListA), 611, 651, animation);
}

bool IsInWeaponListB(int animation) {
  return InList(std::begin(kWeaponListB), std::end(kWeaponListB), 576, 993, animation);
}

// The lowest enabled kind with a conversion wins. When 0 is returned the body is unchanged, and
// bodies outside 0 to 2047 are not looked up.
int ChooseAnimFile(int& body) {
  if (body < 0 || body >= 2048) return 0;
  for (int kind = 1; kind <= kExpansionAnimFiles; ++kind) {
    const int converted = GetBodyConversion(body, kind - 1);
    if (converted == -1 || !IsExpansionAnimEnabled(kind)) continue;
    body = converted;
    return kind;
  }
  return 0;
}

ResolvedAnimFrame ResolveMobileAnimFrame(int body, int direction, int frameCounter, int actionFrame,
                                         uint16_t& currentAction, int actionOffset, int running,
                                         const Mobile& mobile) {
  ResolvedAnimFrame r;
  // Body 0 gives an all-zero result and leaves both currentAction and the redirect alone.
  if (body == 0) return r;
  const MobileTypeTable& t = g_mobileTypes;
  const int listedType = t.getType(body);
  const int substituted = SubstituteBody(g_bodyDefs, body);
  const int type = t.getType(substituted);
  // Set only when the substitution changed the type. An incoming action may then still use the
  // listed type's numbering and need translating below.
  const int earlierType = substituted != body && listedType != type ? listedType : -1;

  // ChooseAnimFile overwrites its argument, so a copy is passed; substituted is still needed for
  // the type and flag lookups.
  int fileBody = substituted;
  r.fileKind = ChooseAnimFile(fileBody);
  SetAnimFileRedirect(r.fileKind);
  r.body = fileBody;

  const AnimLayout layout = AnimLayoutOf(substituted);
  const int group = AnimDirectionGroup(direction);
  const DefaultAction d = DefaultActionOf(substituted, mobile.standing != 0, running != 0, mobile);

  if (actionFrame == -1) {
    r.animIndex = AnimIndexOf(layout, fileBody, d.action, group);
    // A cycle of 10 runs through frames 0 to 8, so counter 12 shows frame 3. A cycle of 1 must be
    // kept out of the modulo, which would divide by zero.
    r.frame = d.cycle == 1 ? 0 : frameCounter % (d.cycle - 1);
    currentAction = static_cast<uint16_t>(d.action);
    r.groupIndex = (currentAction + actionOffset) * 5 + group;
    return r;
  }

  int action = currentAction + actionOffset;
  // Action 12 is kept only for people, equipment and flag 1000 bodies; others get a substitute
  // that depends on their type.
  if (action == 12 && !t.isHumanOrEquipment(substituted) && !t.hasFlag1000(substituted))
    action = type == kMobileMonster ? 4 : type == kMobileSeaMonster || type == kMobileAnimal ? 5 : 16;

  const bool listed = ApplyActionTable(type, action);
  // The limits for monsters and animals match their usual layouts: 22 actions in High and 13 in
  // Low. A higher action would index into the next body's records.
  if (type == kMobileMonster && action > 21) action = 1;
  else if (type == kMobileSeaMonster && action > 8) action = 2;
  else if (type == kMobileAnimal && action > 12) action = 2;

  // An action found in the table skips this translation. Of the rewrites on this path, only the
  // translated number is written back to currentAction; the others affect just this result.
  if (!listed && earlierType != -1) {
    const int translated = TranslateAction(earlierType, type, action);
    if (translated != -1) {
      action = translated;
      currentAction = static_cast<uint16_t>(action);
    }
  }
  // AdjustForFlags runs first, and FinalAction maps its result rather than the raw action.
  action = FinalAction(substituted, AdjustForFlags(substituted, action));

  // An action such as 40 lies past the last one and falls back to action 0, frame 0.
  if ((action & 0x7F) > kHighestAction) {
    r.animIndex = AnimIndexOf(layout, fileBody, 0, group);
    r.frame = 0;
    r.groupIndex = group;
    return r;
  }
  r.animIndex = AnimIndexOf(layout, fileBody, action, group);
  r.frame = actionFrame;
  r.groupIndex = action * 5 + group;
  return r;
}

// Corpses are substituted through their own table, not the one for living bodies. Direction 0x83
// means group 0 in the second pose, which in the Low layout is action 12 and group index 60.
ResolvedAnimFrame GetCorpseAnimFrame(int body, int direction) {
  ResolvedAnimFrame r;
  const int substituted = SubstituteBody(g_corpseDefs, body);
  int fileBody = substituted;
  r.fileKind = ChooseAnimFile(fileBody);
  SetAnimFileRedirect(r.fileKind);
  r.body = fileBody;
  const int group = AnimDirectionGroup(direction);
  const bool secondPose = (direction & 0x80) != 0;
  r.frame = 5;
  // Sea monsters share the High layout, so they must be caught before the switch. They lie in
  // action 8 (40 / 5) and have no second pose.
  if (g_mobileTypes.getType(substituted) == kMobileSeaMonster) {
    r.animIndex = fileBody * 110 + 40 + group;
    r.groupIndex = 40 + group;
    return r;
  }
  switch (AnimLayoutOf(substituted)) {
    case AnimLayout::Low:
      r.animIndex = AnimIndexOf(AnimLayout::Low, fileBody, secondPose ? 12 : 8, group);
      r.groupIndex = (secondPose ? 60 : 40) + group;
      break;
    case AnimLayout::People:
      r.animIndex = AnimIndexOf(AnimLayout::People, fileBody, secondPose ? 22 : 21, group);
      r.groupIndex = (secondPose ? 22 : 21) * 5 + group;
      break;
    case AnimLayout::High:
      r.animIndex = AnimIndexOf(AnimLayout::High, fileBody, secondPose ? 3 : 2, group);
      r.groupIndex = (secondPose ? 3 : 2) * 5 + group;
      r.frame = 3;
      break;
  }
  return r;
}
