// Windows whose pictures come from what they point at (a mobile's figures, a container's items, the
// worn equipment, the journal's lines, a typed line) change when the server or the player changes
// that, not a field of the window. Each change arrives as a player meets it (a server message through
// its handler, keys through the window procedure), and the frame after it shows on screen exactly
// what the whole layer drawn again shows: no window keeps a stale picture.
#include <algorithm>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "platform/presenter.h"
#include "text/speech_line.h"
#include "windows/container_gump.h"
#include "shell/frame.h"
#include "shell/world_pointer_fixture.h"
#include "support/world_messages.h"
#include "text/journal_gump.h"
#include "windows/status_gump.h"

namespace pointer_test {
namespace {

using testsupport::Cat;

constexpr uint32_t kOpenChest = 0x40000900;
constexpr uint32_t kCoin = 0x40000901;
constexpr uint32_t kHelm = 0x40000902;

Bytes B16(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
Bytes B32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// 0x1C: a line of ASCII speech from a mobile, which the journal keeps.
Bytes SpeechMessage(uint32_t serial, const std::string& name, const std::string& text) {
  Bytes b = Cat({{0x1C, 0, 0}, B32(serial), B16(0x190), {0}, B16(0x0034), B16(3)});
  Bytes field(30, 0);
  std::copy(name.begin(), name.end(), field.begin());
  b.insert(b.end(), field.begin(), field.end());
  b.insert(b.end(), text.begin(), text.end());
  b.push_back(0);
  b[1] = uint8_t(b.size() >> 8);
  b[2] = uint8_t(b.size());
  return b;
}

// 0x88: the paperdoll of a mobile under a title.
Bytes PaperdollMessage(uint32_t serial, const std::string& title) {
  Bytes b = Cat({{0x88}, B32(serial)});
  Bytes field(60, 0);
  std::copy(title.begin(), title.end(), field.begin());
  b.insert(b.end(), field.begin(), field.end());
  b.push_back(0);
  return b;
}

// A change as the player meets it, named in the failures.
struct Change {
  const char* what;
  std::function<void()> make;
};

// Every change but "nothing" shows on screen.
void ExpectSeen(const Change& change, const std::vector<uint16_t>& shown, const std::vector<uint16_t>& before) {
  if (std::string(change.what) == "nothing") {
    EXPECT_EQ(DifferingPixels(shown, before), 0u);
  } else {
    EXPECT_GT(DifferingPixels(shown, before), 0u) << change.what << ": seen on screen";
  }
}

class FrameServerChangesTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    capture = CaptureFrames();
    // Every window art a 120 x 120 square of a colour of its own, the items' the fixture's red square:
    // a bar's fill, a chest's items and a worn piece show where they are drawn.
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file == ArtFile::Gump) {
        std::vector<uint8_t>& art = m_gumpArts[entry];
        if (art.empty()) {
          datagen::AsciiArt square;
          square.legend = {{'#', static_cast<uint16_t>(0x0421 + (entry * 0x1F3) % 0x7BDE)}};
          square.rows.assign(kGumpArtSide, std::string(kGumpArtSide, '#'));
          art = datagen::EncodeGumpArt(square);
        }
        length = static_cast<uint32_t>(art.size());
        extra = datagen::GumpSizeExtra(kGumpArtSide, kGumpArtSide);
        return art.data();
      }
      if (file != ArtFile::Art || entry < 0x4000) return nullptr;
      length = static_cast<uint32_t>(m_art.size());
      extra = 0;
      return m_art.data();
    });
    GetArtCache().clear();
    // Fonts that draw and hues that colour, so that a text or a hue changed shows in pixels.
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x001F, "blue"))));
    CreateSpeechLine();
    EnableSpeechLine(true);
  }
  void TearDown() override {
    EnableSpeechLine(false);
    DestroySpeechLine();
    FreeFonts();
    SetPresenter(nullptr);
    WorldPointerTest::TearDown();
  }
  // Makes each change in turn, lets a step pass, draws `frames` frames and sees that the change shows
  // (and that "nothing" shows nothing); `judge` then looks at the frame shown.
  void ShowEachChange(std::span<const Change> changes, int frames,
                      const std::function<void(const Change&, const std::vector<uint16_t>&)>& judge) {
    std::vector<uint16_t> before = capture->pixels();
    for (const Change& change : changes) {
      change.make();
      tick(33);
      for (int i = 0; i < frames; ++i) RenderFrame();
      const std::vector<uint16_t> shown = capture->pixels();
      ExpectSeen(change, shown, before);
      before = shown;
      judge(change, shown);
      if (HasFatalFailure()) return;
    }
  }
  static constexpr int kGumpArtSide = 120;
  platform::CapturePresenter* capture = nullptr;
  std::map<uint32_t, std::vector<uint8_t>> m_gumpArts;
};

TEST_F(FrameServerChangesTest, EachChangeShowsAsAWholeFrameShowsIt) {
  // A chest on the ground, its window open; the other character's status window and paperdoll; the
  // journal.
  groundItem(kOpenChest, G::kContainer, -1, 1);
  handle(Cat({{0x24}, B32(kOpenChest), B16(0x003C)}));
  handle(testsupport::ContainerItemMessage({kCoin, 0x0EED, 0, 5, 50, 70, kOpenChest, 0}));
  auto* status = new StatusGump(mobile(kMobile), true);
  AddGump(status, nullptr);
  status->x = 420;
  status->y = 40;
  handle(PaperdollMessage(kMobile, "Someone"));
  auto* journal = new JournalGump(300, 250);
  AddGump(journal, nullptr);
  handle(testsupport::StatusMessage(kMobile, "Someone", {40, 100, 10, 10, 10, 10, 10, 10, 10, 0, 0, 0}));
  int containers = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) containers += g->isContainerGump();
  ASSERT_EQ(containers, 1) << "the chest's window opened";
  RenderFrame();

  const Change changes[] = {
      {"0x11: the status of the mobile", [&] {
         handle(testsupport::StatusMessage(kMobile, "Someone", {70, 100, 12, 10, 10, 10, 10, 10, 10, 0, 0, 0}));
       }},
      {"0xA1: its hit points", [&] { handle(Cat({{0xA1}, B32(kMobile), B16(100), B16(15)})); }},
      {"0x25: an item put in the chest", [&] {
         handle(testsupport::ContainerItemMessage({kCoin + 10, 0x0F7A, 0, 1, 80, 90, kOpenChest, 0}));
       }},
      {"0x25: the same item again with another hue", [&] {
         handle(testsupport::ContainerItemMessage({kCoin, 0x0EED, 0, 5, 50, 70, kOpenChest, 0x0021}));
       }},
      {"0x25: the same item moved inside the chest", [&] {
         handle(testsupport::ContainerItemMessage({kCoin, 0x0EED, 0, 5, 50, 95, kOpenChest, 0x0021}));
       }},
      {"0x2E: a helm put on the mobile", [&] { handle(testsupport::EquipItemMessage(kHelm, 0x1408, 0, 6, kMobile, 0)); }},
      {"0x1C: a line spoken: over the head and into the journal", [&] { handle(SpeechMessage(kMobile, "Someone", "Well met")); }},
      {"a key typed into the speech line", [&] {
         platform::PostWindowMessage({Msg::Char, 'h', 0, 0, 0});
         EXPECT_FALSE(DispatchWindowMessages().has_value());
       }},
      {"nothing", [] {}},
  };
  // Every change but the last shows on screen: the comparison below is about pixels that changed.
  ShowEachChange(changes, 1, [&](const Change& change, const std::vector<uint16_t>& shown) {
    PresentFrame();  // the window's picture taken by another path: the next frame draws it whole
    RenderFrame();
    ASSERT_EQ(DifferingPixels(shown, capture->pixels()), 0u) << change.what;
    RenderFrame();
    ASSERT_EQ(DifferingPixels(shown, capture->pixels()), 0u) << change.what << ": the frame after keeps it";
  });
}

// 0xBF 6: the party's member list (1) or a member's removal (2).
Bytes PartyMessage(uint8_t command, const std::vector<uint32_t>& serials) {
  Bytes b = Cat({{0xBF, 0, 0, 0, 6, command, uint8_t(serials.size())}});
  for (uint32_t serial : serials) {
    const Bytes s = B32(serial);
    b.insert(b.end(), s.begin(), s.end());
  }
  b[2] = uint8_t(b.size());
  return b;
}

// The screen as it shows with every given status window's pictures drawn anew from what it holds: a
// new window of the same mobile and form in the same place stands in for each while it is hidden.
std::vector<uint16_t> WithStatusDrawnAnew(platform::CapturePresenter& capture, const std::vector<StatusGump*>& windows) {
  std::vector<Gump*> fresh;
  for (StatusGump* window : windows) {
    auto* anew = new StatusGump(FindMobileBySerial(window->serial), window->compact());
    anew->serial = window->serial;
    anew->record = window->record;
    anew->x = window->x;
    anew->y = window->y;
    window->active = false;
    AddGump(anew, nullptr);
    anew->refresh();
    fresh.push_back(anew);
  }
  PresentFrame();
  RenderFrame();
  std::vector<uint16_t> pixels = capture.pixels();
  for (Gump* anew : fresh) DestroyGump(anew);
  FreeDeadGumps();
  for (StatusGump* window : windows) window->active = true;
  PresentFrame();
  RenderFrame();
  return pixels;
}

TEST_F(FrameServerChangesTest, StatusWindowsShowEachChangeOfWhatTheyDrawFrom) {
  // The other character's bar, the player's full status window and the player's bar.
  auto* other = new StatusGump(mobile(kMobile), true);
  AddGump(other, nullptr);
  other->x = 420;
  other->y = 40;
  auto* full = new StatusGump(g_player, false);
  AddGump(full, nullptr);
  full->x = 20;
  full->y = 300;
  auto* bar = new StatusGump(g_player, true);
  AddGump(bar, nullptr);
  bar->x = 240;
  bar->y = 40;
  const uint32_t me = g_player->serial;
  handle(testsupport::StatusMessage(kMobile, "Someone", {40, 100, 10, 10, 10, 10, 10, 10, 10, 0, 0, 0}));
  handle(testsupport::StatusMessage(me, "Myself", {50, 100, 20, 21, 22, 30, 60, 40, 80, 7, 3, 90}));
  RenderFrame();
  RenderFrame();
  const int figureX = worldtest::kPlayerX + 3, figureY = worldtest::kPlayerY - 3;
  auto figure = [&](uint8_t flags, uint8_t notoriety) {
    return testsupport::MobileUpdateMessage({kMobile, 0x190, uint16_t(figureX), uint16_t(figureY), 0, 0, 0, flags, notoriety});
  };
  handle(figure(0, 1));

  const Change changes[] = {
      {"0x11: the other's name and hit points", [&] {
         handle(testsupport::StatusMessage(kMobile, "Another", {70, 100, 12, 10, 10, 10, 10, 10, 10, 0, 0, 0}));
       }},
      {"0xA1: the other's hit points", [&] { handle(Cat({{0xA1}, B32(kMobile), B16(100), B16(15)})); }},
      {"0x11: the player's figures", [&] {
         handle(testsupport::StatusMessage(me, "Myself", {90, 100, 25, 21, 22, 31, 60, 45, 80, 1234, 5, 91}));
       }},
      {"0xA3: the player's stamina", [&] { handle(Cat({{0xA3}, B32(me), B16(60), B16(7)})); }},
      {"0x72: the player in war mode", [&] { handle({0x72, 1, 0, 0x32, 0}); }},
      {"0x72: the player at peace", [&] { handle({0x72, 0, 0, 0x32, 0}); }},
      {"0x77: the other's notoriety", [&] { handle(figure(0, 3)); }},
      {"0x17: the other poisoned", [&] { handle(Cat({{0x17, 0, 12}, B32(kMobile), {0, 1, 0, 1, 1}})); }},
      {"0xBF 6: the other in the player's party", [&] { handle(PartyMessage(1, {me, kMobile})); }},
      {"0x1D: the party member gone from the world (the bar stays)", [&] { handle(testsupport::DeleteObjectMessage(kMobile)); }},
      {"0x78: the party member back", [&] {
         handle(testsupport::MobileIncomingMessage({kMobile, 0x190, uint16_t(figureX), uint16_t(figureY), 0, 0, 0, 0, 1}, {}));
       }},
      {"nothing", [] {}},
  };
  ShowEachChange(changes, 2, [&](const Change& change, const std::vector<uint16_t>& shown) {
    ASSERT_EQ(DifferingPixels(shown, WithStatusDrawnAnew(*capture, {other, full, bar})), 0u) << change.what;
    ASSERT_EQ(DifferingPixels(shown, capture->pixels()), 0u) << change.what << ": shown again after";
  });
}

// What a worn list leaves on the other character is what it shows: a shirt whose layer a later
// entry names again, refused (the character's own serial), stays on and is drawn; an item another
// list of the same read put on and took off again at once is known by its first graphic, and the
// character it goes to next shows that picture, not the one its second list names.
TEST_F(FrameServerChangesTest, TheCharacterShowsWhatItsWornListsLeaveOnIt) {
  constexpr uint32_t kShirt = 0x40000910, kOther = 0x00000710;
  auto incoming = [](uint32_t serial, int dx, int dy, const std::vector<testsupport::WornItem>& worn) {
    return testsupport::MobileIncomingMessage({serial, 0x190, uint16_t(worldtest::kPlayerX + dx), uint16_t(worldtest::kPlayerY + dy), 0, 2, 0, 0, 1}, worn);
  };
  auto frame = [&] {
    tick(33);
    RenderFrame();
    return capture->pixels();
  };
  handle(incoming(kMobile, 3, -3, {}));
  frame();
  const std::vector<uint16_t> bare = frame();
  handle(incoming(kMobile, 3, -3, {{kShirt, G::kShirt, 5, uint16_t{0x21}}}));
  const std::vector<uint16_t> shirted = frame();
  ASSERT_GT(DifferingPixels(shirted, bare), 0u) << "the shirt is seen";
  handle(testsupport::DeleteObjectMessage(kShirt));
  ASSERT_EQ(DifferingPixels(frame(), bare), 0u);
  handle(incoming(kMobile, 3, -3, {{kShirt + 1, G::kShirt, 5, uint16_t{0x21}}, {kMobile, G::kPile, 5, {}}}));
  EXPECT_EQ(DifferingPixels(frame(), shirted), 0u) << "the shirt stays on: the entry after it is refused";
  handle(testsupport::DeleteObjectMessage(kShirt + 1));

  // A helm put on the second character and taken off by the helm after it; then the first character's
  // list names it as a shirt.
  handle(incoming(kOther, -3, 3, {}));
  frame();
  handle(incoming(kOther, -3, 3, {{kShirt + 2, G::kHelm, 6, {}}, {kShirt + 3, G::kHelm, 6, {}}}));
  handle(incoming(kMobile, 3, -3, {{kShirt + 2, G::kShirt, 5, uint16_t{0x21}}}));
  const std::vector<uint16_t> shown = frame();
  handle(testsupport::DeleteObjectMessage(kShirt + 2));
  handle(testsupport::EquipItemMessage(kShirt + 4, G::kHelm, 0, 5, kMobile, 0x21));
  EXPECT_EQ(DifferingPixels(shown, frame()), 0u) << "the item is drawn as the helm it was made as";
}

}  // namespace
}  // namespace pointer_test
