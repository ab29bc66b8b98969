/*
 * Moves the player forward and back through the three creation screens by creating them, toggling
 * them active and destroying them. The global pointers are the shared state: a screen that is
 * still valid is reused with what was entered on it, otherwise a new one is built.
 * g_customProfession splits the route: a custom character also gets the town screen, while a
 * listed profession is given a random town and commits from a map that is not added to the gumps.
 */
#include "login/creation_road.h"

#include <cstring>
#include <string_view>

#include "base/text_field.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "gump/input_control.h"
#include "login/char_creation_gump.h"
#include "login/login_road.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "login/new_character.h"
#include "login/profession_gump.h"
#include "login/start_location_gump.h"

ProfessionGump* g_professionGump = nullptr;
CharCreationGump* g_charCreationGump = nullptr;
StartLocationGump* g_startLocationGump = nullptr;

namespace {

// A refusal over a screen: the screen waits, inactive, until the box is dismissed.
void Refuse(Gump* screen, const char* text) {
  // The text is widened byte by byte, which is right only for plain ASCII.
  screen->active = false;
  ShowMessageBox(std::u16string(text, text + std::strlen(text)), screen, false, false, false, false);
}

}  // namespace

void OpenProfessionScreen() {
  auto* screen = new ProfessionGump();
  g_professionGump = screen;
  AddGump(screen, nullptr);
}

void ProfessionDone() {
  ProfessionGump* screen = g_professionGump;
  if (!KZ_IS_VALID(screen)) return;
  if (!AreChosenSkillsAcceptable(screen->chosenSkills)) {
    Refuse(screen, kSkillsNotUniqueText);
    return;
  }
  if (KZ_IS_VALID(g_charCreationGump)) {
    g_charCreationGump->active = true;
  } else {
    g_charCreationGump = new CharCreationGump();
    AddGump(g_charCreationGump, nullptr);
  }
  screen->active = false;
  screen->CommitStatsAndSkills();
}

void ProfessionBack() {
  ProfessionGump* screen = g_professionGump;
  if (!KZ_IS_VALID(screen)) return;
  // While g_customProfession is set, Back keeps this screen open and calls ShowProfession with
  // null instead of leaving.
  if (g_customProfession) {
    screen->ShowProfession(nullptr);
    return;
  }
  if (KZ_IS_VALID(g_characterSelectGump) && g_characterSelectGump->characterCount() > 0) {
    g_characterSelectGump->active = true;
    SetKeyboardFocus(g_characterSelectGump);
  } else {
    // Takes the screen as its argument, so the destroy has to come after it.
    ReturnToServerList(screen);
  }
  DestroyGump(screen);
  g_professionGump = nullptr;
}

void CharCreationDone() {
  CharCreationGump* screen = g_charCreationGump;
  if (!KZ_IS_VALID(screen)) return;
  // A reference to the entry's own text, good only while the screen lives; the record gets a copy
  // below.
  const std::string& name = screen->nameEntry->text();
  if (const char* refusal = CharacterNameRefusal(name.c_str())) {
    Refuse(screen, refusal);
    return;
  }
  screen->active = false;
  CopyToField(g_newCharacterData.name, sizeof g_newCharacterData.name, name);
  if (KZ_IS_VALID(g_startLocationGump)) return;
  auto* map = new StartLocationGump(screen, 5528);
  g_startLocationGump = map;
  if (g_customProfession) {
    AddGump(map, nullptr);
    AddLoginScreenButtons(map);
    return;
  }
  // The town is picked before the commit, which reads the map's committedSelection.
  map->select(PickRandomStartTown());
  AddLoginScreenButtons(map);
  CommitNewCharacterFromScreen(map);
}

void CharCreationBack() {
  if (KZ_IS_VALID(g_professionGump)) {
    if (g_customProfession) {
      g_professionGump->active = true;
    } else {
      // A listed profession is chosen anew: its screen is destroyed and the test below opens a
      // fresh one.
      DestroyGump(g_professionGump);
      g_professionGump = nullptr;
    }
  }
  if (!KZ_IS_VALID(g_professionGump)) OpenProfessionScreen();
  if (KZ_IS_VALID(g_charCreationGump)) {
    g_charCreationGump->active = false;
    DestroyGump(g_charCreationGump);
  }
  g_charCreationGump = nullptr;
}

void StartLocationBack() {
  if (KZ_IS_VALID(g_charCreationGump)) g_charCreationGump->active = true;
  if (KZ_IS_VALID(g_startLocationGump)) {
    g_startLocationGump->active = false;
    DestroyGump(g_startLocationGump);
  }
  g_startLocationGump = nullptr;
}

void CommitNewCharacterFromScreen(StartLocationGump* screen) {
  if (!KZ_IS_VALID(screen) || !KZ_IS_VALID(g_charCreationGump)) return;
  CommitNewCharacter(g_charCreationGump->choices(), screen->committedSelection);
}

void CloseCreationScreens() {
  DestroyGump(g_professionGump);
  DestroyGump(g_charCreationGump);
  DestroyGump(g_startLocationGump);
  // Cleared pointers make the next pass build new screens instead of reaching for destroyed ones.
  g_professionGump = nullptr;
  g_charCreationGump = nullptr;
  g_startLocationGump = nullptr;
}
