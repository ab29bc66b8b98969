// HTML text controls inside their windows: the scroll bar's arrows and thumb scroll a
// long document and the presented picture follows; framed windows and the notice box carry them.
#include <gtest/gtest.h>

#include <string>

#include "world/player_mobile.h"
#include "gump/control_fixture.h"
#include "datagen/control_arts.h"
#include "gump/button_gump.h"
#include "gump/framed_window.h"
#include "gump/gump_layer.h"
#include "gump/html_text_control.h"
#include "gump/panel_gump.h"
#include "gump/thumb_gump.h"
#include "gump/waiting_gump.h"
#include "windows/web_browser_window.h"
#include "gump/web_history.h"
#include "gump/yes_no_text_gump.h"
#include "settings/client_core.h"
#include "gump/gm_call_list.h"
#include "graphics/back_buffer.h"
#include "world/world_objects.h"

namespace gumptest {
namespace {

constexpr uint16_t kInk = 0x7C00;  // never an art colour: those all carry 0x0421

// A page of `lines` lines: a mark on line `markLine` and on the last line, the rest single letters.
std::u16string Page(int lines, int markLine) {
  std::u16string page;
  for (int i = 0; i < lines; ++i) {
    if (i) page += u"<BR>";
    page += (i == markLine || i == lines - 1) ? u"MMMM" : u"";
  }
  return page;
}

class HtmlScrollTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ClearWebHistory();
  }
  void TearDown() override {
    ClearWebHistory();
    ControlTest::TearDown();
  }
  // A read-only control with its frame and scroll bar at (110, 60) on the screen, 200 x 150.
  HtmlTextControl* framedControl(const std::u16string& text) {
    window = new ParentGump(100, 50, 300, 250);
    auto* control = new HtmlTextControl(window, 0, kHtmlReadOnly, 0, 1);
    control->setBounds(10, 10, 200, 150);
    SetHtmlText(control, text, kInk);
    return control;
  }
  // The first screen row from `top` down to `bottom` that shows ink between the columns, or -1.
  int firstInkRow(int left, int right, int top, int bottom) {
    redraw();
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        if (pixel(x, y) == kInk) return y;
      }
    }
    return -1;
  }
  int inkRowIn(HtmlTextControl* c) {
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(c, ax, ay);
    const Rect& area = c->textArea();
    return firstInkRow(ax + area.left, ax + area.right, ay + area.top, ay + area.bottom);
  }
  void centreOf(const Gump* g, int& x, int& y) {
    x = y = 0;
    GetGumpAbsolutePosition(g, x, y);
    x += g->width / 2;
    y += g->height / 2;
  }
  ParentGump* window = nullptr;
};

TEST_F(HtmlScrollTest, TheBarsArrowsAndThumbScrollTheShownText) {
  HtmlTextControl* c = framedControl(Page(60, 3));
  ASSERT_NE(c->scrollBar, nullptr);
  EXPECT_EQ(c->scrollBar->parent, c);
  // Frame pieces 10 deep and a 15-wide bar: the text area is (10, 10) - (175, 140).
  EXPECT_EQ(c->textArea(), (Rect{10, 10, 175, 140}));
  ThumbGump* thumb = c->scrollBar->parts.thumb;
  const int trackTop = thumb->trackStartY;
  const int mark = inkRowIn(c);
  ASSERT_GE(mark, 0);

  int dx = 0, dy = 0;
  centreOf(c->scrollBar->parts.down, dx, dy);
  click(dx, dy);
  EXPECT_EQ(c->scrollPosition, 18);
  EXPECT_GT(c->scrollBar->parts.thumb->y, trackTop);
  EXPECT_EQ(inkRowIn(c), mark - 18);

  for (int i = 0; i < 3; ++i) click(dx, dy);
  EXPECT_EQ(c->scrollPosition, 18 + 54);
  EXPECT_EQ(inkRowIn(c), -1);  // the mark on line 3 has left the area
  int up = 0, upY = 0;
  centreOf(c->scrollBar->parts.up, up, upY);
  for (int i = 0; i < 9; ++i) click(up, upY);  // held at the top
  EXPECT_EQ(c->scrollPosition, 0);
  EXPECT_EQ(c->scrollBar->parts.thumb->y, trackTop);
  EXPECT_EQ(inkRowIn(c), mark);

  // The thumb dragged past the track's end shows the end of the document: the last line's mark sits
  // in the area's last 18 rows.
  thumb = c->scrollBar->parts.thumb;
  int tx = 0, ty = 0;
  centreOf(thumb, tx, ty);
  press(tx, ty);
  tickAt(tx, ty + 400);
  release(tx, ty + 400);
  EXPECT_EQ(c->scrollPosition, c->scrollRange);
  EXPECT_EQ(c->scrollBar->parts.thumb->y, c->scrollBar->parts.thumb->trackEndY);
  const int last = inkRowIn(c);
  EXPECT_GE(last, 60 + 140 - 18);
  EXPECT_LT(last, 60 + 140);
  // Further steps down change nothing.
  centreOf(c->scrollBar->parts.down, dx, dy);
  click(dx, dy);
  EXPECT_EQ(c->scrollPosition, c->scrollRange);
  click(up, upY);
  EXPECT_EQ(c->scrollPosition, c->scrollRange - 18);
}

TEST_F(HtmlScrollTest, TheRangeFollowsTheDocumentAndANewTextStartsAtTheTop) {
  HtmlTextControl* c = framedControl(Page(30, 0));
  const int range30 = c->scrollRange;
  SetHtmlText(c, Page(60, 0), kInk);
  EXPECT_EQ(c->scrollRange - range30, 30 * 18);
  // A text that fits leaves the least range; the thumb stays at the top.
  SetHtmlText(c, u"MM", kInk);
  EXPECT_EQ(c->scrollRange, 1);
  // Scrolled to the end, then a new text: position 0 and the thumb back at the track's start.
  SetHtmlText(c, Page(60, 0), kInk);
  c->onScrollBarMoved(10, 10, c->scrollBar);
  EXPECT_EQ(c->scrollPosition, c->scrollRange);
  SetHtmlText(c, Page(40, 0), kInk);
  EXPECT_EQ(c->scrollPosition, 0);
  EXPECT_EQ(c->scrollBar->parts.thumb->y, c->scrollBar->parts.thumb->trackStartY);
  // A thumb reporting an empty track changes nothing.
  c->onScrollBarMoved(5, 0, c->scrollBar);
  EXPECT_EQ(c->scrollPosition, 0);
}

TEST_F(HtmlScrollTest, AControlLinksItselfOnlyWhenAsked) {
  window = new ParentGump(0, 0, 200, 200);
  auto* loose = new HtmlTextControl(window, 0, 0, 0, 0);
  EXPECT_EQ(loose->parent, nullptr);
  EXPECT_EQ(window->firstChild, nullptr);
  for (Gump* g = g_gumpListHead; g; g = g->next) EXPECT_NE(g, loose);
  // Its bar is its own child all the same, and goes with it.
  ASSERT_NE(loose->scrollBar, nullptr);
  EXPECT_EQ(loose->scrollBar->parent, loose);
  ScrollBarControl* bar = loose->scrollBar;
  loose->destroy();
  EXPECT_FALSE(IsValidObject(bar, __FILE__, __LINE__));
}

TEST_F(HtmlScrollTest, TheWebBrowsersBodyScrollsByItsBar) {
  auto* browser = new WebBrowserWindow(20, 20, 400, 300);
  HtmlTextControl* body = browser->bodyControl;
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->scrollBar, nullptr);
  // The page in the probe's ink (a shown page takes text colour 1).
  SetHtmlText(body, Page(80, 2), kInk);
  const int shown = inkRowIn(body);
  ASSERT_GE(shown, 0);
  int dx = 0, dy = 0;
  centreOf(body->scrollBar->parts.down, dx, dy);
  click(dx, dy);
  EXPECT_EQ(body->scrollPosition, 18);
  EXPECT_EQ(inkRowIn(body), shown - 18);
  EXPECT_TRUE(IsValidObject(browser, __FILE__, __LINE__));  // the click did not reach the window's close
}

// A window whose button hangs below its frame: the pixels under the button are world pixels again
// after the frame is presented.
class HangingWindow : public FramedWindow {
 public:
  HangingWindow() : FramedWindow(0) {
    beginWindow(50, 50);
    addFrameButton(5, 1);
    finishWindow(nullptr, 320, 160);
    frameButtons[5]->y = height + 10;  // below the window
  }
};

TEST_F(HtmlScrollTest, AFramedWindowSavesTheWorldUnderItsChildrenToo) {
  auto* w = new HangingWindow();
  const size_t pixels = static_cast<size_t>(g_backBufferSize.width) * g_backBufferSize.height;
  for (size_t i = 0; i < pixels; ++i) g_backBuffer[i] = static_cast<uint16_t>(0x0100 + (i % 97));
  const std::vector<uint16_t> world(g_backBuffer, g_backBuffer + pixels);
  RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true);
  ButtonGump* hanging = w->frameButtons[5];
  int bx = 0, by = 0;
  GetGumpAbsolutePosition(hanging, bx, by);
  EXPECT_EQ(pixel(bx + hanging->width / 2, by + hanging->height / 2),
            GetGumpPixel(4014, hanging->width / 2, hanging->height / 2));  // drawn...
  EXPECT_TRUE(std::equal(world.begin(), world.end(), g_backBuffer));      // ...and the world put back
  // Minimized, only the bar's rows are saved.
  w->minimized = 1;
  RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
  EXPECT_EQ(GumpSaveRecordCount(), 1u);
  RedrawGumpLayer(Rect{0, 0, 1, 1}, true);
  EXPECT_TRUE(std::equal(world.begin(), world.end(), g_backBuffer));
}

class PendingTargetTest : public HtmlScrollTest {
 protected:
  void SetUp() override {
    HtmlScrollTest::SetUp();
    g_playerSerial = kCaller;
    CreatePlayerMobile();
    s_picked.clear();
  }
  void TearDown() override {
    g_targeting = false;
    g_targetResponse = nullptr;
    g_targetSuspended = false;
    g_currentHelpCall = {};
    DestroyPlayerMobile();
    HtmlScrollTest::TearDown();
  }
  static void Record(WorldObject* picked) { s_picked.push_back(picked ? picked->serial : 0); }
  static constexpr uint32_t kCaller = 0x00001234;
  static std::vector<uint32_t> s_picked;
};
std::vector<uint32_t> PendingTargetTest::s_picked;

TEST_F(PendingTargetTest, APressOnTheTextAnswersAPendingTargetWithTheCaller) {
  struct Case {
    bool cursorUp, responseSet, suspended;
    uint32_t callSerial;
    bool answered;
  };
  for (const Case& k : {Case{true, true, false, kCaller, true}, Case{false, true, false, kCaller, false},
                        Case{true, false, false, kCaller, false}, Case{true, true, true, kCaller, false},
                        Case{true, true, false, 0x0BAD, false}}) {
    HtmlTextControl* c = framedControl(u"call text");
    s_picked.clear();
    g_targeting = k.cursorUp;
    g_targetResponse = k.responseSet ? Record : nullptr;
    g_targetSuspended = k.suspended;
    g_currentHelpCall.playerSerial = k.callSerial;
    click(150, 100);
    EXPECT_EQ(s_picked, k.answered ? std::vector<uint32_t>{kCaller} : std::vector<uint32_t>{})
        << k.cursorUp << k.responseSet << k.suspended << k.callSerial;
    c->destroy();
    window->destroy();
  }
}

class NoticeBoxTest : public HtmlScrollTest {
 protected:
  static void Count(Gump&) { ++s_pressed; }
  static int s_pressed;
};
int NoticeBoxTest::s_pressed = 0;

TEST_F(NoticeBoxTest, TheNoticeBoxIsCentredWithAScrollingTextAndOneButton) {
  s_pressed = 0;
  auto* box = new YesNoTextGump(Page(40, 0), Count, nullptr);
  AddGump(box, nullptr);
  EXPECT_EQ(std::string(box->typeName()), "YesNo gump");
  EXPECT_EQ(box->x, 120);
  EXPECT_EQ(box->y, 90);
  EXPECT_EQ(box->width, 400);
  EXPECT_EQ(box->height, 300);
  EXPECT_EQ(g_modalGump, nullptr);
  EXPECT_FALSE(box->isDisposable());
  HtmlTextControl* text = box->textControl;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->parent, box);
  EXPECT_EQ(text->x, 25);
  EXPECT_EQ(text->y, 30);
  EXPECT_EQ(text->width, 350);
  EXPECT_EQ(text->height, 200);
  EXPECT_EQ(text->flags, 0x2082u);
  int bw = 0, bh = 0;
  GetGumpSize(2074, bw, bh);
  EXPECT_EQ(box->button->x, 200 - bw / 2);
  EXPECT_EQ(box->button->y, 300 - bh - 10);
  redraw();
  // The outer panel, the inner panel, and the text over it.
  EXPECT_EQ(pixel(120, 90), GetGumpPixel(5054, 0, 0));
  EXPECT_EQ(pixel(130, 90 + 10), GetGumpPixel(3500, 0, 0));
  // Its text scrolls by its bar.
  ASSERT_NE(text->scrollBar, nullptr);
  int dx = 0, dy = 0;
  centreOf(text->scrollBar->parts.down, dx, dy);
  click(dx, dy);
  EXPECT_EQ(text->scrollPosition, 18);
  // Right-clicking leaves it open; dragging moves it; the button calls its callback on the box.
  send(platform::Msg::RButtonDown, 0, 0, 125, 95);
  send(platform::Msg::RButtonUp, 0, 0, 125, 95);
  EXPECT_TRUE(IsValidObject(box, __FILE__, __LINE__));
  press(125, 95);
  tickAt(135, 100);
  release(135, 100);
  EXPECT_EQ(box->x, 130);
  EXPECT_EQ(box->y, 95);
  int cx = 0, cy = 0;
  centreOf(box->button, cx, cy);
  click(cx, cy);
  EXPECT_EQ(s_pressed, 1);
  EXPECT_TRUE(IsValidObject(box, __FILE__, __LINE__));
  // With the closing callback the button takes the box away.
  auto* closing = new YesNoTextGump(u"notice", CloseGumpCallback, nullptr);
  AddGump(closing, nullptr);
  centreOf(closing->button, cx, cy);
  click(cx, cy);
  EXPECT_FALSE(IsValidObject(closing, __FILE__, __LINE__));
}

}  // namespace
}  // namespace gumptest
