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
// The server's text prompt that the next line typed answers: its serial and id go back with the
// answer, and the Unicode mark chooses the Unicode reply.
struct PendingPrompt {
  bool pending = false;
  bool unicode = false;
  uint32_t serial = 0;
  uint32_t promptId = 0;
  explicit operator bool() const { return pending; }
};
extern PendingPrompt g_pendingPrompt;

void CreateSpeechLine();
void DestroySpeechLine();
