#include <gtest/gtest.h>

#include "net/message_codec.h"
#include "net/packet_lengths.h"
#include "net/sockets.h"
#include "platform/socket.h"
#include "support/loopback_server.h"

namespace {

using testsupport::Bytes;
using testsupport::HuffmanEncode;
using testsupport::VariableMessage;

// A message connection without a peer: input is fed straight into its receive buffer, and the
// delivered messages are recorded with bytes 1-2 put back into wire order.
class FramingSock : public CPacketSock {
 public:
  explicit FramingSock(bool game) {
    m_handle = platform::SocketOpenTcp();  // open, so framing runs; never connected
    if (game) {
      gameMode = 1;
      cipherEnabled = 1;  // mask of zeros: the input is the Huffman code itself
    }
  }
  void onConnectionLost(const std::string&) override { ++lost; }
  void handleMessage(uint8_t* m) override {
    Bytes b(m, m + PacketLength(m));
    lengths.push_back(PacketLength(m));
    if (IsVariablePacket(m[0]) && b.size() >= 3) SwapLengthBytes(b.data());
    delivered.push_back(b);
    if (m[0] == 0x33 && m[1] != 0) paused = 1;  // as the dispatcher does
    if (m[0] == closeOn) close();
  }
  void feed(const Bytes& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      uint32_t taken = appendReceived(bytes.data() + at, static_cast<uint32_t>(bytes.size() - at));
      frameMessages();
      if (!isOpen() || (taken == 0 && receiveLength() == kReceiveSize)) return;  // stuck
      at += taken;
    }
  }
  void feedCoded(const std::vector<Bytes>& messages) {
    Bytes wire;
    for (const Bytes& m : messages) {
      Bytes c = HuffmanEncode(m);
      wire.insert(wire.end(), c.begin(), c.end());
    }
    feed(wire);
  }
  std::vector<Bytes> delivered;
  std::vector<uint32_t> lengths;
  int lost = 0;
  int closeOn = -1;
};

const Bytes kPause{0x33, 0x01};
const Bytes kResume{0x33, 0x00};
const Bytes kMoveAck{0x22, 0x05, 0x01};
const Bytes kDelete{0x1D, 0x40, 0x00, 0x00, 0x07};
const Bytes kDamage{0x0B, 0x00, 0x00, 0x00, 0x09, 0x00, 0x10};
const Bytes kSpeech = VariableMessage(0x1C, {'h', 'e', 'l', 'l', 'o', 0});

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(LoginFraming, FixedAndVariableMessagesInOrderWithTheLengthInClientOrder) {
  FramingSock s(false);
  s.feed(Concat({kMoveAck, kSpeech, kDelete, kDamage}));
  ASSERT_EQ(s.delivered, (std::vector<Bytes>{kMoveAck, kSpeech, kDelete, kDamage}));
  EXPECT_EQ(s.lengths[1], kSpeech.size());
  EXPECT_EQ(s.receiveLength(), 0u);
}

TEST(LoginFraming, OneByteMessageAtTheEndWaitsForTheNextByte) {
  FramingSock s(false);
  s.feed(Concat({kMoveAck, {0x29}}));
  EXPECT_EQ(s.delivered.size(), 1u);
  s.feed({0x73, 0x00});
  EXPECT_EQ(s.delivered, (std::vector<Bytes>{kMoveAck, {0x29}, {0x73, 0x00}}));
}

TEST(LoginFraming, IncompleteVariableMessageWaitsWithItsBytesUnchanged) {
  FramingSock s(false);
  Bytes part(kSpeech.begin(), kSpeech.begin() + 5);
  s.feed(part);
  EXPECT_TRUE(s.delivered.empty());
  EXPECT_EQ(Bytes(s.receiveFront(), s.receiveFront() + 5), part);
  s.feed(Bytes(kSpeech.begin() + 5, kSpeech.end()));
  EXPECT_EQ(s.delivered, std::vector<Bytes>{kSpeech});
}

// A variable length of 0-2 takes 3 bytes of the input, but the message still says what the server
// sent, so handlers and the statistics read no fields from it; held and released the same way.
TEST(LoginFraming, VariableLengthBelowThreeTakesThreeBytesAndKeepsItsLength) {
  for (bool paused : {false, true}) {
    for (uint8_t length : {0, 1, 2}) {
      FramingSock s(false);
      Bytes input = Concat({{0x1C, 0x00, length}, kMoveAck});
      if (paused) input = Concat({kPause, input, kResume});
      s.feed(input);
      const size_t first = paused ? 1 : 0;
      ASSERT_EQ(s.lengths.size(), first + 2) << int{length};
      EXPECT_EQ(s.lengths[first], length);
      EXPECT_EQ(s.delivered[first + 1], kMoveAck) << int{length};
      EXPECT_EQ(s.receiveLength(), 0u);
      EXPECT_EQ(s.heldBytes, 0u);
    }
  }
}

TEST(LoginFraming, HighIdIsOneByte) {
  FramingSock s(false);
  s.feed({0xE0, 0x22, 0x05, 0x01, 0x73, 0x00});
  EXPECT_EQ(s.delivered, (std::vector<Bytes>{{0xE0}, kMoveAck, {0x73, 0x00}}));
}

// Pause, three messages, resume: the three arrive in order right after the resume; the resume
// itself is not delivered. Also with the input arriving a byte at a time.
TEST(LoginFraming, PauseHoldsUntilResume) {
  for (bool byteByByte : {false, true}) {
    FramingSock s(false);
    Bytes input = Concat({kPause, kMoveAck, kSpeech, kDelete});
    if (byteByByte) {
      for (uint8_t b : input) s.feed({b});
    } else {
      s.feed(input);
    }
    ASSERT_EQ(s.delivered, std::vector<Bytes>{kPause});
    EXPECT_TRUE(s.paused);
    s.feed(Concat({kResume, kDamage}));
    EXPECT_EQ(s.delivered, (std::vector<Bytes>{kPause, kMoveAck, kSpeech, kDelete, kDamage}));
    EXPECT_FALSE(s.paused);
    EXPECT_EQ(s.heldBytes, 0u);
    EXPECT_EQ(s.receiveLength(), 0u);
  }
}

TEST(LoginFraming, SecondPauseIsDroppedAndResumeWhileDeliveringReachesTheHandler) {
  FramingSock s(false);
  s.feed(Concat({kResume, kPause, kMoveAck, kPause, kDelete, kResume, kDamage}));
  EXPECT_EQ(s.delivered, (std::vector<Bytes>{kResume, kPause, kMoveAck, kDelete, kDamage}));
}

// A held id of 0xDE or more counts as one byte, like its framing: delivery goes on and ends.
TEST(LoginFraming, PausedHighIdIsHeldAsOneByte) {
  FramingSock s(false);
  s.feed(Concat({kPause, {0xF3}, kMoveAck, kResume, {0x73, 0x00}}));
  EXPECT_EQ(s.delivered, (std::vector<Bytes>{kPause, {0xF3}, kMoveAck, {0x73, 0x00}}));
  EXPECT_EQ(s.receiveLength(), 0u);
}

TEST(LoginFraming, HandlerClosingTheSocketEndsTheFraming) {
  FramingSock s(false);
  s.closeOn = 0x1D;
  s.feed(Concat({kMoveAck, kDelete, kDamage}));
  EXPECT_EQ(s.delivered, (std::vector<Bytes>{kMoveAck, kDelete}));
  EXPECT_FALSE(s.isOpen());
}

// Held messages that would pass the 512 KB receive buffer are released first.
TEST(LoginFraming, HeldMessagesBeyondTheReceiveBufferAreReleased) {
  FramingSock s(false);
  Bytes big(653, 0);
  big[0] = 0x35;
  Bytes input = kPause;
  const int count = 900;  // 900 x 653 bytes is more than 512 KB
  for (int i = 0; i < count; ++i) {
    big[1] = static_cast<uint8_t>(i);
    big[2] = static_cast<uint8_t>(i >> 8);
    input.insert(input.end(), big.begin(), big.end());
  }
  s.feed(input);
  ASSERT_EQ(s.delivered.size(), 1u + count);
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(s.delivered[1 + i][1] | (s.delivered[1 + i][2] << 8), i) << "out of order at " << i;
  }
  EXPECT_FALSE(s.paused);
}

// Held messages that fill the receive buffer up to a message header that has not come in whole are
// released, or nothing could ever be read again.
TEST(LoginFraming, HeldMessagesFillingTheBufferBeforeAHeaderAreReleased) {
  for (uint32_t headerBytes : {1u, 2u}) {
    FramingSock s(false);
    Bytes input = kPause;
    Bytes big(653, 0);
    big[0] = 0x35;
    for (int i = 0; i < 802; ++i) input.insert(input.end(), big.begin(), big.end());
    uint32_t fill = CPacketSock::kReceiveSize - 802 * 653 - headerBytes;
    Bytes last = VariableMessage(0x1C, Bytes(fill - 3, 'f'));
    input.insert(input.end(), last.begin(), last.end());
    input.insert(input.end(), kSpeech.begin(), kSpeech.end());
    s.feed(input);
    ASSERT_EQ(s.delivered.size(), 1u + 802 + 1 + 1) << headerBytes;
    EXPECT_EQ(s.delivered.back(), kSpeech);
    EXPECT_EQ(s.receiveLength(), 0u);
  }
}

TEST(GameFraming, MessagesSplitAtEveryByteArriveWhole) {
  Bytes wire = Concat({HuffmanEncode(kSpeech), HuffmanEncode(kDamage)});
  for (size_t split = 0; split <= wire.size(); ++split) {
    FramingSock s(true);
    s.feed(Bytes(wire.begin(), wire.begin() + static_cast<long>(split)));
    s.feed(Bytes(wire.begin() + static_cast<long>(split), wire.end()));
    ASSERT_EQ(s.delivered, (std::vector<Bytes>{kSpeech, kDamage})) << split;
    EXPECT_EQ(s.lost, 0);
  }
}

TEST(GameFraming, PauseHoldsUntilResume) {
  FramingSock s(true);
  s.feedCoded({kPause, kMoveAck, kSpeech, kPause, kDelete});
  ASSERT_EQ(s.delivered, std::vector<Bytes>{kPause});
  s.feedCoded({kResume, kDamage, kResume});
  EXPECT_EQ(s.delivered, (std::vector<Bytes>{kPause, kMoveAck, kSpeech, kDelete, kDamage, kResume}));
  EXPECT_EQ(s.decodedLength, 0u);
  EXPECT_EQ(s.heldBytes, 0u);
}

TEST(GameFraming, EmptyMessageIsSkipped) {
  FramingSock s(true);
  s.feedCoded({{}, kMoveAck});
  EXPECT_EQ(s.delivered, std::vector<Bytes>{kMoveAck});
}

// A stream that is out of step can never be trusted again: the connection closes and is reported.
TEST(GameFraming, OutOfStepStreamClosesAndReportsLoss) {
  struct Case {
    const char* what;
    Bytes message;
  } cases[] = {
      {"fixed length longer than the code", {0x22, 0x05}},
      {"fixed length shorter than the code", {0x22, 0x05, 0x01, 0x00}},
      {"variable length differs", {0x1C, 0x00, 0x09, 'a'}},
      {"variable length below 3", {0x1C, 0x00, 0x02}},
      {"variable header cut", {0x1C, 0x00}},
      {"id without entry", {0xE7}},
  };
  for (const Case& c : cases) {
    FramingSock s(true);
    s.feedCoded({kMoveAck, c.message, kDelete});
    EXPECT_EQ(s.delivered, std::vector<Bytes>{kMoveAck}) << c.what;
    EXPECT_EQ(s.lost, 1) << c.what;
    EXPECT_FALSE(s.isOpen()) << c.what;
  }
}

// Held messages fill the 64 KB decoded buffer: they are released so the next message can be decoded.
TEST(GameFraming, FullDecodedBufferReleasesHeldMessages) {
  FramingSock s(true);
  Bytes big(653, 0);
  big[0] = 0x35;
  std::vector<Bytes> messages{kPause};
  for (int i = 0; i < 99; ++i) {
    big[1] = static_cast<uint8_t>(i);
    messages.push_back(big);
  }
  messages.push_back(VariableMessage(0x1C, Bytes(2000, 'z')));
  messages.push_back(kDelete);
  s.feedCoded(messages);
  EXPECT_EQ(s.lost, 0);
  ASSERT_EQ(s.delivered.size(), messages.size());
  EXPECT_EQ(s.delivered, messages);
  EXPECT_FALSE(s.paused);
}

// Without held messages a message longer than the decoded buffer is a broken stream.
TEST(GameFraming, FullDecodedBufferWithoutHeldMessagesIsALoss) {
  FramingSock s(true);
  s.feedCoded({kMoveAck, Bytes(70000, 0x41)});
  EXPECT_EQ(s.delivered, std::vector<Bytes>{kMoveAck});
  EXPECT_EQ(s.lost, 1);
  EXPECT_FALSE(s.isOpen());
}

TEST(GameFraming, HandlerClosingTheSocketEndsTheFraming) {
  FramingSock s(true);
  s.closeOn = 0x22;
  s.feedCoded({kMoveAck, kDelete});
  EXPECT_EQ(s.delivered, std::vector<Bytes>{kMoveAck});
  EXPECT_EQ(s.lost, 0);
}

}  // namespace
