// A scripted messaging server on 127.0.0.1 for the messenger connection: it speaks the command stream
// (UTF-16LE texts each ended by one NUL character), logs one line per command it receives, and hands
// the tests (and kz-testserver) a connected client end to give the client's socket.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

// A text in the stream's form: UTF-16LE and its NUL character.
Bytes MessengerCommandBytes(const std::u16string& text);

class MessagingServer {
 public:
  MessagingServer();
  ~MessagingServer();
  MessagingServer(const MessagingServer&) = delete;
  MessagingServer& operator=(const MessagingServer&) = delete;

  uint16_t port() const { return m_port; }
  // Connects a client to this server and accepts it: the client's end (to hand to the client's
  // socket), or -1.
  int connectClient();
  // Sends raw bytes to the connected client.
  bool sendBytes(const Bytes& bytes);
  bool sendCommand(const std::u16string& text) { return sendBytes(MessengerCommandBytes(text)); }
  // Reads what arrived (waiting at most timeoutMs for the first bytes) and answers the complete
  // commands received since the last call, in order.
  std::vector<std::u16string> receiveCommands(int timeoutMs = 200);
  // Whether the client closed its end (a read returned the end of the stream).
  bool clientClosed();
  // Closes the server's end of the connection.
  void closeClient();
  // One line per command received: "command <text with \r\n shown as |>".
  const std::vector<std::string>& log() const { return m_log; }

  // The scripted answers of a messaging server: "/p" on connecting; the list, bodies and address
  // book on request; a GM chat request; "/m" lines echoed. Answers what one poll of commands asks.
  void answer(const std::vector<std::u16string>& commands);
  void greet() { sendCommand(u"/p"); }

 private:
  int m_listener = -1;
  int m_client = -1;
  uint16_t m_port = 0;
  Bytes m_pending;
  std::vector<std::string> m_log;
};

// The scripted mailbox: two messages (one unread), one greeting card, and the address book.
std::u16string ScriptedMessageList();
std::u16string ScriptedAddressBook();

}  // namespace testsupport
