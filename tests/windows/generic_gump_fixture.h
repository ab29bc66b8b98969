// The fixture of the server-described window tests: small pictures of known colours, hues whose
// colours tell entries apart, the data set's Unicode fonts, a capture presenter, the mouse and keys
// sent through the window procedure, and the messages the server would get captured.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/tick.h"
#include "base/validity.h"
#include "datagen/art.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "datagen/hues.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "graphics/unicode_fonts.h"
#include "gump/generic_gump_positions.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "net/connection.h"
#include "net/sockets.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/presenter.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "shell/main_window.h"
#include "support/bytes.h"
#include "support/message_budget_watch.h"
#include "support/net_client.h"
#include "view/cursor.h"
#include "windows/generic_gump.h"

namespace generictest {

using testsupport::Bytes;

// Picture colours (555) and their arts.
constexpr uint16_t kGrey = 0x4210, kPurple = 0x7C1F, kTeal = 0x0210, kYellow = 0x7FE0;
constexpr int kArtUp = 100, kArtDown = 101, kArtOff = 102, kArtOn = 103;
// Hue entries: every one red, entry 0 white, entry 5 blue, entry 33 green.
constexpr uint16_t kRed = 0x7C00, kWhite = 0x7FFF, kBlue = 0x001F, kGreen = 0x03E0;

// Milliseconds of the fake clock. SetUp doesn't reset it, so it carries on from one test to the
// next; tests should rely on differences, not on 5000.
inline uint32_t g_now = 5000;

// Writes h rows of w '#' characters and maps '#' to the one colour. Since addArt reads the width
// from row 0, h must be at least 1 for art that goes there.
inline datagen::AsciiArt Solid(int w, int h, uint16_t colour) {
  datagen::AsciiArt art;
  art.legend = {{'#', colour}};
  for (int y = 0; y < h; ++y) art.rows.push_back(std::string(static_cast<size_t>(w), '#'));
  return art;
}

class GenericGumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLiveObjectRegistry();
    // Reads g_now at each call, so a test moves time forward just by adding to it.
    g_getTickCount = [] { return g_now; };
    // Static, so the pointer handed over outlives SetUp.
    static const platform::KeyModifiers none{};
    platform::OverrideKeyModifiers(&none);
    g_optDisableMenubar = 1;
    g_optUseToolTips = 0;
    g_gameWindowSize = {640, 480};
    g_backBufferSize = {640, 480};
    g_gameAreaPosition = {0, 0};
    g_use565 = 0;
    FreeBackBuffer();
    RecreateBackBuffer();
    SetRingStart(0);
    InitGumpSystem();
    g_gumpLayerSuspended = false;
    SetCursorPictureSize(0, 0);
    std::vector<datagen::HueRecord> hues(3000);
    auto flat = [](uint16_t colour) {
      datagen::HueRecord h;
      for (uint16_t& c : h.colors) c = colour;
      h.tableStart = h.tableEnd = colour;
      return h;
    };
    // Red is the filler: a lookup that lands on any entry other than 0, 5 or 33 shows up as red.
    for (auto& h : hues) h = flat(kRed);
    hues[0] = flat(kWhite);
    hues[5] = flat(kBlue);
    hues[33] = flat(kGreen);
    LoadHuesFrom(datagen::EncodeHues(hues));
    for (int font = 0; font < 3; ++font) {
      // The encoded bytes stay in the fixture's own vectors, so the pointer passed on the next
      // line holds until after TearDown has freed the fonts.
      m_fonts[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, m_fonts[font].data(), m_fonts[font].size());
    }
    addArt(kArtUp, Solid(20, 10, kGrey));
    addArt(kArtDown, Solid(20, 10, kPurple));
    addArt(kArtOff, Solid(10, 10, kTeal));
    addArt(kArtOn, Solid(10, 10, kYellow));
    // Looks the entry up at each request, so a test may add pictures after SetUp. The returned
    // pointer leads into m_arts: adding other ids leaves it good, since map nodes don't move, but
    // replacing the same id doesn't.
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Gump) return nullptr;
      auto found = m_arts.find(entry);
      if (found == m_arts.end()) return nullptr;
      length = static_cast<uint32_t>(found->second.record.size());
      extra = found->second.extra;
      return found->second.record.data();
    });
    auto presenter = std::make_unique<platform::CapturePresenter>();
    // The raw pointer has to be taken before the move, which empties the local one. It is good
    // only until TearDown sets the presenter to null.
    m_capture = presenter.get();
    SetPresenter(std::move(presenter));
    platform::SetDoubleClickTimeMs(500);
    platform::OverrideMouseClientPosition(m_mouse);
    testsupport::ResetNetwork();
    g_gameSocket = new CGameSock;
    AddConnectionRecord(g_gameSocket, "Shard");
    // The span is only a view, so the bytes are copied. Messages pile up in sent until a test
    // clears it.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  }
  void TearDown() override {
    // Detached before the windows are destroyed, so nothing sent during teardown reaches this
    // fixture's vector.
    SetGameMessageSink(nullptr);
    testsupport::ResetNetwork();
    DestroyAllGumps();
    ShutdownGumpSystem();
    ClearGenericGumpPositions();
    platform::OverrideMouseClientPosition(nullptr);
    SetArtRecordSource(nullptr);
    SetPresenter(nullptr);
    FreeUnicodeFonts();
    platform::OverrideKeyModifiers(nullptr);
    g_optDisableMenubar = 0;
    g_optUseToolTips = 1;
    g_inWorld = false;
    InitTickSource();
  }

  // The picture's size comes from its rows: Solid(20, 10, kGrey) gives 20 and 10. An id already
  // present is replaced.
  void addArt(uint32_t id, const datagen::AsciiArt& art) {
    m_arts[id] = Art{datagen::EncodeGumpArt(art),
                     datagen::GumpSizeExtra(static_cast<uint32_t>(art.rows[0].size()),
                                            static_cast<uint32_t>(art.rows.size()))};
  }

  // By default the window opens at (50, 40), so its point (5, 5) is pressed at screen point (55,
  // 45). The default serial and type have distinct bytes, which makes their order in a reply
  // visible.
  GenericGump* open(const std::string& layout, std::vector<std::u16string> lines = {}, uint32_t serial = 0x01020304,
                    uint32_t type = 0x0A0B0C0D, int x = 50, int y = 40) {
    return build(x, y, layout.data(), layout.size(), std::move(lines), serial, type);
  }
  // A window built from its layout as 0xB0 builds one, held to that message's budget.
  static GenericGump* build(int x, int y, const char* layout, size_t length, std::vector<std::u16string> lines,
                            uint32_t serial, uint32_t type) {
    // Named so that it lives until the function returns and thus spans the whole construction; an
    // unnamed temporary would end on this line.
    const testsupport::BudgetedWork work(0xB0, "a server window built from its layout");
    return new GenericGump(x, y, layout, length, std::move(lines), serial, type);
  }

  // Moves the overridden mouse position first, so a handler finds the same point there as in the
  // message.
  intptr_t send(platform::Msg kind, uint32_t wParam = 0, int x = 0, int y = 0) {
    m_mouse[0] = x;
    m_mouse[1] = y;
    return MainWndProc(platform::WindowMessage{kind, wParam, 0, x, y});
  }
  void press(int x, int y) { send(platform::Msg::LButtonDown, 0, x, y); }
  void release(int x, int y) { send(platform::Msg::LButtonUp, 0, x, y); }
  void click(int x, int y) {
    press(x, y);
    release(x, y);
    // 1000 exceeds the 500 ms double-click time set in SetUp. Bare press and release calls leave
    // the clock alone.
    g_now += 1000;  // never a double click
  }
  void rightClick(int x, int y) {
    send(platform::Msg::RButtonDown, 0, x, y);
    send(platform::Msg::RButtonUp, 0, x, y);
  }
  void type(int code) { MainWndProc(platform::WindowMessage{platform::Msg::Char, static_cast<uint32_t>(code), 1, 0, 0}); }
  void typeText(const std::string& text) {
    // Without the cast, a character above 127 could turn negative and reach the window procedure
    // as a huge code.
    for (char c : text) type(static_cast<unsigned char>(c));
  }
  // The gump layer over a black world, as presented.
  void redraw() {
    // Zeroing first drops the previous frame, so a nonzero pixel afterwards was drawn by this
    // pass.
    std::fill(g_backBuffer, g_backBuffer + static_cast<size_t>(g_backBufferSize.width) * g_backBufferSize.height,
              uint16_t{0});
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true);
  }
  uint16_t pixel(int x, int y) const { return m_capture->pixel(x, y); }
  static bool alive(const Gump* gump) { return IsValidObject(gump, __FILE__, __LINE__); }

  std::vector<Bytes> sent;
  platform::CapturePresenter* m_capture = nullptr;
  int m_mouse[2] = {0, 0};

 private:
  struct Art {
    std::vector<uint8_t> record;
    uint32_t extra;
  };
  std::map<uint32_t, Art> m_arts;
  std::vector<uint8_t> m_fonts[3];
};

}  // namespace generictest
