#include "text/speech_line.h"

SpeechLine* g_speechLine = nullptr;
PendingPrompt g_pendingPrompt;

bool SpeechLine::handleKeyDown(uint32_t, uint32_t) { return false; }
void SpeechLine::handleChar(int) {}
void SpeechLine::sendPromptReply(int, const std::u16string&) {
  g_pendingPrompt.pending = false;
  g_pendingPrompt.unicode = false;
}

void CreateSpeechLine() {
  if (!g_speechLine) g_speechLine = new SpeechLine();
}

void DestroySpeechLine() {
  delete g_speechLine;
  g_speechLine = nullptr;
}
