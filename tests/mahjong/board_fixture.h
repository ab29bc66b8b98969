// The open board on a captured screen for the window tests: the data set's marked arts and fonts,
// a driven clock, the client's messages collected, and helpers that seat players and place tiles.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/tick.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "datagen/mahjong_art.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "graphics/presentation.h"
#include "gump/gump_layer.h"
#include "platform/presenter.h"
#include "gump/gump_manager.h"
#include "settings/options.h"
#include "gump/message_boxes.h"
#include "l10n/cliloc.h"
#include "mahjong/mahjong_board.h"
#include "mahjong/mahjong_board_gump.h"
#include "net/connection.h"
#include "support/bytes.h"
#include "support/world_model.h"
#include "view/gump_art_source.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

using testsupport::Bytes;
using testsupport::Cat;

namespace boardtest {

constexpr uint32_t kBoard = 0x40000010;
constexpr int kLeft = 5, kTop = 32;  // the window's place on screen
constexpr uint16_t kMark = datagen::kMahjongMarkColour;

inline uint32_t s_now = 5000;

inline Bytes Header(uint16_t length, uint16_t sub) {
  return Cat({{0xDA, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0x40, 0x00, 0x00, 0x10},
              {static_cast<uint8_t>(sub >> 8), static_cast<uint8_t>(sub)}});
}

class BoardPictureTest : public ::testing::Test {
 public:
  void SetUp() override {
    testsupport::ResetWorldModel();
    viewtest::ResetView({1024, 768}, {1024, 768});
    g_optDisableMenubar = 1;
    g_optUseToolTips = 0;
    InitGumpSystem();
    g_gumpLayerSuspended = false;
    auto presenter = std::make_unique<platform::CapturePresenter>();
    m_capture = presenter.get();
    SetPresenter(std::move(presenter));
    for (int font = 0; font < 3; ++font) {
      m_fonts[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, m_fonts[font].data(), m_fonts[font].size());
    }
    CreateMegaCliloc();
    m_texts = datagen::ClilocBytes(datagen::MahjongTexts());
    GetMegaCliloc()->loadBytes(m_texts.data(), m_texts.size());
    s_now = 5000;
    g_getTickCount = [] { return s_now; };
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    OpenMahjongBoard(kBoard);
  }
  void TearDown() override {
    CloseMahjongBoard();
    DestroyAllGumps();
    FreeDeadGumps();
    SetGameMessageSink(nullptr);
    ShutdownGumpSystem();
    SetPresenter(nullptr);
    g_optDisableMenubar = 0;
    g_optUseToolTips = 1;
    InitTickSource();
    FreeUnicodeFonts();
    DestroyMegaCliloc();
    testsupport::ClearWorldModel();
  }
  MahjongBoard& board() { return *GetMahjongBoard(); }
  void seat(uint32_t serial, uint8_t state, uint8_t viewSeat, const char* name, uint32_t score = 0, uint8_t mark = 0) {
    MahjongSeat s;
    s.serial = serial;
    s.state = state;
    s.seat = viewSeat;
    s.score = score;
    s.mark = mark;
    std::strncpy(s.name, name, sizeof s.name - 1);
    board().replaceSeat(s);
  }
  void seatPlayer(uint8_t state = 1) { seat(testsupport::kTestPlayerSerial, state, 1, "Me", 250); }
  // Every glide run to its end, then the gump layer drawn over a black screen.
  void redraw() {
    s_now += 2000;
    std::fill(g_backBuffer, g_backBuffer + 1024 * 768, uint16_t{0});
    RedrawGumpLayer(Rect{0, 0, 1024, 768}, true);
  }
  // A pixel of the board window, in its own coordinates.
  uint16_t at(int x, int y) const { return m_capture->pixel(kLeft + x, kTop + y) & 0x7FFF; }  // the top bit marks a drawn pixel
  int count(int x0, int y0, int w, int h, uint16_t colour) const {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += at(x, y) == colour;
    return n;
  }
  MahjongTileGump* tileGump(int number) { return static_cast<MahjongTileGump*>(board().findTile(number)->gump); }
  // Each tile put where the test wants it, the rest parked in a pile at the centre.
  void place(int number, int x, int y, int level, uint8_t orientation = 1, uint8_t face = 0, uint8_t flags = 0) {
    board().updateTile(number, face, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(level),
                       orientation, flags);
  }

  std::vector<Bytes> sent;
  viewtest::GumpFilesSource m_arts{datagen::SampleGumpArt()};
  std::vector<uint8_t> m_fonts[3];
  std::vector<uint8_t> m_texts;
  platform::CapturePresenter* m_capture = nullptr;
};

}  // namespace boardtest
