// Outgoing speech under a byte-rate throttle.
#pragma once

#include <cstdint>

// Bytes of speech recently sent, lowered by the client step; and the tick of the last refill.
extern int32_t g_speechByteCounter;
extern uint32_t g_speechLastRefill;
void DrainSpeechQueue();
