/*
 * Builds the surroundings the skill window tests run in and takes them down again. SetUp writes a
 * small data installation into the test's own directory, opens it through the same loaders the
 * program uses, and leaves every skill in group 0. The mouse helpers call a gump's handlers
 * directly, setting the capture and moving the test clock themselves, while find and count walk
 * the global gump list. Most of the state is global and outlives a test, so what SetUp changes
 * here has to be put back in TearDown.
 */
#include "windows/skill_fixture.h"

#include <cstring>

#include "base/data_files.h"
#include "base/exit_list.h"
#include "datagen/character_creation.h"
#include "datagen/fonts.h"
#include "datagen/index_data.h"
#include "datagen/installation.h"
#include "graphics/fonts.h"
#include "graphics/system_text.h"
#include "gump/gump_manager.h"
#include "settings/client_core.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "support/base_dir.h"
#include "view/view_fixture.h"
#include "windows/skills.h"

namespace skilltest {

namespace {
// The message hook is a lambda without captures, so it reaches the running test's lines through
// this pointer. It is null outside a test.
std::vector<std::string>* g_lines = nullptr;
}

void SkillsTest::SetUp() {
  WorldTest::SetUp();
  viewtest::ResetView({800, 600}, {800, 600});
  g_optDisableMenubar = 1;
  InitGumpSystem();
  // A Skills button a test before this one pressed (the paperdoll's) leaves the window asked for.
  SetSkillGumpRequested(0);
  m_arts = std::make_unique<viewtest::GumpFilesSource>(datagen::SampleGumpArt());
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  ASSERT_TRUE(datagen::WriteMinimalInstallation(m_dir.path()));
  std::vector<datagen::IndexedRecord> records;
  int index = 0;
  for (const std::string& name : datagen::SampleSkillNames()) {
    // A record is one flag byte, 1 for a usable skill and 0 for the one at index kAnatomy,
    // followed by the letters of the name without a terminator.
    std::vector<uint8_t> bytes{static_cast<uint8_t>(index++ == kAnatomy ? 0 : 1)};
    bytes.insert(bytes.end(), name.begin(), name.end());
    records.push_back({bytes, 0});
  }
  ASSERT_TRUE(datagen::WriteIndexedPair(m_dir.path(), "skills.idx", "skills.mul", records));
  testsupport::UseBaseDirectory(m_dir.path());
  BuildCacheFileName();
  OpenDataFiles();
  LoadSkillNames();
  ResetSkillGroups();
  for (SkillEntry& skill : g_skillTable.skills) skill.group = 0;
  g_lines = &lines;
  g_showSystemMessageHook = [](int, int, const char* text) { g_lines->emplace_back(text); };
  g_optSkillReportDiff = 10;
}

void SkillsTest::TearDown() {
  DestroyAllGumps();
  FreeDeadGumps();
  ShutdownGumpSystem();
  // The hook goes before the pointer it writes through, so a message can't reach a null g_lines.
  g_showSystemMessageHook = nullptr;
  g_lines = nullptr;
  CloseDataFiles();
  g_shuttingDown = false;
  g_skillTable = SkillTable{};
  ResetSkillGroups();
  SetSkillGumpRequested(0);
  g_characterName[0] = '\0';
  g_chosenShardName.clear();
  FreeFonts();
  m_arts.reset();
  g_optDisableMenubar = 0;
  viewtest::ResetView();
  WorldTest::TearDown();
}

void SkillsTest::press(Gump* gump, int x, int y) {
  SetCapturedGump(gump);
  gump->onMouseDown(x, y);
}

void SkillsTest::release(Gump* gump, int x, int y) {
  // The press may already have destroyed the gump, so it is checked before the call. The capture
  // is dropped in either case.
  if (IsValidObject(gump, __FILE__, __LINE__)) gump->onMouseUp(x, y);
  SetCapturedGump(nullptr);
}

void SkillsTest::click(Gump* gump, int x, int y) {
  press(gump, x, y);
  release(gump, x, y);
  // Moving one millisecond past the double-click time makes the next click a new single click, and
  // lets the tick below act on a click that was waiting for a second one.
  advance(GetDoubleClickTime() + 1);
  if (IsValidObject(gump, __FILE__, __LINE__)) gump->onMouseTick();
}

Gump* SkillsTest::find(const char* typeName) {
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    if (std::strcmp(g->typeName(), typeName) == 0) return g;
  }
  return nullptr;
}

int SkillsTest::count(const char* typeName) {
  int n = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) n += std::strcmp(g->typeName(), typeName) == 0 ? 1 : 0;
  return n;
}

}  // namespace skilltest
