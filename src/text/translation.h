// The translation-server client.
#pragma once

void StartTranslationClient();
void PollTranslations();
