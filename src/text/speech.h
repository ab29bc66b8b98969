// Speech the player sends.
#pragma once

#include <cstddef>

// Widens an 8-bit text and sends it as speech at once (0xAD), outside the speech throttle.
void SendAsciiSpeechDirect(const char* text, size_t length, int type);
