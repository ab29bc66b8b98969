// The profile window (0xB8 both ways) and the fighting style window (Apply sends 0x72).
#include <algorithm>
#include <string>

#include "datagen/fonts.h"
#include "graphics/fonts.h"
#include "graphics/unicode_fonts.h"
#include "gump/button_gump.h"
#include "gump/gump_manager.h"
#include "gump/resize_gump.h"
#include "gump/thumb_gump.h"
#include "net/message_builders.h"
#include "support/gump_rects.h"
#include "windows/fighting_style_gump.h"
#include "windows/profile_gump.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;

void PutU16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// Shifts of 24, 16, 8 and 0 put the highest byte first.
void PutU32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

// Server 0xB8: serial, the header as bytes, the profile and fixed texts as big-endian units; each
// text with its terminator unless told otherwise.
Bytes ProfileReply(uint32_t serial, const std::string& header, const std::u16string& profile,
                   const std::u16string& fixed, bool terminated = true) {
  // The two zeros hold the place of the length, which is filled in at the end once the size is
  // known.
  Bytes b = {0xB8, 0, 0};
  PutU32(b, serial);
  b.insert(b.end(), header.begin(), header.end());
  // The header is made of single bytes, so its terminator is one zero byte, while the texts below
  // end with a 16-bit zero.
  b.push_back(0);
  for (char16_t c : profile) PutU16(b, c);
  PutU16(b, 0);
  for (char16_t c : fixed) PutU16(b, c);
  if (terminated) PutU16(b, 0);
  b[1] = uint8_t(b.size() >> 8);
  b[2] = uint8_t(b.size());
  return b;
}

// The message expected from the client when an edited profile closes. The text carries its length
// in characters and no terminator: "Hello!" gives a count of 6 and 24 bytes in all, 12 of them
// text.
Bytes ProfileUpdate(uint32_t serial, const std::u16string& text) {
  Bytes b = {0xB8, 0, 0, 1};
  PutU32(b, serial);
  PutU16(b, 1);
  PutU16(b, uint16_t(text.size()));
  for (char16_t c : text) PutU16(b, c);
  b[1] = uint8_t(b.size() >> 8);
  b[2] = uint8_t(b.size());
  return b;
}

class ProfileStyleTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    InitGumpSystem();
    for (int font = 0; font < 3; ++font) {
      m_unicode[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      // The font is given a pointer into the member, so the bytes stay in place until TearDown
      // frees the fonts.
      UseUnicodeFontBytes(font, m_unicode[font].data(), m_unicode[font].size());
    }
    g_playerSerial = g_player->serial;
    // Mode 4 with both values 0 is the state the style tests start from; a test that wants another
    // sets it before opening the window.
    g_warModeBytes[0] = 4;
    g_warModeBytes[1] = g_warModeBytes[2] = 0;
    // Drops whatever the set-up sent, so that the tests can count messages from zero.
    sent.clear();
  }
  void TearDown() override {
    // The windows go first, while the fonts and the player still exist: closing an edited profile
    // of one's own still builds a message.
    DestroyAllGumps();
    FreeDeadGumps();
    FreeUnicodeFonts();
    g_warModeBytes[0] = 4;
    g_warModeBytes[1] = g_warModeBytes[2] = 0;
    WorldTest::TearDown();
  }
  static int ProfileCount() {
    int n = 0;
    for (Gump* g = g_gumpListHead; g; g = g->next) n += g->isProfileGump() ? 1 : 0;
    return n;
  }
  // A single click: press and release.
  static void SingleClick(Gump* g) {
    g->onMouseDown(100, 100);
    g->onMouseUp(100, 100);
    // Moves the clock past the double click time, so that the next click is not paired with this
    // one.
    worldtest::g_now += GetDoubleClickTime() + 1;
  }
  // Presses and releases at a point given in the parent's own coordinates. The point is made
  // absolute, the gump found there becomes the target, and the point is then converted to that
  // gump's coordinates. A failed ASSERT leaves only this helper, not the calling test.
  static void Press(Gump* parent, int x, int y) {
    int ax = x, ay = y;
    GetGumpAbsolutePosition(parent, ax, ay);
    Gump* target = GumpUnderPoint(ax, ay, nullptr, true);
    ASSERT_NE(target, nullptr);
    ToGumpLocalPosition(target, ax, ay);
    target->onMouseDown(ax, ay);
    // The press may already have destroyed the target, so the release is sent only if it still
    // exists.
    if (IsValidObject(target, __FILE__, __LINE__)) target->onMouseUp(ax, ay);
  }

  std::vector<uint8_t> m_unicode[3];
  // Each row gives an art number its width, height and colour. Presses find their control by what
  // lies under the point, so a changed size can make a press land on something else.
  testsupport::GumpRectArt m_arts{{{2080, {280, 100, 0x2108}},
                                   {2081, {280, 40, 0x2108}},
                                   {2082, {280, 40, 0x2108}},
                                   {2093, {40, 20, 0x0C63}},
                                   {2094, {40, 20, 0x0C63}},
                                   {2516, {60, 30, 0x0C63}},
                                   {31, {10, 10, 0x0C63}},
                                   {2110, {290, 210, 0x1084}},
                                   {2131, {60, 30, 0x1084}},
                                   {2111, {20, 20, 0x0111}},
                                   {2112, {20, 20, 0x0112}},
                                   {2114, {20, 20, 0x0114}},
                                   {2115, {20, 20, 0x0115}},
                                   {2117, {8, 14, 0x0117}},
                                   {2119, {50, 22, 0x0119}},
                                   {2122, {50, 22, 0x0122}},
                                   {2125, {50, 22, 0x0125}},
                                   {2128, {50, 22, 0x0128}}}};
};

TEST_F(ProfileStyleTest, ASecondReplyForTheSameSerialOpensNoSecondWindow) {
  handle(ProfileReply(0x1234, "Bob the Tester", u"A fine fellow.", u"Member since"));
  ASSERT_EQ(ProfileCount(), 1);
  auto* profile = FindProfileGump(0x1234);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->header, u"Bob the Tester");
  EXPECT_EQ(profile->profileText, u"A fine fellow.");
  EXPECT_EQ(profile->fixedText, u"Member since");
  EXPECT_FALSE(profile->editable);
  // The repeated reply carries different texts, which shows that the open window also keeps the
  // texts of the first one.
  handle(ProfileReply(0x1234, "Bob", u"other", u""));
  EXPECT_EQ(ProfileCount(), 1);
  EXPECT_EQ(profile->profileText, u"A fine fellow.");
}

TEST_F(ProfileStyleTest, ServerTextsAreReadWithinTheMessageAndCut) {
  // Both this text and the 1200-byte header are longer than kTextMax, so each must be cut to
  // exactly that size.
  const std::u16string longText(1500, u'x');
  handle(ProfileReply(0x99, std::string(1200, 'h'), longText, u"open end", false));
  auto* profile = FindProfileGump(0x99);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->header.size(), ProfileGump::kTextMax);
  EXPECT_EQ(profile->profileText.size(), ProfileGump::kTextMax);
  EXPECT_EQ(profile->fixedText, u"open end") << "a text without its terminator ends with the message";
  // A message that stops inside the serial opens nothing.
  handle({0xB8, 0, 5, 0, 0});
  // The one window counted is the one opened above for 0x99.
  EXPECT_EQ(ProfileCount(), 1);
}

TEST_F(ProfileStyleTest, AnOwnProfileSendsItsEditedTextOnClose) {
  const uint32_t me = g_player->serial;
  handle(ProfileReply(me, "Me", u"Hello", u""));
  auto* profile = FindProfileGump(me);
  ASSERT_NE(profile, nullptr);
  // The serial in the reply is the player's own, which is what makes the profile editable.
  EXPECT_TRUE(profile->editable);
  SingleClick(profile);
  ASSERT_TRUE(profile->editing);
  EXPECT_EQ(g_keyboardFocusGump, profile);
  // Counts the pixels in the text colour. The bitmap is looked up anew at each call, so a redraw
  // that replaces it is counted correctly.
  auto inked = [profile] {
    const auto& px = profile->layers[0].bitmap->pixels;
    return std::count(px.begin(), px.end(), uint16_t{0x0860});
  };
  const auto before = inked();
  EXPECT_GT(before, 0) << "the texts are drawn in their colour";
  // Typing starts at the end of the text, so this gives "Hello!".
  profile->onKey('!');
  EXPECT_GT(inked(), before) << "the typed character is drawn";
  // Keys that stand for no character arrive as 0xE000 plus their key code.
  profile->onKey(0xE000 + 36);  // Home
  profile->onKey(8);            // Backspace at the start does nothing
  EXPECT_EQ(profile->profileText, u"Hello!");
  // Closing is the moment of sending: nothing has gone out while the text was being edited.
  profile->destroy();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], ProfileUpdate(me, u"Hello!"));
}

// The release of a single press starts editing at once, also when the press moved the window a few
// pixels first; the caret shows on the window right away.
TEST_F(ProfileStyleTest, AClickStartsEditingAtItsRelease) {
  const uint32_t me = g_player->serial;
  handle(ProfileReply(me, "Me", u"Hello", u""));
  auto* profile = FindProfileGump(me);
  ASSERT_NE(profile, nullptr);
  // The first pass is a plain click, the second one moves by 6 pixels between press and release.
  for (int moved : {0, 6}) {
    SCOPED_TRACE(moved);
    // Ends the editing and focus left by the pass before. Otherwise the second pass would find
    // both already set and the caret already drawn, and would prove nothing.
    profile->commitEdit();
    ReleaseKeyboardFocus();
    // This has to be a copy, since a reference would compare the redrawn pixels with themselves.
    const auto before = profile->layers[0].bitmap->pixels;
    profile->onMouseDown(100, 100);
    if (moved) profile->onMouseDrag(100 + moved, 100);
    profile->onMouseUp(100 + moved, 100);
    EXPECT_TRUE(profile->editing);
    EXPECT_EQ(g_keyboardFocusGump, profile);
    EXPECT_NE(profile->layers[0].bitmap->pixels, before) << "the caret is drawn";
    worldtest::g_now += GetDoubleClickTime() + 1;
  }
}

// The resize grip shows its outline while it is held and the release resizes the window.
TEST_F(ProfileStyleTest, TheGripsOutlineFollowsThePressAndEndsAtTheRelease) {
  handle(ProfileReply(0x77, "Header", u"Text", u""));
  ProfileGump* profile = FindProfileGump(0x77);
  ASSERT_NE(profile, nullptr);
  ResizeGripButton* grip = nullptr;
  for (Gump* child = profile->firstChild; child; child = child->next)
    if (auto* found = dynamic_cast<ResizeGripButton*>(child)) grip = found;
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(grip->x, 137);
  // The window opens 300 pixels high, so the grip stands at 277.
  EXPECT_EQ(grip->y, profile->height - 20 - 3);
  // The handlers are called directly here, so the capture that goes with a press is set by hand.
  // The press then passes it on to the outline.
  SetCapturedGump(grip);
  grip->onMouseDown(5, 5);
  ResizeGump* outline = ActiveResizeGump();
  ASSERT_NE(outline, nullptr) << "the outline shows while the grip is held";
  EXPECT_EQ(g_mouseCaptureGump, outline);
  int ox = 0, oy = 0;
  GetGumpAbsolutePosition(grip, ox, oy);
  // The pointer goes 50 pixels below the pressed point. The outline holds the capture and gets the
  // drag, so the position is converted to its coordinates, not the grip's.
  oy += 5 + 50;
  ToGumpLocalPosition(outline, ox, oy);
  outline->onMouseDrag(ox, oy);
  outline->onMouseUp(ox, oy);
  EXPECT_EQ(ActiveResizeGump(), nullptr);
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
  EXPECT_GT(profile->height, 300) << "the release resized the window";
}

TEST_F(ProfileStyleTest, ClosingWithoutAChangeOrSomeoneElsesProfileSendsNothing) {
  const uint32_t me = g_player->serial;
  handle(ProfileReply(me, "Me", u"Hello", u""));
  auto* own = FindProfileGump(me);
  SingleClick(own);
  // Typing a letter and deleting it brings back the received text. What decides about sending is
  // whether the text differs, not whether keys were pressed.
  own->onKey('x');
  own->onKey(8);
  own->destroy();
  handle(ProfileReply(0x5555, "Other", u"Theirs", u"Fixed"));
  auto* other = FindProfileGump(0x5555);
  SingleClick(other);
  EXPECT_FALSE(other->editing) << "another character's profile cannot be edited";
  other->onKey('x');
  EXPECT_EQ(other->fixedText, u"Fixed");
  other->destroy();
  // One check covers both windows: the unchanged profile of the player and the one of somebody
  // else.
  EXPECT_TRUE(sent.empty());
}

TEST_F(ProfileStyleTest, TheEditedTextStopsAt511Characters) {
  const uint32_t me = g_player->serial;
  // With 510 characters there is room for one more: 'b' makes 511 and 'c' is dropped.
  handle(ProfileReply(me, "Me", std::u16string(510, u'a'), u""));
  auto* profile = FindProfileGump(me);
  SingleClick(profile);
  profile->onKey('b');
  profile->onKey('c');
  EXPECT_EQ(profile->profileText.size(), 511u);
  EXPECT_EQ(profile->profileText.back(), u'b');
  // Escape ends the editing.
  profile->onKey(27);
  EXPECT_FALSE(profile->editing);
}

TEST_F(ProfileStyleTest, AResizedProfileMovesItsLowerChildrenAndTrack) {
  handle(ProfileReply(0x77, "Header", u"Text", u""));
  ProfileGump* profile = FindProfileGump(0x77);
  ASSERT_NE(profile, nullptr);
  // Remembers the children below the middle, which must keep their distance from the bottom edge.
  // The thumb is left out because it belongs to the track, which is checked separately.
  std::vector<int> lowerYs;
  for (Gump* child = profile->firstChild; child; child = child->next)
    if (child != profile->thumb && child->y > profile->height / 2) lowerYs.push_back(child->y);
  ASSERT_FALSE(lowerYs.empty()) << "the resize grip stands in the lower half";
  const int trackEnd = profile->thumb->trackEndY;
  // From 300 to 400 pixels, so the track's end and the lower children must all move down by 100.
  profile->resize(profile->width, 400, 0);
  EXPECT_EQ(profile->height, 400);
  EXPECT_EQ(profile->layers[0].bitmap->height, 400);
  EXPECT_EQ(profile->thumb->trackEndY, trackEnd + 100);
  // The middle is now at 200. Taking 100 off each child must give the old list again, the grip
  // going from 277 to 377 and back; comparing whole lists also catches a child that is missing or
  // was moved wrongly.
  std::vector<int> moved;
  for (Gump* child = profile->firstChild; child; child = child->next)
    if (child != profile->thumb && child->y > 200) moved.push_back(child->y - 100);
  EXPECT_EQ(moved, lowerYs);
}

TEST_F(ProfileStyleTest, ThePaperdollsRequestAsksForTheProfile) {
  uint8_t message[8] = {};
  // The length goes low byte first (8, 0) but the serial high byte first, unlike the server's
  // reply, where both are high byte first.
  BuildProfileRequest(message, 0x01020304);
  EXPECT_EQ(Bytes(message, message + 8), (Bytes{0xB8, 8, 0, 0, 1, 2, 3, 4})) << "length in the client's order";
}

// Fighting style.

FightingStyleGump* OpenStyle() {
  auto* style = new FightingStyleGump(10, 10);
  AddGump(style, nullptr);
  g_fightingStyleGump = style;
  return style;
}

TEST_F(ProfileStyleTest, TheStartUpModeShowsTheOtherModeWithInactiveSliders) {
  FightingStyleGump* style = OpenStyle();
  // The stored mode is 4, and as it is not 1 the other mode's radio is the one set.
  EXPECT_EQ(style->otherModeRadio->state(), 1);
  EXPECT_EQ(style->modeOneRadio->state(), 0);
  EXPECT_FALSE(style->firstSlider->active);
  EXPECT_FALSE(style->secondSlider->active);
  // Clicking the set radio leaves it set.
  Press(style, 85 + 5, 64 + 5);
  EXPECT_EQ(style->otherModeRadio->state(), 1);
  EXPECT_EQ(style->modeOneRadio->state(), 0);
  // Mode 1 makes the sliders usable.
  Press(style, 151 + 5, 64 + 5);
  EXPECT_EQ(style->modeOneRadio->state(), 1);
  EXPECT_EQ(style->otherModeRadio->state(), 0);
  EXPECT_TRUE(style->firstSlider->active);
}

TEST_F(ProfileStyleTest, ApplySendsTheModeAndTheSlidersValues) {
  g_warModeBytes[0] = 1;
  g_warModeBytes[1] = 50;
  g_warModeBytes[2] = 100;
  FightingStyleGump* style = OpenStyle();
  // The value is worked out from the knob's position, so this checks that 50 and 100 survive the
  // way to a position and back.
  EXPECT_EQ(FightingStyleGump::sliderValue(style->firstSlider), 50);
  EXPECT_EQ(FightingStyleGump::sliderValue(style->secondSlider), 100);
  sent.clear();
  Press(style, 88 + 5, 178 + 5);  // Apply in mode 1
  ASSERT_EQ(sent.size(), 1u);
  // After the command and a zero come the mode and the values of the first and second slider.
  EXPECT_EQ(sent[0], (Bytes{0x72, 0, 1, 50, 100}));
  // The other mode: mode 0 with the values the sliders show.
  Press(style, 151 + 5, 177 + 5);
  EXPECT_EQ(style->otherModeRadio->state(), 1);
  Press(style, 88 + 5, 178 + 5);
  ASSERT_EQ(sent.size(), 2u);
  // Switching the mode makes the sliders inactive but leaves their knobs, so 50 and 100 are sent
  // again.
  EXPECT_EQ(sent[1], (Bytes{0x72, 0, 0, 50, 100}));
  // Apply also stores the mode on the client's side, without waiting for the server.
  EXPECT_EQ(g_warModeBytes[0], 0);
  // OK applies and closes; close closes without sending.
  Press(style, 213 + 5, 177 + 5);
  // The third message is the one from OK; the count must stay at 3 after the close button below.
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_EQ(g_fightingStyleGump, nullptr);
  style = OpenStyle();
  Press(style, 25 + 5, 177 + 5);
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_EQ(g_fightingStyleGump, nullptr);
}

TEST_F(ProfileStyleTest, AServerStyleChangesTheStoredValuesButNotTheSliders) {
  FightingStyleGump* style = OpenStyle();
  // The knob's place is noted before the message so that any movement shows.
  const int knob = style->firstSlider->x;
  handle({0x72, 0, 1, 70, 30});
  EXPECT_EQ(g_warModeBytes[0], 1);
  EXPECT_EQ(g_warModeBytes[1], 70);
  EXPECT_EQ(style->firstSlider->x, knob);
  // The open window still shows the mode it was opened with, although the stored mode is now 1.
  EXPECT_EQ(style->otherModeRadio->state(), 1);
}

TEST_F(ProfileStyleTest, KnobsStayOnTheirTracks) {
  g_warModeBytes[0] = 1;
  g_warModeBytes[1] = 250;  // past the range: the knob stops at the track's end
  FightingStyleGump* style = OpenStyle();
  ThumbGump* first = style->firstSlider;
  EXPECT_EQ(first->x, first->trackEndX);
  // The value follows the clamped knob, so the stored 250 reads as 100.
  EXPECT_EQ(FightingStyleGump::sliderValue(first), 100);
  // The right arrow at the end moves nothing; the left arrow walks down to the start and stops.
  style->nudge(first, 1);
  EXPECT_EQ(first->x, first->trackEndX);
  // Three hundred steps bring the knob to the start of the track, and it must not run past it.
  for (int i = 0; i < 300; ++i) style->nudge(first, -1);
  EXPECT_EQ(first->x, first->trackStartX);
  EXPECT_EQ(FightingStyleGump::sliderValue(first), 0);
}

}  // namespace
