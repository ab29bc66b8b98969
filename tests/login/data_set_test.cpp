// The generated data set is what a new user meets: every localised number the sources ask for is in
// its English table, and every picture the front-end screens draw is in its window art.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "datagen/gump_art.h"
#include "datagen/control_arts.h"
#include "graphics/art_cache.h"
#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "login/credits.h"
#include "login/login_messages.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "login/screen_fixture.h"
#include "login/source_numbers.h"
#include "net/shard_pinger.h"

namespace logintest {
namespace {

// The numbers of the cliloc file the data set wrote (header of six bytes, then number, flag,
// length and text per record).
std::set<uint32_t> ClilocNumbers(const std::string& path) {
  const std::string bytes = ReadFile(path);
  std::set<uint32_t> numbers;
  size_t pos = 6;
  auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])); };
  while (pos + 7 <= bytes.size()) {
    const uint32_t number = byte(pos) | byte(pos + 1) << 8 | byte(pos + 2) << 16 | byte(pos + 3) << 24;
    const uint32_t length = byte(pos + 5) | byte(pos + 6) << 8;
    numbers.insert(number);
    pos += 7 + length;
  }
  return numbers;
}

// Numbers in the sources that are no text the client asks for: a distance limit, the base the
// tile names count from, the server's numbers the client only compares (their texts come with the
// server's tables), and the bases that spell, ability and context-menu numbers are counted from (the
// numbers asked for are base + index, out of reach of this scan).
const std::set<uint32_t> kNotRequested = {1000000, 1020000, 1041473, 1041509, 1041601, 1043305, 1046414,
                                          1050045, 1060802, 1060804, 1060805, 1060806, 1061112, 1061639,
                                          1062449, 1062452, 1062453, 1062454, 1062481, 1062498, 1070722,
                                          1072305,
                                          // counted-from bases
                                          1060109, 1060194, 1060384, 1060408, 1061289, 1061692, 1062778,
                                          1062862, 1070425, 1071441, 3000000, 3002010, 1051000};

TEST_F(ScreenTest, EveryLocalisedNumberTheSourcesAskForIsInTheEnglishTable) {
  const std::set<uint32_t> have = ClilocNumbers(m_dir.file("cliloc.enu"));
  ASSERT_FALSE(have.empty());
  std::set<uint32_t> wanted;
  for (uint32_t n : NumbersInSources(R"(\b((10|30)\d{5})\b)"))
    if (!kNotRequested.count(n)) wanted.insert(n);
  // The scan sees the front end's numbers (the server list's headers among them).
  ASSERT_TRUE(wanted.count(1044577));
  for (uint32_t n : wanted) EXPECT_TRUE(have.count(n)) << n << " is asked for and missing";
}

// Records every window picture asked for that the data set does not hold.
class ArtWalkTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    m_set = datagen::SampleGumpArt();
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Gump) return nullptr;
      auto it = m_set.find(entry);
      if (it == m_set.end() || !it->second.bytes) {
        missing.insert(entry);
        return nullptr;
      }
      length = static_cast<uint32_t>(it->second.bytes->size());
      extra = it->second.extra;
      return it->second.bytes->data();
    });
  }
  void TearDown() override {
    CloseServerList();
    StopShardPinger();
    ClearLoginTables();
    ScreenTest::TearDown();
  }
  std::set<uint32_t> missing;

 private:
  std::map<uint32_t, datagen::IndexedRecord> m_set;
};

TEST_F(ArtWalkTest, EveryFrontEndScreenFindsItsPictures) {
  struct Screen {
    const char* name;
    void (*open)();
  };
  const Screen screens[] = {
      {"main menu", [] { OpenNewMainMenu(); }},
      {"server list",
       [] {
         g_serverTable.reset(1);
         g_serverTable.ids[0] = 1;
         g_serverTable.names[0] = "Loopback";
         OpenServerList();
       }},
      {"character list",
       [] {
         auto* list = new CharacterSelectGump();
         list->addCharacter("Ann", 0);
         ShowCharacterSelect(list);
       }},
      {"message box", [] { ShowMessageBox(u"Couldn't connect.", nullptr, false, false, true, false); }},
      {"large box", [] { ShowMessageBox(u"Verifying Account... ", nullptr, true, false, true, false); }},
      {"framed box", [] { ShowMessageBox(u"Deleting character... ", nullptr, false, false, true, true); }},
      {"credits",
       [] {
         CreditsScreen credits;
         credits.draw();
       }},
  };
  for (const Screen& s : screens) {
    missing.clear();
    s.open();
    step();
    step(1000);
    std::string names;
    for (uint32_t id : missing) names += " " + std::to_string(id);
    EXPECT_TRUE(missing.empty()) << s.name << " asks for" << names;
    CloseLoginScreens();
    CloseAllGumps();
  }
}

// Texts stand out from what they are drawn on: in the rectangle a text occupies, the most common
// colour is its background and the next its ink; their contrast (relative luminance, as the
// accessibility guidelines count it) must reach 3:1, the floor for small bold screen text.
double Luminance(uint16_t c) {
  auto channel = [](int v) {
    const double s = v / 31.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c >> 10 & 31) + 0.7152 * channel(c >> 5 & 31) + 0.0722 * channel(c & 31);
}

class ContrastTest : public ArtWalkTest {
 protected:
  void SetUp() override {
    ArtWalkTest::SetUp();
    LoadHues();
  }
  // How well the text in the rectangle stands out (1 when it holds none). Strokes are thin: a stroke
  // colour has a few pixels, no whole row or column of the rectangle (that is a piece of art), and
  // most of its pixels touch another colour. Each stroke colour is measured against the colour its
  // pixels touch most (an outlined text's fill against its outline); the best one counts.
  double contrast(int left, int top, int right, int bottom) const {
    std::map<uint16_t, std::pair<int, int>> edges;  // colour: pixels, pixels touching another colour
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const uint16_t c = pixel(x, y);
        const bool touches = pixel(x - 1, y) != c || pixel(x + 1, y) != c || pixel(x, y - 1) != c || pixel(x, y + 1) != c;
        ++edges[c].first;
        edges[c].second += touches;
      }
    }
    std::set<uint16_t> pieces;
    for (int y = top; y < bottom; ++y) {
      bool same = true;
      for (int x = left; x < right; ++x) same = same && pixel(x, y) == pixel(left, y);
      if (same) pieces.insert(pixel(left, y));
    }
    for (int x = left; x < right; ++x) {
      bool same = true;
      for (int y = top; y < bottom; ++y) same = same && pixel(x, y) == pixel(x, top);
      if (same) pieces.insert(pixel(x, top));
    }
    double best = 1.0;
    for (const auto& [ink, e] : edges) {
      if (e.first < 8 || pieces.count(ink) || 2 * e.second < e.first) continue;
      std::map<uint16_t, int> around;
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
          if (pixel(x, y) != ink) continue;
          for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            if (pixel(x + dx, y + dy) != ink) ++around[pixel(x + dx, y + dy)];
          }
        }
      }
      const uint16_t background =
          std::max_element(around.begin(), around.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
      const double a = Luminance(background), b = Luminance(ink);
      best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
    return best;
  }
  static Rect place(const Gump* g, int dx, int dy, int w, int h) {
    int x = 0, y = 0;
    GetGumpAbsolutePosition(g, x, y);
    return Rect{x + dx, y + dy, x + dx + w, y + dy + h};
  }
  static constexpr double kFloor = 3.0;
};

TEST_F(ContrastTest, EveryFrontEndTextStandsOutFromItsBackground) {
  struct Text {
    const char* name;
    void (*open)();
    Rect (*where)();  // the rectangle the text occupies, once shown
  };
  const Text texts[] = {
      {"server row",
       [] {
         g_serverTable.reset(1);
         g_serverTable.ids[0] = 1;
         g_serverTable.names[0] = "Loopback";
         StartShardPinger();
         OpenServerList();
       },
       [] { return place(g_serverListGump->list, 20, 10, 200, 12); }},
      {"server list header", [] {}, [] { return Rect{150, 66, 250, 82}; }},
      {"character row",
       [] {
         auto* list = new CharacterSelectGump();
         list->addCharacter("Loopling", 0);
         ShowCharacterSelect(list);
       },
       [] { return place(g_characterSelectGump->rowGumps[0], 0, 0, 200, 8); }},
      {"character list title", [] {}, [] {
         int a = 0, b = 0;
         GetGumpSize(2600, a, b);
         return Rect{a + 220, b + 60, a + 420, b + 76};
       }},
      {"message box",
       [] { ShowMessageBox(u"Couldn't connect. Please try again.", nullptr, false, false, true, false); },
       [] { return place(LiveMessageBoxes().back(), 44, 44, 115, 24); }},
  };
  for (const Text& t : texts) {
    t.open();
    step();
    step(1000);
    const Rect r = t.where();
    EXPECT_GE(contrast(r.left, r.top, r.right, r.bottom), kFloor) << t.name;
  }
}

// A small box's text stands inside its frame and above its OK button: the pixels a text changes
// (against the same box without text: as many lines, each empty, since a box takes the lines its
// text needs; the frame's decorations, placed anew for each box, aside) all lie above the button.
TEST_F(ContrastTest, ASmallBoxShowsItsTextAboveTheButton) {
  auto shown = [this](const std::u16string& text, Rect& box, Rect& button) {
    WaitingGump* g = ShowMessageBox(text, nullptr, false, false, true, false);
    step();
    box = place(g, 0, 0, g->width, g->height);
    button = place(g->firstChild, 0, 0, g->firstChild->width, g->firstChild->height);
    std::vector<uint16_t> pixels;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) pixels.push_back(pixel(x, y));
    }
    g->destroy();
    step();
    return pixels;
  };
  Rect box, button, blankBox, blankButton;
  const std::vector<uint16_t> text = shown(u"Couldn't connect to Virelune.  Please try again.", box, button);
  std::u16string blank;
  std::vector<uint16_t> empty = shown(blank, blankBox, blankButton);
  while (blankBox.bottom - blankBox.top < box.bottom - box.top && blank.size() < 10) {
    blank += u'\n';
    empty = shown(blank, blankBox, blankButton);
  }
  ASSERT_EQ(blankBox.top, box.top);
  ASSERT_EQ(empty.size(), text.size());
  constexpr int kDecorations = 12;  // the band along the frame's edges the decorations keep to
  int changed = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int x = box.left + static_cast<int>(i) % (box.right - box.left);
    const int y = box.top + static_cast<int>(i) / (box.right - box.left);
    if (text[i] == empty[i] || x < box.left + kDecorations || x >= box.right - kDecorations ||
        y < box.top + kDecorations || y >= box.bottom - kDecorations) {
      continue;
    }
    ++changed;
    if (y >= button.top) {
      ADD_FAILURE() << "text at " << x << "," << y << " is at or below the button's top " << button.top;
      break;
    }
  }
  EXPECT_GT(changed, 40);  // the text is there
}

}  // namespace
}  // namespace logintest
