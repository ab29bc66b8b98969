#include "text/language.h"

void InitLanguage() {}
void ShutdownLanguage() {}
const char* GetLanguageCode() { return "enu"; }
