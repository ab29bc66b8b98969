/*
 * Sends foreign speech to a translation server on this computer and hands each answer to the
 * callback of its request. NeedsTranslation notes the source language, RequestTranslation queues
 * the bytes and a Request under a fresh id, and PollTranslations reads replies and matches them by
 * id. All state sits in g_client. A request leaves the list before its callback runs, and it ends
 * in one of three ways: a translation, its original text after ten seconds, or its original text
 * when the connection ends.
 */
#include "text/translation.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "base/tick.h"
#include "l10n/language.h"
#include "platform/dialog.h"
#include "platform/socket.h"
#include "settings/translation_settings.h"
#include "text/speech_messages.h"

char g_speechLanguage[4] = {};

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint16_t kDefaultPort = 28888;
constexpr uint32_t kReplyWaitMs = 10000;
// Bounds a whole reply, with header and end mark, and is also the size of one read.
constexpr size_t kReplyMax = 1024;
// A reply that answers no request shows as a system text in this hue and font.
constexpr int kUnansweredHue = 946;
constexpr int kUnansweredFont = 3;

struct Request {
  TranslationCallback callback;
  void* user = nullptr;
  uint32_t tag = 0;
  std::u16string text;
  std::u16string prefix;
  int32_t id = 0;
  uint32_t sentAt = 0;
};

struct Client {
  bool initialised = false;
  bool enabled = false;
  bool running = false;
  int socket = platform::kNoSocket;
  char pendingSource[4] = {};
  int32_t nextId = 1;
  std::vector<Request> requests;  // oldest first
  std::vector<uint8_t> unsent;
  std::vector<uint8_t> received;
};
Client g_client;

// At most three characters of the code, up to its end.
void CopyCode(char (&out)[4], const char* code) {
  std::memset(out, 0, sizeof out);
  for (size_t i = 0; i < 3 && code[i] != '\0'; ++i) out[i] = code[i];
}

void Deliver(Request& request, const std::u16string& text) {
  if (request.callback) request.callback(request.user, request.tag, request.prefix, text);
}

// Every waiting request gets its original text (the server went away or the client stops).
void AnswerAllWithOriginals() {
  // The list is moved out first, so a callback cannot disturb the loop by changing the requests.
  std::vector<Request> waiting = std::move(g_client.requests);
  g_client.requests.clear();
  for (Request& request : waiting) Deliver(request, request.text);
}

void Disconnect() {
  if (g_client.socket != platform::kNoSocket) platform::SocketClose(g_client.socket);
  g_client.socket = platform::kNoSocket;
  // Cleared before the originals go out, so a callback that asks for another translation gets -1.
  // The initialised mark stays set, and therefore no new connection is tried until
  // StopTranslationServer has run.
  g_client.running = false;
  g_client.unsent.clear();
  g_client.received.clear();
  AnswerAllWithOriginals();
}

void Flush() {
  while (!g_client.unsent.empty() && g_client.socket != platform::kNoSocket) {
    const platform::SocketIo io = platform::SocketSend(g_client.socket, g_client.unsent.data(), g_client.unsent.size());
    if (io.kind == platform::SocketIo::Done) {
      // A send may take only part of the bytes; the rest stays in front for the next round. On
      // WouldBlock it waits for the next PollTranslations.
      g_client.unsent.erase(g_client.unsent.begin(), g_client.unsent.begin() + static_cast<std::ptrdiff_t>(io.count));
    } else if (io.kind == platform::SocketIo::WouldBlock) {
      return;
    } else {
      Disconnect();
      return;
    }
  }
}

// Compares without regard to case and ignores the third letter, so "ENU" and "eng" count as the
// same language.
bool SameTwoLetters(const char* a, const char* b) {
  for (int i = 0; i < 2; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    // Both codes end here, since the letters were just found equal; going on would read past the
    // end.
    if (a[i] == '\0') return true;
  }
  return true;
}

}  // namespace

void EnableTranslation() { g_client.enabled = true; }

bool StartTranslationServer() {
  const TranslationClientSettings& settings = GetTranslationClientSettings();
  const int handle = platform::SocketOpenTcp();
  if (handle == platform::kNoSocket) return false;
  // Address 0 and port 0 stand for the defaults. The socket is made non-blocking after the
  // connect, and the loops in Flush and PollTranslations rely on that to get WouldBlock instead of
  // waiting.
  if (!platform::SocketConnect(handle, settings.address ? settings.address : kLoopback,
                               settings.port ? settings.port : kDefaultPort) ||
      !platform::SocketSetNonBlocking(handle, true)) {
    platform::SocketClose(handle);
    return false;
  }
  g_client.socket = handle;
  return true;
}

bool ConnectTranslationServer() {
  if (g_client.initialised) return g_client.running;
  // Set before anything can fail, so there is one attempt per start: later calls just answer
  // whether it worked. EnableTranslation therefore has to come before this call to have an effect.
  g_client.initialised = true;
  if (g_translationServer) g_client.enabled = true;
  if (!g_client.enabled) return false;
  const TranslationClientSettings& settings = GetTranslationClientSettings();
  if (settings.address != 0 && settings.address != kLoopback) {
    platform::ShowMessageBox("Translation server must be on this computer", "Language Translation Server",
                             platform::BoxIcon::None);
    return false;
  }
  g_client.running = StartTranslationServer();
  return g_client.running;
}

void StartTranslationClient() {
  ConnectTranslationServer();
  SetSpeechLanguage(GetLanguageCode());
}

void StopTranslationServer() {
  if (!g_client.initialised) return;
  Disconnect();
  std::memset(g_speechLanguage, 0, sizeof g_speechLanguage);
  g_client.initialised = false;
}

void SetSpeechLanguage(const char* code) {
  if (code != nullptr) CopyCode(g_speechLanguage, code);
}

// Until a mode has been chosen, neither this nor IsTranslationManual is true.
bool IsTranslationAutomatic() { return g_translationModeChosen && g_translationServerAutomatic != 0; }
bool IsTranslationManual() { return g_translationModeChosen && g_translationServerAutomatic == 0; }

// Besides answering, this stores the code as the source language of the next request, so call it
// right before RequestTranslation. Speech with no code counts as needing no translation.
bool NeedsTranslation(const char* code) {
  if (code == nullptr || code[0] == '\0') return false;
  if (SameTwoLetters(code, g_speechLanguage)) return false;
  CopyCode(g_client.pendingSource, code);
  return true;
}

std::vector<uint8_t> BuildTranslationRequest(int32_t id, const char* source, const char* target,
                                             const std::u16string& text) {
  // A 12-byte header, then little-endian text with a zero unit. "Hi" takes 12 + 2 * 3 = 18 bytes:
  // H at 12, i at 14 and the end at 16. Bytes not written below stay 0.
  std::vector<uint8_t> out(12 + 2 * (text.size() + 1), 0);
  const uint32_t u = static_cast<uint32_t>(id);
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
  // Looks at the first two letters before the third, so a shorter code is not read past its end.
  const auto third = [](const char* code) { return code[0] && code[1] ? static_cast<uint8_t>(code[2]) : 0; };
  out[4] = GetLanguageId(source);
  out[6] = third(source);
  out[8] = GetLanguageId(target);
  out[10] = third(target);
  for (size_t i = 0; i < text.size(); ++i) {
    out[12 + 2 * i] = static_cast<uint8_t>(text[i]);
    out[13 + 2 * i] = static_cast<uint8_t>(text[i] >> 8);
  }
  return out;
}

std::vector<TranslationReply> TakeTranslationReplies(std::vector<uint8_t>& received) {
  std::vector<TranslationReply> replies;
  size_t start = 0;
  // 14 bytes are the shortest reply: the header and an end mark with no text.
  while (received.size() - start >= 14) {
    size_t end = std::string::npos;
    const size_t limit = std::min(received.size(), start + kReplyMax);
    // Steps by whole units from the end of the header, so a zero byte inside a letter, or zeros
    // across two units, are not taken for the end.
    for (size_t i = start + 12; i + 1 < limit; i += 2) {
      if (received[i] == 0 && received[i + 1] == 0) {
        end = i;
        break;
      }
    }
    if (end == std::string::npos) {
      // No end within the longest reply: those bytes can never make one.
      if (received.size() - start >= kReplyMax) {
        start += kReplyMax;
        continue;
      }
      // The reply is still incomplete; its bytes stay in the buffer until more arrive.
      break;
    }
    TranslationReply reply;
    // The top byte is widened to unsigned before its shift, because as an int it could run into
    // the sign bit.
    reply.id = static_cast<int32_t>(received[start] | received[start + 1] << 8 | received[start + 2] << 16 |
                                    static_cast<uint32_t>(received[start + 3]) << 24);
    for (size_t i = start + 12; i < end; i += 2) reply.text.push_back(static_cast<char16_t>(received[i] | received[i + 1] << 8));
    // The same bytes read as text from the very start, header included, for a message that answers
    // no request.
    for (size_t i = start; i < end; i += 2) {
      const auto unit = static_cast<char16_t>(received[i] | received[i + 1] << 8);
      if (unit == 0) break;
      reply.whole.push_back(unit);
    }
    replies.push_back(std::move(reply));
    start = end + 2;
  }
  received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(start));
  return replies;
}

int RequestTranslation(const char16_t* prefix, const char16_t* text, TranslationCallback callback, void* user,
                       uint32_t tag) {
  if (!g_client.initialised || !g_client.enabled || !g_client.running || g_client.socket == platform::kNoSocket) return -1;
  if (g_client.pendingSource[0] == '\0' || SameTwoLetters(g_client.pendingSource, g_speechLanguage)) return -1;
  if (text == nullptr) return -1;
  Request request;
  request.callback = std::move(callback);
  request.user = user;
  request.tag = tag;
  request.text = text;
  if (prefix) request.prefix = prefix;
  request.id = g_client.nextId;
  // Ids run from 1 to 0x7FFFFFFF and start over, so none can be mistaken for the -1 of a refused
  // request.
  g_client.nextId = g_client.nextId >= 0x7FFFFFFF ? 1 : g_client.nextId + 1;
  request.sentAt = g_getTickCount();
  const std::vector<uint8_t> bytes = BuildTranslationRequest(request.id, g_client.pendingSource, g_speechLanguage, request.text);
  g_client.unsent.insert(g_client.unsent.end(), bytes.begin(), bytes.end());
  const int id = request.id;
  // Queued before Flush, because a failed send disconnects and must find this request to answer
  // it. The id was saved first since the request is moved away here.
  g_client.requests.push_back(std::move(request));
  Flush();
  return id;
}

void PollTranslations() {
  if (!g_client.initialised || !g_client.enabled || g_client.socket == platform::kNoSocket) return;
  Flush();
  uint8_t buffer[kReplyMax];
  // Reads until the socket has nothing more, since one poll may find several replies or only part
  // of one.
  while (g_client.socket != platform::kNoSocket) {
    const platform::SocketIo io = platform::SocketRecv(g_client.socket, buffer, sizeof buffer);
    if (io.kind == platform::SocketIo::Done) {
      g_client.received.insert(g_client.received.end(), buffer, buffer + io.count);
      continue;
    }
    if (io.kind != platform::SocketIo::WouldBlock) Disconnect();
    break;
  }
  for (TranslationReply& reply : TakeTranslationReplies(g_client.received)) {
    const auto it = std::find_if(g_client.requests.begin(), g_client.requests.end(),
                                 [&](const Request& r) { return r.id == reply.id; });
    if (it == g_client.requests.end()) {
      ShowUnicodeSystemMessage(kUnansweredHue, kUnansweredFont, reply.whole, "ENU");
      continue;
    }
    // Taken out of the list before the callback runs, because a callback may add requests and make
    // the iterator invalid.
    Request request = std::move(*it);
    g_client.requests.erase(it);
    Deliver(request, reply.text);
  }
  const uint32_t now = g_getTickCount();
  std::vector<Request> late;
  for (auto it = g_client.requests.begin(); it != g_client.requests.end();) {
    // The unsigned difference stays right when the tick counter wraps: sent at 0xFFFFF000 and now
    // 6000 gives 4096 + 6000 = 10096, which is late. A reply that comes after this finds no
    // request and shows as a system text.
    if (now - it->sentAt >= kReplyWaitMs) {
      late.push_back(std::move(*it));
      it = g_client.requests.erase(it);
    } else {
      ++it;
    }
  }
  // The late ones are answered only after the walk over the list is done, so their callbacks may
  // change it.
  for (Request& request : late) Deliver(request, request.text);
}

size_t PendingTranslationCount() { return g_client.requests.size(); }
