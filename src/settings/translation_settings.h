// What the settings tell the translation-server client: whether to use it, where it listens and the
// translator's texts.
#pragma once

#include <cstdint>
#include <string>

extern uint8_t g_translationServer;           // "TranslationServer"
extern uint8_t g_translationServerAutomatic;  // "TranslationServerAutomatic"
// Set once "TranslationServerAutomatic" has been applied (from "kz.cfg" or the options window): until
// then heard texts are translated neither as they come nor when clicked.
extern bool g_translationModeChosen;

struct TranslationClientSettings {
  uint32_t address = 0x7F000001;  // a << 24 | b << 16 | c << 8 | d
  uint16_t port = 28888;
  std::string translatorName;
  std::string marker;
  std::string topicalGlossaries;
  std::string documentType;
};
const TranslationClientSettings& GetTranslationClientSettings();

void SetTranslationServerAddress(uint32_t address, uint16_t port);
void SetTranslatorName(const std::string& text);
void SetTranslatorMarker(const std::string& text);
void SetTranslationGlossaries(const std::string& text);
void SetTranslationDocumentType(const std::string& text);
