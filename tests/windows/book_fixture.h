// A world with the player, the data set's fonts and hues, the book family's pictures served from
// generated gump files, a driven clock and every message the client sends captured.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "datagen/hues.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump.h"
#include "platform/mouse.h"
#include "view/gump_art_source.h"
#include "world/world_fixture.h"

namespace booktest {

// A solid picture of one colour.
inline datagen::IndexedRecord Block(int w, int h, uint16_t colour) {
  // The picture is drawn as text: h rows of w '#' marks, with the legend turning each mark into
  // the colour. Block(30, 30, c) is thirty rows of thirty marks.
  datagen::AsciiArt art;
  art.legend['#'] = colour;
  art.rows.assign(size_t(h), std::string(size_t(w), '#'));
  return datagen::GumpArtRecord(art);
}

// The three values differ, so reading a single pixel tells which picture lies on top there.
constexpr uint16_t kBookColour = 0x2222, kBackCorner = 0x3333, kForwardCorner = 0x4444;

class BookTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts;
    for (int number = 0; number < 10; ++number) fonts.push_back(datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
    for (int font = 0; font < 3; ++font) {
      // The encoded bytes stay in a member because the font code is given a pointer to them; they
      // must outlive its use, which ends at FreeUnicodeFonts in TearDown.
      m_unicode[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, m_unicode[font].data(), m_unicode[font].size());
    }
    // The book picture is 400 wide, which tests rely on when they index its pixels by y * 400 + x.
    arts[510] = Block(400, 230, kBookColour);
    arts[511] = Block(30, 30, kBackCorner);
    arts[512] = Block(30, 30, kForwardCorner);
    serveArts();
  }
  // Gumps go first, while the art, fonts and hues they draw with are still loaded; the base world
  // is torn down last.
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    m_source.reset();
    FreeUnicodeFonts();
    FreeFonts();
    LoadHuesFrom({});
    ResetUnicodeTextState();
    WorldTest::TearDown();
  }
  // Drops the old source before building one from arts. A test that changes arts has to call this
  // again to serve the change.
  void serveArts() {
    m_source.reset();
    m_source = std::make_unique<viewtest::GumpFilesSource>(arts);
  }
  // A press and release, then the double-click time runs out.
  void clickAt(Gump* gump, int x, int y) {
    gump->onMouseDown(x, y);
    gump->onMouseUp(x, y);
    worldtest::g_now += 1000;
    // The click itself may have destroyed the gump, so it is checked before it gets its tick.
    if (IsValidObject(gump, __FILE__, __LINE__)) gump->onMouseTick();
  }
  // The second press comes only 10 later on the driven clock, so it counts as a double-click; the
  // jump of 1000 afterwards leaves no click pending.
  void doubleClickAt(Gump* gump, int x, int y) {
    gump->onMouseDown(x, y);
    gump->onMouseUp(x, y);
    worldtest::g_now += 10;
    gump->onMouseDown(x, y);
    gump->onMouseUp(x, y);
    worldtest::g_now += 1000;
    if (IsValidObject(gump, __FILE__, __LINE__)) gump->onMouseTick();
  }
  std::map<uint32_t, datagen::IndexedRecord> arts;

 private:
  std::vector<uint8_t> m_unicode[3];
  std::unique_ptr<viewtest::GumpFilesSource> m_source;
};

}  // namespace booktest
