// The client's language: the list of known languages ("langcode.iff"), the one chosen at start-up
// (configured code, else the regional setting, else English) and the start-up step that loads the
// localised tables and the named string files in that language.
#pragma once

#include <cstdint>
#include <string>

struct LanguageInfo {
  char code[4] = {};  // three lower-case letters
  uint8_t id = 0;
  std::string name;
  std::string country;
};

// Once per run (later calls return at once): the language list and choice, the cliloc tables and
// the string files read at start-up. Any code that needs localised text before start-up reaches
// this step calls it first.
void InitLanguage();
bool IsLanguageInitialised();
// Stops the translation server and frees the language tables.
void ShutdownLanguage();

// The chosen entry's code, e.g. "enu" ("enu" before the choice).
const char* GetLanguageCode();
// The chosen code as the configuration or the regional setting gave it (not lower-cased).
const char* GetStringFileLanguage();
// "enu".
const char* GetDefaultLanguageCode();
// The id of the first entry with that code (ignoring case), else the default entry's; a null code
// gives the chosen entry's id.
uint8_t GetLanguageId(const char* code);
// The chosen entry's name, else the default entry's.
const char* GetLanguageName();

// The steps of InitLanguage, for tests: the list from "langcode.iff" and the choice made on it.
void LoadLangCodes();
void SelectLanguageCode();
// The entries of the list, first found first.
int GetLanguageCount();
const LanguageInfo* GetLanguageEntry(int index);
