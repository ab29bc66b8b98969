/*
 * Checks how messages are built, read back and queued for sending. PacketBegin starts a message in
 * the caller's buffer, the writers append to it, and SendGameMessage turns a variable message's
 * length big-endian and copies the message into the current socket's send buffer. Variable
 * messages carry their own length after the id, while fixed ones take it from a table and keep
 * their write position in a global. The readers work on received messages through a cursor that
 * counts payload bytes after the header.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "net/ciphers.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "support/net_client.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Writers, VariableMessageFieldsAndLength) {
  std::array<uint8_t, 64> buf{};
  PacketBegin(buf, 0xAD);
  EXPECT_EQ(PacketLength(buf.data()), 3u);  // nothing written yet
  // Values too wide for their field lose the high bits: 0x1FF is stored as FF and 0x12345 as 23
  // 45. Numbers go high byte first, but the UTF-16 text below goes low byte first.
  PacketWriteU8(buf, 0x1FF);
  PacketWriteU16(buf, 0x12345);
  PacketWriteU32(buf, 0xA1B2C3D4);
  PacketWriteBytes(buf, "ab", 2);
  const char16_t text[] = u"\u00e9Z";
  PacketWriteUnicode(buf, text, 2);
  ASSERT_EQ(PacketLength(buf.data()), 3u + 1 + 2 + 4 + 2 + 4);
  const uint8_t want[] = {0xFF, 0x23, 0x45, 0xA1, 0xB2, 0xC3, 0xD4, 'a', 'b', 0xE9, 0x00, 'Z', 0x00};
  EXPECT_EQ(0, std::memcmp(buf.data() + 3, want, sizeof want));
}

TEST(Writers, FixedMessageKeepsItsPositionInTheGlobal) {
  std::array<uint8_t, 8> buf{};
  PacketBegin(buf, 0x06);
  EXPECT_EQ(g_fixedWritePosition, 1u);
  PacketWriteU32(buf, 0x01020304);
  EXPECT_EQ(g_fixedWritePosition, 5u);
  // This length does not follow the write position: it would be 5 even before the field is
  // written.
  EXPECT_EQ(PacketLength(buf.data()), 5u);  // the table's length
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 5), (Bytes{0x06, 1, 2, 3, 4}));
}

// Writers never pass the end of the caller's buffer: texts are cut, numbers that do not fit left out.
TEST(Writers, BoundedByTheBuffer) {
  // The guard bytes lie directly behind the buffer, so a writer running past its end would change
  // them.
  struct Guarded {
    std::array<uint8_t, 10> buf;
    std::array<uint8_t, 8> guard;
  } g;
  g.guard.fill(0xCC);
  std::span<uint8_t> buf(g.buf);
  PacketBegin(buf, 0x1C);
  // After the 3-byte header only 7 of the 16 bytes fit, and the length then stands at 10.
  PacketWriteBytes(buf, "0123456789abcdef", 16);
  EXPECT_EQ(PacketLength(g.buf.data()), 10u);
  PacketWriteU8(buf, 1);
  PacketWriteU32(buf, 2);
  EXPECT_EQ(PacketLength(g.buf.data()), 10u);

  PacketBegin(buf, 0x1C);
  PacketWriteU32(buf, 7);  // 7 of 10
  std::u16string long16(20, u'x');
  PacketWriteUnicode(buf, long16.data(), long16.size());
  EXPECT_EQ(PacketLength(g.buf.data()), 9u);  // one whole code unit fits
  // One byte is left, so the two-byte number is left out whole rather than cut in half.
  PacketWriteU16(buf, 0xFFFF);
  EXPECT_EQ(PacketLength(g.buf.data()), 9u);
  for (uint8_t b : g.guard) EXPECT_EQ(b, 0xCC);
}

// A received message: bytes 1-2 hold the length in the client's order, as the framer leaves them.
Bytes Received(uint8_t id, const Bytes& payload) {
  Bytes m(3 + payload.size());
  m[0] = id;
  // The readers find the end of the message from this length, so it must include the header: a
  // 3-byte payload gives 06 00.
  WriteLE16(m.data() + 1, static_cast<uint16_t>(m.size()));
  std::copy(payload.begin(), payload.end(), m.begin() + 3);
  return m;
}

TEST(Readers, ReadPastTheEndFailsAndKeepsTheCursor) {
  Bytes m = Received(0x1C, {0x01, 0x02, 0x03});
  int32_t cursor = 0;
  uint32_t v32 = 99;
  // Four bytes are asked of a three-byte payload: the output is zeroed and the cursor stays, so a
  // shorter read can still follow.
  EXPECT_FALSE(PacketReadU32(m.data(), cursor, v32));
  EXPECT_EQ(v32, 0u);
  EXPECT_EQ(cursor, 0);
  uint16_t v16;
  EXPECT_TRUE(PacketReadU16(m.data(), cursor, v16));
  EXPECT_EQ(v16, 0x0102);
  uint8_t v8;
  EXPECT_TRUE(PacketReadU8(m.data(), cursor, v8));
  EXPECT_EQ(v8, 3);
  EXPECT_FALSE(PacketReadU8(m.data(), cursor, v8));
  EXPECT_EQ(cursor, 3);
  // A negative cursor is refused too, instead of reading back into the header.
  cursor = -1;
  EXPECT_FALSE(PacketReadU8(m.data(), cursor, v8));
}

TEST(Readers, FixedMessageHeaderIsOneByte) {
  const uint8_t m[5] = {0x1D, 0x40, 0x00, 0x00, 0x01};
  int32_t cursor = 0;
  uint32_t serial;
  EXPECT_TRUE(PacketReadU32(m, cursor, serial));
  EXPECT_EQ(serial, 0x40000001u);
  // An id with no table entry has header size 0 and length 1.
  EXPECT_EQ(PacketHeaderSize(0xE5), 0u);
  const uint8_t high[1] = {0xE5};
  EXPECT_EQ(PacketLength(high), 1u);
}

TEST(Readers, Strings) {
  Bytes m = Received(0x1C, {'h', 'i', 0, 'n', 'o'});
  int32_t cursor = 0;
  const char* s = nullptr;
  ASSERT_TRUE(PacketReadBoundedString(m.data(), cursor, s));
  EXPECT_STREQ(s, "hi");
  EXPECT_EQ(cursor, 3);
  // "no" runs to the end without a NUL
  EXPECT_FALSE(PacketReadBoundedString(m.data(), cursor, s));
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(cursor, 3);
  // On the same unterminated text this reader gives an empty string and moves the cursor to the
  // end, where the bounded one reports failure and leaves it.
  EXPECT_STREQ(PacketReadCString(m.data(), cursor), "");
  EXPECT_EQ(cursor, 5);
  cursor = 0;
  EXPECT_EQ(PacketReadSpan(m.data(), cursor, 6), nullptr);
  EXPECT_EQ(cursor, 0);
  // The span points into the message itself, so it is valid only as long as the message's storage.
  EXPECT_EQ(PacketReadSpan(m.data(), cursor, 5), m.data() + 3);
  EXPECT_EQ(cursor, 5);
}

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetNetwork();
    CreateGameConnection();
    // No server is connected here, so the keys are set by hand from a seed the tests can derive
    // again.
    g_gameSocket->loginKeys = DeriveLoginKeys(0x7F000001);
  }
  void TearDown() override { testsupport::ResetNetwork(); }
};

TEST_F(QueueTest, LoginModeStoresEncipheredGameModePlainAndLengthBecomesBigEndian) {
  std::array<uint8_t, 16> buf{};
  PacketBegin(buf, 0x12);
  PacketWriteU8(buf, 0x24);
  PacketWriteBytes(buf, "go", 3);
  SendGameMessage(buf.data());
  // Sending changes the caller's buffer: the length 7 (3 + 1 + 3) is now big-endian, but the bytes
  // stay plain, so they can be enciphered again below for comparison.
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 7), (Bytes{0x12, 0x00, 0x07, 0x24, 'g', 'o', 0}));
  LoginKeys k = DeriveLoginKeys(0x7F000001);
  ASSERT_EQ(g_gameSocket->sendLength, 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(g_gameSocket->send[i], LoginCipherByte(k, buf[i])) << i;
  EXPECT_EQ(g_gameSocket->loginKeys.word0, k.word0);  // one step per byte

  g_gameSocket->gameMode = 1;
  // The buffer is begun anew because the send left its length in wire order.
  PacketBegin(buf, 0x12);
  PacketWriteU8(buf, 0x24);
  SendGameMessage(buf.data());
  EXPECT_EQ(Bytes(g_gameSocket->send.begin() + 7, g_gameSocket->send.begin() + 11), (Bytes{0x12, 0x00, 0x04, 0x24}));
  EXPECT_EQ(g_gameSocket->sentMessages.entries().at(0x12).count, 2u);
  // The two messages of this id add up to 7 + 4 bytes.
  EXPECT_EQ(g_gameSocket->sentMessages.entries().at(0x12).bytes, 11u);
  EXPECT_EQ(g_gameSocket->sentTotals.count, 2u);
}

TEST_F(QueueTest, SendBufferTakesExactly64KAndDropsBeyond) {
  g_gameSocket->gameMode = 1;
  std::vector<uint8_t> big(kMaxMessageSize);
  PacketBegin(big, 0x12);
  // The 3-byte header and this filler make 65526 bytes, leaving exactly 10 free.
  std::vector<uint8_t> filler(65536 - 3 - 10, 'x');
  PacketWriteBytes(big, filler.data(), filler.size());
  SendGameMessage(big.data());  // 65526 bytes
  std::array<uint8_t, 16> buf{};
  PacketBegin(buf, 0x12);
  PacketWriteBytes(buf, "0123456", 7);  // 10 bytes: exactly full
  SendGameMessage(buf.data());
  EXPECT_EQ(g_gameSocket->sendLength, 65536u);
  // Even two more bytes do not fit, so the message is dropped whole and the queued bytes stay as
  // they are.
  PacketBegin(buf, 0x73);
  PacketWriteU8(buf, 0);
  SendGameMessage(buf.data());
  EXPECT_EQ(g_gameSocket->sendLength, 65536u);
  EXPECT_EQ(g_gameSocket->sentTotals.count, 3u);  // counted although dropped
}

TEST(SendGameMessage, WithoutAConnectionNothingHappens) {
  testsupport::ResetNetwork();
  uint8_t ping[2] = {0x73, 0};
  SendGameMessage(ping);
  EXPECT_EQ(g_gameSocket, nullptr);
}

}  // namespace
