// Test streams for the MPEG audio decoder: signals written as WAV files and encoded by the Debian
// encoders at test time, a bit writer for frames no encoder writes, and libmpg123 as the reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kz::mpeg::test {

// Tones, a chirp over the whole band (Chirp and Sweep are one), white and pink noise, clicks and
// noise bursts (short blocks), a chord, a sine clipped at full scale and a music-like mix.
enum class Signal { Tone, Chirp, Noise, Clicks, Sweep, Chord, PinkNoise, Clipped, Transients, Music };

// Interleaved 16-bit PCM of `seconds` at `rate` with a peak of `level` dBFS (seeded, reproducible).
std::vector<int16_t> MakeSignal(Signal signal, int rate, int channels, double seconds, double levelDb);
std::vector<uint8_t> WavBytes(const std::vector<int16_t>& pcm, int rate, int channels);

// One test stream: `tool args` over `seconds` of a signal; the tool "layer1" stands for the Layer I
// frames written here (no Debian encoder writes Layer I).
struct StreamCase {
    const char* name;
    const char* tool;
    const char* args;
    Signal signal;
    int rate;
    int channels;
    double levelDb;
};
// The kinds of stream the decoder must keep both exact and fast on: every sampling frequency, bit rates
// from 32 to 320 kbit/s and VBR, one channel, stereo and joint stereo, short blocks, full scale and
// clipping, tones, chords, chirps over the whole band, noise and music; Layer II and Layer I at several
// rates and modes. The accuracy test and the speed benchmark decode these same streams.
const std::vector<StreamCase>& StreamSet();
// The stream of `c` over `seconds`; empty when its encoder is missing or fails.
std::vector<uint8_t> MakeStream(const StreamCase& c, double seconds);

// Layer I frames (at 44.1 kHz and 384 kbit/s unless given) with random allocations, scale factors and
// samples.
std::vector<uint8_t> Layer1Stream(int frames, int mode, int modeExt, uint32_t seed, int rate = 44100,
                                  int kbps = 384);

// Our decoder's 16-bit output of the whole stream, in chunks of 4608 bytes, and of `extraFrames`
// chunks more past its end.
std::vector<int16_t> DecodeAll(const std::vector<uint8_t>& stream, size_t extraFrames = 0);

// Runs `tool args in.wav out.mp3` in a temporary folder; empty when the tool is missing or fails.
std::vector<uint8_t> Encode(const std::string& tool, const std::string& args, const std::vector<int16_t>& pcm,
                            int rate, int channels);
bool HaveTool(const std::string& tool);

// libmpg123's 16-bit output of the whole stream from its first frame (no gapless trimming).
std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& stream, int* channels = nullptr);
bool HaveReference();

struct Difference {
    double rms = 0, mean = 0;
    int max = 0;
    size_t count = 0;
};
// ours[i] against reference[i + offset] over the samples both have.
Difference Compare(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, size_t offset);

class BitWriter {
public:
    void put(uint32_t value, int bits);
    void padToByte();
    std::vector<uint8_t>& bytes() { return bytes_; }
    size_t bitCount() const { return bits_; }

private:
    std::vector<uint8_t> bytes_;
    size_t bits_ = 0;
};

}  // namespace kz::mpeg::test
