/*
 * Holds the translation switches and one settings object, which outside code reads through a const
 * reference and changes through the setters.
 */
#include "settings/translation_settings.h"

uint8_t g_translationServer = 1;
uint8_t g_translationServerAutomatic = 1;
bool g_translationModeChosen = false;

namespace {
TranslationClientSettings g_settings;
}

// The reference is to the live object, so later setter calls show through it; copy a text that
// must stay unchanged.
const TranslationClientSettings& GetTranslationClientSettings() { return g_settings; }

void SetTranslationServerAddress(uint32_t address, uint16_t port) {
  g_settings.address = address;
  g_settings.port = port;
}
void SetTranslatorName(const std::string& text) { g_settings.translatorName = text; }
// At most 15 characters are kept, read up to the text's end.
void SetTranslatorMarker(const std::string& text) { g_settings.marker = text.substr(0, 15); }
void SetTranslationGlossaries(const std::string& text) { g_settings.topicalGlossaries = text; }
void SetTranslationDocumentType(const std::string& text) { g_settings.documentType = text; }
