// The data of character creation: the listed professions ("prof.txt"), the skill names (the
// "skills.idx" and "skills.mul" pair), the custom profession's string file ("professn") and the
// localised texts of the creation screens. Names and texts are this project's own.
#pragma once

#include <string>
#include <vector>

#include "datagen/cliloc.h"

namespace datagen {

// A top-level category with two children, three listed professions (number 4 locked behind its
// feature) and their stats and skills.
const std::string& SampleProfessionFile();
// The 55 skill names in skill-number order; each record is a flags byte and the name.
const std::vector<std::string>& SampleSkillNames();
// The texts of the creation screens, the professions' names and descriptions and the start towns'.
const std::vector<ClilocRecord>& CharacterCreationTexts();
// The nine start towns in map order (0..8).
const std::vector<std::string>& StartTownNames();

bool WriteCharacterCreationData(const std::string& folder);

}  // namespace datagen
