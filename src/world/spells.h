// Spells and spellbooks: the table of every spell the game knows (names, reagents, power words), its
// schools, book pages, requirements, arts and texts; the active marks the server sets; the cast and
// open-book requests.
#pragma once

#include <cstdint>
#include <map>

// Builds the spell table (at start-up; a second call changes nothing).
void BuildSpellTable();
// Empties the spell table and the active marks (at exit).
void DestroySpellTable();

// "Bad Spell" for an id the table lacks.
const char* GetSpellName(uint32_t id);
// Reagent names separated by newlines; empty for the schools that use none.
const char* GetSpellReagents(uint32_t id);
const char* GetSpellPowerWords(uint32_t id);
int GetSpellCount();
// The id of the n-th spell in id order, counted from 0; 0 for n out of range.
uint32_t GetSpellIdAt(int n);
// 1, 2, 3, 5, 6 or 7; 255 for an id of no school.
int GetSpellSchool(uint32_t id);
// The page of its school's book that holds the spell, from 1; 1 for an id of no school.
int GetSpellCircle(uint32_t id);
int GetSchoolPageCount(int school);
int GetSpellManaCost(uint32_t id);
int GetSpellTithingCost(uint32_t id);
int GetSpellMinSkill(uint32_t id);
// The school of a spellbook graphic (1 the first), 0 for a graphic that is no spellbook.
int GetSpellbookType(int graphic);
// Gump arts and cliloc numbers that show a spell (0 for an id of no school, except the info text).
int GetSpellBookIconGump(uint32_t id);
int GetSpellDesktopIconGump(uint32_t id);
uint32_t GetSpellNameCliloc(uint32_t id);
uint32_t GetSpellInfoCliloc(uint32_t id);

// The server's active mark of a spell; an id never marked is recorded as 0.
int GetSpellToggleState(uint32_t id);
void SetSpellToggleState(uint32_t id, bool active);
extern std::map<uint32_t, uint8_t> g_spellStates;

// The last spell cast with the remember flag; the spellbook opens at its page.
extern uint32_t g_lastCastSpell;
// True when the server takes spells by id and keeps each book's spell list (character-list bit 5
// or an edit server).
bool UsesSpellLists();
// Asks the server to cast a spell from a book (0: from no book).
void SendCastSpell(uint32_t id, uint32_t bookSerial, bool remember);
// Asks the server to open the spellbook of a school (1 the first); other schools send nothing.
void RequestOpenSpellbook(int school);
