#include "datagen/sounds.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

#include "datagen/dataset.h"
#include "datagen/index_data.h"

namespace datagen {

namespace {

constexpr double kQuietDb = -20.0;

// Footsteps, falls, the window sound 81, container sounds and weather: short tones, each its own pitch.
constexpr int kEffectSounds[] = {81,  66,  72,  87,  20,  21,  22,  297, 298, 299, 300,
                                 331, 332, 333, 334, 335, 340, 341, 342, 343, 344};

void PutWavHeader(std::vector<uint8_t>& out, int rate, int channels, uint32_t dataBytes) {
  for (char c : std::string("RIFF")) out.push_back(uint8_t(c));
  PutU32(out, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) out.push_back(uint8_t(c));
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, uint16_t(channels));
  PutU32(out, uint32_t(rate));
  PutU32(out, uint32_t(rate * channels * 2));
  PutU16(out, uint16_t(channels * 2));
  PutU16(out, 16);
  for (char c : std::string("data")) out.push_back(uint8_t(c));
  PutU32(out, dataBytes);
}

// A tune of a few notes (stereo, 44.1 kHz), its notes picked by the music number.
std::vector<int16_t> Tune(int number) {
  static const double kScale[] = {261.63, 293.66, 329.63, 349.23, 392.0, 440.0, 493.88, 523.25};
  std::vector<int16_t> out;
  out.reserve(8 * 2 * static_cast<size_t>(0.4 * 44100));
  for (int note = 0; note < 8; ++note) {
    const double hz = kScale[(number * 3 + note * (number % 5 + 1)) % 8];
    for (int16_t s : ToneSamples(hz, 0.4, kQuietDb, 44100)) {
      out.push_back(s);
      out.push_back(s);
    }
  }
  return out;
}

bool HaveLame() {
  static const bool have = std::system("lame --version >/dev/null 2>&1") == 0;
  return have;
}

// The tunes as lame encoded them, by number. Every data set a process writes holds the same tunes, and
// lame's run is most of a data set's writing: each is encoded once a process.
std::mutex g_encodedLock;
std::map<int, std::vector<uint8_t>> g_encoded;

std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writes the tune's MP3 into the folder, encoding it with lame the first time.
bool WriteTune(const std::string& dir, int number, const std::string& name) {
  std::lock_guard<std::mutex> lock(g_encodedLock);
  if (auto known = g_encoded.find(number); known != g_encoded.end()) return WriteFile(dir, name + ".mp3", known->second);
  const std::vector<int16_t> pcm = Tune(number);
  std::vector<uint8_t> wav;
  wav.reserve(44 + 2 * pcm.size());
  PutWavHeader(wav, 44100, 2, static_cast<uint32_t>(pcm.size() * 2));
  for (int16_t s : pcm) PutU16(wav, static_cast<uint16_t>(s));
  const std::string wavPath = dir + "/" + name + ".wav";
  bool ok = WriteFile(dir, name + ".wav", wav);
  const std::string command = "lame --quiet -b 128 '" + wavPath + "' '" + dir + "/" + name + ".mp3' >/dev/null 2>&1";
  ok &= std::system(command.c_str()) == 0;
  std::remove(wavPath.c_str());
  if (!ok) return false;
  std::optional<std::vector<uint8_t>> mp3 = ReadBytes(dir + "/" + name + ".mp3");
  if (!mp3) return false;
  g_encoded.emplace(number, std::move(*mp3));
  return true;
}

}  // namespace

std::vector<int> SampleDigitalMusicNumbers() { return {0, 1, kSampleTownMusic, 38, 39, 40}; }

std::vector<int16_t> ToneSamples(double hz, double seconds, double levelDb, int rate) {
  const int count = static_cast<int>(seconds * rate);
  const double peak = 32767.0 * std::pow(10.0, levelDb / 20.0);
  const int fade = rate / 200;
  std::vector<int16_t> out(count);
  for (int i = 0; i < count; ++i) {
    double gain = 1.0;
    if (i < fade) gain = double(i) / fade;
    if (count - 1 - i < fade) gain = double(count - 1 - i) / fade;
    out[i] = static_cast<int16_t>(std::lround(peak * gain * std::sin(2 * M_PI * hz * i / rate)));
  }
  return out;
}

std::vector<uint8_t> SoundRecord(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out(40, 0);
  out.reserve(40 + 2 * samples.size());
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

bool WriteSampleSounds(const std::string& folder) {
  std::vector<IndexedRecord> records(kSoundRecords, IndexedRecord{std::nullopt, 0});
  int n = 0;
  for (int id : kEffectSounds) records[id] = {SoundRecord(ToneSamples(300.0 + 40.0 * n++, 0.25, kQuietDb)), 0};
  // The ambient loop: a whole number of periods (a 172.25 Hz hum, 128 samples each), so it repeats
  // without a click.
  std::vector<int16_t> hum;
  const double peak = 32767.0 * std::pow(10.0, kQuietDb / 20.0);
  for (int i = 0; i < 128 * 172; ++i) hum.push_back(static_cast<int16_t>(std::lround(peak * std::sin(2 * M_PI * i / 128.0))));
  records[kSampleAmbientSound] = {SoundRecord(hum), 0};
  records[kSampleTestToneSound] = {SoundRecord(ToneSamples(1000.0, 1.0, 0.0)), 0};
  return WriteIndexedPair(folder, "soundidx.mul", "sound.mul", records);
}

bool WriteSampleDigitalMusic(const std::string& folder) {
  if (!HaveLame()) return true;
  const std::string dir = folder + "/MUSIC/DIGITAL";
  std::filesystem::create_directories(dir);
  std::string config = "# Digital music: a number, then its files under MUSIC\\DIGITAL\\ (\",loop\" repeats).\n";
  bool ok = true;
  for (int number : SampleDigitalMusicNumbers()) {
    const std::string name = "tune" + std::to_string(number);
    ok &= WriteTune(dir, number, name);
    // The theme and the town repeat; the others play once.
    config += std::to_string(number) + " " + name + (number == 0 || number == kSampleTownMusic ? ",loop" : "") + "\n";
  }
  ok &= WriteTextFile(dir, "CONFIG.TXT", config);
  return ok;
}

}  // namespace datagen
