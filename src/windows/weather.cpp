/*
 * Keeps rain and snow falling over the game view. Each particle is a small gump that holds one
 * slot of g_weather.particles, and g_weather.count follows the occupied slots. HandleWeather takes
 * the server's message, sets the state and the wanted number, and adds or deletes particles at
 * once. UpdateWeather then moves the count towards the wanted number one particle at a time, lets
 * the weather fade, plays sounds and steps the particles. A particle clears its own slot in
 * onDestroy, so code that deletes one only calls destroy.
 */
#include "windows/weather.h"

#include <algorithm>

#include "base/random.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "graphics/system_text.h"
#include "gump/missile_gump.h"
#include "media/sound.h"
#include "settings/options.h"

WeatherState g_weather;

namespace {

constexpr int kMaxParticles = 70;
constexpr uint8_t kFierceStorm = 1, kStorm = 3, kTemperatureOnly = 254;
constexpr int kRainStartStrength = 23;
constexpr int kFadeEvery = 360, kSoundEvery = 90;
constexpr int kSnowArt = 6000, kSnowCheckArt = 6001;
constexpr int kSystemHue = 0;
constexpr int kThunderSound = 40, kLightningSound = 41, kFirstWindSound = 20, kSnowSound = 22;
// Weather sounds come from one map point: loud near it, faint far away.
constexpr int kSoundBaseX = 22, kSoundSpreadX = 30, kSoundY = 103, kLightningZ = 4;

constexpr uint16_t kRainPicture[9] = {0x01A5, 0x001E, 0x001E, 0x01A5, 0x001E, 0x01A5, 0x001E, 0x001E, 0x01A5};
constexpr uint16_t kSnowPicture[9] = {0x001E, 0x7FFF, 0x001E, 0x7FFF, 0x7FFF, 0x7FFF, 0x001E, 0x7FFF, 0x001E};

void PlaceAnew(WeatherParticleGump& p) {
  p.x = RandomBelow(g_gameWindowSize.width);
  p.y = RandomBelow(g_gameWindowSize.height);
}

void NewSnowSteps(WeatherParticleGump& p) {
  p.stepX = 2 + RandomBelow(4);
  p.stepY = 2 + RandomBelow(4);
}

// Returns -1 when all slots are taken, and the spawn functions then add nothing.
int FirstFreeSlot() {
  for (int i = 0; i < kWeatherSlots; ++i)
    if (g_weather.particles[i] == nullptr) return i;
  return -1;
}

// Deletes the particle of the first occupied slot; false when none is left.
bool DeleteFirstParticle() {
  for (WeatherParticleGump* p : g_weather.particles) {
    if (p != nullptr) {
      p->destroy();
      return true;
    }
  }
  return false;
}

void DeleteAllParticles() {
  // Ends because each destroyed particle has emptied its slot; one that stayed in its slot would
  // be found again forever.
  while (DeleteFirstParticle()) {
  }
  g_weather.count = 0;
}

void Spawn(bool snow) {
  if (snow) SpawnSnowFlake();
  else SpawnRainDrop();
}

void PlayWeatherSound(int sound) {
  PlaySoundAt(sound, kSoundBaseX + RandomBelow(kSoundSpreadX), kSoundY, 0, 1.0f, 0, 0, 0);
}

void StopWeather() {
  g_weather.state = kNoWeather;
  DeleteAllParticles();
}

// A gust of the snow, tried once per particle and update.
void BlowWind() {
  // Rain gets no wind, so any rest of a gust is removed here.
  if (g_weather.state != kSnow) {
    g_weather.wind = g_weather.windStep = 0;
    return;
  }
  // The chance is 1 in 25000 per call, and a call comes per particle: with 70 flakes, about one
  // gust in 357 updates. It can also hit during a gust, which then starts over.
  if (RandomBelow(25000) == 10) {
    g_weather.windLimit = RandomBelow(10);
    g_weather.wind = 0;
    g_weather.windStep = 2;
    // The length counts calls, not updates: with 70 flakes 15000 calls last about 214 updates.
    g_weather.gustLength = 15000 + RandomBelow(500);
    g_weather.gustCounter = 0;
    g_weather.windOn = true;
    PlayWeatherWind();
  }
  if (!g_weather.windOn) {
    g_weather.wind = g_weather.windStep = 0;
    return;
  }
  ++g_weather.gustCounter;
  // The wind changes on every hundredth call. With a limit of 9 it rises 2, 4, 6, 8, 9; a limit of
  // 0 leaves a gust that is heard but moves nothing.
  if (g_weather.gustCounter % 100 == 0)
    g_weather.wind = std::clamp(g_weather.wind + g_weather.windStep, 0, g_weather.windLimit);
  // Past the halfway point the step turns negative, once only because of the sign test, and the
  // wind dies down to 0.
  if (g_weather.gustCounter > g_weather.gustLength / 2 && g_weather.windStep > 0) g_weather.windStep = -g_weather.windStep;
  if (g_weather.gustCounter >= g_weather.gustLength) g_weather.windOn = false;
}

void StepParticle(WeatherParticleGump& p) {
  BlowWind();
  --p.life;
  // Particles fall down and to the left, and the wind adds to the leftward part.
  p.x -= p.stepX + g_weather.wind;
  p.y += p.stepY;
  // The change is -1 or 0, so stepX shrinks in about one step of 20, until the flake is placed
  // anew with fresh steps.
  if (g_weather.state == kSnow && RandomBelow(10) == 2) p.stepX += RandomBelow(2) - 1;
  const bool left = p.x < 0 || p.y < 0 || p.x >= g_gameWindowSize.width || p.y >= g_gameWindowSize.height;
  // A particle that has run out of life or left the view is not destroyed but placed again, so its
  // slot and the count stay as they are.
  if (p.life >= 1 && !left) return;
  if (p.snow) NewSnowSteps(p);
  PlaceAnew(p);
  if (p.snow) {
    p.life = 40 + RandomBelow(40);
    Bitmap16* picture = p.currentBitmap();
    if (picture != nullptr) DrawGump(CopySpan, kSnowArt, 0, 0, picture->pixels.data(), picture->width, picture->height);
  } else {
    p.life = 10 + RandomBelow(10);
  }
}

}  // namespace

WeatherParticleGump::WeatherParticleGump(int x_, int y_, bool snow_, int slot_)
    : DumbGump(x_, y_, 0, 3, 3, 0, snow_ ? kSnowPicture : kRainPicture, -1), snow(snow_), slot(slot_) {
  m_typeName = "weather particle";
}

void WeatherParticleGump::onDestroy() {
  // Only the particle that still holds the slot clears it and lowers the count, so one left over
  // from before InitWeather does not disturb the new state.
  if (slot >= 0 && slot < kWeatherSlots && g_weather.particles[slot] == this) {
    g_weather.particles[slot] = nullptr;
    --g_weather.count;
  }
}

void InitWeather() { g_weather = WeatherState{}; }

// The state and the wanted number stay, so UpdateWeather fills the view again one by one.
// ClearWeatherParticles also ends the weather.
void DeleteWeatherGumps() { DeleteAllParticles(); }

void ClearWeatherParticles() { StopWeather(); }

void ScrollWeatherParticles(int dx, int dy) {
  for (WeatherParticleGump* p : g_weather.particles) {
    if (p == nullptr) continue;
    p->x += dx;
    p->y += dy;
  }
}

void SpawnRainDrop() {
  const int slot = FirstFreeSlot();
  if (slot < 0) return;
  auto* p = new WeatherParticleGump(0, 0, false, slot);
  PlaceAnew(*p);
  p->stepX = 16;
  p->stepY = 16;
  p->life = 10 + RandomBelow(10);
  g_weather.particles[slot] = p;
  ++g_weather.count;
  AddGump(p, nullptr);
}

void SpawnSnowFlake() {
  const int slot = FirstFreeSlot();
  if (slot < 0) return;
  int w = 0, h = 0;
  GetGumpSize(kSnowCheckArt, w, h);
  // Without the snow art no flake is made.
  if (w == 0) return;
  auto* p = new WeatherParticleGump(0, 0, true, slot);
  PlaceAnew(*p);
  NewSnowSteps(*p);
  p->life = 40 + RandomBelow(40);
  g_weather.particles[slot] = p;
  ++g_weather.count;
  AddGump(p, nullptr);
}

void PlayWeatherThunder() { PlayWeatherSound(kThunderSound); }

void PlayWeatherWind() { PlayWeatherSound(kFirstWindSound + RandomBelow(3)); }

void StrikeWeatherLightning() {
  const int x = kSoundBaseX + RandomBelow(kSoundSpreadX);
  // The map point is packed with x in the low 16 bits and y above: x 30 and y 103 give 6750238.
  // The sound below uses the same x as the bolt.
  MissileGump::lightningAt(static_cast<uint32_t>(x) | static_cast<uint32_t>(kSoundY) << 16, kLightningZ);
  PlaySoundAt(kLightningSound, x, kSoundY, 0, 1.0f, 0, 0, 0);
}

void PlayRandomWeatherSound() {
  if (g_weather.state != kRain) return;
  const int r = RandomBelow(100);
  // Of 100 values, 0 to 19 bring lightning and 91 to 99 thunder; the other 71 stay silent.
  if (r < 20) StrikeWeatherLightning();
  else if (r > 90) PlayWeatherThunder();
}

void HandleWeather(uint8_t type, uint8_t count, int8_t) {
  // A filtered message is dropped before the counters are reset, so weather already running goes
  // on fading.
  if (g_optFilterWeather) return;
  g_weather.fadeCounter = 0;
  g_weather.soundCounter = 0;
  // This type changes no weather, but the reset above has put off the next fade.
  if (type == kTemperatureOnly) return;
  const int wanted = std::min<int>(count, kMaxParticles);
  g_weather.wanted = static_cast<int8_t>(wanted);
  if (g_weather.state == kNoWeather) {
    switch (type) {
      case kRain:
        ShowSystemMessage(kSystemHue, kSystemFont, "It begins to rain.");
        g_weather.state = kRain;
        // Rain starts with 23 drops whatever number was asked for. With 60 wanted, UpdateWeather
        // adds the other 37, one per update.
        g_weather.strength = kRainStartStrength;
        for (int i = 0; i < kRainStartStrength; ++i) SpawnRainDrop();
        break;
      case kFierceStorm:
        ShowSystemMessage(kSystemHue, kSystemFont, "A fierce storm approaches.");
        PlayWeatherThunder();
        g_weather.state = kRain;
        g_weather.strength = static_cast<int8_t>(wanted);
        for (int i = 0; i < wanted; ++i) SpawnRainDrop();
        break;
      case kSnow:
        ShowSystemMessage(kSystemHue, kSystemFont, "It begins to snow.");
        PlaySoundEffect(kSnowSound, 0, 0, 0, 0, 0);
        g_weather.state = kSnow;
        g_weather.strength = static_cast<int8_t>(wanted);
        for (int i = 0; i < wanted; ++i) SpawnSnowFlake();
        break;
      // The state stays at no weather here: this brings a message and thunder, but no particles.
      case kStorm:
        ShowSystemMessage(kSystemHue, kSystemFont, "A storm is brewing.");
        PlayWeatherThunder();
        break;
      default: break;
    }
    return;
  }
  if (type == kStorm) {
    StrikeWeatherLightning();
    return;
  }
  if (type == kNoWeather) StopWeather();
  // Only the difference to the strength is made up at once: going from 20 to 50 adds 30.
  if (wanted > g_weather.strength) {
    for (int i = g_weather.strength; i < wanted; ++i) Spawn(type != kRain && type != kFierceStorm);
  } else {
    // Fewer may be left than the strength says: deleting stops at the last one.
    for (int i = wanted; i < g_weather.strength && DeleteFirstParticle(); ++i) {
    }
  }
  g_weather.strength = static_cast<int8_t>(wanted);
}

void UpdateWeather() {
  if (g_weather.state == kNoWeather) {
    DeleteAllParticles();
    return;
  }
  if (g_weather.count < g_weather.wanted) Spawn(g_weather.state == kSnow);
  else if (g_weather.count > g_weather.wanted) DeleteFirstParticle();
  // The strength drops by 2 on every 361st update without a new message. From 23 it takes 12 drops
  // to end the weather; the particles still there go on the next update.
  if (++g_weather.fadeCounter > kFadeEvery) {
    g_weather.fadeCounter = 0;
    g_weather.strength = static_cast<int8_t>(g_weather.strength - 2);
    if (g_weather.strength <= 0) {
      g_weather.strength = 0;
      g_weather.state = kNoWeather;
      return;
    }
  }
  if (++g_weather.soundCounter > kSoundEvery) {
    g_weather.soundCounter = 0;
    PlayRandomWeatherSound();
  }
  // A particle destroyed by a step (or by anything else) has already left its slot.
  for (WeatherParticleGump* p : g_weather.particles)
    if (p != nullptr) StepParticle(*p);
}
