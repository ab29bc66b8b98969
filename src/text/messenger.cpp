/*
 * Runs the messaging connection, whose commands are UTF-16 texts, low byte first, each ended by a
 * zero unit. An outgoing command gets its prefix from its type number, is queued as bytes in the
 * send buffer and leaves when the socket is polled. Received bytes gather in a second buffer, are
 * cut at the zero units, and each command is handled by its second letter, which fills the mail
 * stores or drives the chat, browser and messenger windows. Failures of the socket lead to the
 * rate-limited reconnect, which also resets the messenger state.
 */
#include "text/messenger.h"

#include <algorithm>
#include <cstring>

#include "base/report.h"
#include "base/strings.h"
#include "graphics/system_text.h"
#include "gump/message_boxes.h"
#include "login/login_messages.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "platform/clock.h"
#include "platform/socket.h"
#include "settings/client_core.h"
#include "settings/login_servers.h"
#include "text/gm_chat_window.h"
#include "text/messenger_lists.h"
#include "text/speech_messages.h"
#include "windows/web_browser_window.h"

CGMSSock* g_vurSocket = nullptr;
// Set to 0 when a reconnect is asked for, 1 when a message list is requested, 3 while the mailbox
// is rebuilt and 2 once the list is parsed.
int g_messengerState = 0;
// While negative no reconnect is tried. It is also the default sender address of outgoing mail.
int g_messengerUserId = -1;
int64_t g_vurLastConnectTime = 0;
int g_gmChatCallId = 0;
std::u16string g_gmChatRequester;
// Whole seconds, the unit the reconnect interval is counted in.
std::function<int64_t()> g_messengerClock = [] { return static_cast<int64_t>(platform::WallClockMs() / 1000); };
const char16_t kMessengerMailDomain[] = u"messenger.kz";
LiveRef<Gump> g_openComposeWindow;
LiveRef<Gump> g_openAddressPicker;

namespace {

// Counts the terminating zero unit, so a built command has at most 31999 units.
constexpr size_t kCommandBufferUnits = 32000;
constexpr size_t kRequesterMax = 499;

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Both bytes must be zero, because one zero byte is part of ordinary text: 'A' travels as 41 00.
// The caller makes sure two bytes are there.
bool IsZeroPair(const uint8_t* p) { return p[0] == 0 && p[1] == 0; }

}  // namespace

// Keeps a value inside its mail header line, where a break would start another header. The length
// does not change, so "\r\n" becomes two spaces.
std::u16string OneLine(std::u16string text) {
  for (char16_t& c : text)
    if (c == u'\r' || c == u'\n') c = u' ';
  return text;
}

// ---- the socket ---------------------------------------------------------------------------------

CGMSSock::CGMSSock() : receive(kReceiveSize), send(kSendSize) {
  ReportMessage("CGMSSock::CGMSSock(): begin.\n");
  localAddress = GetLocalIPv4();
}

CGMSSock::~CGMSSock() { CSock::close(); }

bool CGMSSock::connect(uint16_t) { return false; }

void CGMSSock::adoptConnectedHandle(int handle) {
  // Closes the handle held so far before it is overwritten, since nothing else here would close
  // it.
  CSock::close();
  m_handle = handle;
  // The receive loop reads until the socket would block, so a blocking handle would stall the
  // caller.
  setNonBlocking();
}

int CGMSSock::queueText(const std::u16string& text) {
  // A zero unit ends a command on the wire, so the text is cut at its first one. When there is
  // none, find answers the largest value and the minimum picks the size.
  const size_t units = std::min(text.find(u'\0'), text.size());
  const size_t bytes = 2 * (units + 1);
  // A command is queued whole or not at all; 0 means the buffer was left as it was. "/b \r\n"
  // needs 12 bytes: five units and the terminator.
  if (bytes > static_cast<size_t>(kSendSize - sendLength)) return 0;
  uint8_t* out = send.data() + sendLength;
  for (size_t i = 0; i < units; ++i) {
    out[2 * i] = static_cast<uint8_t>(text[i]);
    out[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  out[2 * units] = out[2 * units + 1] = 0;
  sendLength += static_cast<int32_t>(bytes);
  return static_cast<int>(bytes);
}

// True means bytes are still waiting to be sent; false means the queue is empty or the connection
// failed.
bool CGMSSock::flushSend() {
  if (!isOpen()) {
    if (!g_suppressConnectionLost) ReconnectGMSock("dunno, select with invalid socket");
    return false;
  }
  if (sendLength <= 0) return false;
  const platform::SocketIo io = platform::SocketSend(m_handle, send.data(), static_cast<size_t>(sendLength));
  if (io.kind == platform::SocketIo::WouldBlock) return true;
  if (io.kind != platform::SocketIo::Done) {
    CSock::close();
    ReconnectGMSock("socket error in send");
    return false;
  }
  const auto sent = static_cast<int32_t>(io.count);
  // The socket may take just part of the queue. The rest moves to the front, so the next send and
  // the next queued text can both count from sendLength.
  std::memmove(send.data(), send.data() + sent, static_cast<size_t>(sendLength - sent));
  sendLength -= sent;
  countSent(static_cast<uint32_t>(sent));
  return sendLength > 0;
}

void CGMSSock::poll() {
  if (!isOpen()) {
    if (!g_suppressConnectionLost) ReconnectGMSock("dunno, select with invalid socket");
    return;
  }
  // Asks for writability only while bytes are queued, since an idle socket is nearly always
  // writable and the wait would end at once.
  std::vector<platform::PollEntry> entries{{m_handle, true, sendLength > 0}};
  if (platform::PollSockets(entries, 1) <= 0) return;
  const platform::PollEntry& entry = entries[0];
  // A failed socket that is still readable goes on to the receive loop, which takes in the
  // remaining bytes and then meets the error or the close itself.
  if (entry.failed && !entry.readable) {
    CSock::close();
    ReconnectGMSock("exception state on socket");
    return;
  }
  if (entry.readable) {
    for (;;) {
      const int32_t space = kReceiveSize - receivedLength;
      if (space <= 0) break;
      const platform::SocketIo io =
          platform::SocketRecv(m_handle, receive.data() + receivedLength, static_cast<size_t>(space));
      if (io.kind == platform::SocketIo::WouldBlock) break;
      if (io.kind != platform::SocketIo::Done) {
        // A failed receive and the peer closing the connection both end it.
        CSock::close();
        ReconnectGMSock("Exiting due to closed connection.");
        return;
      }
      countReceived(static_cast<uint32_t>(io.count));
      receivedLength += static_cast<int32_t>(io.count);
      // Less than the free space means that nothing more is waiting for now; a full read may have
      // left bytes in the socket.
      if (static_cast<int32_t>(io.count) < space) break;
      // The buffer filled: hand on what is complete before reading on.
      dispatchReceived();
    }
  }
  // Tested again because a command handled in the loop above may have closed the connection.
  if (entry.writable && isOpen()) flushSend();
  if (receivedLength > 0) dispatchReceived();
}

void CGMSSock::dispatchReceived() {
  // Commands are cut in place; what is left is moved to the front once at the end.
  const int32_t length = receivedLength;
  const uint8_t* data = receive.data();
  int32_t begin = 0;
  int32_t at = 0;
  // Passes terminators and empty commands in whole pairs. An odd last byte is left, since its
  // other half may come with the next receive.
  auto skipNuls = [&](int32_t from) {
    while (from + 1 < length && IsZeroPair(data + from)) from += 2;
    return from;
  };
  if (discarding) {
    // The rest of a command already too long: dropped up to its NUL.
    while (at + 1 < length && !IsZeroPair(data + at)) at += 2;
    if (at + 1 >= length) {
      // No terminator has come yet: what arrived is dropped except for an odd last byte, and the
      // flag stays set for the next call.
      begin = at;
    } else {
      discarding = false;
      begin = at = skipNuls(at);
    }
  }
  if (!discarding) {
    begin = at = skipNuls(at);
    while (at + 1 < length) {
      if (!IsZeroPair(data + at)) {
        at += 2;
        continue;
      }
      // For the bytes 2F 00 70 00 00 00 the zero pair is found at 4, which gives 2 units, "/p",
      // and the next command begins at 6.
      const size_t units = static_cast<size_t>(at - begin) / 2;
      if (units <= kCommandMax) {
        std::u16string command(units, u'\0');
        for (size_t i = 0; i < units; ++i)
          command[i] = static_cast<char16_t>(data[begin + 2 * i] | (data[begin + 2 * i + 1] << 8));
        HandleGMChatMessage(command);
        // The handler may have closed or replaced the connection; the buffer stays this object's.
      }
      begin = at = skipNuls(at);
    }
    // A command still open and already too long is dropped as it arrives.
    if (static_cast<size_t>(at - begin) / 2 > kCommandMax) {
      // Dropping the start now frees the buffer; the flag makes the following calls drop the rest,
      // up to its terminator, rather than read it as a new command.
      discarding = true;
      begin = at;
    }
  }
  const int32_t rest = length - begin;
  // Source and target can overlap, which memmove allows and memcpy does not.
  if (begin > 0) std::memmove(receive.data(), receive.data() + begin, static_cast<size_t>(rest));
  receivedLength = rest;
}

void CreateMessengerSocket() {
  if (g_vurSocket == nullptr) g_vurSocket = new CGMSSock;
}

void DestroyMessengerSocket() {
  delete g_vurSocket;
  // Cleared because the poll, collect and send functions take null as "no connection".
  g_vurSocket = nullptr;
}

void PollMessenger() {
  if (g_vurSocket != nullptr) g_vurSocket->poll();
}

void CollectMessengerSocket(std::vector<platform::PollEntry>& entries) {
  if (g_vurSocket != nullptr && g_vurSocket->isOpen()) {
    // Write interest follows the same rule as in poll.
    entries.push_back({g_vurSocket->handle(), true, g_vurSocket->sendLength > 0});
  }
}

void ReconnectGMSock(const char*) {
  g_messengerState = 0;
  if (g_gameSocket == nullptr || !g_gameSocket->isOpen()) return;
  if (g_messengerUserId < 0) return;
  const int64_t now = g_messengerClock();
  // At most one attempt in about a minute: after one at second 1000, 1060 is refused and 1061
  // passes.
  if (!(now - 60 > g_vurLastConnectTime)) return;
  if (g_vurSocket == nullptr) g_vurSocket = new CGMSSock;
  g_vurSocket->connect(5300);
  // Recorded whatever the attempt gave, so failed attempts are spaced out too.
  g_vurLastConnectTime = now;
}

// ---- outgoing commands --------------------------------------------------------------------------

std::optional<std::u16string> BuildGMChatCommand(int type, const std::u16string& text) {
  // Indexed by the command type. The "/x" prefix ends in a line break, so the mail headers start
  // on a line of their own.
  static const char16_t* const kPrefixes[16] = {nullptr, u"/g ", u"/b ", u"/a ", u"/d ", u"/v ", u"/r ", u"/x\r\n",
                                                u"/o ",  u"/s ", u"/i ", u"/e ", u"/m ", u"/y ", u"/j ", u"/q "};
  const bool known = type >= 1 && type <= 15;
  // Types 2, 9 and 13 go out without the given text. A type outside 1 to 15 is sent as "ECHO: "
  // with its text.
  const bool carriesText = !known || !(type == 2 || type == 9 || type == 13);
  if (type == 9) g_messengerState = 1;
  std::u16string command = known ? kPrefixes[type] : u"ECHO: ";
  if (carriesText) command += text;
  command += u"\r\n";
  if (command.size() + 1 > kCommandBufferUnits) return std::nullopt;
  return command;
}

// Only queues the command; the bytes leave at a later flush. Answers the bytes queued, or 0
// without a socket, for a text that is too long or when the buffer lacks room.
int SendGMChatCommand(int type, const std::u16string& text) {
  if (g_vurSocket == nullptr) return 0;
  const std::optional<std::u16string> command = BuildGMChatCommand(type, text);
  if (!command) return 0;
  return g_vurSocket->queueText(*command);
}

int SendGMChatCommandAscii(int type, const char* text) {
  std::u16string wide;
  // Going through unsigned char keeps high bytes from being sign-extended: E9 becomes U+00E9, not
  // U+FFE9. Null text sends the bare command.
  for (const char* p = text; p && *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
  return SendGMChatCommand(type, wide);
}

// Decodes the send buffer without removing anything; units after the last terminator are not
// reported.
std::vector<std::u16string> QueuedMessengerCommands() {
  std::vector<std::u16string> out;
  if (g_vurSocket == nullptr) return out;
  std::u16string current;
  for (int32_t i = 0; i + 1 < g_vurSocket->sendLength; i += 2) {
    const auto c = static_cast<char16_t>(g_vurSocket->send[i] | (g_vurSocket->send[i + 1] << 8));
    if (c == 0) {
      out.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  return out;
}

// ---- incoming commands --------------------------------------------------------------------------

void HandleGMChatMessage(const std::u16string& command) {
  // Two characters are needed for the slash and the letter that picks the case.
  if (command.size() > CGMSSock::kCommandMax || command.size() < 2) return;
  const char16_t a = LowerAscii(command[0]);
  const char16_t b = LowerAscii(command[1]);
  if (a != u'/') return;
  // The payload starts at the fifth character, so "/s\r\n17" leaves "17".
  const std::u16string payload = command.size() > 4 ? command.substr(4) : std::u16string();
  switch (b) {
    case u'h':
      if (KZ_IS_VALID(g_webBrowserWindow)) g_webBrowserWindow->showPage(payload);
      return;
    case u'f':
      if (KZ_IS_VALID(g_webBrowserWindow)) g_webBrowserWindow->showPage(u"Cannot load the requested page.");
      return;
    case u'e':
      if (KZ_IS_VALID(g_gmChatWindow)) {
        int ax = 0, ay = 0;
        // The position is read before the window is destroyed. The box is centred on it: at x 100
        // and width 400, its left edge is 100 + 200 - 75 = 225.
        GetGumpAbsolutePosition(g_gmChatWindow, ax, ay);
        new MessageBoxWindow(nullptr, ax + g_gmChatWindow->width / 2 - 75, ay + g_gmChatWindow->height / 2 - 50, 150,
                             100, 0, u"The GM has ended this chat session.");
        g_gmChatWindow->destroy();
      }
      return;
    case u'i': {
      // A request during an open chat is ignored, so the call id and requester of that chat are
      // not overwritten.
      if (KZ_IS_VALID(g_gmChatWindow)) return;
      g_gmChatCallId = ParseWideInt(payload.c_str());
      // The number comes first and the name follows the first blank: "12 Ann" gives call 12 and
      // requester "Ann".
      const size_t blank = payload.find(u' ');
      g_gmChatRequester = blank == std::u16string::npos ? std::u16string() : payload.substr(blank + 1, kRequesterMax);
      new HtmlMessageBox(nullptr, 320 - 75, 240 - 50, 150, 100, 51, u"A GM is requesting a chat session.", 0);
      return;
    }
    case u'm':
      if (KZ_IS_VALID(g_gmChatWindow)) g_gmChatWindow->addLine(command, 0, -1, -1, nullptr);
      return;
    case u'p':
      g_messengerState = 1;
      if (g_vurSocket != nullptr) SendGMChatCommand(9, u"");
      return;
    case u'b':
      // Emptied first because parsing only adds entries.
      ResetAddressBook();
      ParseAddressBook(payload);
      return;
    case u's':
      ResetMailbox();
      ParseMessageList(payload);
      // Set after parsing and before the windows are laid out again, so they no longer see the
      // rebuilding state.
      g_messengerState = 2;
      RefreshMessengerWindows();
      if (CountUnreadMessages() > 0) ShowSystemMessage(0, 3, "You have a new message.");
      return;
    case u'k': {
      // Unlike the other cases, the text starts at the fourth character here, and it is cut at the
      // first line break.
      std::u16string text = command.size() > 3 ? command.substr(3) : std::u16string();
      const size_t end = text.find_first_of(u"\r\n");
      if (end != std::u16string::npos) text.resize(end);
      ShowUnicodeSystemMessage(43, 3, text, nullptr);
      return;
    }
    case u'r':
      // A body that arrives with no messenger window open is dropped.
      if (!MessengerWindowOpen()) return;
      if (const int index = StoreMessageBody(payload); index >= 0) MessageBodyArrived(index);
      return;
    default:
      return;
  }
}

// ---- mail ---------------------------------------------------------------------------------------

std::u16string MessengerSenderName(bool accountName) {
  if (accountName) return WidenBytes(g_accountName);
  const int slot = g_selectedCharacterSlot;
  // The slot is checked against the table's size first; outside it, or with an empty name there,
  // g_characterName is used. Without a chosen shard the result reads like "Ann of Nowhere".
  std::string name = slot >= 0 && slot < kCharacterSlotCount ? g_characterSlots[slot].name : "";
  if (name.empty()) name = g_characterName;
  return WidenBytes(name) + u" of " + (g_chosenShardName.empty() ? u"Nowhere" : WidenBytes(g_chosenShardName));
}

void ComposeMessengerMail(bool pickRecipient, const std::u16string& recipientAddress,
                          const std::u16string& recipientName, bool useAccountName, bool subjectEditable,
                          const std::u16string& subject, bool bodyEditable, const std::u16string& body,
                          const std::u16string& title, const std::u16string* senderAddress) {
  // One part left to the player is enough to open the compose window; mail whose parts are all
  // fixed is sent at once.
  if (pickRecipient || subjectEditable || bodyEditable) {
    OpenGreetingCardCompose(pickRecipient, recipientAddress, recipientName, useAccountName, subjectEditable, subject,
                            bodyEditable, body, title);
    return;
  }
  const std::u16string senderName = MessengerSenderName(useAccountName);
  const std::u16string from = senderAddress ? *senderAddress : DecimalText(g_messengerUserId);
  // The header values are kept to one line each, while the body follows the blank line and may
  // hold breaks of its own.
  std::u16string mail = u"To: <" + OneLine(recipientAddress) + u"> \"" + OneLine(recipientName) +
                        u"\" (dummy)\r\nFrom: <" + OneLine(from) + u"@" + kMessengerMailDomain + u"> \"" +
                        OneLine(senderName) + u"\"\r\nSubject: " + OneLine(subject) + u"\r\n\r\n" + body;
  if (g_vurSocket != nullptr) SendGMChatCommand(7, mail);
}

void HandleHelpMail(const uint8_t* message, int32_t& cursor) {
  auto field = [&](uint32_t size) {
    std::u16string text;
    // The four fields share one cursor, so they must be read in the order of the message.
    const uint8_t* bytes = PacketReadSpan(message, cursor, size);
    if (!bytes) return text;
    // Stops at a zero byte or at the field's full size, so a field that fills its space needs no
    // terminator.
    for (uint32_t i = 0; i < size && bytes[i] != 0; ++i) text.push_back(bytes[i]);
    return text;
  };
  const std::u16string address = field(32);
  const std::u16string name = field(32);
  const std::u16string subject = field(32);
  const std::u16string body = field(128);
  // With the three flags false the mail goes out without a window, and the address serves as both
  // recipient and sender.
  ComposeMessengerMail(false, address, name, false, false, subject, false, body, u"Help Email", &address);
}
