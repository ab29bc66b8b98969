#include "text/speech_line.h"

void CreateSpeechLine() {}
void DestroySpeechLine() {}
