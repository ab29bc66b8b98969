// Test streams for the MPEG audio decoder: signals written as WAV files and encoded by the Debian
// encoders at test time, a bit writer for frames no encoder writes, and libmpg123 as the reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kz::mpeg::test {

enum class Signal { Tone, Chirp, Noise, Clicks, Sweep };

// Interleaved 16-bit PCM of `seconds` at `rate` with a peak of `level` dBFS (seeded, reproducible).
std::vector<int16_t> MakeSignal(Signal signal, int rate, int channels, double seconds, double levelDb);
std::vector<uint8_t> WavBytes(const std::vector<int16_t>& pcm, int rate, int channels);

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
