#include "text/speech_line.h"

SpeechLine* g_speechLine = nullptr;
bool g_pendingPrompt = false;

bool SpeechLine::handleKeyDown(uint32_t, uint32_t) { return false; }
void SpeechLine::handleChar(int) {}
void SpeechLine::sendPromptReply(int, const std::u16string&) { g_pendingPrompt = false; }

void CreateSpeechLine() {
  if (!g_speechLine) g_speechLine = new SpeechLine();
}

void DestroySpeechLine() {
  delete g_speechLine;
  g_speechLine = nullptr;
}
