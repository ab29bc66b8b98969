/*
 * Makes repeatable test sounds, turns them into MPEG audio streams and measures how far two
 * decodings of a stream lie apart. Samples go from MakeSignal through WavBytes to an outside
 * encoder run by Encode, while Layer1Stream writes its frames directly with BitWriter. The stream
 * then goes to DecodeAll and ReferenceDecode, and Compare takes both results. A failed encoder or
 * an absent reference library gives an empty vector, so tests ask HaveTool and HaveReference
 * first.
 */
#include "streams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

#ifdef KZ_HAVE_MPG123
#include <mpg123.h>
#endif

#include "media/mpeg/mp3_decoder.h"

namespace kz::mpeg::test {

namespace {

// Equal-tempered note n semitones from A4.
double Note(int n) { return 440.0 * std::pow(2.0, n / 12.0); }

// Three notes of a chord with their first three harmonics, louder at the root, within [-1, 1].
double ChordAt(double t, const int (&notes)[3], int ch) {
    double v = 0;
    // The harmonics weigh 1 + 1/2 + 1/3 = 11/6, and divided by 5.5 that is one third for each
    // note, so three notes reach at most 1. The term ch * i shifts the upper notes in the second
    // channel, which makes the two channels differ.
    for (int i = 0; i < 3; ++i)
        for (int h = 1; h <= 3; ++h) v += std::sin(2 * M_PI * Note(notes[i]) * h * t + ch * i) / (h * 5.5);
    return v;
}

}  // namespace

// Returns interleaved samples. Both random seed and formulas are fixed, so equal arguments give
// equal samples on every run.
std::vector<int16_t> MakeSignal(Signal signal, int rate, int channels, double seconds, double levelDb) {
    // A fraction of a frame is dropped: 0.25 s at 22050 Hz gives 5512 frames.
    const size_t frames = static_cast<size_t>(seconds * rate);
    // Level 0 is full scale; -6 dB gives a peak of about 16422.
    const double peak = 32767.0 * std::pow(10.0, levelDb / 20.0);
    std::vector<int16_t> pcm(frames * channels);
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    // Filter memory for each channel, carried from sample to sample. It has room for two channels,
    // the most this function may be asked for.
    double pink[2][3] = {};
    for (size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / rate;
        for (int ch = 0; ch < channels; ++ch) {
            double v = 0;
            switch (signal) {
            case Signal::Tone: v = std::sin(2 * M_PI * (ch ? 660.0 : 440.0) * t); break;
            case Signal::Chirp:
            case Signal::Sweep: {
                // The sweep ends at 0.45 of the sampling rate, 19845 Hz at 44.1 kHz, which stays
                // below half the rate so it does not fold back.
                const double f0 = 50, f1 = rate * 0.45;
                const double k = (f1 - f0) / seconds;
                // The phase is the integral of the rising frequency f0 + k * t, hence the factor
                // 0.5; using the current frequency times t would sweep twice as fast.
                v = std::sin(2 * M_PI * (f0 * t + 0.5 * k * t * t) + ch);
                break;
            }
            case Signal::Noise: v = uniform(random); break;
            // Three samples at the peak every eighth of a second, at 48 kHz every 6000 frames,
            // with opposite signs in the two channels.
            case Signal::Clicks: v = (n % (rate / 8)) < 3 ? (ch ? -1.0 : 1.0) : 0.0; break;
            case Signal::Chord: {
                static constexpr int kMajor[3] = {-9, -5, -2};  // C, E, G below A4
                v = ChordAt(t, kMajor, ch);
                break;
            }
            case Signal::PinkNoise: {
                // White noise through three leaky integrators of falling cut-off: about -3 dB an octave.
                const double white = uniform(random);
                double* b = pink[ch];
                b[0] = 0.99765 * b[0] + white * 0.0990460;
                b[1] = 0.96300 * b[1] + white * 0.2965164;
                b[2] = 0.57000 * b[2] + white * 1.0526913;
                v = std::clamp((b[0] + b[1] + b[2] + white * 0.1848) * 0.25, -1.0, 1.0);
                break;
            }
            case Signal::Clipped:
                // A sine driven to twice full scale: flat tops and every odd harmonic up the band.
                v = std::clamp(2.0 * std::sin(2 * M_PI * (ch ? 330.0 : 220.0) * t), -1.0, 1.0);
                break;
            case Signal::Transients: {
                // Bursts of noise that die away in 15 ms every 0.3 s over a quiet low tone.
                const double since = std::fmod(t, 0.3);
                // The weights add up to 0.95, so the clamp at the end does not flatten a burst.
                v = 0.1 * std::sin(2 * M_PI * 110.0 * t) + 0.85 * uniform(random) * std::exp(-since / 0.015);
                break;
            }
            case Signal::Music: {
                // Chords that change every half second and decay, a bass note, and a hi-hat every
                // quarter second.
                static constexpr int kChords[4][3] = {{-9, -5, -2}, {-4, 0, 3}, {-2, 2, 5}, {-7, -3, 0}};
                // Four chords of half a second each, then again from the first: at 2.3 s the index
                // is 4 % 4 = 0.
                const int bar = static_cast<int>(t / 0.5) % 4;
                const double inBar = std::fmod(t, 0.5), inBeat = std::fmod(t, 0.25);
                // The chord, the bass two octaves below its root and the hi-hat weigh 0.55 + 0.25
                // + 0.15 = 0.95 at most.
                v = 0.55 * ChordAt(t, kChords[bar], ch) * (0.4 + 0.6 * std::exp(-inBar / 0.2)) +
                    0.25 * std::sin(2 * M_PI * Note(kChords[bar][0] - 24) * t) +
                    0.15 * uniform(random) * std::exp(-inBeat / 0.01);
                break;
            }
            }
            // Clamped while still a long, because a level above 0 dB would otherwise wrap in the
            // cast to 16 bits.
            pcm[n * channels + ch] = static_cast<int16_t>(std::clamp(std::lround(v * peak), -32768l, 32767l));
        }
    }
    return pcm;
}

std::vector<uint8_t> WavBytes(const std::vector<int16_t>& pcm, int rate, int channels) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    // Byte by byte: GCC takes a list insert into the growing vector for an overflow.
    auto text = [&](const char* chars) { for (; *chars; ++chars) out.push_back(static_cast<uint8_t>(*chars)); };
    text("RIFF");
    // The RIFF size leaves out its own eight bytes of tag and length: a 44-byte header less 8 is
    // 36.
    u32(36 + dataBytes);
    text("WAVEfmt ");
    // Format 1 is plain PCM; the rates are followed by bytes per second and, on the next line,
    // bytes per sample frame.
    u32(16); u16(1); u16(uint16_t(channels)); u32(uint32_t(rate)); u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2)); u16(16);
    text("data");
    u32(dataBytes);
    for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
    return out;
}

bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<uint8_t> Encode(const std::string& tool, const std::string& args, const std::vector<int16_t>& pcm,
                            int rate, int channels) {
    namespace fs = std::filesystem;
    static int counter = 0;
    // The process id keeps test programs running at the same time apart, and the counter does so
    // for calls within one process.
    const fs::path dir = fs::temp_directory_path() /
                         ("kz_mpeg_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(dir);
    const fs::path wav = dir / "in.wav", mp3 = dir / "out.mp3";
    {
        const auto bytes = WavBytes(pcm, rate, channels);
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the encoder starts.
        std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    const std::string command = tool + " " + args + " '" + wav.string() + "' '" + mp3.string() + "' >/dev/null 2>&1";
    std::vector<uint8_t> out;
    // When the encoder fails, its output is not read and the result stays empty; callers test for
    // that.
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(mp3, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(dir);
    return out;
}

const std::vector<StreamCase>& StreamSet() {
    // Built on the first call and kept, so the returned reference stays valid for the rest of the
    // run.
    static const std::vector<StreamCase> set = {
        // Layer III at every sampling frequency, CBR from 32 to 320 kbit/s and VBR, one and two
        // channels, simple and joint stereo.
        {"short_blocks_48k", "lame", "-t -m j -b 160", Signal::Clicks, 48000, 2, -6},
        {"clicks_320_48k", "lame", "-t -m j -b 320", Signal::Clicks, 48000, 2, -6},
        {"transients_vbr_44k", "lame", "-t -V 2", Signal::Transients, 44100, 2, -3},
        {"transients_mono_22k", "lame", "-t -m m -b 48", Signal::Transients, 22050, 1, -6},
        {"mono_16k", "lame", "-t -m m -b 32", Signal::Chirp, 16000, 1, -6},
        {"chord_mono_16k", "lame", "-t -m m -b 32", Signal::Chord, 16000, 1, -6},
        {"pink_stereo_16k", "lame", "-t -m s -b 64", Signal::PinkNoise, 16000, 2, -6},
        {"chirp_56_24k", "lame", "-t -m s -b 56", Signal::Chirp, 24000, 2, -6},
        {"chirp_joint_80_24k", "lame", "-t -m j -b 80", Signal::Chirp, 24000, 2, -6},
        {"music_160_24k", "lame", "-t -m j -b 160", Signal::Music, 24000, 2, -3},
        {"chord_vbr_22k", "lame", "-t -V 4", Signal::Chord, 22050, 2, -6},
        {"noise_joint_96_22k", "lame", "-t -m j -b 96", Signal::Noise, 22050, 2, -12},
        {"tone_mono_40_32k", "lame", "-t -m m -b 40", Signal::Tone, 32000, 1, -6},
        {"pink_256_32k", "lame", "-t -m s -b 256", Signal::PinkNoise, 32000, 2, -6},
        {"vbr_44k", "lame", "-t -V 2", Signal::Noise, 44100, 2, -20},
        {"joint_128_44k", "lame", "-t -m j -b 128", Signal::Chirp, 44100, 2, -6},
        {"full_scale_joint_128_44k", "lame", "-t -m j -b 128", Signal::Tone, 44100, 2, 0},
        {"chirp_192_44k", "lame", "-t -m s -b 192", Signal::Chirp, 44100, 2, -6},
        {"music_joint_320_44k", "lame", "-t -m j -b 320", Signal::Music, 44100, 2, -3},
        {"clipped_joint_128_44k", "lame", "-t -m j -b 128", Signal::Clipped, 44100, 2, 0},
        {"chirp_vbr_48k", "lame", "-t -V 0", Signal::Chirp, 48000, 2, -6},
        {"clipped_mono_96_48k", "lame", "-t -m m -b 96", Signal::Clipped, 48000, 1, 0},
        {"pink_vbr_48k", "lame", "-t -V 6", Signal::PinkNoise, 48000, 2, -6},
        // Layer II at both families of sampling frequency, every allocation table, every mode.
        {"layer2_192_44k", "twolame", "-b 192 -m s", Signal::Chirp, 44100, 2, -6},
        {"layer2_music_joint_128_44k", "twolame", "-b 128 -m j", Signal::Music, 44100, 2, -3},
        {"layer2_noise_384_32k", "twolame", "-b 384 -m s", Signal::Noise, 32000, 2, -12},
        {"layer2_mono_64_48k", "twolame", "-b 64 -m m", Signal::Chord, 48000, 1, -6},
        {"layer2_dual_64_32k", "twolame", "-b 64 -m d", Signal::Transients, 32000, 2, -6},
        {"layer2_joint_96_24k", "twolame", "-b 96 -m j", Signal::PinkNoise, 24000, 2, -6},
        {"layer2_mono_32_16k", "twolame", "-b 32 -m m", Signal::Chord, 16000, 1, -6},
        // Layer I frames written here: bit rate and mode in the arguments.
        {"layer1_384_44k", "layer1", "-b 384 -m s", Signal::Noise, 44100, 2, -6},
        {"layer1_joint_192_48k", "layer1", "-b 192 -m j", Signal::Noise, 48000, 2, -6},
        {"layer1_mono_128_32k", "layer1", "-b 128 -m m", Signal::Noise, 32000, 1, -6},
        {"layer1_stereo_160_22k", "layer1", "-b 160 -m s", Signal::Noise, 22050, 2, -6},
    };
    return set;
}

std::vector<uint8_t> MakeStream(const StreamCase& c, double seconds) {
    // This kind has no outside tool. Its signal and level go unused, because Layer1Stream fills
    // the frames with random codes.
    if (std::strcmp(c.tool, "layer1") == 0) {
        int kbps = 384, mode = 0;
        char modeLetter = 's';
        std::sscanf(c.args, "-b %d -m %c", &kbps, &modeLetter);
        mode = modeLetter == 'j' ? 1 : modeLetter == 'd' ? 2 : modeLetter == 'm' ? 3 : 0;
        return Layer1Stream(static_cast<int>(seconds * c.rate / 384), mode, mode == 1 ? 1 : 0, 7, c.rate, kbps);
    }
    return Encode(c.tool, c.args, MakeSignal(c.signal, c.rate, c.channels, seconds, c.levelDb), c.rate, c.channels);
}

// The rate and bit rate must be among those listed below, with the bit rate taken from the row of
// the rate's family; their positions become the header codes.
std::vector<uint8_t> Layer1Stream(int frames, int mode, int modeExt, uint32_t seed, int rate, int kbps) {
    static constexpr int kRates[6] = {44100, 48000, 32000, 22050, 24000, 16000};
    static constexpr int kBitrates[2][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}};
    const int rateIndex = static_cast<int>(std::find(kRates, kRates + 6, rate) - kRates);
    // The last three rates are halves of the first three in the same order, so the index modulo 3
    // is the header code in either family.
    const int lsf = rateIndex >= 3 ? 1 : 0;
    const int rateCode = static_cast<int>(std::find(kBitrates[lsf], kBitrates[lsf] + 15, kbps) - kBitrates[lsf]);
    const int frameBytes = 12000 * kbps / rate * 4;
    std::mt19937 random(seed);
    std::vector<uint8_t> stream;
    const int channels = mode == 3 ? 1 : 2;
    // From this subband up, joint stereo codes one set of samples for both channels: mode
    // extension 0 gives 4, 3 gives 16. In other modes 32 means no subband is shared.
    const int bound = mode == 1 ? 4 + 4 * modeExt : 32;
    for (int f = 0; f < frames; ++f) {
        BitWriter w;
        w.put(0xFFF, 12); w.put(1 - lsf, 1); w.put(3, 2); w.put(1, 1);
        w.put(rateCode, 4); w.put(rateIndex % 3, 2); w.put(0, 1); w.put(0, 1); w.put(mode, 2); w.put(modeExt, 2);
        w.put(0, 4);
        // Allocations drawn at random, lower subbands finer, within what the frame holds.
        const int separate = channels == 1 ? 32 : std::min(bound, 32);
        // What remains after the header and the 4-bit allocations, which shared subbands have only
        // once. For 416 bytes in plain stereo it is 3328 - 32 - 256 = 3040 bits.
        int budget = frameBytes * 8 - 32 - 4 * (separate * channels + (32 - separate));
        int alloc[2][32];
        for (int sb = 0; sb < 32; ++sb) {
            const int limit = sb < 12 ? 7 : sb < 24 ? 3 : 0;
            for (int ch = 0; ch < channels; ++ch) {
                if (ch == 1 && sb >= bound) {
                    // A shared subband has one allocation in the stream. The copy lets the loops
                    // below treat both channels alike, and channel 0 must be drawn first for it.
                    alloc[1][sb] = alloc[0][sb];
                    continue;
                }
                int a = static_cast<int>(random() % (limit + 1));
                const bool shared = channels == 2 && sb >= bound;
                // Twelve samples of a + 1 bits and a 6-bit scale factor, or two factors when
                // shared: allocation 3 costs 6 + 48 = 54 bits, or 60 shared.
                const int cost = a ? (shared ? 12 : 6) + 12 * (a + 1) : 0;
                // A subband that no longer fits becomes silent. That keeps the contents within the
                // frame, so the resize below only adds zeros.
                if (cost > budget) a = 0;
                budget -= a ? cost : 0;
                alloc[ch][sb] = a;
                w.put(a, 4);
            }
        }
        // Scale factors follow all allocations and precede all samples. Even a shared subband has
        // one for each channel. Values run from 10 to 49, clear of the unused index 63.
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < channels; ++ch)
                if (alloc[ch][sb]) w.put(10 + random() % 40, 6);
        // Twelve rounds over 32 subbands make up the 384 samples, and shared subbands are written
        // for the first channel only.
        for (int block = 0; block < 12; ++block)
            for (int sb = 0; sb < 32; ++sb)
                for (int ch = 0; ch < (sb >= bound ? 1 : channels); ++ch)
                    if (alloc[ch][sb]) w.put(random() & ((1u << (alloc[ch][sb] + 1)) - 1), alloc[ch][sb] + 1);
        w.padToByte();
        auto& bytes = w.bytes();
        bytes.resize(frameBytes, 0);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    return stream;
}

// Decodes until a call delivers less than a full chunk or the data is used up. extraFrames allows
// that many more calls after the data's end, to see what the decoder does there.
std::vector<int16_t> DecodeAll(const std::vector<uint8_t>& stream, size_t extraFrames) {
    Mp3Decoder decoder;
    std::vector<int16_t> out;
    if (decoder.open(stream.data(), stream.size()) != 0) return out;
    // 1152 samples of two channels at two bytes each.
    std::vector<uint8_t> chunk(4608);
    size_t extra = 0;
    for (;;) {
        // The counter moves only once the position has reached the end, because the first
        // condition is tested before it.
        if (decoder.bitPosition() / 8 >= stream.size() && extra++ >= extraFrames) break;
        const int32_t n = decoder.decode(chunk.data(), static_cast<int32_t>(chunk.size()));
        const size_t old = out.size();
        out.resize(old + n / 2);
        std::memcpy(out.data() + old, chunk.data(), n / 2 * 2);
        // This chunk's samples are already appended, so a short last delivery is kept.
        if (n < static_cast<int32_t>(chunk.size())) break;
    }
    return out;
}

#ifdef KZ_HAVE_MPG123
bool HaveReference() { return true; }

std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& stream, int* channelsOut) {
    // The library is initialised once, on the first call, and the outcome is remembered for later
    // ones.
    static const bool ready = mpg123_init() == MPG123_OK;
    std::vector<int16_t> out;
    if (!ready) return out;
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    // With gapless decoding off, the library keeps the decoder delay at the start, which is why
    // callers of Compare pass an offset.
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_IGNORE_INFOFRAME | MPG123_QUIET, 0);
    // All formats are cleared and only 16-bit output allowed, so the bytes read below can be taken
    // as int16_t.
    mpg123_format_none(handle);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(handle);
    mpg123_feed(handle, stream.data(), stream.size());
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
        // Samples are taken before the result is looked at, since a read that ends the loop may
        // still have delivered some.
        out.insert(out.end(), samples, samples + done / 2);
        // A new format is only an announcement, so reading goes on. Once the fed data is used up
        // the library asks for more, which ends the loop below.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle, &rate, &channels, &encoding);
            if (channelsOut) *channelsOut = channels;
            continue;
        }
        if (result != MPG123_OK) break;
    }
    mpg123_delete(handle);
    return out;
}
#else
bool HaveReference() { return false; }
std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>&, int*) { return {}; }
#endif

// Pairs ours[i] with reference[i + offset]. The offset counts single samples, not frames, so
// callers multiply it by the number of channels.
Difference Compare(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, size_t offset) {
    Difference d;
    double sum = 0, sumSquares = 0;
    // Adding the offset to i, rather than subtracting it from the size, keeps a reference shorter
    // than the offset from wrapping around; the loop then runs zero times.
    for (size_t i = 0; i < ours.size() && i + offset < reference.size(); ++i) {
        const int e = int(ours[i]) - int(reference[i + offset]);
        sum += e;
        sumSquares += double(e) * e;
        d.max = std::max(d.max, std::abs(e));
        ++d.count;
    }
    // With no pairs there is nothing to divide by, so callers check count before trusting the
    // other figures.
    if (d.count) {
        d.mean = sum / d.count;
        d.rms = std::sqrt(sumSquares / d.count);
    }
    return d;
}

// Writes the low bits of value, highest first, and starts a new byte whenever the last is full.
// With 6 bits already written, put(5, 3) sets bit 0x02 of the current byte, leaves its last bit 0
// and opens a new byte with 0x80.
void BitWriter::put(uint32_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
        if (bits_ % 8 == 0) bytes_.push_back(0);
        if ((value >> b) & 1) bytes_.back() |= uint8_t(0x80 >> (bits_ % 8));
        ++bits_;
    }
}

// Adds up to seven zero bits, and none when the count is already a multiple of 8.
void BitWriter::padToByte() {
    while (bits_ % 8) put(0, 1);
}

}  // namespace kz::mpeg::test
