#include "text/translation.h"

void StartTranslationClient() {}
void PollTranslations() {}
