// The tooltip of a server-described window as the player meets it: the pointer rests on the window
// (the mouse-over tick and the gump layer's passes), and after the delay the tooltip's text stands
// beside the pointer, read as its glyphs on the presented screen.
#include <string>

#include "gump/gump_text.h"
#include "gump/tooltip.h"
#include "support/screen_text.h"
#include "windows/generic_gump_fixture.h"

namespace generictest {
namespace {

class GenericTooltipTest : public GenericGumpTest {
 protected:
  void SetUp() override {
    GenericGumpTest::SetUp();
    g_optUseToolTips = 1;
    g_optToolTipPreDelay = 1000;
    SetGumpStringLookup([this](const char* file, int32_t index) -> const WideString* {
      if (std::string(file) != "gt_0000") return nullptr;
      const auto found = m_texts.find(index);
      return found == m_texts.end() ? nullptr : &found->second;
    });
  }
  void TearDown() override {
    SetGumpStringLookup(nullptr);
    GenericGumpTest::TearDown();
  }

  // Rests the pointer at a screen point: moved there, the mouse-over tick, a frame; then, past the
  // delay, another tick and frame.
  void rest(testsupport::PresentedScreen& screen, int x, int y) {
    const int pointer[2] = {x, y};
    platform::OverrideMouseClientPosition(pointer);
    send(platform::Msg::MouseMove, 0, x, y);
    UpdateHover();
    screen.take();
    g_now += static_cast<uint32_t>(g_optToolTipPreDelay) + 1;
    UpdateHover();
    screen.take();
  }

  std::map<int32_t, WideString> m_texts{{1, WideString(u"Behind")}, {2, WideString(u"Front")}};
};

// A "tooltip" command of -123 gives an element no tooltip: the pointer over it and another element
// shows the other's tooltip, whichever of the two was declared first; and an element given a number
// and then -123 has none.
TEST_F(GenericTooltipTest, AnElementGivenMinus123ShowsTheTooltipOfTheOtherAtThePoint) {
  struct Case {
    const char* name;
    std::string layout;
    const char16_t* shown;  // null: no tooltip
  };
  const Case cases[] = {
      {"the first declared given -123", "{gumppic 0 0 100}{tooltip -123}{gumppic 0 0 102}{tooltip 2}", u"Front"},
      {"the last declared given -123", "{gumppic 0 0 100}{tooltip 1}{gumppic 0 0 102}{tooltip -123}", u"Behind"},
      {"a group's element given -123", "{group 1}{gumppic 0 0 100}{tooltip -123}{endgroup}{gumppic 0 0 102}{tooltip 2}",
       u"Front"},
      {"a number, then -123", "{gumppic 0 0 100}{tooltip 1}{tooltip -123}", nullptr},
  };
  // The window stands at (300, 200): its elements' corner lies left of the screen's middle and above
  // it, so the tooltip starts at the pointer (the cursor picture has no size here).
  constexpr int kX = 300, kY = 200, kPointerX = kX + 5, kPointerY = kY + 5;
  const Rect beside{kPointerX, kPointerY, kPointerX + 200, kPointerY + 60};
  testsupport::PresentedScreen screen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.layout, {}, 0x01020304, 0x0A0B0C0D, kX, kY);
    rest(screen, kPointerX, kPointerY);
    const uint16_t colour = static_cast<uint16_t>(g_optToolTipTextColor);
    for (const std::u16string text : {u"Behind", u"Front"}) {
      const testsupport::TextPicture tip = testsupport::HtmlTextPicture(TooltipHtml(text, GetToolTipFont()), 200, colour);
      EXPECT_EQ(screen.showsWhole(tip, beside), c.shown != nullptr && c.shown == text)
          << (text == u"Front" ? "Front" : "Behind");
    }
    // The pointer leaves the window (which sees it go) before it closes.
    rest(screen, 630, 470);
    DestroyAllGumps();
    FreeDeadGumps();
  }
}

}  // namespace
}  // namespace generictest
