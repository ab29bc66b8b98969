// The stream level: headers, frame lengths, refused starts, the delay skip, rewind, reads bounded by
// the data's end and the end of a stream at a reserved header.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "media/mpeg/mp3_decoder.h"
#include "streams.h"

namespace kz::mpeg {
namespace {

std::vector<uint8_t> HeaderBytes(uint32_t word) {
    // Highest byte first, as in the stream: 0xFFFB9000 becomes FF FB 90 00.
    return {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
}

std::vector<uint8_t> LameStream(int rate, int channels, const char* args, double seconds = 0.5) {
    const auto pcm = test::MakeSignal(test::Signal::Chirp, rate, channels, seconds, -20);
    return test::Encode("lame", args, pcm, rate, channels);
}

// The frame length leaves out the 4 header bytes. At 128 kbit/s and 44.1 kHz a frame has 144 *
// 128000 / 44100 = 417 whole bytes, so 413 is expected, or 414 with padding. The output size is
// samples * channels * 2, such as 1152 * 2 * 2 = 4608.
TEST(Mp3Header, FrameLengthsAndOutputSizes) {
    const struct {
        uint32_t word;
        int32_t frameLength;
        uint32_t rate;
        int32_t pcmBytes;
    } cases[] = {
        {0xFFFB9000, 413, 44100, 4608},  // MPEG-1 Layer III 128 kbit/s 44.1 kHz stereo
        {0xFFFB9200, 414, 44100, 4608},  // the same, padded
        {0xFFF38000, 204, 22050, 2304},  // 64 kbit/s 22.05 kHz Layer III
        {0xFFFD80C0, 413, 44100, 2304},  // Layer II 128 kbit/s mono
        {0xFFFFC000, 412, 44100, 1536},  // Layer I 384 kbit/s stereo
        {0xFFF5D4C0, 860, 24000, 2304},  // Layer II at 24 kHz, 144 kbit/s, mono
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto bytes = HeaderBytes(c.word);
        Mp3Decoder decoder;
        // The four header bytes are enough for opening, as these values come from the header
        // alone.
        ASSERT_EQ(decoder.open(bytes.data(), bytes.size()), 0);
        EXPECT_EQ(decoder.frameLength(), c.frameLength);
        EXPECT_EQ(decoder.sampleRate(), c.rate);
        EXPECT_EQ(decoder.pcmBytesPerFrame(), c.pcmBytes);
    }
}

TEST(Mp3Header, RefusedStarts) {
    // The bytes of the third case spell ID3 and a version, so a stream that starts with such a tag
    // is refused and not searched for a later frame.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"free format", HeaderBytes(0xFFFB0000)},
        {"MPEG 2.5", HeaderBytes(0xFFE38000)},
        {"no sync", HeaderBytes(0x49443303)},
        {"reserved layer", HeaderBytes(0xFFF99000)},
        {"bit rate 15", HeaderBytes(0xFFFBF000)},
        {"sampling frequency 3", HeaderBytes(0xFFFB9C00)},
        {"three bytes", {0xFF, 0xFB, 0x90}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mp3Decoder decoder;
        EXPECT_EQ(decoder.open(c.bytes.data(), c.bytes.size()), -1);
        uint8_t out[16];
        // After a refused start a decode call must not report any output.
        EXPECT_LE(decoder.decode(out, sizeof(out)), 0);
    }
}

// Bytes delivered until the last frame has been decoded, reading one sample at a time.
int64_t BytesUntilEnd(Mp3Decoder& decoder, size_t size) {
    // The position reaches the end as soon as the last frame is decoded, when only its first 2
    // bytes have been handed out. The total is therefore all earlier frames plus 2, less any
    // skipped bytes.
    int64_t total = 0;
    uint8_t out[2];
    while (decoder.bitPosition() / 8 < size) total += decoder.decode(out, 2);
    return total;
}

TEST(Mp3Stream, DelaySkipOnceThenRewindResumesAtTheFirstFrame) {
    if (!test::HaveTool("lame")) GTEST_SKIP();
    // The skip is 1105 sample frames of 2 bytes per channel. At 22050 Hz a stereo frame gives 2304
    // bytes, so the 4420 skipped bytes reach into the second frame.
    const struct { int rate, channels; const char* args; int32_t skipBytes; } cases[] = {
        {44100, 2, "-t -b 128", 4420},
        {22050, 2, "-t -b 64", 4420},
        {44100, 1, "-t -m m -b 64", 2210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const auto stream = LameStream(c.rate, c.channels, c.args);
        ASSERT_FALSE(stream.empty());
        Mp3Decoder decoder;
        ASSERT_EQ(decoder.open(stream.data(), stream.size()), 0);
        const int64_t first = BytesUntilEnd(decoder, stream.size());
        decoder.rewind();
        const int64_t second = BytesUntilEnd(decoder, stream.size());
        // Rewinding drops what is left of the last frame and does not skip again, so the two
        // passes differ by exactly the delay.
        EXPECT_EQ(second - first, c.skipBytes);
        EXPECT_EQ((first + c.skipBytes - 2) % decoder.pcmBytesPerFrame(), 0);
    }
}

TEST(Mp3Stream, RewoundTrackContinuesAsIfTheStreamRepeated) {
    if (!test::HaveTool("lame")) GTEST_SKIP();
    const struct { int rate, channels; const char* args; } cases[] = {
        {44100, 2, "-t -b 128"}, {22050, 1, "-t -m m -b 32"}, {48000, 2, "-t -V 4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const auto stream = LameStream(c.rate, c.channels, c.args, 0.3);
        ASSERT_FALSE(stream.empty());
        auto doubled = stream;
        doubled.insert(doubled.end(), stream.begin(), stream.end());
        // The reservoir, the filter bank overlap and the synthesis history carry over the loop point.
        Mp3Decoder looping, straight;
        ASSERT_EQ(looping.open(stream.data(), stream.size()), 0);
        ASSERT_EQ(straight.open(doubled.data(), doubled.size()), 0);
        std::vector<uint8_t> a, b;
        uint8_t sample[2];
        for (int pass = 0; pass < 2; ++pass) {
            // Reading 2 bytes at a time stops the loop inside the last frame, before a larger read
            // could run on past the end of the stream.
            while (looping.bitPosition() / 8 < stream.size()) {
                looping.decode(sample, 2);
                a.insert(a.end(), sample, sample + 2);
            }
            // The rest of the last frame's samples, which an owner that loops at once leaves out.
            const int32_t frame = looping.pcmBytesPerFrame();
            // Adding the skipped bytes (1105 * 2 per channel) gives the place within the frame.
            // One sample into a 4608-byte frame leaves 4606 bytes. The outer modulo turns a full
            // frame into 0 when the place is already on a boundary.
            const int32_t rest = (frame - static_cast<int32_t>(a.size() + 2210 * c.channels) % frame) % frame;
            std::vector<uint8_t> tail(rest);
            looping.decode(tail.data(), rest);
            a.insert(a.end(), tail.begin(), tail.end());
            looping.rewind();
        }
        b.resize(a.size());
        // One large read has to give the same bytes as the many small ones, so the result cannot
        // depend on how the reads are divided.
        ASSERT_EQ(straight.decode(b.data(), static_cast<int32_t>(b.size())), static_cast<int32_t>(b.size()));
        ASSERT_EQ(a, b);
    }
}

TEST(Mp3Stream, ReadsStopAtTheEndOfAMappedPage) {
    if (!test::HaveTool("lame")) GTEST_SKIP();
    const auto stream = LameStream(44100, 2, "-t -b 128");
    ASSERT_GT(stream.size(), 3000u);
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pages = (stream.size() + page - 1) / page;
    uint8_t* map = static_cast<uint8_t*>(
        mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(map, MAP_FAILED);
    // Any access to this extra page faults, so a read even one byte past the data ends the test.
    ASSERT_EQ(mprotect(map + pages * page, page, PROT_NONE), 0);
    // Cut the stream in the middle of a frame and place its end at the guard page.
    for (size_t cut : {stream.size(), stream.size() - 200, size_t(1000), size_t(3)}) {
        SCOPED_TRACE(cut);
        // Placed so that start + cut is the first byte of the guard page.
        uint8_t* start = map + pages * page - cut;
        std::memcpy(start, stream.data(), cut);
        Mp3Decoder decoder;
        if (cut < 4) {
            EXPECT_EQ(decoder.open(start, cut), -1);
            continue;
        }
        ASSERT_EQ(decoder.open(start, cut), 0);
        std::vector<uint8_t> out(4608 * 8);
        // The full size is delivered even for the 1000-byte cut, which holds only two whole
        // frames. Running out of data does not shorten the output.
        EXPECT_EQ(decoder.decode(out.data(), static_cast<int32_t>(out.size())), static_cast<int32_t>(out.size()));
        // Past the end everything reads as zero: the tail decays into silence.
        for (int i = 0; i < 20; ++i) decoder.decode(out.data(), static_cast<int32_t>(out.size()));
        for (size_t i = out.size() - 4608; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    }
    munmap(map, (pages + 1) * page);
}

TEST(Mp3Stream, ReservedHeaderLaterEndsTheStream) {
    if (!test::HaveTool("lame")) GTEST_SKIP();
    auto stream = LameStream(44100, 2, "-t -b 128");
    ASSERT_GT(stream.size(), 417u * 4);
    // The fourth frame's header gets a reserved field.
    const uint32_t reserved[] = {0xFFF99000, 0xFFFBF000, 0xFFFB9C00};
    for (uint32_t word : reserved) {
        SCOPED_TRACE(word);
        auto copy = stream;
        Mp3Decoder probe;
        ASSERT_EQ(probe.open(copy.data(), copy.size()), 0);
        size_t at = 0;
        // Steps over three frames of 4 header bytes plus 413 or 414, chosen by the padding bit in
        // the third header byte. The check below confirms that it lands on a sync byte.
        for (int f = 0; f < 3; ++f) at += 4 + ((copy[at + 2] & 2) ? 414 : 413);
        ASSERT_EQ(copy[at], 0xFF);
        for (int i = 0; i < 4; ++i) copy[at + i] = uint8_t(word >> (24 - 8 * i));
        Mp3Decoder decoder;
        ASSERT_EQ(decoder.open(copy.data(), copy.size()), 0);
        std::vector<uint8_t> out(4608 * 10);
        // Ten frames are asked for, but only the three before the damaged header arrive: 13824
        // bytes less the delay skip of 4420, which is 9404.
        EXPECT_EQ(decoder.decode(out.data(), static_cast<int32_t>(out.size())), 3 * 4608 - 4420);
        // The position moves to the end as well, so a caller that watches it, as BytesUntilEnd
        // does, sees the stream as finished.
        EXPECT_GE(decoder.bitPosition() / 8, copy.size());
    }
}

TEST(Mp3Stream, SampleFrameSizesAndHalfRate) {
    if (!test::HaveTool("lame")) GTEST_SKIP();
    const auto stereo = LameStream(44100, 2, "-t -b 128");
    const auto mono = LameStream(44100, 1, "-t -m m -b 64");
    Mp3Decoder full, half;
    ASSERT_EQ(full.open(stereo.data(), stereo.size()), 0);
    // The switch is global, so it stays on while the half-rate decoder opens and decodes, and goes
    // off before the full-rate one decodes.
    SetMp3HalfRate(true);
    ASSERT_EQ(half.open(stereo.data(), stereo.size()), 0);
    // Half-rate frame k is frame 2 * (k + 1105) of the stream, and the full output starts at frame
    // 1105, so its partner is at 2k + 1105. The largest, 3103, fits in the 4096 frames held by a.
    std::vector<int16_t> a(8192), b(2000);
    half.decode(reinterpret_cast<uint8_t*>(b.data()), 4000);
    SetMp3HalfRate(false);
    full.decode(reinterpret_cast<uint8_t*>(a.data()), 16384);
    // Half rate halves the bytes per frame from 4608 to 2304, but the reported sampling rate stays
    // that of the header.
    EXPECT_EQ(half.pcmBytesPerFrame(), 2304);
    EXPECT_EQ(half.sampleRate(), 44100u);
    // Half rate keeps the even sample frames of the stream; both skip 1105 of their own frames.
    for (int k = 0; k < 1000; ++k)
        for (int ch = 0; ch < 2; ++ch) ASSERT_EQ(b[2 * k + ch], a[(2 * k + 1105) * 2 + ch]) << k;
    Mp3Decoder monoDecoder;
    ASSERT_EQ(monoDecoder.open(mono.data(), mono.size()), 0);
    EXPECT_EQ(monoDecoder.pcmBytesPerFrame(), 2304);
    EXPECT_EQ(monoDecoder.channelCount(), 1u);
}

}  // namespace
}  // namespace kz::mpeg
