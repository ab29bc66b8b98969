// A world under the pointer as a user meets it: the player, another character drawn from the sample
// figures, a pile of reagents at a known place, the world view, and the user's hand: keys and mouse
// buttons posted to the window's queue and handed to the window procedure, the pointer resting on
// a point and the 33 ms group's hover and gump update run on the driven clock.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "datagen/animations.h"
#include "datagen/art.h"
#include "datagen/body_tables.h"
#include "datagen/figures.h"
#include "datagen/gump_art.h"
#include "datagen/installation.h"
#include "datagen/scene_graphics.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "platform/mouse.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "settings/input_state.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "support/base_dir.h"
#include "support/client_requests.h"
#include "support/held_keys.h"
#include "view/cursor.h"
#include "view/picking.h"
#include "view/view_fixture.h"
#include "windows/paperdoll_gump.h"
#include "windows/world_view_gump.h"
#include "world/anim_records.h"
#include "world/body_conversion.h"
#include "world/terrain.h"
#include "world/world_fixture.h"

namespace pointer_test {

using G = datagen::SceneGraphics;
using platform::Msg;
using testsupport::Bytes;

constexpr uint32_t kMobile = 0x00000700;
constexpr uint32_t kPile = 0x40000700;
constexpr uint32_t kChest = 0x40000710;  // a container the windows' tests open
constexpr uint16_t kPileAmount = 10;
using worldtest::kDoubleClickMs;
// The pile's picture covers game-window pixels 100..115 in x and y.
constexpr int kPileX = 108, kPileY = 108;
// Every window picture is a 20 x 20 square of this colour.
constexpr uint16_t kWindowInk = 0x03E0;

using testsupport::SerialMessage;

// How many pixels of two captures differ (all of them when the sizes differ).
inline size_t DifferingPixels(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

class WorldPointerTest : public worldtest::WorldTest {
 protected:
  // Frames from here on are presented to a capture, which the test reads as the player's screen.
  static platform::CapturePresenter* CaptureFrames() {
    auto presenter = std::make_unique<platform::CapturePresenter>();
    platform::CapturePresenter* capture = presenter.get();
    SetPresenter(std::move(presenter));
    return capture;
  }
  void SetUp() override {
    WorldTest::SetUp();
    viewtest::ResetView();
    ASSERT_TRUE(datagen::WriteMinimalInstallation(m_figures.path()));
    ASSERT_TRUE(datagen::WriteBodyTableFiles(m_figures.path()));
    ASSERT_TRUE(datagen::WriteAnimFiles(m_figures.path(), "anim.idx", "anim.mul", datagen::SampleFigureRecords()));
    testsupport::UseBaseDirectory(m_figures.path());
    ASSERT_TRUE(LoadMobileTypeTable());
    OpenDataFiles();
    datagen::AsciiArt square;
    square.legend = {{'#', kWindowInk}};
    for (int y = 0; y < 20; ++y) square.rows.push_back(std::string(20, '#'));
    m_gumpArt = datagen::EncodeGumpArt(square);
    square.rows.resize(16, std::string(16, '#'));
    for (std::string& row : square.rows) row.resize(16);
    square.legend = {{'#', 0x7C00}};
    m_art = datagen::EncodeRleArt(square);
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file == ArtFile::Gump) {
        if (auto own = m_ownGumpArts.find(entry); own != m_ownGumpArts.end()) {
          length = static_cast<uint32_t>(own->second.record.size());
          extra = own->second.extra;
          return own->second.record.data();
        }
        length = static_cast<uint32_t>(m_gumpArt.size());
        extra = datagen::GumpSizeExtra(20, 20);
        return m_gumpArt.data();
      }
      if (file != ArtFile::Art || entry < 0x4000) return nullptr;
      length = static_cast<uint32_t>(m_art.size());
      extra = 0;
      return m_art.data();
    });
    GetArtCache().clear();
    platform::ClearWindowMessages();
    platform::SetDoubleClickTimeMs(kDoubleClickMs);
    // The pointer, whatever cursor an earlier test left: under the target cursor every click acts at
    // once and never waits for a second one.
    SetCursorKind(kPointerCursorKind);
    g_leftButtonDown = g_rightButtonDown = false;
    g_mouseDownSerial = 0;
    // Windows cascade from the first point, whatever an earlier test opened.
    g_gumpCascadeNext = {16, 16};
    view = new WorldViewGump();
    AddGump(view, nullptr);
    g_worldViewGump = view;

    // Another character three cells east of the player's row, brought to the middle of the window.
    Mobile* figure = groundMobile(kMobile, 3, -3);
    ASSERT_NE(figure, nullptr);
    const Rect box = figure->screenRect;
    ASSERT_FALSE(box.isEmpty());
    g_viewOffset = {box.left - 300, box.top - 200};
    for (int y = box.top; y < box.bottom && mobileX < 0; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        if (FindObjectAtScreenPoint(x - g_viewOffset.x, y - g_viewOffset.y) == figure) {
          mobileX = x - g_viewOffset.x;
          mobileY = y - g_viewOffset.y;
          break;
        }
      }
    }
    ASSERT_GE(mobileX, 0) << "the figure is drawn somewhere";
    Item* pile = groundItem(kPile, G::kPile, 1, 0, kPileAmount);
    pile->screenRect = Rect{g_viewOffset.x + 100, g_viewOffset.y + 100, g_viewOffset.x + 116, g_viewOffset.y + 116};
    pointAt(400, 400);  // nothing there
    sent.clear();
  }
  void TearDown() override {
    testsupport::ReleaseModifiers();
    platform::OverrideMouseClientPosition(nullptr);
    platform::ClearWindowMessages();
    g_mouseCaptureGump = nullptr;
    // The object-help hover names this test's objects and times: a later test's pointer would find
    // a request already due.
    g_objectHelpState = {0, nullptr, 0, 0, 0, 0, 0};
    DestroyAllGumps();
    FreeDeadGumps();
    g_worldViewGump = nullptr;
    g_viewOffset = {0, 0};
    SetArtRecordSource(nullptr);
    m_ownGumpArts.clear();
    GetArtCache().clear();
    ClearAnimRecords();
    CloseDataFiles();
    g_mobileTypes.clear();
    WorldTest::TearDown();
  }

  void pointAt(int x, int y) {
    m_pointer[0] = x;
    m_pointer[1] = y;
    platform::OverrideMouseClientPosition(m_pointer);
  }
  // The keys, as a user types them: upper case presses, lower case releases (c/s/a for Ctrl, Shift
  // and Alt); 'f' is the window losing the focus. Their messages go through the window procedure.
  void typeKeys(const std::string& keys) {
    for (char k : keys) {
      if (k == 'f') {
        platform::PostWindowMessage({Msg::Activate, 0});
        continue;
      }
      const bool down = k >= 'A' && k <= 'Z';
      const char key = static_cast<char>(down ? k - 'A' + 'a' : k);
      platform::KeyModifiers which;
      which.ctrl = key == 'c';
      which.shift = key == 's';
      which.alt = key == 'a';
      testsupport::PostModifierKeys(which, down);
    }
    EXPECT_FALSE(DispatchWindowMessages().has_value());
  }
  void button(Msg kind, int x, int y) {
    pointAt(x, y);
    platform::PostWindowMessage({kind, 0, 0, x, y});
    EXPECT_FALSE(DispatchWindowMessages().has_value());
  }
  void click(int x, int y) {
    button(Msg::LButtonDown, x, y);
    button(Msg::LButtonUp, x, y);
  }
  // One pass of the 33 ms group after ms on the driven clock: the hover, then the gump update.
  void tick(uint32_t ms) {
    worldtest::g_now += ms;
    UpdateHover();
    UpdateGumps();
  }
  std::vector<Bytes> sentWithId(uint8_t id) const {
    std::vector<Bytes> out;
    for (const Bytes& m : sent)
      if (!m.empty() && m[0] == id) out.push_back(m);
    return out;
  }
  // A point where the mouse finds the gump itself (a window's own body, not one of its parts).
  static bool pointOn(const Gump* gump, int& x, int& y) {
    int left = 0, top = 0;
    GetGumpAbsolutePosition(gump, left, top);
    for (y = std::max(top, 0); y < top + gump->height; ++y)
      for (x = std::max(left, 0); x < left + gump->width; ++x)
        if (GumpUnderPoint(x, y, nullptr, true) == gump) return true;
    return false;
  }
  // The windows as the server or the player opens them: a chest on the ground (a cell away from the
  // player by dx, dy) opened by the server, the character's paperdoll, the character's status bar
  // pulled out of the world.
  Gump* openContainer(int dx = 1, int dy = 0) {
    groundItem(kChest, G::kContainer, dx, dy);
    Bytes open = SerialMessage(0x24, kChest);
    open.insert(open.end(), {0, 60});
    handle(open);
    return FindGumpForObject(FindObjectBySerial(kChest), false, false, g_gumpListHead, false);
  }
  PaperdollGump* openPaperdoll() {
    Bytes open(66, 0);
    const Bytes serial = SerialMessage(0x88, kMobile);
    std::copy(serial.begin(), serial.end(), open.begin());
    handle(open);
    return FindPaperdollOf(kMobile);
  }
  Gump* pullStatusBar() {
    button(Msg::LButtonDown, mobileX, mobileY);
    pointAt(mobileX + 60, mobileY + 60);
    tick(33);
    button(Msg::LButtonUp, mobileX + 60, mobileY + 60);
    return FindGumpForObject(FindObjectBySerial(kMobile), false, false, g_gumpListHead, true);
  }
  // Pixels of the window pictures' colour on the screen, once the gump layer is drawn.
  static int windowInkIn(const Rect& area) {
    std::fill(g_backBuffer, g_backBufferEnd, uint16_t{0});
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
    int n = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, g_backBufferSize.height); ++y)
      for (int x = std::max(area.left, 0); x < std::min(area.right, g_backBufferSize.width); ++x)
        n += g_backBuffer[size_t(y) * g_backBufferSize.width + x] == kWindowInk;
    return n;
  }

  // A gump art of its own size in the window pictures' colour, in place of the 20 x 20 square.
  void setGumpArtSize(uint32_t entry, int w, int h) {
    datagen::AsciiArt art;
    art.legend = {{'#', kWindowInk}};
    for (int y = 0; y < h; ++y) art.rows.push_back(std::string(static_cast<size_t>(w), '#'));
    m_ownGumpArts[entry] = OwnArt{datagen::EncodeGumpArt(art),
                                  datagen::GumpSizeExtra(static_cast<uint32_t>(w), static_cast<uint32_t>(h))};
    GetArtCache().clear();
  }

  testsupport::TempDir m_figures;
  std::vector<uint8_t> m_art, m_gumpArt;
  struct OwnArt {
    std::vector<uint8_t> record;
    uint32_t extra;
  };
  std::map<uint32_t, OwnArt> m_ownGumpArts;
  int m_pointer[2] = {0, 0};
  WorldViewGump* view = nullptr;
  int mobileX = -1, mobileY = -1;
};

}  // namespace pointer_test
