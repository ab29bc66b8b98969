// The messenger connection: the socket of the GM chat, the messenger and the web page viewer, a
// stream of UTF-16LE commands each ended by one NUL character; the outgoing command builder and its
// senders, the incoming command dispatcher, the mail composer and the life of the one socket.
#pragma once

#include "base/validity.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/sockets.h"
#include "platform/socket.h"
#include "text/mailbox.h"

class Gump;

class CGMSSock : public CCountingSock {
 public:
  static constexpr int kReceiveSize = 524288;
  static constexpr int kSendSize = 65536;
  // A received command longer than this is dropped.
  static constexpr size_t kCommandMax = 30000;

  CGMSSock();
  ~CGMSSock() override;

  // Opens nothing: no messaging server is known, so no connection is made and false comes back.
  bool connect(uint16_t port);
  // One network step: read what arrived, send what is queued, hand on complete commands.
  void poll();
  // Sends what is queued; true while bytes remain queued.
  bool flushSend();
  // Cuts the received bytes into commands and hands each to HandleGMChatMessage.
  void dispatchReceived();
  // Appends the text and its NUL character to the send queue; the bytes queued, 0 when the whole
  // command does not fit (nothing of it is queued).
  int queueText(const std::u16string& text);
  // Takes over a connected socket (the tests' loopback connection); it is made non-blocking.
  void adoptConnectedHandle(int handle);

  std::vector<uint8_t> receive;
  std::vector<uint8_t> send;
  int32_t receivedLength = 0;
  int32_t sendLength = 0;
  int32_t spare = 0;
  uint32_t localAddress = 0;
  // Bytes of the command being received are dropped up to its NUL (it is already too long).
  bool discarding = false;
  // Characters of the command at the front seen so far while discarding.
  size_t discardedChars = 0;
};

extern CGMSSock* g_vurSocket;
// 0 not available, 1 waiting for the message list, 2 list received, 3 list being rebuilt.
extern int g_messengerState;
// The messaging server's id of the user; -1 when not signed in (nothing gives it another value).
extern int g_messengerUserId;
extern int64_t g_vurLastConnectTime;
extern int g_gmChatCallId;
extern std::u16string g_gmChatRequester;  // at most 499 characters
// Calendar time in seconds for the reconnect rule; tests drive it.
extern std::function<int64_t()> g_messengerClock;
// The mail domain written after "@" in a From line.
extern const char16_t kMessengerMailDomain[];
// A field of a mail header line: a line break in it would start a header line of its own, so each
// becomes a blank.
std::u16string OneLine(std::u16string text);

void CreateMessengerSocket();
void DestroyMessengerSocket();
// The main loop's step for the messenger, right after the game connections' poll.
void PollMessenger();
// The messenger's connection among what the main loop waits for: readable, or writable with text queued.
void CollectMessengerSocket(std::vector<platform::PollEntry>& entries);
void ReconnectGMSock(const char* reason);

// The command text of a type and text: its prefix, the text when the type carries one, "\r\n"; none
// when it would not fit the 32,000-unit command buffer.
std::optional<std::u16string> BuildGMChatCommand(int type, const std::u16string& text);
// Builds and queues a command; the bytes queued, 0 without a socket or when it did not fit.
int SendGMChatCommand(int type, const std::u16string& text);
int SendGMChatCommandAscii(int type, const char* text);
// Acts on one received command (its UTF-16 characters without the NUL).
void HandleGMChatMessage(const std::u16string& command);
// The texts queued on the socket, cut at their NUL characters, as the peer will read them.
std::vector<std::u16string> QueuedMessengerCommands();

// The sender name of a mail: the account name, or the character played "of" the shard ("Nowhere").
std::u16string MessengerSenderName(bool accountName);
// Sends a mail, or opens the form compose window when the recipient, subject or body is to be
// edited. senderAddress null: the user's messenger id.
void ComposeMessengerMail(bool pickRecipient, const std::u16string& recipientAddress,
                          const std::u16string& recipientName, bool useAccountName, bool subjectEditable,
                          const std::u16string& subject, bool bodyEditable, const std::u16string& body,
                          const std::u16string& title, const std::u16string* senderAddress);
// 0xBF subcommand 3: the help mail's four fixed 8-bit fields (recipient address 32 bytes, name 32,
// subject 32, body 128), sent from the recipient's own address.
void HandleHelpMail(const uint8_t* message, int32_t& cursor);

// The messenger's open compose window and address picker; null when none.
extern LiveRef<Gump> g_openComposeWindow;
extern LiveRef<Gump> g_openAddressPicker;
