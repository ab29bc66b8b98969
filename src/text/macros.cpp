/*
 * Reads, writes, stores and runs the player's key macros. A macros file is parsed into records,
 * which ReplaceMacroList copies into owned storage and links into the list that starts at
 * g_macroList. StartMacro picks a record by its index, and repeated calls of StepMacro then carry
 * out its actions, at most one per call, with delays and target waits counted in steps. Names of
 * keys, actions, windows, skills and spells are turned into numbers on reading and back into names
 * on writing, so those tables must be loaded before a file is parsed.
 */
#include "text/macros.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "base/file_manager.h"
#include "base/report.h"
#include "base/strings.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "gump/waiting_gump.h"
#include "graphics/system_text.h"
#include "messages/client_actions.h"
#include "messages/target_request.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/options.h"
#include "settings/settings_files.h"
#include "text/chat_messages.h"
#include "text/speech_line.h"
#include "text/speech_throttle.h"
#include "windows/asked_windows.h"
#include "windows/desktop.h"
#include "windows/menu_bar.h"
#include "windows/skills.h"
#include "world/equipment_layers.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/spells.h"
#include "world/world_objects.h"
#include "gump/minimize.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "login/confirm_boxes.h"
#include "login/screens.h"
#include "net/connection.h"
#include "net/encoded_command.h"
#include "net/message_builders.h"
#include "net/party_messages.h"
#include "settings/display_settings.h"
#include "text/chat_window.h"
#include "text/messenger_windows.h"
#include "windows/options_gump.h"
#include "windows/party_chat_gump.h"
#include "windows/party_gump.h"
#include "windows/radar_gump.h"
#include "windows/skill_gump.h"
#include "windows/spell_messages.h"
#include "windows/spellbook_gump.h"
#include "windows/target_gump.h"
#include "world/terrain.h"
#include "world/update_range.h"
#include "world/weapon_abilities.h"

MacroRecord* g_macroList = nullptr;
// Index into the linked list, or -1 while no macro runs. It is a position, not a pointer, so
// replacing the list has to stop the macro first.
int g_runningMacro = -1;
MacroLastObject g_macroLastObject;
// May be null; the Paste action then does nothing.
void (*g_macroPaste)() = nullptr;

// Steps left before Arm/Disarm may act again. StepMacro counts it down even when no macro runs.
int32_t g_armDisarmWait = 0;

namespace {

constexpr int kKeyNameCount = 89;
constexpr const char* kMacrosFile = "macros.txt";

// The records of the list the client owns; g_macroList links through them.
std::vector<std::unique_ptr<MacroRecord>> g_macroStorage;

std::vector<std::string> g_keyNames;
bool g_keyNamesLoaded = false;

// Fills the table so that line n of the file, counted from 0, names scan code n. The flag is set
// before the read, so a missing file leaves 89 empty names and is not tried again until
// ResetKeyNames.
void LoadKeyNames() {
  if (g_keyNamesLoaded) return;
  g_keyNamesLoaded = true;
  g_keyNames.assign(kKeyNameCount, std::string());
  char* buffer = nullptr;
  const int32_t size = FileManager::readWholeFile("keynames.txt", &buffer);
  // Takes over the buffer the reader allocated, so it is freed on the early return as well.
  std::unique_ptr<char[]> owned(buffer);
  if (size <= 0 || !buffer) return;
  int line = 0;
  std::string current;
  for (int32_t i = 0; i < size && line < kKeyNameCount; ++i) {
    const char c = buffer[i];
    if (c == '\n') {
      g_keyNames[static_cast<size_t>(line++)] = current;
      current.clear();
    } else if (c != '\r') {
      current.push_back(c);
    }
  }
  // The last name counts even when the file does not end in a line feed.
  if (line < kKeyNameCount && !current.empty()) g_keyNames[static_cast<size_t>(line)] = current;
}

// The position of a name is its action type. KindOf and ExecuteMacroAction use the same numbers,
// and the names are what the macros file holds, so changing the order breaks the switches and
// changing a name breaks saved files.
constexpr const char* kActionNames[kMacroActionCount + 1] = {
    "NULL", "Say", "Emote", "Whisper", "Yell", "Walk", "War/Peace", "Paste", "Open", "Close", "Minimize",
    "Maximize", "OpenDoor", "UseSkill", "LastSkill", "CastSpell", "LastSpell", "LastObject", "Bow", "Salute",
    "QuitGame", "AllNames", "LastTarget", "TargetSelf", "Arm/Disarm", "WaitForTarg", "TargetNext", "AttackLast",
    "Delay", "CircleTrans", "Command", "CloseGumps", "AlwaysRun", "SaveDesktop", "KillGumpOpen",
    "PrimaryAbility", "SecondaryAbility", "EquipLastWeapon", "SetUpdateRange", "ModifyUpdateRange",
    "IncreaseUpdateRange", "DecreaseUpdateRange", "MaxUpdateRange", "MinUpdateRange", "DefaultUpdateRange",
    "UpdateRangeInfo", "EnableRangeColor", "DisableRangeColor", "ToggleRangeColor", "InvokeVirtue"};

// Walking directions in the macros' numbering (0 north-west, as the Up arrow) and the windows of
// Open, Close, Minimize and Maximize.
constexpr const char* kDirectionNames[8] = {"NW", "N", "NE", "E", "SE", "S", "SW", "W"};
// The position is the window number that OpenMacroWindow, FindMacroWindow and SpellbookKindOf
// switch on; the three must stay in step with this table.
constexpr const char* kWindowNames[20] = {
    "Configuration", "Paperdoll", "Status", "Journal", "Skills", "MageSpellbook", "Chat", "Backpack",
    "Overview", "Mail", "PartyManifest", "PartyChat", "NecroSpellbook", "PaladinSpellbook", "CombatBook",
    "BushidoSpellbook", "NinjitsuSpellbook", "Guild", "SpellWeavingSpellbook", "QuestLog"};
// Virtues and hands are numbered from 1; the empty first entry keeps the number equal to the
// index.
constexpr const char* kVirtueNames[4] = {"", "Honor", "Sacrifice", "Valor"};
constexpr const char* kHandNames[3] = {"", "LeftHand", "RightHand"};

enum ArgumentKind { kNone, kText, kDirection, kWindow, kSkill, kSpell, kHand, kVirtue };

// Tells how an action's argument is stored: kText goes to the text field, the other kinds become a
// number. Delay (28) and the two update range actions (38, 39) keep their number as text and
// convert it when they run.
ArgumentKind KindOf(int type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 28: case 38: case 39: return kText;
    case 5: return kDirection;
    case 8: case 9: case 10: case 11: return kWindow;
    case 13: return kSkill;
    case 15: return kSpell;
    case 24: return kHand;
    case 49: return kVirtue;
    default: return kNone;
  }
}

// Gives one byte for each unit, so positions in the result match positions in the input. Units
// from 0x80 up become '?'.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// Turns an argument's name into its stored number, ignoring case. An unknown name does not fail
// but gives a default: 0 for directions, windows, skills and spells, 2 for hands and 1 for
// virtues.
int ArgumentIndex(ArgumentKind kind, const std::string& name) {
  switch (kind) {
    case kDirection:
      for (int i = 0; i < 8; ++i) {
        // The editor's longer names ("E (bottomright)") start with the short one.
        const std::string_view first = std::string_view(name).substr(0, name.find(' '));
        if (EqualsNoCase(first, kDirectionNames[i])) return i;
      }
      return 0;
    case kWindow:
      // A shorter name accepted on reading; it is written back as "MageSpellbook", the name of
      // window 5.
      if (EqualsNoCase(name, "Spellbook")) return 5;
      for (int i = 0; i < 20; ++i) {
        if (EqualsNoCase(name, kWindowNames[i])) return i;
      }
      return 0;
    case kSkill:
      for (int i = 0; i < g_skillTable.count && i < kSkillCount; ++i) {
        if (g_skillTable.skills[i].name[0] && EqualsNoCase(name, g_skillTable.skills[i].name)) return i;
      }
      return 0;
    case kSpell:
      for (int n = 0; n < GetSpellCount(); ++n) {
        const uint32_t id = GetSpellIdAt(n);
        const char* spell = GetSpellName(id);
        // The stored value is the spell's id, not its position n in the list.
        if (spell && EqualsNoCase(name, spell)) return static_cast<int>(id);
      }
      return 0;
    case kHand:
      return EqualsNoCase(name, "LeftHand") ? 1 : 2;
    case kVirtue:
      for (int i = 1; i <= 3; ++i) {
        if (EqualsNoCase(name, kVirtueNames[i])) return i;
      }
      return 1;
    default:
      return 0;
  }
}

// The reverse of ArgumentIndex. A direction, window, hand or virtue out of range gets a default
// name, while an unknown skill or spell gives an empty string. An empty spell name reads back as
// 0, which CastSpell skips.
std::string ArgumentName(ArgumentKind kind, int32_t value) {
  switch (kind) {
    case kDirection: return value >= 0 && value < 8 ? kDirectionNames[value] : kDirectionNames[0];
    case kWindow: return value >= 0 && value < 20 ? kWindowNames[value] : kWindowNames[0];
    case kSkill: return value >= 0 && value < kSkillCount ? g_skillTable.skills[value].name : "";
    case kSpell: {
      const char* name = GetSpellName(static_cast<uint32_t>(value));
      return name ? name : "";
    }
    case kHand: return value == 1 ? kHandNames[1] : kHandNames[2];
    case kVirtue: return value >= 1 && value <= 3 ? kVirtueNames[value] : kVirtueNames[1];
    default: return {};
  }
}

// The escape of units that hold a line-feed byte (see BuildMacrosFile).
constexpr char16_t kEscapeUnit = 0x001B;
// The reader looks for a line feed at the first byte of each pair, which is the low one, so a unit
// such as 0x0A15 needs no escape but 0x010A does. The escape unit is escaped too, or the reader
// would swallow it.
bool NeedsEscape(char16_t unit) { return (unit & 0xFF) == 0x0A || unit == kEscapeUnit; }

// The state of the macro that runs.
struct RunState {
  // Index of the action to run next; it stays put when an action asks to be tried again.
  int action = 0;
  bool delaying = false;
  int delaySteps = 0;
  int delayCount = 0;
  bool waitingForTarget = false;
  int waitCount = 0;
  // Failed tries added up across runs: StartMacro carries the count over, and StepMacro clears it
  // when the limit stops a macro.
  int failures = 0;
};
RunState g_run;

// Walks the links from the head; an index past the end gives null.
MacroRecord* MacroAt(int index) {
  MacroRecord* macro = g_macroList;
  for (int i = 0; macro && i < index; ++i) macro = macro->next;
  return macro;
}

void SystemText(const char* text) { ShowSystemMessage(0, 3, text); }

void SendPlainTextCommand(int type, const std::string& text) { SendTextCommand(type, text.c_str()); }

// Spellbook kinds of the windows 5, 12, 13, 15, 16 and 18; 0 for the other windows.
int SpellbookKindOf(int window) {
  switch (window) {
    case 5: return 1;
    case 12: return 2;
    case 13: return 3;
    case 15: return 5;
    case 16: return 6;
    case 18: return 7;
    default: return 0;
  }
}

// Opens a window by its number in kWindowNames. Spellbooks are handled first, by their kind; a
// number without a case does nothing.
void OpenMacroWindow(int window) {
  if (const int kind = SpellbookKindOf(window)) {
    RequestOpenSpellbook(kind);
    return;
  }
  switch (window) {
    case 0: OpenGumpByType(nullptr, 5000, nullptr, 0); break;
    case 1: OpenOwnPaperdoll(); break;
    case 2:
      if (g_player != nullptr) {
        // The gump is opened at once and the status request goes out after it, without waiting for
        // an answer.
        OpenGumpByType(g_player, 8, nullptr, 0, true);
        uint8_t message[10];
        BuildStatusRequest(message, 4, g_player->serial);
        SendGameMessage(message);
      }
      break;
    case 3: OpenGumpByType(nullptr, 7, nullptr, 0); break;
    case 4: MenuRequestSkills(); break;
    case 6: MacroOpenChat(); break;
    case 7: MenuOpenBackpack(); break;
    case 8: OpenGumpByType(nullptr, 5010, nullptr, 0); break;
    case 9: OpenMessengerWindow(); break;
    case 10: OpenPartyGump(); break;
    case 11: OpenPartyChat(); break;
    case 14: OpenGumpByType(nullptr, 11010, nullptr, 0); break;
    case 17: RequestGuildGump(); break;
    case 19: RequestQuestLog(); break;
    default: break;
  }
}

template <typename Predicate>
Gump* FirstTopLevel(Predicate matches) {
  // An invalid gump ends the walk rather than being skipped, since its next link is not followed.
  for (Gump* gump = g_gumpListHead; gump && KZ_IS_VALID(gump); gump = gump->next) {
    if (matches(gump)) return gump;
  }
  return nullptr;
}

// The open window of a macro's window index, or null. The guild window and the quest log are the
// server's windows that answered the client's requests for them.
Gump* FindMacroWindow(int window) {
  if (const int kind = SpellbookKindOf(window)) {
    return FirstTopLevel(
        [kind](Gump* g) { return g->isSpellbookGump() && static_cast<SpellbookGump*>(g)->getSchool() == kind; });
  }
  switch (window) {
    // The global window pointers are checked before they are handed out, so callers can use a
    // non-null result directly.
    case 0: return KZ_IS_VALID(g_optionsGump) ? g_optionsGump : nullptr;
    case 1:
      return g_player ? FindGumpForObject(g_player, true, false, g_gumpListHead, false) : nullptr;
    case 2: {
      Gump* status = g_player ? FindGumpForObject(g_player, false, false, g_gumpListHead, true) : nullptr;
      // The lookup can return another kind of gump for the player, so the type is checked before
      // it counts as the status window.
      return status && status->isStatusGump() ? status : nullptr;
    }
    case 3: return FirstTopLevel([](Gump* g) { return g->isJournalGump(); });
    case 4: return KZ_IS_VALID(g_skillGump) ? g_skillGump : nullptr;
    case 6: return KZ_IS_VALID(g_chatWindow) ? g_chatWindow : nullptr;
    case 7: {
      Item* pack = g_player ? g_player->layers[kBackpackLayer] : nullptr;
      return KZ_IS_VALID(pack) ? FindGumpForObject(pack, false, false, g_gumpListHead, false) : nullptr;
    }
    case 8: return KZ_IS_VALID(g_radarGump) ? g_radarGump : nullptr;
    case 9: return KZ_IS_VALID(g_messengerWindow) ? g_messengerWindow : nullptr;
    case 10: return KZ_IS_VALID(g_partyGump) ? g_partyGump : nullptr;
    case 11: return KZ_IS_VALID(g_partyChatGump) ? g_partyChatGump : nullptr;
    case 14: return FirstTopLevel([](Gump* g) { return g->isCombatAbilityBookGump(); });
    case 17: return FindAskedWindow(AskedWindow::Guild);
    case 19: return FindAskedWindow(AskedWindow::QuestLog);
    default: return nullptr;
  }
}

void CloseMacroWindow(int window) {
  if (Gump* gump = FindMacroWindow(window)) DestroyGump(gump);
}

void MinimizeMacroWindow(int window) {
  // The configuration window and the party manifest are closed instead of minimized;
  // MaximizeMacroWindow matches this by opening them anew.
  if (window == 0 || window == 10) {
    CloseMacroWindow(window);
    return;
  }
  Gump* gump = FindMacroWindow(window);
  if (gump == nullptr || gump->minimized) return;
  // The status gump has its own way of being minimized, so it must not go through the general
  // call.
  if (gump->isStatusGump()) MinimizeStatusGump(gump);
  else MinimizeGump(gump);
}

void MaximizeMacroWindow(int window) {
  if (window == 0 || window == 10) {
    OpenMacroWindow(window);
    return;
  }
  Gump* gump = FindMacroWindow(window);
  // Apart from the two windows above, a window that is not open stays closed: maximizing restores
  // a minimized gump and opens nothing.
  if (gump != nullptr && gump->minimized) RestoreMinimizedGump(gump);
}

// For messages of exactly five bytes; the builder passed in decides which request it becomes.
void SendSerialMessage(void (*build)(std::span<uint8_t>, uint32_t), uint32_t serial) {
  uint8_t message[5];
  build(std::span<uint8_t>(message, sizeof message), serial);
  SendGameMessage(message);
}

// A look request for every mobile but the player and every corpse shown wholly inside the game area;
// hidden mobiles and mobiles without a figure are left out.
void LookAtAllNames() {
  const int left = g_viewOffset.x, top = g_viewOffset.y;
  const int right = left + g_gameWindowSize.width, bottom = top + g_gameWindowSize.height;
  // The object's rectangle is compared in view coordinates, hence the offset in the bounds. With
  // an offset of 100 and a width of 800 the right bound is 900, so an object spanning 890 to 910
  // is left out.
  const auto onScreen = [&](const WorldObject* o) {
    const Rect& r = o->screenRect;
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
  };
  for (Mobile* m = g_mobileList.head; m; m = m->mobileNext) {
    if (!KZ_IS_VALID(m) || m->isPlayer() || (m->serverFlags & 0x80) || m->graphic == 0) continue;
    if (onScreen(m)) SendSerialMessage(BuildLookRequest, m->serial);
  }
  for (Item* item = g_serverObjectList.head; item; item = item->serverNext) {
    if (KZ_IS_VALID(item) && item->isCorpse() && onScreen(item)) SendSerialMessage(BuildLookRequest, item->serial);
  }
}

// The next mobile after the last target in the mobile list (from the start again at its end),
// the player left out.
void TargetNextMobile() {
  Mobile* from = nullptr;
  // Kind 1 is a target with an object serial. For other kinds, or when that mobile has left the
  // list, the search begins at the head.
  if (g_lastTarget.kind == 1) {
    for (Mobile* m = g_mobileList.head; m; m = m->mobileNext) {
      if (m->serial == g_lastTarget.serial) from = m;
    }
  }
  Mobile* next = nullptr;
  for (Mobile* m = from ? from->mobileNext : g_mobileList.head; m && !next; m = m->mobileNext) {
    if (KZ_IS_VALID(m) && !m->isPlayer()) next = m;
  }
  // The wrapped part of the search: from the head up to, but not including, the last target. With
  // mobiles A, B, C and last target C this finds A.
  for (Mobile* m = g_mobileList.head; m && m != from && !next; m = m->mobileNext) {
    if (KZ_IS_VALID(m) && !m->isPlayer()) next = m;
  }
  // With no other candidate, the last target itself is chosen again.
  if (next == nullptr && from != nullptr && KZ_IS_VALID(from) && !from->isPlayer()) next = from;
  if (next == nullptr) {
    SystemText("There are no mobiles on screen to select.");
    return;
  }
  OpenLastTargetGump(next->serial);
}

// Arm/Disarm: the weapon each hand put away last (index 1 left, 2 right).
uint32_t g_putAwayWeapon[3] = {0, 0, 0};
// Calls of StepMacro that must pass after a swap before the next one is allowed.
constexpr int kArmDisarmSteps = 22;

// Moves the hand's weapon to the backpack, or takes the remembered one up again when the hand is
// empty. The requests are sent without waiting for the server; g_armDisarmWait spaces the swaps
// out.
void ArmOrDisarm(int hand) {
  if (g_armDisarmWait > 0) {
    SystemText("You must wait to perform another action.");
    return;
  }
  if (hand != 1 && hand != 2) {
    SystemText("You must select the right or left arm in the macro options.");
    return;
  }
  if (g_player == nullptr) return;
  // Hand and layer numbers run crosswise: the right hand (2) is layer 1 and the left hand (1) is
  // layer 2.
  const uint8_t layer = hand == 2 ? 1 : 2;
  Item* held = g_player->layers[layer];
  if (!KZ_IS_VALID(held)) held = nullptr;
  if (held != nullptr) {
    Item* pack = g_player->layers[kBackpackLayer];
    // Without a backpack nothing is lifted and no wait begins, so the item is not left hanging on
    // the cursor.
    if (!KZ_IS_VALID(pack)) return;
    uint8_t lift[7];
    // The lift has to go out before the drop, which places the item just lifted; the equip branch
    // below keeps the same order.
    BuildLiftRequest(lift, held->serial, 0);
    SendGameMessage(lift);
    uint8_t drop[14];
    BuildDropItem(drop, held->serial, 0xFFFF, 0xFFFF, 0, pack->serial);
    SendGameMessage(drop);
    g_putAwayWeapon[hand] = held->serial;
    g_armDisarmWait = kArmDisarmSteps;
  } else if (g_putAwayWeapon[hand] != 0) {
    uint8_t lift[7];
    BuildLiftRequest(lift, g_putAwayWeapon[hand], 0);
    SendGameMessage(lift);
    uint8_t equip[10];
    BuildEquipRequest(equip, g_putAwayWeapon[hand], layer, g_player->serial);
    SendGameMessage(equip);
    g_armDisarmWait = kArmDisarmSteps;
  } else {
    SystemText("You must first disarm a weapon in order to arm one.");
  }
}

// With a weapon in use this toggles one of its two abilities; without one, primary becomes the
// wrestling disarm and secondary the stun.
void ToggleWeaponAbility(bool primary) {
  if (g_currentWeaponGraphic != 0) {
    ToggleAbility(primary ? GetCurrentPrimaryAbility() : GetCurrentSecondaryAbility());
  } else if (primary) {
    SendWrestleDisarm();
  } else {
    SendWrestleStun();
  }
}

}  // namespace

// Advances the running macro by one step. A delay or a wait uses up the whole call, including the
// call that ends it, so the next action comes one call later.
void StepMacro() {
  if (g_armDisarmWait > 0) --g_armDisarmWait;
  if (g_runningMacro < 0) return;
  if (g_run.delaying) {
    // The count is raised before the test, so a delay of 3 takes four calls and the next action
    // runs on the fifth. A delay of 0 still takes one call.
    if (++g_run.delayCount > g_run.delaySteps) g_run.delaying = false;
    return;
  }
  MacroRecord* macro = MacroAt(g_runningMacro);
  if (macro == nullptr) {
    StopMacro();
    return;
  }
  if (g_run.waitingForTarget) {
    // The wait ends when a target cursor appears or on the 101st call. The macro goes on in both
    // cases, so a following LastTarget may still find no cursor.
    if (++g_run.waitCount > 100 || g_targeting) g_run.waitingForTarget = false;
    return;
  }
  // Reached by a macro without actions, and by one whose last action was a delay or a wait, which
  // the test at the end of this function leaves running.
  if (g_run.action >= macro->actionCount) {
    StopMacro();
    return;
  }
  // False means the action could not be done yet: the index stays and the next step tries it
  // again. The eleventh counted failure stops the macro.
  if (ExecuteMacroAction(macro, g_run.action)) {
    ++g_run.action;
  } else if (++g_run.failures > 10) {
    g_run.failures = 0;
    StopMacro();
    return;
  }
  // Ends the macro in the same step as its last action, so another can start without an idle step
  // between.
  if (g_run.action >= macro->actionCount && !g_run.delaying && !g_run.waitingForTarget) StopMacro();
}

void StartMacro(int index) {
  // While a macro runs, a start request does not begin the new one; it just cuts short the current
  // delay or wait.
  if (g_runningMacro >= 0) {
    g_run.delaying = false;
    g_run.waitingForTarget = false;
    return;
  }
  if (MacroAt(index) == nullptr) return;
  g_runningMacro = index;
  // The rest of the state starts fresh, but the failure count outlives the reset.
  const int failures = g_run.failures;
  g_run = RunState{};
  g_run.failures = failures;
}

// The action index stays as it was; StartMacro sets it back to 0.
void StopMacro() {
  g_runningMacro = -1;
  g_run.delaying = false;
  g_run.waitingForTarget = false;
}

// Carries out one action and returns true when the macro may move on. That includes actions
// skipped because they do not apply now, and an index out of range. LastTarget is the one action
// that returns false, to be repeated while no target cursor is up.
bool ExecuteMacroAction(MacroRecord* macro, int actionIndex) {
  if (macro == nullptr || actionIndex < 0 || actionIndex >= kMacroActionSlots) return true;
  const MacroAction& action = macro->actions[static_cast<size_t>(actionIndex)];
  const bool inWorld = g_speechLineEnabled;
  const int32_t argument = action.argument;
  switch (action.type) {
    case 1: case 2: case 3: case 4: {
      // Indexed by action type, so entry 0 is filler: Say sends 0, Emote 2, Whisper 8 and Yell 9.
      static constexpr int kSpeechTypes[5] = {0, 0, 2, 8, 9};
      if (!action.text.empty()) QueueOrSendUnicodeSpeech(action.text.c_str(), action.text.size(), kSpeechTypes[action.type]);
      break;
    }
    case 5:
      if (!inWorld) break;
      StopFollowing();
      RequestStep(std::clamp(argument, 0, 7), 0, 1);
      break;
    case 6: if (inWorld) RequestWarMode(-1); break;
    case 7: if (g_macroPaste) g_macroPaste(); break;
    case 8: if (inWorld) OpenMacroWindow(argument); break;
    case 9: if (inWorld) CloseMacroWindow(argument); break;
    case 10: if (inWorld) MinimizeMacroWindow(argument); break;
    case 11: if (inWorld) MaximizeMacroWindow(argument); break;
    case 12: if (inWorld) SendTextCommand(88, ""); break;
    case 13:
      // The command text is the skill's number followed by " 0", so skill 21 sends "21 0".
      if (inWorld && argument >= 0 && argument < kSkillCount) SendPlainTextCommand(36, std::to_string(argument) + " 0");
      break;
    case 14:
      if (inWorld && g_lastSkillUsed >= 0) SendPlainTextCommand(36, std::to_string(g_lastSkillUsed) + " 0");
      break;
    // 0 is what an unknown spell name was read as, so it casts nothing.
    case 15: if (inWorld && argument > 0) SendCastSpell(static_cast<uint32_t>(argument), 0, true); break;
    case 16: if (inWorld && g_lastCastSpell != 0) SendCastSpell(g_lastCastSpell, 0, true); break;
    case 17:
      if (inWorld && g_macroLastObject.serial != 0) {
        // The object is looked up by serial each time, as it may have left the world since it was
        // last used.
        if (WorldObject* object = FindObjectBySerial(g_macroLastObject.serial)) UseObject(object);
      }
      break;
    case 18: if (inWorld) SendTextCommand(199, "bow"); break;
    case 19: if (inWorld) SendTextCommand(199, "salute"); break;
    case 20:
      // Not asked while another modal gump is open, which also keeps repeated presses from
      // stacking boxes.
      if (inWorld && g_modalGump == nullptr) {
        AddGump(new YesNoGump("Quit         Virelune?", [](Gump*) { QuitGame(); }, CloseBoxAction, nullptr), nullptr);
      }
      break;
    case 21: if (inWorld) LookAtAllNames(); break;
    case 22: {
      if (!inWorld) break;
      if (!g_targeting) return false;
      WorldObject* target = g_lastTarget.kind == 1 ? FindObjectBySerial(g_lastTarget.serial) : nullptr;
      // A response handler set in the client gets the object itself. Without a handler, or when
      // the object is not found, the stored last target is sent instead.
      if (target != nullptr && g_targetResponse) {
        g_targetResponse(target);
      } else {
        SendLastTargetResponse();
      }
      g_targetFlags = 0;
      break;
    }
    case 23:
      if (inWorld && g_targeting && g_player != nullptr) {
        if (g_targetResponse) g_targetResponse(g_player);
        else SendTargetResponse(g_player);
      }
      break;
    // Skipped while an item is on the cursor, since swapping weapons lifts an item as well.
    case 24: if (inWorld && g_itemHeld == 0) ArmOrDisarm(argument); break;
    case 25:
      // Just sets the flag; StepMacro does the waiting from its next call on.
      g_run.waitingForTarget = true;
      g_run.waitCount = 0;
      break;
    case 26: TargetNextMobile(); break;
    case 27:
      if (g_lastTarget.kind == 1 && g_lastTarget.serial != 0) {
        SendSerialMessage(BuildAttackRequest, g_lastTarget.serial);
      } else {
        SystemText("You have no last target set.");
      }
      break;
    case 28:
      g_run.delaying = true;
      g_run.delayCount = 0;
      // The number is read from the text when the action runs, and counts steps, not seconds.
      g_run.delaySteps = ParseWideInt(action.text.c_str());
      break;
    case 29:
      g_useCircleTrans = g_useCircleTrans ? 0 : 1;
      InvalidateScreen();
      break;
    case 31: CloseDisposableGumps(); break;
    case 32:
      g_optAlwaysRun = g_optAlwaysRun ? 0 : 1;
      SystemText(g_optAlwaysRun ? "Always Run is now on." : "Always Run is now off.");
      break;
    case 33:
      SaveDesktop();
      SystemText("Done saving desktop.");
      break;
    case 34:
      ClearReopenQueue();
      SystemText("Cancelled opening containers.");
      break;
    case 35: ToggleWeaponAbility(true); break;
    case 36: ToggleWeaponAbility(false); break;
    case 37:
      if (inWorld && g_player != nullptr) {
        uint8_t message[16] = {};
        BuildEncodedCommand(message, g_player->serial, kEncodedMacroAction, {});
        SendGameMessage(message);
      }
      break;
    case 38: if (inWorld) SetDesiredUpdateRange(ParseWideInt(action.text.c_str())); break;
    case 39: if (inWorld) ModifyDesiredUpdateRange(ParseWideInt(action.text.c_str())); break;
    case 40: if (inWorld) IncreaseUpdateRange(); break;
    case 41: if (inWorld) DecreaseUpdateRange(); break;
    case 42: case 44: if (inWorld) SetMaxUpdateRange(); break;
    case 43: if (inWorld) SetMinUpdateRange(); break;
    case 45: if (inWorld) ShowUpdateRangeInfo(); break;
    case 46: if (inWorld) EnableRangeColoring(); break;
    case 47: if (inWorld) DisableRangeColoring(); break;
    case 48: if (inWorld) ToggleRangeColoring(); break;
    case 49:
      if (inWorld) SendPlainTextCommand(244, std::to_string(argument >= 1 && argument <= 3 ? argument : 1));
      break;
    default: break;
  }
  return true;
}

// Splits a line at blanks, takes the first word as the action name and joins the others with
// single spaces, so "Say  hello   there" gives the text "hello there". Returns false for a blank
// line or an unknown name and leaves the action untouched. Action names must match in case, unlike
// their arguments.
bool ParseMacroAction(const std::u16string& line, MacroAction& action) {
  std::vector<std::u16string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t' || line[i] == u'\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != u' ' && line[i] != u'\t' && line[i] != u'\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  if (words.empty()) return false;
  const std::string name = Narrow(words[0]);
  int type = -1;
  // Two more names accepted on reading; they are written back as PrimaryAbility and
  // SecondaryAbility.
  if (name == "WresDisarm") type = 35;
  else if (name == "WresStun") type = 36;
  for (int t = 0; t <= kMacroActionCount && type < 0; ++t) {
    if (name == kActionNames[t]) type = t;
  }
  if (type < 0) return false;
  action = MacroAction{};
  action.type = type;
  std::u16string rest;
  for (size_t w = 1; w < words.size(); ++w) {
    if (w > 1) rest.push_back(u' ');
    rest += words[w];
  }
  const ArgumentKind kind = KindOf(type);
  if (kind == kText) action.text = rest;
  else if (kind != kNone) action.argument = ArgumentIndex(kind, Narrow(rest));
  return true;
}

// The reverse of ParseMacroAction. A type out of range gives an empty line, which the file reader
// skips.
void FormatMacroAction(int type, int32_t integer, const std::u16string& text, std::u16string& output) {
  output.clear();
  if (type < 0 || type > kMacroActionCount) return;
  output = WidenBytes(kActionNames[type]);
  const ArgumentKind kind = KindOf(type);
  if (kind == kNone) return;
  output.push_back(u' ');
  output += kind == kText ? text : WidenBytes(ArgumentName(kind, integer));
}

// Reads blocks of a key line, action lines and a closing line that starts with eight '#'. Blocks
// with an unknown key are dropped. Skill, spell and key names are looked up on the way, so their
// tables have to be ready.
std::vector<MacroRecord> ParseMacrosFile(const std::string& bytes) {
  std::vector<MacroRecord> macros;
  const size_t size = bytes.size();
  size_t pos = 0;
  // One line: "+" lines are UTF-16 units up to a unit whose low byte is a line feed; others are
  // bytes up to a line feed.
  auto nextLine = [&](std::u16string& out) {
    out.clear();
    if (pos >= size) return false;
    if (bytes[pos] == '+') {
      ++pos;
      bool escaped = false;
      while (pos < size) {
        if (bytes[pos] == '\n') {
          ++pos;
          break;
        }
        // A single byte left at the end makes no unit and is dropped.
        if (pos + 1 >= size) {
          ++pos;
          break;
        }
        // The low byte comes first. The casts to unsigned char keep bytes from 0x80 up from
        // spreading their sign into the other half of the unit.
        char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[pos]) |
                                              (static_cast<unsigned char>(bytes[pos + 1]) << 8));
        pos += 2;
        if (escaped) {
          // Undoes the writer's flip of the lowest bit: the pair 0x001B, 0x010B gives back 0x010A.
          out.push_back(static_cast<char16_t>(unit ^ 1));
          escaped = false;
        } else if (unit == kEscapeUnit) {
          escaped = true;
        } else {
          out.push_back(unit);
        }
      }
      // An empty line returns true as well; false is kept for the end of the data.
      return true;
    }
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = size;
    std::string_view text(bytes.data() + pos, end - pos);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    out = WidenBytes(text);
    pos = end < size ? end + 1 : size;
    return true;
  };
  std::u16string line;
  while (nextLine(line)) {
    if (line.empty()) continue;
    const std::string key = Narrow(line);
    // From the end, the third character that is 0 or 1 starts the modifiers.
    int found = 0;
    size_t at = std::string::npos;
    // Searching from the end lets key names hold digits. In "F10 1 0 0" the third hit is the 1 at
    // position 4, so the key is the three characters before the blank, "F10", and the modifiers
    // are 1 0 0.
    for (size_t i = key.size(); i-- > 0;) {
      if (key[i] == '0' || key[i] == '1') {
        if (++found == 3) {
          at = i;
          break;
        }
      }
    }
    int scanCode = -1;
    int modifiers[3] = {0, 0, 0};
    // A position of 0 leaves no room for a name and would make at - 1 wrap around.
    if (at != std::string::npos && at > 0) {
      scanCode = FindKeyByName(key.substr(0, at - 1));
      std::sscanf(key.c_str() + at, "%d %d %d", &modifiers[0], &modifiers[1], &modifiers[2]);
    }
    MacroRecord* macro = nullptr;
    if (scanCode >= 0) {
      macros.emplace_back();
      // Points into the vector, which does not grow again until this block has been read.
      macro = &macros.back();
      macro->keyCode = platform::VirtualKeyFromScanCode(static_cast<uint32_t>(scanCode));
      // Stored in bits 16 and up, where GetKeyName looks for it: scan code 59 becomes 0x3B0000.
      macro->keyData = static_cast<uint32_t>(scanCode) << 16;
      macro->ctrl = modifiers[0] != 0;
      macro->alt = modifiers[1] != 0;
      macro->shift = modifiers[2] != 0;
    }
    // The lines of a dropped block are still read up to its closing line, or its actions would be
    // taken for key lines.
    bool skipping = macro == nullptr;
    while (nextLine(line)) {
      if (Narrow(line).rfind("########", 0) == 0) break;
      if (skipping || line.empty()) continue;
      MacroAction action;
      if (!ParseMacroAction(line, action)) {
        // The first unreadable action ends the macro: the actions before it stay and those after
        // it are skipped.
        skipping = true;
        continue;
      }
      if (macro->actionCount < kMacroActionSlots) macro->actions[static_cast<size_t>(macro->actionCount++)] = action;
    }
  }
  return macros;
}

// Writes the layout ParseMacrosFile reads: key name and three modifier digits as bytes, then each
// action as a "+" line of two-byte units, then the closing line.
std::string BuildMacrosFile(const std::vector<MacroRecord>& macros) {
  std::string out;
  for (const MacroRecord& macro : macros) {
    std::string name = GetKeyName(macro.keyData & ~0x40000000u).substr(0, 20);
    char line[64];
    std::snprintf(line, sizeof line, " %d %d %d\n", macro.ctrl ? 1 : 0, macro.alt ? 1 : 0, macro.shift ? 1 : 0);
    out += name + line;
    for (int i = 0; i < std::clamp(macro.actionCount, 0, kMacroActionSlots); ++i) {
      const MacroAction& action = macro.actions[static_cast<size_t>(i)];
      std::u16string text;
      FormatMacroAction(action.type, action.argument, action.text, text);
      out.push_back('+');
      for (char16_t unit : text) {
        // Flipping the lowest bit moves the low byte off 0x0A: 0x010A is written as 0x001B,
        // 0x010B, and the escape unit itself as 0x001B, 0x001A.
        if (NeedsEscape(unit)) {
          out.push_back(static_cast<char>(kEscapeUnit & 0xFF));
          out.push_back(0);
          unit = static_cast<char16_t>(unit ^ 1);
        }
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
      }
      out.push_back('\n');
    }
    out += "########\n";
  }
  return out;
}

// Without a character's own name for the file, the shared macros.txt is used.
std::string MacrosFileName() {
  const std::string name = CharacterSettingsName(kMacrosFile);
  return name.empty() ? std::string(kMacrosFile) : name;
}

void LoadMacros() {
  StopMacro();
  // Skill names must be there before parsing, or UseSkill arguments would be read as skill 0.
  if (g_skillTable.count == 0) LoadSkillNames();
  // Makes the parser's first key lookup read keynames.txt afresh.
  ResetKeyNames();
  std::string path;
  const std::string name = CharacterSettingsName(kMacrosFile);
  if (!name.empty()) path = FindSettingsFile(name);
  // The character's own file comes first, then the shared one. When neither can be read, the list
  // ends up empty.
  if (path.empty()) path = FindSettingsFile(kMacrosFile);
  std::string bytes;
  std::vector<MacroRecord> macros;
  if (!path.empty() && ReadSettingsFile(path, bytes)) macros = ParseMacrosFile(bytes);
  ReplaceMacroList(macros);
}

void FreeMacros() { ReplaceMacroList({}); }

std::vector<MacroRecord> CopyMacroList() {
  std::vector<MacroRecord> copies;
  for (const MacroRecord* macro = g_macroList; macro; macro = macro->next) {
    copies.push_back(*macro);
    // A copied link would still point into the live list, whose records are freed when it is
    // replaced.
    copies.back().next = nullptr;
  }
  return copies;
}

// Copies the records into new storage and links them in order. The running macro is stopped first,
// since its index would refer to another record. The old records are freed at the end, so pointers
// to them must not be kept across this call.
void ReplaceMacroList(const std::vector<MacroRecord>& records) {
  StopMacro();
  std::vector<std::unique_ptr<MacroRecord>> storage;
  for (const MacroRecord& record : records) {
    storage.push_back(std::make_unique<MacroRecord>(record));
    storage.back()->actionCount = std::clamp(storage.back()->actionCount, 0, kMacroActionSlots);
  }
  for (size_t i = 0; i < storage.size(); ++i) storage[i]->next = i + 1 < storage.size() ? storage[i + 1].get() : nullptr;
  // The head moves to the new records before the old storage is released, so it does not point at
  // freed memory in between.
  g_macroList = storage.empty() ? nullptr : storage.front().get();
  g_macroStorage = std::move(storage);
}

bool SaveMacros() {
  const std::string name = MacrosFileName();
  // A file found by this name is replaced where it is; otherwise a new path under the base
  // directory is made.
  std::string path = FindSettingsFile(name);
  if (path.empty()) {
    // The character's folders are made under the installation, each name already made path-safe.
    std::error_code error;
    const std::string base = FileManager::getBaseDir() ? FileManager::getBaseDir() : "";
    path = base + name;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A failure here goes into the error code instead of being thrown; it then shows as a failed
    // write below.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) std::filesystem::create_directories(folder, error);
  }
  if (ReplaceSettingsFile(path, BuildMacrosFile(CopyMacroList()))) return true;
  // The old file stays whole; the player hears of it (once, however many saves failed meanwhile).
  ReportError("Cannot open file 'macros.txt' for writing.\n");
  const std::u16string notice = u"Cannot open file 'macros.txt' for writing.";
  const auto boxes = LiveMessageBoxes();
  // A new box is shown unless one with the same text is still open; once the player closes it, a
  // later failure shows another.
  if (std::none_of(boxes.begin(), boxes.end(), [&](WaitingGump* box) { return box->text() == notice; })) {
    ShowMessageBox(notice, nullptr, false, false, true, false);
  }
  return false;
}

std::string GetKeyName(uint32_t keyData) {
  LoadKeyNames();
  // Takes bits 16 to 23: 0x403B0000 gives 0x3B, or 59. A scan code beyond the table gives an empty
  // name.
  const uint32_t scanCode = ((keyData & ~0x40000000u) >> 16) & 0xFF;
  return scanCode < g_keyNames.size() ? g_keyNames[scanCode] : std::string();
}

int FindKeyByName(const std::string& name) {
  LoadKeyNames();
  // Scan codes without a name hold empty strings, so an empty name would match the first of them.
  if (name.empty()) return -1;
  for (size_t i = 0; i < g_keyNames.size(); ++i) {
    const std::string& known = g_keyNames[i];
    // Ignores case and takes the lowest scan code when two keys share a name.
    if (known.size() == name.size() && CompareBytesNoCase(known.c_str(), name.c_str()) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Clearing the flag makes the next lookup read the file again, so the names stay usable after this
// call.
void ResetKeyNames() {
  g_keyNamesLoaded = false;
  g_keyNames.clear();
}

// Names for display: an unknown type gives an empty string rather than null.
const char* GetMacroActionName(int type) {
  if (type == kMacroActionNone) return "(NONE)";
  return type >= 1 && type <= kMacroActionCount ? kActionNames[type] : "";
}
