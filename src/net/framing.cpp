// Cutting received input into messages: Huffman decoding in game mode, the length table, and the
// pause and resume of delivery by message 0x33.
#include <algorithm>
#include <cstring>

#include "net/huffman.h"
#include "net/message_codec.h"
#include "net/packet_lengths.h"
#include "net/sockets.h"

namespace {

// The bytes a delivered message takes in the buffer in use. A variable message whose length bytes
// say less than its 3-byte header (login mode delivers those) still takes the 3 bytes.
uint32_t FramedLength(const uint8_t* message) {
  uint32_t length = PacketLength(message);
  return IsVariablePacket(message[0]) ? std::max<uint32_t>(3, length) : length;
}
}  // namespace

uint8_t* CPacketSock::bufferInUse() { return decodesHuffman() ? decoded.data() : receiveFront(); }

void CPacketSock::removeFromBufferInUse(uint32_t offset, uint32_t count) {
  if (decodesHuffman()) {
    count = std::min(count, decodedLength - std::min(offset, decodedLength));
    std::memmove(decoded.data() + offset, decoded.data() + offset + count, decodedLength - offset - count);
    decodedLength -= count;
    decodedEnd -= std::min(decodedEnd, count);
    return;
  }
  uint32_t length = receiveLength();
  count = std::min(count, length - std::min(offset, length));
  if (offset == 0) {
    receiveStart += count;  // the front moves without copying
    return;
  }
  uint8_t* front = receiveFront();
  std::memmove(front + offset, front + offset + count, length - offset - count);
  receiveEnd -= count;
}

void CPacketSock::frameMessages() {
  if (decodesHuffman()) {
    frameGameMode();
  } else {
    frameLoginMode();
  }
}

bool CPacketSock::decodeHuffman() {
  HuffmanState state{bitPosition, decodedLength};
  HuffmanResult r = DecodeHuffman(receiveFront(), receiveLength(), decoded.data(), kDecodedSize, state);
  bitPosition = state.bitPosition;
  decodedLength = state.decodedLength;
  m_outputFull = r == HuffmanResult::OutputFull;
  if (r != HuffmanResult::EndOfMessage) return false;
  decodedEnd = decodedLength;
  return true;
}

void CPacketSock::discardDecodedInput() {
  if (bitPosition < 8) return;
  uint32_t bytes = std::min(bitPosition / 8, receiveLength());
  receiveStart += bytes;
  bitPosition %= 8;
}

void CPacketSock::frameGameMode() {
  for (;;) {
    bool message = decodeHuffman();
    discardDecodedInput();
    if (!message) {
      if (!m_outputFull) return;
      // Held messages fill the decoded buffer: they go first, so decoding can go on behind them.
      // Without any held, a message longer than the buffer is a broken stream.
      if (heldOffsets.empty()) {
        loseConnection();
        return;
      }
      paused = 0;
      releaseHeldMessages();
      if (!isOpen()) return;
      continue;
    }
    uint32_t start = heldBytes;
    if (decodedEnd <= start) continue;  // an empty message carries nothing to deliver
    uint8_t* msg = decoded.data() + start;
    uint32_t available = decodedEnd - start;
    uint32_t length;
    if (IsVariablePacket(msg[0])) {
      length = available >= 3 ? ReadBE16(msg + 1) : 0;
    } else {
      length = HasPacketEntry(msg[0]) ? FixedPacketLength(msg[0]) : 0;
    }
    // A message must end exactly at its end-of-message code; anything else means the stream is out
    // of step, and no later byte can be trusted.
    if (length < 1 || (IsVariablePacket(msg[0]) && length < 3) || length != available) {
      loseConnection();
      return;
    }
    if (IsVariablePacket(msg[0])) WriteLE16(msg + 1, static_cast<uint16_t>(length));
    if (heldBytes + length > kDecodedSize) {
      paused = 0;
      releaseHeldMessages();
      if (!isOpen()) return;
      msg = decoded.data() + heldBytes;
    }
    bool wasPaused = paused != 0;
    deliverMessage(msg);
    if (!isOpen()) return;
    if (!wasPaused) {
      decodedLength -= std::min(decodedLength, decodedEnd);
      decodedEnd = 0;
    }
  }
}

void CPacketSock::frameLoginMode() {
  // Waiting for more input while held messages fill the whole receive buffer would wait forever:
  // they go first, so the rest of the message can come in behind them.
  auto waitForInput = [this] {
    if (receiveLength() < kReceiveSize || heldOffsets.empty()) return true;
    paused = 0;
    releaseHeldMessages();
    return !isOpen();
  };
  for (;;) {
    if (!isOpen()) return;
    uint32_t available = receiveLength();
    // Two bytes, not one: a one-byte message at the very end waits for the next byte.
    if (available < heldBytes + 2) {
      if (waitForInput()) return;
      continue;
    }
    uint8_t* msg = receiveFront() + heldBytes;
    uint32_t rest = available - heldBytes;
    bool variable = IsVariablePacket(msg[0]);
    uint32_t length;
    uint16_t received = 0;
    if (variable) {
      if (rest < 3) {
        if (waitForInput()) return;
        continue;
      }
      received = ReadBE16(msg + 1);
      length = std::max<uint32_t>(3, received);
    } else {
      length = std::max<uint32_t>(1, FixedPacketLength(msg[0]));
    }
    if (heldBytes + length > kReceiveSize) {
      paused = 0;
      releaseHeldMessages();
      if (!isOpen()) return;
      continue;
    }
    if (rest < length) return;  // bytes 1-2 stay as received until the message is whole
    // A length of 0-2 is delivered as 3 bytes, but the message keeps the length it came with, so
    // handlers read no fields past it and the statistics count what the server sent.
    if (variable) WriteLE16(msg + 1, received);
    bool wasPaused = paused != 0;
    deliverMessage(msg);
    if (wasPaused) continue;
    if (!isOpen()) return;
    removeFromBufferInUse(0, length);
  }
}

void CPacketSock::deliverMessage(uint8_t* message) {
  if (!paused) {
    handleMessage(message);
    return;
  }
  if (message[0] != kPauseId) {
    holdMessage(message);
    return;
  }
  if (message[1] == 0) {
    heldBytes += 2;  // the resume goes with the held messages
    paused = 0;
    releaseHeldMessages();
    return;
  }
  removeFromBufferInUse(heldBytes, 2);  // a pause while paused is dropped
}

void CPacketSock::holdMessage(uint8_t* message) {
  if (heldOffsets.size() == heldOffsets.capacity()) heldOffsets.reserve(heldOffsets.size() + 16);
  paused = 1;
  heldOffsets.push_back(static_cast<uint32_t>(message - bufferInUse()));
  heldBytes += FramedLength(message);
}

void CPacketSock::releaseHeldMessages() {
  std::vector<uint32_t> held;
  held.swap(heldOffsets);
  for (uint32_t offset : held) {
    if (!isOpen()) break;
    deliverMessage(bufferInUse() + offset);
  }
  if (!isOpen()) return;
  removeFromBufferInUse(0, heldBytes);
  heldBytes = 0;
}
