// Arbitrary bytes as what the translation server sends, cut into pieces at the input's own first
// bytes: replies taken after each piece, as the client does, never reading past what arrived.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "text/translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t piece = 1 + data[0] % 64;
  std::vector<uint8_t> received;
  for (size_t at = 1; at < size; at += piece) {
    const size_t n = at + piece < size ? piece : size - at;
    received.insert(received.end(), data + at, data + at + n);
    for (const TranslationReply& reply : TakeTranslationReplies(received)) {
      if (reply.text.size() > 1024) std::abort();
    }
    // What stays is always less than one reply's room.
    if (received.size() >= 1024 + 64) std::abort();
  }
  return 0;
}
