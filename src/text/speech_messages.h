// Speech and notices from the server (0x1C 8-bit speech, 0xAE UTF-16 speech, 0xC1 and 0xCC texts
// by cliloc number) and where each goes by its speech type: over the speaker, at the bottom-left of
// the game area, or nowhere.
#pragma once

#include <cstdint>
#include <string>

enum SpeechType : uint8_t {
  kSpeechRegular = 0,
  kSpeechBroadcast = 1,
  kSpeechEmote = 2,
  kSpeechConsole = 5,
  kSpeechLabel = 6,
  kSpeechReplacing = 7,
  kSpeechWhisper = 8,
  kSpeechYell = 9,
  kSpeechKept = 10,
  kSpeechParty = 11,
  kSpeechGuild = 13,
  kSpeechAlliance = 14,
  kSpeechGmChannel = 15,
  kSpeechGmChannelLast = 16,
};

constexpr uint32_t kNoSpeaker = 0xFFFFFFFF;

// Set by the first GM-channel line and cleared by its last one.
extern uint8_t g_gmChannel;
// The font of the speech line and of the guild, alliance and GM lines.
extern int g_speechFont;
// The font of the player's emotes: the emote line and the emote sent.
extern int g_emoteFont;

void DisplayAsciiSpeech(uint32_t serial, uint16_t graphic, int type, int hue, int font, const char* name,
                        const char* text);
void DisplayUnicodeSpeech(uint32_t serial, uint16_t graphic, int type, int hue, int font, const char* language,
                          const char* name, const std::u16string& text);
// The translation server's answer for speech heard from the object of that serial (or, without an
// answer, the original text): shown over it in hue 53, the overhead font and the client's language.
void OnSpeechTranslated(void* user, uint32_t serial, const std::u16string& prefix, const std::u16string& text);
// A UTF-16 line at the bottom-left of the game area.
void ShowUnicodeSystemMessage(int hue, int font, const std::u16string& text, const char* language);

void HandleAsciiSpeech(const uint8_t* message);
void HandleUnicodeSpeech(const uint8_t* message);
void HandleLocalizedMessage(const uint8_t* message);
void HandleLocalizedMessageAffix(const uint8_t* message);
