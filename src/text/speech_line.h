// The speech entry line: it takes every key and character that no focus gump takes.
#pragma once

#include <cstdint>
#include <string>

class SpeechLine {
 public:
  virtual ~SpeechLine() = default;
  // True when the line used the key.
  virtual bool handleKeyDown(uint32_t virtualKey, uint32_t keyData);
  virtual void handleChar(int code);
  // Answers the pending server prompt, then clears it.
  virtual void sendPromptReply(int type, const std::u16string& text);
  virtual void refresh() {}
};

// The speech line object; null before start-up creates it and after shutdown.
extern SpeechLine* g_speechLine;
// A server text prompt waits for its answer.
extern bool g_pendingPrompt;

void CreateSpeechLine();
void DestroySpeechLine();
