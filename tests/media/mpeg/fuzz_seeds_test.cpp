// Seeds of the decoder's fuzz target (fuzz/seeds/mpeg_decoder/): small streams of every kind, cut short
// or with fields no encoder writes. The test makes them, decodes each as the fuzz target does and
// checks what a player would get (a refused start, or sound that ends); with KZ_MPEG_WRITE_SEEDS=DIR
// it also writes them to DIR:
//   KZ_MPEG_WRITE_SEEDS=fuzz/seeds/mpeg_decoder build/tests/media/mpeg/test_media_mpeg --gtest_filter='FuzzSeeds.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "media/mpeg/mp3_decoder.h"
#include "streams.h"

namespace kz::mpeg {
namespace {

using Bytes = std::vector<uint8_t>;

// The frames of a stream by their headers' lengths (Layers II and III, and Layer I).
std::vector<Bytes> Frames(const Bytes& stream, size_t count) {
    std::vector<Bytes> frames;
    size_t at = 0;
    while (frames.size() < count && at + 4 <= stream.size()) {
        Mp3Decoder decoder;
        if (decoder.open(stream.data() + at, 4) != 0) break;
        const size_t length = 4 + static_cast<size_t>(decoder.frameLength());
        if (at + length > stream.size()) break;
        frames.emplace_back(stream.begin() + at, stream.begin() + at + length);
        at += length;
    }
    return frames;
}

Bytes Join(const std::vector<Bytes>& frames) {
    Bytes out;
    for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
    return out;
}

void SetBits(Bytes& bytes, size_t at, int bits, uint32_t value) {
    for (int b = 0; b < bits; ++b, ++at) {
        const uint8_t mask = uint8_t(0x80 >> (at % 8));
        if ((value >> (bits - 1 - b)) & 1) bytes[at / 8] |= mask;
        else bytes[at / 8] &= uint8_t(~mask);
    }
}

// Where a Layer III frame's side information puts its fields. The window-switched and the plain
// layout of a granule take the same 22 bits, so every offset holds whatever the flags say.
struct SideInfo {
    bool lsf;
    int channels;
    size_t start;  // main_data_begin

    explicit SideInfo(const Bytes& frame)
        : lsf(((frame[1] >> 3) & 1) == 0), channels((frame[3] >> 6) == 3 ? 1 : 2),
          start(32 + ((frame[1] & 1) == 0 ? 16 : 0)) {}
    int granules() const { return lsf ? 1 : 2; }
    size_t granule(int gr, int ch) const {
        const size_t head = start + (lsf ? 8 + channels : 9 + (channels == 1 ? 5 : 3) + 4 * channels);
        return head + static_cast<size_t>(gr * channels + ch) * (lsf ? 63 : 59);
    }
    // Offsets inside a granule.
    static constexpr int kBigValues = 12, kScalefacCompress = 29;
    size_t switching() const { return kScalefacCompress + (lsf ? 9 : 4); }
};

// A field of every granule: `offset` bits after the granule's start, or after its window-switching
// flag when `fromSwitching` is set.
struct GranuleEdit {
    bool fromSwitching;
    int offset, bits;
    uint32_t value;
};

void EditGranules(std::vector<Bytes>& frames, const std::vector<GranuleEdit>& edits) {
    for (auto& frame : frames) {
        const SideInfo side(frame);
        for (int gr = 0; gr < side.granules(); ++gr)
            for (int ch = 0; ch < side.channels; ++ch)
                for (const auto& e : edits)
                    SetBits(frame, side.granule(gr, ch) + (e.fromSwitching ? side.switching() : 0) + e.offset, e.bits,
                            e.value);
    }
}

Bytes Lame(const char* args, test::Signal signal, int rate, int channels) {
    if (!test::HaveTool("lame")) return {};
    return test::Encode("lame", args, test::MakeSignal(signal, rate, channels, 0.25, -6), rate, channels);
}

Bytes Twolame(const char* args, test::Signal signal, int rate, int channels) {
    if (!test::HaveTool("twolame")) return {};
    return test::Encode("twolame", args, test::MakeSignal(signal, rate, channels, 0.25, -6), rate, channels);
}

Bytes Cut(Bytes bytes, size_t keep) {
    bytes.resize(std::min(bytes.size(), keep));
    return bytes;
}

Bytes Header(uint32_t word) { return {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)}; }

// The seeds by file name; those named refused_* are streams the decoder must not open.
std::map<std::string, Bytes> MakeSeeds() {
    std::map<std::string, Bytes> seeds;
    std::mt19937 random(11);
    auto noise = [&](Bytes& bytes, size_t from) {
        for (size_t i = from; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(random());
    };
    const auto joint44 = Frames(Lame("-t -m j -b 128", test::Signal::Chirp, 44100, 2), 3);
    const auto mono48 = Frames(Lame("-t -p -m m -b 64", test::Signal::Tone, 48000, 1), 3);
    const auto lsf22 = Frames(Lame("-t -m s -b 64", test::Signal::Music, 22050, 2), 3);
    const auto lsf16 = Frames(Lame("-t -m j -b 32", test::Signal::Noise, 16000, 2), 3);
    const auto clicks48 = Frames(Lame("-t -m j -b 160", test::Signal::Clicks, 48000, 2), 3);
    const auto layer2 = Frames(Twolame("-b 192 -m s", test::Signal::Chirp, 44100, 2), 2);
    const auto layer2Lsf = Frames(Twolame("-b 96 -m j", test::Signal::PinkNoise, 24000, 2), 2);
    const auto layer1 = Frames(test::Layer1Stream(2, 1, 3, 5, 48000, 192), 2);
    const auto layer1Lsf = Frames(test::Layer1Stream(2, 0, 0, 6, 22050, 128), 2);

    // Layer III, MPEG-1 and the lower frequencies, cut inside their last frame.
    if (!joint44.empty()) {
        const Bytes whole = Join(joint44);
        seeds["l3_mpeg1_joint_cut.mp3"] = Cut(whole, whole.size() - joint44.back().size() / 2);
        auto frames = joint44;
        // Short and mixed blocks in every granule over long-block data.
        EditGranules(frames, {{true, 0, 1, 1}, {true, 1, 2, 2}, {true, 3, 1, 1}});
        seeds["l3_mixed_blocks.mp3"] = Join(frames);
        frames = joint44;
        EditGranules(frames, {{true, 0, 1, 1}, {true, 1, 2, 0}});  // window switching with the forbidden block type 0
        seeds["l3_forbidden_block_type.mp3"] = Join(frames);
        frames = joint44;
        // Tables 4 and 14 have no code; 24 and 31 the longest linbits, over random data.
        EditGranules(frames, {{true, 0, 1, 0}, {true, 1, 5, 4}, {true, 6, 5, 14}, {true, 11, 5, 31}});
        seeds["l3_tables_without_code.mp3"] = Join(frames);
        frames = joint44;
        EditGranules(frames, {{true, 0, 1, 0}, {true, 1, 5, 24}, {true, 6, 5, 31}, {true, 11, 5, 13}});
        for (auto& f : frames) noise(f, 40);
        seeds["l3_bad_huffman.mp3"] = Join(frames);
        frames = joint44;
        EditGranules(frames, {{false, 0, 12, 4095}});  // part2_3_length
        seeds["l3_overlong_part2_3.mp3"] = Join(frames);
        frames = joint44;
        EditGranules(frames, {{false, SideInfo::kBigValues, 9, 511}});
        seeds["l3_big_values_511.mp3"] = Join(frames);
        frames = joint44;
        for (auto& f : frames) SetBits(f, SideInfo(f).start, 9, 511);
        seeds["l3_reservoir_before_start.mp3"] = Join(frames);
        // A free-format header, a reserved bit rate and lost sync after good frames.
        auto freeFormat = joint44[2];
        SetBits(freeFormat, 16, 4, 0);
        seeds["l3_free_format_later.mp3"] = Join({joint44[0], joint44[1], freeFormat});
        auto reserved = joint44[2];
        SetBits(reserved, 16, 4, 15);
        seeds["l3_reserved_bit_rate_later.mp3"] = Join({joint44[0], reserved, joint44[1]});
        auto lost = joint44[1];
        noise(lost, 0);
        seeds["l3_sync_lost.mp3"] = Join({joint44[0], lost, joint44[2]});
        if (!mono48.empty()) seeds["l3_channels_and_rate_change.mp3"] = Join({joint44[0], mono48[1], joint44[2]});
        if (!layer2.empty() && !layer1.empty())
            seeds["layers_change.mp3"] = Join({joint44[0], layer2[0], layer1[0], joint44[1]});
    }
    if (!mono48.empty()) seeds["l3_crc_mono_48k_cut.mp3"] = Cut(Join(mono48), 2 * mono48[0].size() + 40);
    if (!clicks48.empty()) seeds["l3_short_blocks_48k.mp3"] = Join(clicks48);
    if (!lsf22.empty()) {
        const Bytes whole = Join(lsf22);
        seeds["l3_mpeg2_22k_cut.mp3"] = Cut(whole, whole.size() - 30);
        auto frames = lsf22;
        for (auto& f : frames) SetBits(f, SideInfo(f).start, 8, 255);
        EditGranules(frames, {{true, 0, 1, 1}, {true, 1, 2, 2}, {true, 3, 1, 1}});
        seeds["l3_mpeg2_mixed_reservoir_before_start.mp3"] = Join(frames);
    }
    if (!lsf16.empty()) {
        auto frames = lsf16;
        // Intensity stereo in the mode extension, and the largest scale-factor selections.
        for (auto& f : frames) {
            SetBits(f, 24, 2, 1);  // joint stereo
            SetBits(f, 26, 2, 3);
        }
        EditGranules(frames, {{false, SideInfo::kScalefacCompress, 9, 511}});
        seeds["l3_mpeg2_16k_intensity.mp3"] = Join(frames);
    }
    // Layers II and I at both families of sampling frequency.
    if (!layer2.empty()) {
        seeds["l2_mpeg1_cut.mp3"] = Cut(Join(layer2), layer2[0].size() + 100);
        auto frames = layer2;
        for (auto& f : frames) noise(f, 4);
        seeds["l2_random_allocations.mp3"] = Join(frames);
    }
    if (!layer2Lsf.empty()) seeds["l2_lsf_24k_cut.mp3"] = Cut(Join(layer2Lsf), layer2Lsf[0].size() + 50);
    if (!layer1.empty()) {
        seeds["l1_joint_48k_cut.mp3"] = Cut(Join(layer1), layer1[0].size() + 60);
        auto frame = layer1[0];
        std::fill(frame.begin() + 4, frame.end(), uint8_t{0xFF});  // the forbidden allocation 15 everywhere
        seeds["l1_forbidden_allocation.mp3"] = frame;
    }
    if (!layer1Lsf.empty()) seeds["l1_lsf_22k.mp3"] = Join(layer1Lsf);
    // Starts no stream may have, and the least that opens.
    seeds["refused_free_format.mp3"] = Header(0xFFFB0000);
    seeds["refused_mpeg25.mp3"] = Header(0xFFE38000);
    seeds["refused_short.mp3"] = {0xFF, 0xFB, 0x90};
    seeds["header_only.mp3"] = Header(0xFFFB9000);
    return seeds;
}

// Decodes as the fuzz target does: the first two calls, a rewind and two more, past the end of the data.
// Returns the bytes delivered, or -1 when the stream cannot be opened.
int64_t DecodeLikeTheFuzzTarget(const Bytes& seed) {
    Bytes copy = seed;
    Mp3Decoder decoder;
    if (decoder.open(copy.data(), copy.size()) != 0) return -1;
    std::vector<uint8_t> out(4608 + 7);
    int64_t delivered = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int calls = 0; calls < 6 && decoder.bitPosition() / 8 <= copy.size() + 2000; ++calls) {
            const int32_t n = decoder.decode(out.data(), static_cast<int32_t>(out.size()));
            if (n <= 0) break;
            delivered += n;
        }
        decoder.rewind();
    }
    return delivered;
}

TEST(FuzzSeeds, EverySeedOpensAsItsNameSaysAndDeliversSound) {
    const auto seeds = MakeSeeds();
    ASSERT_GE(seeds.size(), 5u);
    if (const char* dir = std::getenv("KZ_MPEG_WRITE_SEEDS")) {
        std::filesystem::create_directories(dir);
        for (const auto& [name, bytes] : seeds)
            std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        EXPECT_LE(bytes.size(), 8192u) << "seeds stay small";
        const int64_t delivered = DecodeLikeTheFuzzTarget(bytes);
        if (name.rfind("refused_", 0) == 0) EXPECT_EQ(delivered, -1);
        else EXPECT_GT(delivered, 0);
    }
}

#ifdef KZ_MPEG_SEED_DIR
// The committed seeds: one file for each seed made here, each decoding like its kind.
TEST(FuzzSeeds, CommittedFolderHoldsEverySeed) {
    namespace fs = std::filesystem;
    const fs::path dir = KZ_MPEG_SEED_DIR;
    ASSERT_TRUE(fs::is_directory(dir));
    for (const auto& [name, bytes] : MakeSeeds()) {
        SCOPED_TRACE(name);
        std::ifstream in(dir / name, std::ios::binary);
        ASSERT_TRUE(in.good()) << "missing: regenerate the seeds as the top of this file says";
        const Bytes committed{std::istreambuf_iterator<char>(in), {}};
        const int64_t delivered = DecodeLikeTheFuzzTarget(committed);
        if (name.rfind("refused_", 0) == 0) EXPECT_EQ(delivered, -1);
        else EXPECT_GT(delivered, 0);
    }
}
#endif

}  // namespace
}  // namespace kz::mpeg
