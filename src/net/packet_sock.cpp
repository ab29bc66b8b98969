/*
 * Moves bytes between a TCP socket and the buffers of one connection. connect() opens the socket
 * and, unless an edit server is set, sends the seed and sets up the ciphers. onReadable() then
 * fills the receive buffer, removes the mask where one applies and hands over to frameMessages(),
 * while queueMessage() collects outgoing messages that flush() sends as far as the socket accepts
 * them. The login cipher is applied on queueing, the key stream only on flushing. A socket failure
 * while reading or sending closes the handle first and then reports the loss.
 */
#include <algorithm>
#include <cstring>

#include "net/connection.h"
#include "net/huffman.h"
#include "net/message_codec.h"
#include "net/packet_lengths.h"
#include "net/sockets.h"
#include "platform/socket.h"

CSock::~CSock() {
  if (isOpen()) platform::SocketClose(m_handle);
  m_handle = -1;
}

void CSock::close() {
  if (isOpen()) platform::SocketClose(m_handle);
  reset();
}

bool CSock::setNonBlocking() { return platform::SocketSetNonBlocking(m_handle, true); }
bool CSock::setBlocking() { return platform::SocketSetNonBlocking(m_handle, false); }

CPacketSock::CPacketSock() : decoded(kDecodedSize), receive(kReceiveSize), send(kSendSize) {
  BuildHuffmanTree();
  clearPauseQueue();
}

CPacketSock::~CPacketSock() { clearPauseQueue(); }

// Leaves the handle and the mode flags alone, because connect() runs this early and still reads
// relayed afterwards to pick its key.
void CPacketSock::resetTransferState() {
  encryptedUpTo = 0;
  decodedLength = decodedEnd = bitPosition = 0;
  receiveStart = receiveEnd = 0;
  sendLength = 0;
  heldBytes = 0;
  paused = 0;
  clearPauseQueue();
  keyStream.reset();
  receiveMaskPosition = 0;
  m_outputFull = false;
}

void CPacketSock::reset() {
  shardConnection = inGame = relayed = gameMode = cipherEnabled = 0;
  loginKeys = {0, 0};
  resetTransferState();
  m_handle = -1;
}

void CPacketSock::loseConnection() {
  CSock::close();
  onConnectionLost("");
}

bool CPacketSock::connect(uint32_t address, uint16_t port) {
  if (isOpen()) CSock::close();
  resetTransferState();
  m_handle = platform::SocketOpenTcp();
  if (m_handle == platform::kNoSocket) return false;
  if (!platform::SocketConnect(m_handle, address, port)) {
    platform::SocketClose(m_handle);
    m_handle = -1;
    return false;
  }
  if (g_editServerAddress != 0) {
    cipherEnabled = 0;
  } else {
    cipherEnabled = 1;
    if (g_connectionSeed == 0) g_connectionSeed = GetLocalIPv4();
    uint32_t seed = g_connectionSeed;
    loginKeys = DeriveLoginKeys(seed);
    // Blocking for the seed alone, which must go out whole ahead of everything else and bypasses
    // the send buffer; 0x0A000001 leaves as 0A 00 00 01.
    setBlocking();
    uint8_t bytes[4] = {static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                        static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed)};
    size_t sent = 0;
    while (sent < sizeof bytes) {
      platform::SocketIo io = platform::SocketSend(m_handle, bytes + sent, sizeof bytes - sent);
      if (io.kind != platform::SocketIo::Done) break;
      sent += io.count;
    }
    if (sent < sizeof bytes) {
      // The caller reports the failure; a loss report here would act on whatever record is serviced.
      CSock::close();
      return false;
    }
    countSent(4);
    keyStream.init(KeyStreamKey(seed, relayed != 0));
    // Taken from the key stream's block right after init(), before flush() applies the stream to
    // any outgoing bytes.
    ComputeReceiveMask(keyStream.block(), receiveMask);
    receiveMaskPosition = 0;
  }
  setNonBlocking();
  return true;
}

void CPacketSock::compactReceive() {
  if (receiveStart == 0) return;
  uint32_t n = receiveLength();
  if (n > 0) std::memmove(receive.data(), receive.data() + receiveStart, n);
  receiveStart = 0;
  receiveEnd = n;
}

// Takes only what fits and returns that count. The mask position advances by the same amount, so
// the caller can offer the rest later without losing step.
uint32_t CPacketSock::appendReceived(const uint8_t* bytes, uint32_t count) {
  compactReceive();
  uint32_t n = std::min(count, kReceiveSize - receiveEnd);
  uint8_t* dest = receive.data() + receiveEnd;
  std::memcpy(dest, bytes, n);
  if (decodesHuffman()) {
    for (uint32_t i = 0; i < n; ++i) dest[i] ^= receiveMask[(receiveMaskPosition++) & 15];
  }
  receiveEnd += n;
  return n;
}

bool CPacketSock::onReadable() {
  compactReceive();
  bool peerClosed = false;
  while (receiveEnd < kReceiveSize) {
    uint8_t* dest = receive.data() + receiveEnd;
    platform::SocketIo io = platform::SocketRecv(m_handle, dest, kReceiveSize - receiveEnd);
    if (io.kind == platform::SocketIo::WouldBlock) break;
    if (io.kind == platform::SocketIo::Closed) {
      peerClosed = true;
      break;
    }
    if (io.kind == platform::SocketIo::Error) {
      loseConnection();
      return false;
    }
    if (decodesHuffman()) {
      // The position runs on across reads, so the 16-byte mask stays aligned however the stream is
      // split.
      for (size_t i = 0; i < io.count; ++i) dest[i] ^= receiveMask[(receiveMaskPosition++) & 15];
    }
    receiveEnd += static_cast<uint32_t>(io.count);
    countReceived(static_cast<uint32_t>(io.count));
  }
  // isOpen() is asked again after framing, so a connection already closed by then is not reported
  // lost a second time.
  if (receiveLength() > 0) frameMessages();
  // The peer's close is a loss, reported after whatever it sent before closing has been handled.
  if (peerClosed && isOpen()) {
    loseConnection();
    return false;
  }
  return true;
}

// Returns true while bytes remain to be sent; false means that nothing is left or the connection
// is gone.
bool CPacketSock::flush() {
  if (!isOpen()) {
    if (!g_suppressConnectionLost) onConnectionLost("");
    return false;
  }
  // Bytes before encryptedUpTo are already enciphered and must not pass through the key stream
  // twice. If 60 of 100 enciphered bytes are sent, both counters drop to 40, and 10 newly queued
  // bytes are then enciphered alone.
  if (decodesHuffman() && encryptedUpTo < sendLength) {
    keyStream.apply(send.data() + encryptedUpTo, sendLength - encryptedUpTo);
    encryptedUpTo = sendLength;
  }
  if (sendLength == 0) return false;
  platform::SocketIo io = platform::SocketSend(m_handle, send.data(), sendLength);
  // A full kernel buffer keeps the bytes (already enciphered) for a later pass.
  if (io.kind == platform::SocketIo::WouldBlock) return true;
  if (io.kind != platform::SocketIo::Done) {
    loseConnection();
    return false;
  }
  uint32_t n = static_cast<uint32_t>(io.count);
  if (n > 0) {
    std::memmove(send.data(), send.data() + n, sendLength - n);
    std::memset(send.data() + sendLength - n, 0, n);
    sendLength -= n;
    if (decodesHuffman()) encryptedUpTo -= std::min(encryptedUpTo, n);
    countSent(n);
  }
  return sendLength > 0;
}

// On a non-blocking socket a full kernel buffer makes this spin without waiting, and bytes can
// remain queued when the count runs out.
void CPacketSock::flushAll() {
  // Bounded: a peer that never drains its buffer must not hold the client here.
  for (int i = 0; i < 100000 && flush(); ++i) {
  }
}

bool CPacketSock::onException() {
  loseConnection();
  return false;
}

void CPacketSock::queueMessage(uint8_t* message) {
  // Read before the swap below, as PacketLength() needs client order. The swap happens in the
  // caller's buffer, so a variable message cannot be queued again as it stands.
  uint32_t length = PacketLength(message);
  sentMessages.record(message[0], length);
  sentTotals.add(length);
  if (IsVariablePacket(message[0])) SwapLengthBytes(message);
  if (sendLength + length > kSendSize) return;
  uint8_t* dest = send.data() + sendLength;
  if (g_editServerAddress != 0 || gameMode) {
    std::memcpy(dest, message, length);
  } else {
    for (uint32_t i = 0; i < length; ++i) dest[i] = LoginCipherByte(loginKeys, message[i]);
  }
  sendLength += length;
}

// Needs the length bytes of a variable message still in client order.
void CPacketSock::countReceivedMessage(const uint8_t* message) {
  uint32_t length = PacketLength(message);
  receivedMessages.record(message[0], length);
  receivedTotals.add(length);
}
