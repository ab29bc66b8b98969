// The per-channel float sources over a shared decoder, and the first-fit arena.
#include <gtest/gtest.h>

#include <cstring>

#include "media/mpeg/mp3_decoder.h"
#include "streams.h"

namespace kz::mpeg {
namespace {

TEST(Mp3ChannelSourceTest, ChannelsReadTheirOwnSamplesThenEnd) {
    if (!test::HaveTool("lame")) GTEST_SKIP();
    const auto pcm = test::MakeSignal(test::Signal::Tone, 44100, 2, 0.5, -6);
    const auto stream = test::Encode("lame", "-t -m s -b 192", pcm, 44100, 2);
    ASSERT_FALSE(stream.empty());
    Mp3Decoder reference;
    ASSERT_EQ(reference.open(stream.data(), stream.size()), 0);
    std::vector<int16_t> expected(2 * 3000);
    // The length is in bytes: 3000 sample frames of two 16-bit channels.
    reference.decode(reinterpret_cast<uint8_t*>(expected.data()), 4 * 3000);

    Mp3PositionFn position = nullptr;
    Mp3SourceDescription description{stream.data(), stream.size(), 2, 2500, &position};
    Mp3SourceRecord left, right;
    left.channel = 0;
    right.channel = 1;
    // The left channel must open first; the right one joins the decoder it set up.
    ASSERT_EQ(Mp3ChannelSource::open(&left, description), 0);
    ASSERT_EQ(Mp3ChannelSource::open(&right, description), 0);
    ASSERT_NE(position, nullptr);
    std::vector<float> l(1000), r(1000);
    // Reads of 1000 (the last delivering 500 and zeros), then the end; one read asks past the buffer.
    const int32_t counts[] = {1000, 1000, 1000};
    int32_t delivered = 0;
    for (int32_t count : counts) {
        // Both channels read the same count in turn, so they stay level on the shared decoder.
        ASSERT_EQ(left.read(&left, count, l.data()), 1);
        ASSERT_EQ(right.read(&right, count, r.data()), 1);
        for (int32_t i = 0; i < count; ++i) {
            // The third read covers 2000 to 2999, and only its first 500 samples lie within the
            // described length of 2500.
            const bool real = delivered + i < 2500;
            // Exact comparison works because a 16-bit integer divided by a power of two has no
            // rounding in a float.
            ASSERT_EQ(l[i], real ? expected[2 * (delivered + i)] / 32768.0f : 0.0f) << delivered + i;
            ASSERT_EQ(r[i], real ? expected[2 * (delivered + i) + 1] / 32768.0f : 0.0f) << delivered + i;
        }
        delivered = std::min(delivered + count, 2500);
        EXPECT_EQ(position(&left), delivered);
    }
    // The read that crosses the end still returns 1; only the next one reports the end.
    EXPECT_EQ(right.read(&right, 10, r.data()), -1);
    EXPECT_EQ(left.read(&left, 10, l.data()), -1);
}

TEST(Mp3ChannelSourceTest, CountsPastTheSharedBufferGetZeros) {
    if (!test::HaveTool("lame")) GTEST_SKIP();
    const auto pcm = test::MakeSignal(test::Signal::Noise, 44100, 2, 0.5, -6);
    const auto stream = test::Encode("lame", "-t -b 128", pcm, 44100, 2);
    Mp3SourceDescription description{stream.data(), stream.size(), 2, 20000, nullptr};
    Mp3SourceRecord left;
    ASSERT_EQ(Mp3ChannelSource::open(&left, description), 0);
    // Filled with ones so that samples the read leaves untouched would show up.
    std::vector<float> out(5000, 1.0f);
    ASSERT_EQ(left.read(&left, 5000, out.data()), 1);
    for (int i = 2048; i < 5000; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    left.close(&left);
}

// With no left channel open there is no decoder to share, so open has to fail.
TEST(Mp3ChannelSourceTest, SecondChannelWithoutAFirstFails) {
    Mp3SourceRecord right;
    right.channel = 1;
    Mp3SourceDescription description{};
    EXPECT_EQ(Mp3ChannelSource::open(&right, description), -1);
}

TEST(Mp3ArenaTest, FirstFitAllocationsFreeAndPeakUse) {
    alignas(8) static uint8_t block[1024];
    std::memset(block, 0, sizeof(block));
    Mp3Arena::init(block, sizeof(block));
    uint8_t* a = static_cast<uint8_t*>(Mp3Arena::allocate(10));  // rounded to 12
    uint8_t* b = static_cast<uint8_t*>(Mp3Arena::allocate(100));
    uint8_t* c = static_cast<uint8_t*>(Mp3Arena::allocate(8));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, block + 24);
    EXPECT_EQ(b, a + 12);
    EXPECT_EQ(c, b + 100);
    Mp3Arena::free(b);
    // The freed gap takes the next allocation that fits it; a larger one goes after the last.
    EXPECT_EQ(Mp3Arena::allocate(64), b);
    // The gap had 100 bytes and 64 are taken; the 36 left cannot hold 40, so this block follows c.
    EXPECT_EQ(Mp3Arena::allocate(40), c + 8);
    Mp3Arena::free(block + 500);  // not an allocation: ignored
    EXPECT_EQ(Mp3Arena::allocate(2000), nullptr);
    // Room: 1024 - 35 - 24 = 965 minus the records' 8 bytes each.
    void* big = Mp3Arena::allocate(700);
    // The blocks so far end at byte 184, so this one ends at 884 of 1024.
    ASSERT_NE(big, nullptr);
    EXPECT_GE(Mp3Arena::usage(), 80);
    EXPECT_LE(Mp3Arena::usage(), 100);
    // The arena is used through static calls, so the block is withdrawn for whatever runs next in
    // this process.
    Mp3Arena::init(nullptr, 0);
}

}  // namespace
}  // namespace kz::mpeg
