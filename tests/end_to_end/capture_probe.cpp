// kz-capture-probe: measures a stretch of captured audio (raw 16-bit little-endian stereo, as SDL's
// disk driver writes the client's output) for the end-to-end scripts.
//
//   kz-capture-probe FILE FROM LENGTH HZ...
//   kz-capture-probe --each WINDOW FILE FROM HZ...
//
// FROM, LENGTH and WINDOW are byte counts (LENGTH 0: to the end of the file). The first form prints
// "frames N", "peak P" (the largest magnitude on either side) and, for each frequency, "HZ A": the
// amplitude of that frequency in the mid channel (L + R) / 2 over the stretch, in sample units (a
// steady tone of peak a throughout gives about a; one that fills a quarter of the stretch about a / 4).
// The second measures every stretch of WINDOW bytes from FROM to the end, each starting half a window
// after the one before, and prints one line for each: "at BYTE peak P HZ A HZ A...". A sound of about
// the window's length is measured at its own level in one of them, however long the capture has run
// before or after it; over the whole capture it would weigh less the longer the client took to play
// it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

double Amplitude(const std::vector<double>& mid, size_t first, size_t count, double hz) {
  // Goertzel: one bin of the transform without computing the others.
  const double w = 2.0 * M_PI * hz / kRate;
  const double coefficient = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = first; i < first + count; ++i) {
    const double s0 = mid[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double re = s1 - s2 * std::cos(w);
  const double im = s2 * std::sin(w);
  return count == 0 ? 0.0 : 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(count);
}

struct Frames {
  std::vector<double> mid;  // (L + R) / 2
  std::vector<int> peak;    // the larger magnitude of L and R
};

// The frames of the file from byte FROM (rounded down to a frame) to byte END (0: the file's end).
bool ReadFrames(const char* path, long long from, long long length, Frames& frames) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kz-capture-probe: cannot read %s\n", path);
    return false;
  }
  const long long start = std::max(from, 0LL) & ~3LL;
  in.seekg(start);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const long long size = static_cast<long long>(bytes.size());
  const long long end = length > 0 ? std::min(size, length) : size;
  auto sample = [&](long long at) {
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  for (long long i = 0; i + 4 <= end; i += 4) {
    const int left = sample(i), right = sample(i + 2);
    frames.peak.push_back(std::max(std::abs(left), std::abs(right)));
    frames.mid.push_back((left + right) / 2.0);
  }
  return true;
}

int Each(int argc, char** argv) {
  const long long window = std::atoll(argv[2]) / 4;
  Frames frames;
  if (window <= 0 || !ReadFrames(argv[3], std::atoll(argv[4]), 0, frames)) return window <= 0 ? 2 : 1;
  const size_t count = static_cast<size_t>(window), step = std::max<size_t>(count / 2, 1);
  const long long base = std::max(std::atoll(argv[4]), 0LL) & ~3LL;
  for (size_t first = 0; first + count <= frames.mid.size(); first += step) {
    const int peak = *std::max_element(frames.peak.begin() + first, frames.peak.begin() + first + count);
    std::printf("at %lld peak %d", base + 4 * static_cast<long long>(first), peak);
    for (int i = 5; i < argc; ++i) std::printf(" %s %.1f", argv[i], Amplitude(frames.mid, first, count, std::atof(argv[i])));
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--each") == 0) return Each(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: kz-capture-probe FILE FROM LENGTH HZ... | --each WINDOW FILE FROM HZ...\n");
    return 2;
  }
  Frames frames;
  if (!ReadFrames(argv[1], std::atoll(argv[2]), std::atoll(argv[3]), frames)) return 1;
  const int peak = frames.peak.empty() ? 0 : *std::max_element(frames.peak.begin(), frames.peak.end());
  std::printf("frames %zu\npeak %d\n", frames.mid.size(), peak);
  for (int i = 4; i < argc; ++i) {
    std::printf("%s %.1f\n", argv[i], Amplitude(frames.mid, 0, frames.mid.size(), std::atof(argv[i])));
  }
  return 0;
}
