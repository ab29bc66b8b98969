// The loopback server under the demo reads a client's stream as the protocol frames it: a variable
// message whose length field is below its 3-byte header is those 3 bytes, and the message after it is
// read whole.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/socket.h"
#include "support/loopback_server.h"

namespace {

using testsupport::Bytes;
using testsupport::LoopbackServer;

TEST(LoopbackServerFraming, AShortLengthFieldFramesTheHeaderAndTheNextMessageArrivesWhole) {
  for (uint8_t field : {0, 1, 2}) {
    SCOPED_TRACE(static_cast<int>(field));
    LoopbackServer server;
    ASSERT_TRUE(server.listening());
    const int client = platform::SocketOpenTcp();
    ASSERT_TRUE(platform::SocketConnect(client, server.address(), server.port()));
    ASSERT_TRUE(server.accept(LoopbackServer::Mode::Plain));
    // A general-information message claiming fewer bytes than its header, then a ping.
    const Bytes shortOne{0xBF, 0x00, field}, ping{0x73, 0x2A};
    Bytes stream = shortOne;
    stream.insert(stream.end(), ping.begin(), ping.end());
    ASSERT_EQ(platform::SocketSend(client, stream.data(), stream.size()).count, stream.size());
    EXPECT_EQ(server.receiveMessage(), shortOne);
    EXPECT_EQ(server.receiveMessage(), ping);
    EXPECT_TRUE(server.pendingInput().empty());
    platform::SocketClose(client);
  }
}

}  // namespace
