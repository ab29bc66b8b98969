// The choices of the character creation screens that the create-character message carries, the
// checks that guard each step of the road, the skill filter of the skill list and the commit.
#pragma once

#include <cstdint>

#include "net/new_character_data.h"

extern NewCharacterData g_newCharacterData;
// Set while the custom profession is chosen; cleared whenever a listed profession is shown.
extern uint8_t g_customProfession;

// Refusals of the creation road.
inline constexpr const char* kSkillsNotUniqueText = "You must have three unique skills chosen!";
inline constexpr const char* kNameTooShortText = "Your character name is too short.";
inline constexpr const char* kUnacceptableNameText = "Unacceptable name.";

// Whether a skill may be picked in the profession screen's skill list (by its name in the skill
// table; the expansion skills need their feature and either the account's flag or an edit server).
bool IsSkillSelectable(int skill);

// The three chosen skill indexes go on: each a skill of the table and no two equal. A profession
// with fewer than three skills, or a skill word the keyword table lacks, leaves a pick outside the
// table and is refused the same way as a repeated skill.
bool AreChosenSkillsAcceptable(const int chosen[3]);

// What the name entry of the appearance screen may go on with: null, or the refusal to show.
const char* CharacterNameRefusal(const char* name);

// The start-location byte for the chosen map index: the server's index number of that entry, or
// 255 when the server sent no list or the list is shorter than the index.
uint8_t StartLocationByte(int selected);

// A listed profession's start town: one of the nine map locations at random.
int PickRandomStartTown();

// The lowest character slot no listed character uses (0 without a character list screen).
uint32_t FirstFreeCharacterSlot();

// The appearance screen's choices as the commit reads them (hue entries are indexes, sent + 1).
struct AppearanceChoices {
  bool female = false;
  bool elf = false;
  int skinEntry = 0;
  uint16_t hairGraphic = 0;
  int hairEntry = 0;
  uint16_t facialHairGraphic = 0;
  int facialHairEntry = 0;
  int shirtEntry = 0;
  int pantsEntry = 0;
};

// Completes the record from the appearance choices and the chosen start location, picks the slot,
// stores the name settings and starts the create-character step (0x00 under "Creating character...").
void CommitNewCharacter(const AppearanceChoices& appearance, int selectedLocation);
