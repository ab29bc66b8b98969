// Language choice and language tables.
#pragma once

void InitLanguage();
// Stops the translation server and frees the language tables.
void ShutdownLanguage();
// The three-letter language code, e.g. "enu".
const char* GetLanguageCode();

#include <cstdint>
#include <string>

// String `index` of the named language string file in the current language, loading the file on
// first use; null when the file is missing or holds no such string. The pointer stays valid until
// the language tables are freed.
const std::u16string* LookupLanguageString(const char* fileName, uint32_t index);
