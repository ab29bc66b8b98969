// Effects, mobile actions, weather, personal light and the game clock through the game socket.
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "windows/weather.h"
#include "gump/effect_sequence.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "world/game_clock.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;

class EffectMessagesTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    platform::SetMessageBoxRecorder([this](const platform::MessageBoxCall& c) { boxes.push_back(c.text); });
  }
  // The effects running, front first.
  static std::vector<const MissileGump*> effects() {
    std::vector<const MissileGump*> found;
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
      if (g->isMissileGump()) found.push_back(static_cast<const MissileGump*>(g));
    return found;
  }
  static void closeEffects() {
    CloseMissileGumps();
    FreeDeadGumps();
  }
  void TearDown() override {
    platform::SetMessageBoxRecorder(nullptr);
    closeEffects();
    EndEffectSequences();
    DeleteWeatherGumps();
    InitWeather();
    g_gameClock = {0, 0, 0};
    WorldTest::TearDown();
  }
  void receive(const Bytes& wire) {
    Bytes m = testsupport::HandlerForm(wire);
    socket->handleMessage(m.data());
  }
  std::vector<std::string> boxes;
};

constexpr uint32_t kMobile = 0x00000300, kItem = 0x40000300;

// 0x70's 28 bytes: type 0, source and target serials, graphic 0x36D4, source (1001, 1002, -3),
// target (1005, 1006, 20), parameter bytes 7..12.
Bytes Effect(uint8_t id, uint32_t source, uint32_t target) {
  return {id,   0,    uint8_t(source >> 24), uint8_t(source >> 16), uint8_t(source >> 8), uint8_t(source),
          uint8_t(target >> 24), uint8_t(target >> 16), uint8_t(target >> 8), uint8_t(target), 0x36, 0xD4,
          0x03, 0xE9, 0x03, 0xEA, 0xFD, 0x03, 0xED, 0x03, 0xEE, 20, 7, 8, 9, 10, 11, 12};
}

TEST_F(EffectMessagesTest, EffectsReachTheEffectCodeWithTheirFields) {
  groundMobile(kMobile);
  groundItem(kItem, 0x0E75);
  const Bytes hueAndMode = {0, 0, 0x04, 0x55, 0, 0, 0, 3};
  struct Row {
    std::string name;
    Bytes message;
    uint32_t source, target, hue, renderMode;
    bool shown;
  };
  const std::vector<Row> rows = {
      {"graphic effect between mobiles", Effect(0x70, kMobile, kMobile), kMobile, kMobile, 0, 0, true},
      // An item source or target counts by its location.
      {"item source", Effect(0x70, kItem, kMobile), 0, kMobile, 0, 0, true},
      {"unknown target", Effect(0x70, kMobile, 0x1234), kMobile, 0, 0, 0, true},
      {"hued effect", Cat({Effect(0xC0, kMobile, 0), hueAndMode}), kMobile, 0, 0x0455, 3, true},
      {"particle effect", Cat({Effect(0xC7, 0, kMobile), hueAndMode, Bytes(13, 0xAA)}), 0, kMobile, 0x0455, 3, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    closeEffects();
    receive(row.message);
    const auto shown = effects();
    ASSERT_EQ(shown.size(), row.shown ? 1u : 0u);
    EXPECT_EQ(shown[0]->picture().graphic, 0x36D4);
    EXPECT_EQ(shown[0]->picture().hue, row.hue);
    EXPECT_EQ(shown[0]->picture().renderMode, row.renderMode);
  }
  // A particle effect of graphic 0 or 1 is not shown.
  for (uint8_t graphic : {0, 1}) {
    closeEffects();
    Bytes m = Cat({Effect(0xC7, 0, kMobile), hueAndMode, Bytes(13, 0)});
    m[10] = 0;
    m[11] = graphic;
    receive(m);
    EXPECT_TRUE(effects().empty()) << int(graphic);
  }
}

// 0x23's 26 bytes: graphic 0x0EED plus offset 2, the source serial and place (1001, 1002, 0), the
// target serial and place (1005, 1006, 0).
Bytes Drag(uint32_t source, uint32_t target) {
  return {0x23, 0x0E, 0xED, 2, 0, 0, 0, 0, uint8_t(source >> 24), uint8_t(source >> 16), uint8_t(source >> 8),
          uint8_t(source), 0x03, 0xE9, 0x03, 0xEA, 0, uint8_t(target >> 24), uint8_t(target >> 16),
          uint8_t(target >> 8), uint8_t(target), 0x03, 0xED, 0x03, 0xEE, 0};
}

TEST_F(EffectMessagesTest, DraggedItemsFlyUprightToTheirPlaceAndVanishWithoutABang) {
  groundMobile(kMobile);
  groundItem(kItem, 0x0E75);
  struct Row {
    const char* name;
    Bytes message;
  };
  const Row rows[] = {
      {"place to place", Drag(0, 0)},
      {"mobile to place", Drag(kMobile, 0)},
      {"place to mobile", Drag(0, kMobile)},
      {"mobile to mobile", Drag(kMobile, kMobile)},
      {"items count by their place", Drag(kItem, kItem)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    closeEffects();
    receive(row.message);
    ASSERT_EQ(effects().size(), 1u);
    const MissileGump* drag = effects()[0];
    EXPECT_EQ(drag->picture().graphic, 0x0EEF);
    EXPECT_EQ(drag->picture().hue, 0u);
    EXPECT_EQ(drag->picture().angle, 0);
    int updates = 0;
    while (!effects().empty() && updates < 100) {
      for (const MissileGump* g : effects()) EXPECT_EQ(g->picture().graphic, 0x0EEF) << "no explosion";
      UpdateGumps();
      ++updates;
    }
    EXPECT_LT(updates, 100);
  }
}

TEST_F(EffectMessagesTest, SequencesRecordEffectsAndPlayThemRepeated) {
  receive({0x7B, 1});  // an end without a start
  EXPECT_EQ(boxes, std::vector<std::string>{"not sequencing!"});
  EXPECT_FALSE(g_isSequencing);

  receive({0x7B, 0});
  receive({0x7B, 0});
  EXPECT_EQ(boxes, (std::vector<std::string>{"not sequencing!", "already sequencing!"}));
  // Two projectiles between locations, 84 pixels apart at speed 7: 3 steps, gone on the 4th update.
  Bytes plain = Effect(0x70, 0, 0);
  plain[27] = 0;  // no explosion
  receive(plain);
  receive(plain);
  EXPECT_TRUE(effects().empty());  // recorded, not shown
  receive({0x7B, 3});
  EXPECT_FALSE(g_isSequencing);
  EXPECT_EQ(g_recordingSequence, nullptr);
  // Two effects three times, one after the other.
  int updates = 0;
  std::vector<const MissileGump*> seen;
  while (!effects().empty() && updates < 100) {
    ASSERT_EQ(effects().size(), 1u);
    if (seen.empty() || seen.back() != effects()[0]) seen.push_back(effects()[0]);
    UpdateGumps();
    ++updates;
  }
  EXPECT_EQ(updates, 6 * 4);
  EXPECT_EQ(seen.size(), 6u);

  // An empty sequence ends at once.
  receive({0x7B, 0});
  receive({0x7B, 2});
  EXPECT_TRUE(effects().empty());
  EXPECT_FALSE(g_isSequencing);
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(EffectMessagesTest, MobileActionsPlayOnMobilesOnly) {
  Mobile* m = groundMobile(kMobile);
  groundItem(kItem, 0x0E75);
  receive({0x6E, 0, 0, 3, 0, 0, 12, 0, 7, 0, 2, 1, 1, 4});
  EXPECT_EQ(m->action, 12);
  EXPECT_TRUE(m->actionPlaying);
  EXPECT_EQ(m->actionFrameCount, 7);
  EXPECT_EQ(m->actionFrame, 6);  // backwards: from the last frame
  EXPECT_EQ(m->actionRepeatCount, 2);
  EXPECT_TRUE(m->actionRepeat);
  EXPECT_EQ(m->actionDelay, 4);
  receive({0x6E, 0x40, 0, 3, 0, 0, 12, 0, 7, 0, 2, 1, 1, 4});  // an item: nothing
  receive({0x6E, 0x7F, 0, 0, 0, 0, 12, 0, 7, 0, 2, 1, 1, 4});  // unknown: nothing
}

TEST_F(EffectMessagesTest, WeatherLightAndClock) {
  // The weather's drops are gumps of the top-level list.
  auto drops = [] {
    int n = 0;
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) n += std::string(g->typeName()) == "weather particle";
    return n;
  };
  struct WeatherRow {
    Bytes message;
    int drops;
  };
  const std::vector<WeatherRow> weather = {
      {{0x65, 0, 200, 5}, 23},     // rain starts with 23 drops whatever the count
      {{0x65, 0, 200, 5}, 70},     // at most 70
      {{0x65, 254, 9, 0x80}, 70},  // temperature only
      {{0x65, 255, 0, 0}, 0},
  };
  for (const WeatherRow& row : weather) {
    receive(row.message);
    EXPECT_EQ(drops(), row.drops);
  }

  // The personal light moves the player's light value by the change of level, within 0..31.
  g_personalLightLevel = 10;
  g_player->personalLight = 0;
  groundMobile(kMobile);
  const uint32_t p = g_player->serial;
  const Bytes player = {0x4E, uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
  struct LightRow {
    Bytes message;
    int light;
  };
  const std::vector<LightRow> light = {
      {Cat({player, {5}}), 15},    {Cat({player, {5}}), 15},  // the same level again
      {Cat({player, {0xFE}}), 8},  // signed: -2 is 7 below 5
      {Cat({player, {100}}), 31},  {{0x4E, 0, 0, 3, 0, 20}, 31},  // another mobile has none
  };
  for (const LightRow& row : light) {
    receive(row.message);
    EXPECT_EQ(g_personalLightLevel, row.light);
  }

  receive({0x5B, 13, 59, 19});
  EXPECT_EQ(g_gameClock.hour, 13);
  EXPECT_EQ(g_gameClock.minute, 59);
  EXPECT_EQ(g_gameClock.second, 19);
  AdvanceGameClock(g_gameClock);
  EXPECT_EQ(g_gameClock.hour, 14);
  EXPECT_EQ(g_gameClock.minute, 0);
}

}  // namespace
