/*
 * Sends speech at once while the counter is below the limit and otherwise holds a copy in g_held.
 * DrainSpeechCredit lowers the counter by the time passed, then DrainSpeechQueue sends held lines,
 * oldest first, until the counter is full again.
 */
#include "text/speech_throttle.h"

#include <algorithm>
#include <deque>
#include <string>

#include "base/tick.h"
#include "graphics/system_text.h"
#include "settings/options.h"
#include "text/speech.h"

int32_t g_speechByteCounter = 0;
uint32_t g_speechLastRefill = 0;

namespace {

struct HeldSpeech {
  bool unicode;
  std::u16string wide;
  std::string bytes;
  size_t length;
  int type;
};
std::deque<HeldSpeech> g_held;

// "SpamLimit" 0 or below would never let a line leave and divide by zero in the notice.
int64_t Limit() { return std::max<int64_t>(g_optSpamLimit, 1); }

}  // namespace

bool CanSendSpeech() { return g_speechByteCounter < Limit(); }

void AddSpeechBytes(int n) {
  g_speechByteCounter = static_cast<int32_t>(std::min<int64_t>(int64_t{g_speechByteCounter} + n, INT32_MAX));
}

void QueueOrSendUnicodeSpeech(const char16_t* text, size_t length, int type) {
  if (CanSendSpeech()) {
    SendUnicodeSpeech(text, length, type);
    // The cost is the characters up to the first 0, not the length argument. One line may
    // overshoot: at limit 10 and counter 9, a line of 50 still goes and leaves 59.
    AddSpeechBytes(static_cast<int>(std::char_traits<char16_t>::length(text)));
    return;
  }
  // Comes before the queueing, so the new line is not in its own estimate.
  ShowSpamNotice();
  QueueUnicodeSpeech(text, length, type);
}

void QueueOrSendAsciiSpeech(const char* text, size_t length, int type) {
  if (CanSendSpeech()) {
    SendAsciiSpeechDirect(text, length, type);
    AddSpeechBytes(static_cast<int>(std::char_traits<char>::length(text)));
    return;
  }
  ShowSpamNotice();
  QueueAsciiSpeech(text, length, type);
}

void QueueUnicodeSpeech(const char16_t* text, size_t length, int type) {
  g_held.push_back({true, std::u16string(text, length), {}, length, type});
}

void QueueAsciiSpeech(const char* text, size_t length, int type) {
  g_held.push_back({false, {}, std::string(text, length), length, type});
}

void ShowSpamNotice() {
  int64_t waiting = 0;
  for (const HeldSpeech& h : g_held) waiting += static_cast<int64_t>(h.unicode ? h.wide.size() : h.bytes.size());
  // With counter 59, nothing waiting and limit 10 this gives (59 + 0 - 10) / 10 = 4.
  const int64_t seconds = (g_speechByteCounter + waiting - Limit()) / Limit();
  const std::string line = "[Spam detected, speech queued for " + std::to_string(seconds) + " seconds]";
  ShowSystemMessage(0, 3, line.c_str());
}

void DrainSpeechCredit() {
  const uint32_t now = g_getTickCount();
  // In 64 bits: a long pause times the limit passes 32 bits.
  const int64_t drained = int64_t{now - g_speechLastRefill} * Limit() / 1000;
  // Stops at 0, so a silent spell saves up no extra credit.
  g_speechByteCounter = static_cast<int32_t>(std::max<int64_t>(g_speechByteCounter - drained, 0));
  g_speechLastRefill = now;
}

void DrainSpeechQueue() {
  while (!g_held.empty() && CanSendSpeech()) {
    const HeldSpeech h = g_held.front();
    g_held.pop_front();
    if (h.unicode) {
      // The loop has just checked the credit, so this sends and does not queue the line again.
      QueueOrSendUnicodeSpeech(h.wide.c_str(), h.length, h.type);
    } else {
      QueueOrSendAsciiSpeech(h.bytes.c_str(), h.length, h.type);
    }
  }
}

size_t HeldSpeechCount() { return g_held.size(); }

void ClearHeldSpeech() { g_held.clear(); }
