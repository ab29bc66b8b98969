// The socket class chain of a server connection: the plain handle (CSock), traffic counting
// (CCountingSock), the message connection with its buffers, ciphers and framing (CPacketSock), and
// the connection to a login or game server (CGameSock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/ciphers.h"
#include "net/traffic_stats.h"

class CSock {
 public:
  CSock() = default;
  virtual ~CSock();
  CSock(const CSock&) = delete;
  CSock& operator=(const CSock&) = delete;

  virtual void reset() { m_handle = -1; }
  // Closes an open handle, then resets (which in a message connection clears all its state).
  virtual void close();
  bool isOpen() const { return m_handle != -1; }
  bool setNonBlocking();
  bool setBlocking();
  int handle() const { return m_handle; }

 protected:
  int m_handle = -1;
};

class CCountingSock : public CSock {
 public:
  // Bytes as they cross the socket: received before unmasking, sent as send accepts them.
  void countReceived(uint32_t n) { receivedRate.add(n); }
  void countSent(uint32_t n) { sentRate.add(n); }

  TrafficRateMeter receivedRate, sentRate;
  MessageStats receivedMessages, sentMessages;
  TrafficTotals receivedTotals, sentTotals;
};

class CPacketSock : public CCountingSock {
 public:
  static constexpr uint32_t kDecodedSize = 65536;
  static constexpr uint32_t kReceiveSize = 524288;
  static constexpr uint32_t kSendSize = 65536;
  // The server's pause and resume message: it holds back what follows until the resume.
  static constexpr uint8_t kPauseId = 0x33;

  CPacketSock();
  ~CPacketSock() override;

  void reset() override;
  virtual void onConnectionLost(const std::string& text) = 0;
  virtual bool onException();
  // Reads what the kernel holds, unmasks it in game mode and frames it. False when the connection
  // was lost.
  virtual bool onReadable();
  // Flushes; answers whether bytes are still waiting.
  virtual bool onWritable() { return flush(); }
  virtual bool hasOutput() const { return sendLength > 0; }
  virtual void handleMessage(uint8_t* message) = 0;

  // Connects (blocking), sends the seed and derives the ciphers; address in host order.
  bool connect(uint32_t address, uint16_t port);
  bool flush();
  void flushAll();
  // Puts a built message into the send buffer (login cipher outside game mode).
  void queueMessage(uint8_t* message);
  void countReceivedMessage(const uint8_t* message);

  // Framing of received input into messages.
  void frameMessages();
  void deliverMessage(uint8_t* message);
  void holdMessage(uint8_t* message);
  void releaseHeldMessages();
  void clearPauseQueue() { heldOffsets.clear(); heldOffsets.shrink_to_fit(); }
  // Whether input is Huffman-coded and masked (game mode with ciphers).
  bool decodesHuffman() const { return gameMode && cipherEnabled; }
  // Bytes received and not yet framed.
  uint32_t receiveLength() const { return receiveEnd - receiveStart; }
  uint8_t* receiveFront() { return receive.data() + receiveStart; }
  // Appends raw bytes to the receive buffer as if read from the socket (before unmasking).
  uint32_t appendReceived(const uint8_t* bytes, uint32_t count);

  int32_t shardConnection = 0;
  int32_t inGame = 0;
  uint32_t encryptedUpTo = 0;
  int32_t relayed = 0;
  int32_t gameMode = 0;
  std::vector<uint8_t> decoded;
  uint32_t decodedLength = 0;
  uint32_t decodedEnd = 0;
  uint32_t bitPosition = 0;
  std::vector<uint8_t> receive;
  uint32_t receiveStart = 0;  // consumed bytes at the front, dropped before the next read
  uint32_t receiveEnd = 0;
  std::vector<uint8_t> send;
  uint32_t sendLength = 0;
  LoginKeys loginKeys{0, 0};
  int32_t cipherEnabled = 0;
  int32_t paused = 0;
  uint32_t heldBytes = 0;
  // Held messages by offset from the front of the buffer in use, so moving the front keeps them.
  std::vector<uint32_t> heldOffsets;
  KeyStreamCipher keyStream;
  uint8_t receiveMask[16] = {};
  int32_t receiveMaskPosition = 0;

 private:
  void resetTransferState();
  void frameGameMode();
  void frameLoginMode();
  bool decodeHuffman();
  void discardDecodedInput();
  void compactReceive();
  void loseConnection();
  uint8_t* bufferInUse();
  void removeFromBufferInUse(uint32_t offset, uint32_t count);
  bool m_outputFull = false;
};

class CGameSock : public CPacketSock {
 public:
  void onConnectionLost(const std::string& text) override;
  void handleMessage(uint8_t* message) override;
};
