/*
 * Plays the server end of a client connection on a loopback socket, one client at a time. accept
 * takes the connection and, outside Plain mode, reads a 4-byte seed from which it derives the
 * cipher state of both directions. Incoming bytes then go through readSome, which deciphers them
 * onto m_plain, and receiveMessage cuts whole messages off its front. Outgoing messages go through
 * send, encodeForWire and sendRaw, compressed and masked in Game mode only. The cipher positions
 * advance with each byte, so bytes must be deciphered and encoded once, in stream order. Waiting
 * loops call the pump, if one is set, so that a client in the same thread can make progress.
 */
#include "support/loopback_server.h"

#include <nettle/md5.h>
#include <nettle/twofish.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "net/packet_lengths.h"
#include "platform/socket.h"

namespace testsupport {

namespace {

// The code of each symbol (bytes 0x00-0xFF, then the end of a message) as written in the protocol.
const char* const kCodes[257] = {
    "00", "11111", "100010", "0110100", "1110101", "101000", "111011", "0110010",
    "11100000", "01100010", "1010110", "01111001", "110011101", "10010111", "101010", "1010111",
    "01110001", "01011011", "111001100", "10100111", "0100101", "1001111", "01100110", "01111101",
    "110010001", "111001110", "0111111", "010010000", "01011001", "01111011", "10010001", "11000110",
    "101101", "110000110", "01101111", "010010011", "0111001100", "01011010", "0110101110", "0111000000",
    "101001000", "101001010", "010000010", "0110011111", "101110001", "100100000", "011100111", "0111110011",
    "101001011", "100000000", "110010000", "010011", "101100001", "100100101", "100110011", "110010101",
    "101110011", "111001010", "010000110", "111101001", "011011011", "111101100", "010001011", "010000101",
    "01010", "10010110", "10011100", "111000011", "110011100", "010001111", "110001111", "010010001",
    "010000111", "011000110", "101110111", "010001001", "011010110", "010001100", "111101110", "111101011",
    "010000100", "101100100", "101110101", "111001101", "01011110", "010001000", "100101011", "101110010",
    "100001010", "010001101", "100111010", "100011100", "0111100001", "0111100000", "110000111", "0111011100",
    "0111011111", "1110100", "110011111", "10001101", "11100100", "1111001", "011101010", "011100001",
    "01000000", "1000001", "100001011", "010110000", "01101010", "11000001", "1110001", "1111000",
    "10110001", "101001100", "1000011", "01110110", "1100110", "1001101", "010001010", "101111",
    "11001001", "011001110", "101001001", "101100000", "0110111010", "0110011110", "1110011111", "011100101",
    "110010100", "110000100", "100100110", "0110000", "01101100", "100100001", "111101000", "0111000001",
    "0100011101", "0101100011", "1110000101", "1111011011", "0101111101", "0100000110", "1110010111", "1001001110",
    "0101110", "10011000", "1100111100", "1100101110", "0111101001", "010111111", "1111011111", "0111011101",
    "1100101101", "1011101101", "1100001011", "0100000111", "1011101000", "1111011110", "0100100101", "0111101000",
    "011101001", "0111001101", "0110110101", "101100101", "1000110010", "1011100001", "01110101110", "01111000110",
    "01111100010", "1000000101", "1010011010", "1001001000", "1011001101", "1000111011", "01111000101", "1001010001",
    "1011101001", "1001010010", "111101010", "01110100000", "01110010001", "1000111100", "01110010010", "01111010101",
    "1000110011", "1011001100", "01110010000", "0110111011", "01110100001", "01111000100", "1000010001", "1000000011",
    "100101010", "1000110001", "01111100000", "1010011011", "01111010111", "1000000010", "01110101101", "1000010011",
    "1001010011", "1100101100", "1000111101", "1000111111", "1100101111", "0100011100", "1110000100", "1100011100",
    "0101111100", "1100001010", "1011100000", "1001110110", "1001010000", "01111100011", "1110010110", "0110001111",
    "1000000100", "1000000110", "1000110000", "1001100101", "1000010010", "1000111110", "01110101100", "01110010011",
    "01111100001", "0111011110", "01111010110", "1100011101", "01111100101", "01111100100", "1000000111", "01111000111",
    "1001110111", "01111010100", "11000000", "0101100010", "1111011010", "0100100100", "0110110100", "1001100100",
    "1100111101", "0111010001", "0110101111", "1110011110", "1001001111", "01101110011", "1001001001", "01101110010",
    "101100111", "1000010000", "1000111010", "0110111000", "01110101111", "0110001110", "1011101100", "1100010",
    "1101",
};

using Clock = std::chrono::steady_clock;

// Clamps at 0, so a passed deadline never becomes a negative poll timeout. Fractions are cut off:
// with less than 1 ms left the deadline counts as reached.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Bytes ServerMessage(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

Bytes VariableMessage(uint8_t id, const Bytes& payload) {
  // The length counts the 3 header bytes too: a 5-byte payload gives 00 08. The field has 16 bits,
  // so the payload can be at most 65532 bytes.
  size_t total = payload.size() + 3;
  Bytes m(total);
  m[0] = id;
  m[1] = static_cast<uint8_t>(total >> 8);
  m[2] = static_cast<uint8_t>(total & 0xFF);
  for (size_t i = 0; i < payload.size(); ++i) m[3 + i] = payload[i];
  return m;
}

// Builds the code as a string of '0' and '1', then packs it. The single byte 00 becomes "00" plus
// the end code "1101", padded to 00110100, which is 0x34. Padding makes each message start on a
// fresh byte.
Bytes HuffmanEncode(const Bytes& message) {
  std::string bits;
  for (uint8_t b : message) bits += kCodes[b];
  // The end code tells the reader where the message stops; without it the padding zeros could be
  // read as further symbols.
  bits += kCodes[256];
  while (bits.size() % 8 != 0) bits += '0';
  Bytes out(bits.size() / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i) {
    // The first bit goes into the highest bit of the byte.
    if (bits[i] == '1') out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return out;
}

LoopbackServer::LoopbackServer() { m_listener = platform::SocketListenLoopback(m_port); }

LoopbackServer::LoopbackServer(uint16_t port) : m_port(port) { m_listener = platform::SocketListenLoopback(m_port); }
LoopbackServer::LoopbackServer(uint32_t address, uint16_t port) : m_port(port), m_address(address) {
  m_listener = platform::SocketListenLoopbackAt(address, m_port);
}

LoopbackServer::~LoopbackServer() {
  closeClient();
  platform::SocketClose(m_listener);
}

// Can be called repeatedly, since -1 marks that no client is held. Bytes already in m_plain stay
// until the next accept clears them.
void LoopbackServer::closeClient() {
  if (m_client >= 0) platform::SocketClose(m_client);
  m_client = -1;
}

// Does one receive of up to 4096 bytes. False means that nothing was added: no client, nothing
// within the timeout, or the connection ended, which m_peerClosed then remembers.
bool LoopbackServer::readSome(int timeoutMs) {
  if (m_client < 0 || m_peerClosed) return false;
  std::vector<platform::PollEntry> e{{m_client, true, false}};
  if (platform::PollSockets(e, timeoutMs) <= 0) return false;
  uint8_t buf[4096];
  platform::SocketIo io = platform::SocketRecv(m_client, buf, sizeof buf);
  if (io.kind == platform::SocketIo::Closed || io.kind == platform::SocketIo::Error) {
    m_peerClosed = true;
    return false;
  }
  if (io.kind != platform::SocketIo::Done) return false;
  size_t at = m_plain.size();
  m_plain.insert(m_plain.end(), buf, buf + io.count);
  // Only the new bytes are deciphered; those before them were done when they arrived, and a second
  // pass would garble them and push the key stream out of step.
  decipher(m_plain.data() + at, io.count);
  return true;
}

// Reads raw bytes past m_plain and decipher, as accept needs for the seed, before any key exists.
// It asks for no more than is missing, so that enciphered bytes right behind the seed stay in the
// socket for readSome.
bool LoopbackServer::readExact(uint8_t* out, size_t n, int timeoutMs) {
  size_t got = 0;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (got < n && RemainingMs(deadline) > 0) {
    std::vector<platform::PollEntry> e{{m_client, true, false}};
    if (m_pump) m_pump();
    if (platform::PollSockets(e, 5) <= 0) continue;
    platform::SocketIo io = platform::SocketRecv(m_client, out + got, n - got);
    if (io.kind == platform::SocketIo::Done) got += io.count;
    if (io.kind == platform::SocketIo::Closed || io.kind == platform::SocketIo::Error) return false;
  }
  return got == n;
}

bool LoopbackServer::accept(Mode mode, bool relayed, int timeoutMs) {
  closeClient();
  m_plain.clear();
  m_peerClosed = false;
  m_mode = mode;
  // With a pump the client runs while the server waits (its connect may come from a later poll).
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  m_client = platform::SocketAccept(m_listener, m_pump ? 0 : timeoutMs);
  while (m_client < 0 && m_pump && RemainingMs(deadline) > 0) {
    m_pump();
    m_client = platform::SocketAccept(m_listener, 5);
  }
  if (m_client < 0) return false;
  // Non-blocking, so that a send into a full window runs the client instead of waiting for it.
  platform::SocketSetNonBlocking(m_client, true);
  // In Plain mode no seed is taken: whatever the client sends first is left for receiveMessage.
  if (mode == Mode::Plain) return true;
  uint8_t s[4];
  // The seed has its own full timeout after the one for the connection, so accept can take about
  // twice timeoutMs.
  if (!readExact(s, 4, timeoutMs)) return false;
  m_seed = (uint32_t{s[0]} << 24) | (uint32_t{s[1]} << 16) | (uint32_t{s[2]} << 8) | s[3];

  // Login key words, from the seed's 16-bit halves: the low half of word 0 comes from the seed's
  // low half, its high half from the complement's low half; word 1 takes the complement's high half
  // and, below it, the seed's high half.
  uint32_t sHigh = m_seed >> 16, sLow = m_seed & 0xFFFF;
  uint32_t nHigh = (~m_seed >> 16) & 0xFFFF, nLow = ~m_seed & 0xFFFF;
  // For seed 0x7F000001 the complement is 0x80FFFFFE, which gives word 0 = 0xD4908F5A and word 1 =
  // 0xDBED338D.
  m_key0 = (((nLow ^ 0x2B6E) & 0xFFFF) << 16) | (sLow ^ 0x8F5B);
  m_key1 = (((nHigh ^ 0x5B12) & 0xFFFF) << 16) | ((sHigh ^ 0x4C8D) & 0xFFFF);

  // Key stream: the four seed bytes in the order they came, XORed with 2D C0 B4 71 on a connection
  // that was not relayed, repeated four times.
  static const uint8_t kLoginKeyMask[4] = {0x2D, 0xC0, 0xB4, 0x71};
  // For seed bytes 7F 00 00 01 an unrelayed connection repeats 52 C0 B4 70, a relayed one the seed
  // bytes themselves.
  for (int i = 0; i < 16; ++i) m_twofishKey[i] = relayed ? s[i % 4] : static_cast<uint8_t>(s[i % 4] ^ kLoginKeyMask[i % 4]);
  for (int i = 0; i < 256; ++i) m_block[i] = static_cast<uint8_t>(i);
  // The counting bytes 0 to 255 are only the starting text; the first block used on data is their
  // encryption.
  nextKeyBlock();
  m_blockUsed = 0;
  // The outgoing mask is the MD5 of the first key block, so it must be taken before decipher uses
  // that block up and replaces it.
  md5_ctx md5;
  md5_init(&md5);
  md5_update(&md5, sizeof m_block, m_block);
  md5_digest(&md5, sizeof m_mask, m_mask);
  m_maskUsed = 0;
  return true;
}

// Encrypts the block in place, 16 bytes at a time, so each key block is the encryption of the one
// before and none can be skipped.
void LoopbackServer::nextKeyBlock() {
  twofish_ctx ctx;
  twofish_set_key(&ctx, sizeof m_twofishKey, m_twofishKey);
  for (size_t off = 0; off < sizeof m_block; off += TWOFISH_BLOCK_SIZE) {
    twofish_encrypt(&ctx, TWOFISH_BLOCK_SIZE, m_block + off, m_block + off);
  }
}

void LoopbackServer::decipher(uint8_t* bytes, size_t n) {
  if (m_mode == Mode::Plain) return;
  for (size_t i = 0; i < n; ++i) {
    if (m_mode == Mode::Game) {
      if (m_blockUsed == sizeof m_block) {
        nextKeyBlock();
        m_blockUsed = 0;
      }
      bytes[i] ^= m_block[m_blockUsed++];
      continue;
    }
    // Login mode uses the low byte of word 0, then steps both words. With the words of seed
    // 0x7F000001 the first byte is XORed with 5A, and word 0 becomes 0x967196FD, so the second is
    // XORed with FD.
    bytes[i] ^= static_cast<uint8_t>(m_key0);
    uint64_t both = (uint64_t{m_key1} << 32) | m_key0;  // word 1 above word 0, shifted as one
    uint32_t k0 = m_key0;
    uint32_t next0 = static_cast<uint32_t>(both >> 1) ^ 0x7C39D150u;
    // Word 1 is shifted twice, each time taking the lowest bit of the old word 0 at its top. Both
    // new words are computed from the old pair before either is stored.
    uint32_t t = ((m_key1 >> 1) | (k0 << 31)) ^ 0x5D2C81E4u;
    uint32_t next1 = ((t >> 1) | (k0 << 31)) ^ 0x6A07F3B9u;
    m_key0 = next0;
    m_key1 = next1;
  }
}

// Takes in what has already arrived, without waiting and without running the pump; the messages
// stay queued in m_plain.
void LoopbackServer::drain() {
  while (readSome(0)) {
  }
}

// Returns one whole message, id byte included, or an empty one on timeout or close. Buffered
// messages are handed out before the deadline and the close are looked at, so those received
// before a close are still delivered. With a timeout of 0 the socket isn't read: only what is
// buffered counts.
Bytes LoopbackServer::receiveMessage(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (!m_plain.empty()) {
      uint8_t id = m_plain[0];
      size_t length = 0;
      // The protocol's own table: a message the server has no answer for still ends where it ends, and
      // the one after it (a lift after a help request) is read whole. A length field below 3 frames
      // the 3 bytes of the header, as the client frames what it reads: a message never ends inside
      // its own header, and the next one starts where it would.
      if (IsVariablePacket(id)) {
        if (m_plain.size() >= 3) length = std::max<size_t>((size_t{m_plain[1]} << 8) | m_plain[2], 3);
      } else {
        length = FixedPacketLength(id);
      }
      // A length of 0 means that the header isn't complete yet. A partial message stays in m_plain
      // for a later call.
      if (length > 0 && m_plain.size() >= length) {
        Bytes m(m_plain.begin(), m_plain.begin() + static_cast<long>(length));
        m_plain.erase(m_plain.begin(), m_plain.begin() + static_cast<long>(length));
        return m;
      }
    }
    if (RemainingMs(deadline) == 0 || m_peerClosed) return {};
    if (m_pump) m_pump();
    readSome(5);
  }
}

Bytes LoopbackServer::encodeForWire(const Bytes& message) {
  if (m_mode != Mode::Game) return message;
  Bytes out = HuffmanEncode(message);
  // The mask position runs on from message to message, so encoded messages must be sent in the
  // order they were encoded, none left out.
  for (uint8_t& b : out) b ^= m_mask[(m_maskUsed++) % 16];
  return out;
}

bool LoopbackServer::send(const Bytes& message) {
  // The watcher sees the message before compression and masking, and also when the send then
  // fails.
  if (m_sentWatch) m_sentWatch(message);
  return sendRaw(encodeForWire(message));
}

// Continues after partial sends; when the window is full, the pump lets the client read and make
// room. The limit is a number of attempts, not a time. False can mean that part of the bytes has
// already gone out.
bool LoopbackServer::sendRaw(const Bytes& bytes) {
  size_t sent = 0;
  int spins = 0;
  while (sent < bytes.size() && spins++ < 100000) {
    platform::SocketIo io = platform::SocketSend(m_client, bytes.data() + sent, bytes.size() - sent);
    if (io.kind == platform::SocketIo::Done) {
      sent += io.count;
    } else if (io.kind == platform::SocketIo::WouldBlock) {
      if (m_pump) m_pump();
    } else {
      return false;
    }
  }
  return sent == bytes.size();
}

// Keeps reading while it waits, because the close only shows once the data ahead of it has been
// taken. That data stays in m_plain for receiveMessage.
bool LoopbackServer::clientClosed(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!m_peerClosed && RemainingMs(deadline) > 0) {
    if (m_pump) m_pump();
    readSome(5);
  }
  return m_peerClosed;
}

}  // namespace testsupport
