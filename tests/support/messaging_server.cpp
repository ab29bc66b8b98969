/*
 * Plays the server end of one messenger connection at a time. connectClient makes both ends in one
 * call; sendBytes and receiveCommands then work on the accepted socket, and complete commands can
 * be passed to answer, which replies through sendCommand. Bytes of an unfinished command wait in
 * m_pending between polls, and closeClient drops them with the socket.
 */
#include "support/messaging_server.h"

#include "platform/socket.h"

namespace testsupport {

Bytes MessengerCommandBytes(const std::u16string& text) {
  Bytes out;
  for (char16_t c : text) {
    // Low byte first: the letter A goes out as 41 00.
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

MessagingServer::MessagingServer() { m_listener = platform::SocketListenLoopback(m_port); }

MessagingServer::~MessagingServer() {
  closeClient();
  if (m_listener >= 0) platform::SocketClose(m_listener);
}

int MessagingServer::connectClient() {
  if (m_listener < 0) return -1;
  const int client = platform::SocketOpenTcp();
  if (client < 0) return -1;
  if (!platform::SocketConnect(client, 0x7F000001, m_port)) {
    platform::SocketClose(client);
    return -1;
  }
  // The connect succeeds before any accept because the kernel queues it on the listener, so one
  // thread can do both. An earlier client is dropped only once the new one has connected.
  closeClient();
  m_client = platform::SocketAccept(m_listener, 2000);
  // receiveCommands reads until nothing is left, which would hang on a blocking socket.
  if (m_client >= 0) platform::SocketSetNonBlocking(m_client, true);
  return client;
}

bool MessagingServer::sendBytes(const Bytes& bytes) {
  // A send may take only part of the bytes; at counts those gone, and a full socket buffer is
  // waited on before the rest is tried.
  size_t at = 0;
  while (at < bytes.size() && m_client >= 0) {
    const platform::SocketIo io = platform::SocketSend(m_client, bytes.data() + at, bytes.size() - at);
    if (io.kind == platform::SocketIo::Done) {
      at += io.count;
    } else if (io.kind == platform::SocketIo::WouldBlock) {
      std::vector<platform::PollEntry> entries{{m_client, false, true}};
      platform::PollSockets(entries, 100);
    } else {
      return false;
    }
  }
  return at == bytes.size();
}

std::vector<std::u16string> MessagingServer::receiveCommands(int timeoutMs) {
  std::vector<std::u16string> out;
  if (m_client < 0) return out;
  std::vector<platform::PollEntry> entries{{m_client, true, false}};
  platform::PollSockets(entries, timeoutMs);
  uint8_t buffer[65536];
  for (;;) {
    const platform::SocketIo io = platform::SocketRecv(m_client, buffer, sizeof buffer);
    if (io.kind != platform::SocketIo::Done) break;
    m_pending.insert(m_pending.end(), buffer, buffer + io.count);
  }
  size_t begin = 0;
  // Steps by whole characters, so the zero high byte of a letter is not taken for the end. With 41
  // 00 00 00, the pair at 2 ends the command and begin becomes 4. An odd last byte waits for its
  // partner.
  for (size_t at = 0; at + 1 < m_pending.size(); at += 2) {
    if (m_pending[at] != 0 || m_pending[at + 1] != 0) continue;
    std::u16string text;
    for (size_t i = begin; i < at; i += 2) text.push_back(static_cast<char16_t>(m_pending[i] | (m_pending[i + 1] << 8)));
    std::string line = "command ";
    for (char16_t c : text) line.push_back(c == u'\r' ? '|' : c == u'\n' ? '|' : static_cast<char>(c < 128 ? c : '?'));
    m_log.push_back(line);
    out.push_back(text);
    begin = at + 2;
  }
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(begin));
  return out;
}

// Call after receiveCommands has drained the input: the read consumes a byte, and data still
// queued counts as not closed.
bool MessagingServer::clientClosed() {
  if (m_client < 0) return true;
  std::vector<platform::PollEntry> entries{{m_client, true, false}};
  platform::PollSockets(entries, 200);
  uint8_t byte = 0;
  const platform::SocketIo io = platform::SocketRecv(m_client, &byte, 1);
  return io.kind == platform::SocketIo::Closed || io.kind == platform::SocketIo::Error;
}

void MessagingServer::closeClient() {
  if (m_client >= 0) platform::SocketClose(m_client);
  m_client = -1;
  // Half a command from this client must not be joined to the next one's first.
  m_pending.clear();
}

std::u16string ScriptedMessageList() {
  return u"7\n"
         u"To: <42@messenger.kz> \"Loopling\" (me)\r\n"
         u"From: <9@messenger.kz> \"Ada\" (friend)\r\n"
         u"Date: Tue, Mar 7 10:20:30 2005 +0000\r\n"
         u"Subject: Greetings\r\n"
         u"Read: 1\r\n"
         u"8\n"
         u"To: <42@messenger.kz> \"Loopling\" (me)\r\n"
         u"From: <11@messenger.kz> \"Bram\" (card)\r\n"
         u"Date: Wed, Mar 8 09:00:00 2005 +0000\r\n"
         u"Subject: A greeting card\r\n"
         u"Read: 0\r\n";
}

std::u16string ScriptedAddressBook() {
  return u"<9@messenger.kz> \"Ada\" (friend)\n"
         u"<11@messenger.kz> \"Bram\" (\x03)\n"
         u".\n";
}

void MessagingServer::answer(const std::vector<std::u16string>& commands) {
  for (const std::u16string& command : commands) {
    if (command.rfind(u"/s ", 0) == 0) {
      sendCommand(u"/s  " + ScriptedMessageList());
    } else if (command.rfind(u"/b ", 0) == 0) {
      sendCommand(u"/b  " + ScriptedAddressBook());
    } else if (command.rfind(u"/r ", 0) == 0) {
      // Drops the three-character prefix and the two-character line end: "/r 7" with CR LF is six
      // characters, leaving one, "7".
      const std::u16string id = command.substr(3, command.size() - 5);
      sendCommand(u"/r  " + id + u"\r\nSubject: x\r\n\r\nBody of message " + id + u"\r\n.\r\n");
    } else if (command.rfind(u"/m ", 0) == 0) {
      sendCommand(u"/m  " + command.substr(3, command.size() - 5));
    }
  }
}

}  // namespace testsupport
