// The translation-server client: the client's speech language, the test whether a text needs
// translating, and the requests handed to a translation server listening on this computer (at the
// configured loopback address), whose replies are cut from the stream and given to their callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The client's speech language: three letters and a NUL.
extern char g_speechLanguage[4];

// Called with (user data, tag, prefix, translated text) when the reply arrives; with the original
// text when no reply came within 10 s or the server went away.
using TranslationCallback = std::function<void(void* user, uint32_t tag, const std::u16string& prefix,
                                               const std::u16string& text)>;

// Start-up: connects when "TranslationServer" is on, then takes the chosen language as the speech
// language.
void StartTranslationClient();
// Connects once; false when the client is off, the address is not this computer (a message box says
// so) or nothing listens there.
bool ConnectTranslationServer();
// Connects to the server listening at the configured loopback address and port; true when it did.
bool StartTranslationServer();
void EnableTranslation();
// Sends what is still unsent, delivers every whole reply received and ends requests that waited too
// long; called by the main loop.
void PollTranslations();
// Exit: closes the connection, answers waiting requests with their original texts, empties the speech
// language.
void StopTranslationServer();

// The mode "TranslationServerAutomatic" chose: heard speech and chat lines translated as they come
// (automatic) or a line when it is clicked (manual); neither before the setting was applied.
bool IsTranslationAutomatic();
bool IsTranslationManual();

// Takes at most the first three characters of the code (up to its end).
void SetSpeechLanguage(const char* code);
// True when the code's first two letters differ (ignoring case) from the speech language's; the code
// then becomes the source of the next request.
bool NeedsTranslation(const char* code);
// The request id (1 and up), or -1 when the request is refused (no server, no foreign source, no text).
int RequestTranslation(const char16_t* prefix, const char16_t* text, TranslationCallback callback, void* user,
                       uint32_t tag);

// One request as it goes on the socket (little-endian): id, source language id, 0, the source's third
// letter, 0, the same for the target, then the text and a 0 unit in UTF-16.
std::vector<uint8_t> BuildTranslationRequest(int32_t id, const char* source, const char* target,
                                             const std::u16string& text);
// Cuts whole replies (id, 8 bytes, UTF-16 text ending in a 0 unit) from the front of the received
// bytes; a reply that cannot end within 1024 bytes is dropped.
struct TranslationReply {
  int32_t id = 0;
  std::u16string text;
  // The reply read as text from its first byte, up to the first 0 unit: what the client shows of a
  // reply whose id names no request.
  std::u16string whole;
};
std::vector<TranslationReply> TakeTranslationReplies(std::vector<uint8_t>& received);
// Requests still waiting for their reply.
size_t PendingTranslationCount();
