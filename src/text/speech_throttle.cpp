#include "text/speech_throttle.h"

int32_t g_speechByteCounter = 0;
uint32_t g_speechLastRefill = 0;
void DrainSpeechQueue() {}
