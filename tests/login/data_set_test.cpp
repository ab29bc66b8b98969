// The generated data set is what a new user meets: every localised number the sources ask for is in
// its English table, and every picture the front-end screens draw is in its window art.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datagen/gump_art.h"
#include "graphics/art_cache.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "login/credits.h"
#include "login/login_messages.h"
#include "login/login_screens.h"
#include "login/main_menu.h"
#include "login/screen_fixture.h"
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
// tile names count from, and the server's numbers the client only compares (their texts come with
// the server's tables).
const std::set<uint32_t> kNotRequested = {1000000, 1020000, 1041473, 1041509, 1041601, 1043305, 1046414,
                                          1050045, 1060802, 1060804, 1060805, 1060806, 1061112, 1061639,
                                          1062449, 1062452, 1062453, 1062454, 1062481, 1062498, 1070722,
                                          1072305};

std::set<uint32_t> NumbersInSources() {
  const std::regex number(R"(\b((10|30)\d{5})\b)");
  std::set<uint32_t> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KZ_SOURCE_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), number), end; it != end; ++it) {
      const uint32_t n = static_cast<uint32_t>(std::stoul((*it)[1].str()));
      if (!kNotRequested.count(n)) found.insert(n);
    }
  }
  return found;
}

TEST_F(ScreenTest, EveryLocalisedNumberTheSourcesAskForIsInTheEnglishTable) {
  const std::set<uint32_t> have = ClilocNumbers(m_dir.file("cliloc.enu"));
  ASSERT_FALSE(have.empty());
  const std::set<uint32_t> wanted = NumbersInSources();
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

}  // namespace
}  // namespace logintest
