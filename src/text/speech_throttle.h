// Outgoing speech under a character-rate throttle: a counter of characters sent that drains at
// "SpamLimit" per second; while it is full, lines wait in a queue and the player is told how long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Characters recently sent, lowered by the client step; and the tick of the last drain.
extern int32_t g_speechByteCounter;
extern uint32_t g_speechLastRefill;

bool CanSendSpeech();
void AddSpeechBytes(int n);
void QueueOrSendUnicodeSpeech(const char16_t* text, size_t length, int type);
void QueueOrSendAsciiSpeech(const char* text, size_t length, int type);
void QueueUnicodeSpeech(const char16_t* text, size_t length, int type);
void QueueAsciiSpeech(const char* text, size_t length, int type);
void ShowSpamNotice();
// Per game step: drains the counter by the time passed, then sends waiting lines while it may.
void DrainSpeechCredit();
void DrainSpeechQueue();
size_t HeldSpeechCount();
// The lines still held are dropped (the character who said them has left the world).
void ClearHeldSpeech();
