// The listed professions of character creation, read once per process from "prof.txt", and the
// keyword table that turns its skill words into skill numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint16_t kUnknownSkill = 65535;
constexpr size_t kProfessionTextMax = 127;

struct ProfessionSkill {
  uint16_t skill = 0;
  uint16_t value = 0;
};

struct Profession {
  std::string name;      // key used by "Children" lists
  std::string trueName;  // kept, not shown
  int32_t desc = 0;      // the profession's number
  int32_t nameId = 0;
  int32_t descId = 0;
  int32_t gump = 0;      // button picture; pressed is gump + 1
  uint8_t isCategory = 0;
  uint8_t topLevel = 0;
  int16_t strength = 0;
  int16_t dexterity = 0;
  int16_t intelligence = 0;
  std::vector<ProfessionSkill> skills;
  std::vector<std::string> children;
  Profession* parent = nullptr;
};

// In file order. A record closed twice is listed twice; records stay allocated for the process.
extern std::vector<Profession*> g_professions;

// The skill number of a keyword (any case), or -1.
int SkillIndexFromName(std::string_view word);

// Fills g_professions from "prof.txt" when the list is empty; nothing when the file is missing.
void LoadProfessions();
// The same reading over the text of a file (tests and LoadProfessions share it).
void LoadProfessionsFromText(std::string_view text);
// Empties the list (exit and tests).
void ClearProfessions();
// Links each profession named in a category's children to that category.
void LinkProfessionTree();
// The first profession of that name (any case), or null.
Profession* FindProfession(std::string_view name);
// The first profession with that number, or null.
Profession* FindProfessionByNumber(int32_t desc);

// The first three skill picks of a listed profession; a pick the profession lacks, or a skill word
// the keyword table did not know, is -1 so that nothing past its list is read or sent.
void FirstThreeSkills(const Profession& profession, int out[3]);

// The shown name and description (tooltip) of a profession number.
std::u16string ProfessionName(int32_t number);
std::u16string ProfessionDescription(int32_t number);

// Whether a listed profession is locked for this account: numbers 4 and 5 need feature 0x10, 6 and 7
// feature 0x40, each with its character-list flag (5 or 7) or an edit server. The refusal's text
// number, or 0 when it may be chosen.
int32_t ProfessionLockedText(int32_t desc);
