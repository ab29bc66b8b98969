// kz-capture-probe: measures a stretch of captured audio (raw 16-bit little-endian stereo, as SDL's
// disk driver writes the client's output) for the end-to-end scripts.
//
//   kz-capture-probe FILE FROM LENGTH HZ...
//
// FROM and LENGTH are byte counts (LENGTH 0: to the end of the file). Prints "frames N", "peak P" (the
// largest magnitude on either side) and, for each frequency, "HZ A": the amplitude of that frequency
// in the mid channel (L + R) / 2 over the stretch, in sample units (a steady tone of peak a throughout
// gives about a; one that fills a quarter of the stretch about a / 4).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

double Amplitude(const std::vector<double>& mid, double hz) {
  // Goertzel: one bin of the transform without computing the others.
  const double w = 2.0 * M_PI * hz / kRate;
  const double coefficient = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (double x : mid) {
    const double s0 = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double re = s1 - s2 * std::cos(w);
  const double im = s2 * std::sin(w);
  return mid.empty() ? 0.0 : 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(mid.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kz-capture-probe FILE FROM LENGTH HZ...\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kz-capture-probe: cannot read %s\n", argv[1]);
    return 1;
  }
  const long long from = std::atoll(argv[2]);
  const long long length = std::atoll(argv[3]);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const long long size = static_cast<long long>(bytes.size());
  const long long start = std::min(std::max(from, 0LL), size) & ~3LL;
  const long long end = length > 0 ? std::min(size, start + length) : size;
  std::vector<double> mid;
  int peak = 0;
  for (long long i = start; i + 4 <= end; i += 4) {
    auto sample = [&](long long at) {
      return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    const int left = sample(i), right = sample(i + 2);
    peak = std::max({peak, std::abs(left), std::abs(right)});
    mid.push_back((left + right) / 2.0);
  }
  std::printf("frames %zu\npeak %d\n", mid.size(), peak);
  for (int i = 4; i < argc; ++i) {
    const double hz = std::atof(argv[i]);
    std::printf("%s %.1f\n", argv[i], Amplitude(mid, hz));
  }
  return 0;
}
