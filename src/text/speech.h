// Speech the player sends: message 0xAD in its plain form (UTF-16) or, when the line holds keywords
// of "speech.mul", in the keyword form (their numbers, then the line in UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Builds and sends 0xAD: an emote (type 2) wrapped in stars without keywords, else the keyword form
// when keywords match, else the plain form.
void SendUnicodeSpeech(const char16_t* text, size_t length, int type);
// Widens an 8-bit text and sends it as speech at once, outside the speech throttle.
void SendAsciiSpeechDirect(const char* text, size_t length, int type);
// Sends the keyword form when the line matches keywords; answers the count of packed values (0: none).
int MatchSpeechKeywords(const char16_t* text, size_t length, int type);
// UTF-8 of the first `count` units (basic plane); with a destination also writes them and a 0 byte.
size_t EncodeUtf8Counted(char* destination, const char16_t* text, size_t count);
