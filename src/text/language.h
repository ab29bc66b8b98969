// Language choice and language tables.
#pragma once

void InitLanguage();
// Stops the translation server and frees the language tables.
void ShutdownLanguage();
// The three-letter language code, e.g. "enu".
const char* GetLanguageCode();
