#include "text/language.h"

void InitLanguage() {}
void ShutdownLanguage() {}
const char* GetLanguageCode() { return "enu"; }

// The string files are not read yet: every file is missing.
const std::u16string* LookupLanguageString(const char*, uint32_t) { return nullptr; }
