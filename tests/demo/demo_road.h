// The demo as a new player meets it: the client started whole on the generated data set against the
// demo server's scenes (what tests/support builds for kz-testserver, served on a thread beside it),
// driven through the window procedure as the player's keys and mouse drive it, along a road of steps.
// Each window a step opens is judged in the picture the player sees: no missing-string or placeholder
// text stands in it, every text reads (its glyphs' ink against the pixels around them at a contrast of
// at least 4.5:1, the WCAG measure; a glyph ringed in a colour of its own, against its ring; what the
// pointer's picture covers, the player's hand and not a ground, left out), every word printed into a
// button's picture reads the same way and says what that button does in that window (the data set's
// table of button pictures, tools/datagen/button_words.h, gives what each window does with each
// picture it draws), and every button takes a press at each pixel inside the outline drawn for it.
// Each road program walks one part of the demo; ctest runs them side by side.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/login_server.h"
#include "support/mobile_scene.h"
#include "support/world_messages.h"

class Gump;
class ShopGump;

namespace demo {

// A step of the road: what the player does, what shows that the client got there, and what is then
// judged in the picture.
struct Step {
  std::string name;
  std::function<void()> act;
  std::function<bool()> arrived;
  // The window judged (its texts and buttons), found once the step arrived; null judges nothing.
  std::function<Gump*()> window;
};

// ---- the player's hand (each posts the window messages a real hand makes) ------------------------

void MoveTo(int x, int y);
void Press(int x, int y);
void Release(int x, int y);
void Click(int x, int y);
void DoubleClick(int x, int y);
void RightClick(int x, int y);
void KeyDown(uint32_t vk);
void KeyUp(uint32_t vk);
void Key(uint32_t vk, char16_t typed = 0);
// Ctrl and Shift held down, as a player holds them for the name plates, and the step that lets both
// go again and waits for the plates to go.
void HoldNamePlateKeys();
Step NamePlatesLetGo();
// Where the pointer is now.
int PointerX();
int PointerY();

// ---- what the screen shows ----------------------------------------------------------------------

// The centre of a gump on the screen; false (a failure of the test, and a point off the screen) when
// there is no gump.
bool CentreOf(Gump* g, int& x, int& y);
void EachGump(Gump* first, const std::function<void(Gump*)>& fn);
// The windows a player takes for windows, front first (no texts over the world, labels, tooltips,
// effects or the world view itself).
std::vector<Gump*> Windows();
Gump* FirstTopLevel(const char* typeName);
// The active button of `art` inside a window, or null.
Gump* ButtonOf(Gump* window, int art);
// A press at the centre of a window's button found by its art (nothing when there is none).
void PressButtonOf(Gump* window, int art);
// A point of the game area where the world shows the object of this serial in front (what a press
// there picks); false when the screen shows it nowhere.
bool PointOn(uint32_t serial, int& x, int& y);
// The point nearest a gump's centre where a press lands on it (its drawn pixels, not what stands in
// front); false when none does.
bool PointOnGump(Gump* g, int& x, int& y);
// A point of a shop's list where a press picks the row, sought from column `fromX` of the shop
// rightwards; false when the screen shows the row nowhere (or there is no shop).
bool ShopRowPoint(ShopGump* shop, int row, int fromX, int& x, int& y);
// The first paperdoll shown, or null; a point of it from its own corner, on the screen.
Gump* Paperdoll();
void PaperdollPoint(int px, int py, int& x, int& y);
// The point of the first paperdoll nearest the middle of the worn item of a layer, on the screen;
// false when the paperdoll shows nothing of that layer.
bool PaperdollLayerPoint(int layer, int& x, int& y);
// The gumps at the top level whose type is `typeName`, counted.
int CountOf(const char* typeName);
// The property popup while it shows a list (not folded), or null.
Gump* PropertyPopup();
// The line of no speaker at the bottom of the view that says `text` (a server's system line), or null.
Gump* SystemLineSaying(const std::string& text);
// The 8-bit text over the object `serial` that says `text`, or null.
Gump* SaidOver(uint32_t serial, const std::string& text);

// The colours (555) the window shows over a gump's rectangle, row by row, as the frame drawn now;
// with `handLeftOut`, 0xFFFF where the pointer's picture may stand (the player's hand, not what the
// window drew).
std::vector<uint16_t> ShownPicture(Gump* g, bool handLeftOut = false);
// The contrast of two colours (555) as the WCAG measures it (1 to 21).
double ContrastOf(uint16_t a, uint16_t b);
// Whether the screen shows the word inside a gump's rectangle as the data set prints words into its
// buttons' pictures (its reading glyphs, at their size), the strokes reading against every colour
// beside them.
bool ShowsWord(Gump* g, const std::string& word);
// The texts a server-described window's layout writes ("text" and "textentry" on page 0 and the first
// page), each where the window shows it: what it says and how it reads. The window rings each glyph in
// its outline colour; an ink that stands apart from that ring reads against it, one that does not (a
// dark ink) reads with it as one glyph against what lies around, as the judge weighs ringed glyphs.
struct ServerTextSeen {
  std::string text;
  int x = 0, y = 0;
  double contrast = 0;  // 0 when none of its ink shows
};
std::vector<ServerTextSeen> ServerTextsSeen(Gump* window, const std::string& layout,
                                            const std::vector<std::u16string>& lines);
// Which way a button's picture points as the screen shows it: the mark drawn on its face (the pixels
// of neither its face's colour, the commonest, nor its edge's), "up" when the mark's rows widen
// downward, "down" when they narrow, "none" without such a mark.
std::string WayShown(Gump* button);
// The texts the screen shows in a window, read from the glyphs drawn there (left to right, top to
// bottom, joined by spaces).
std::string TextShownIn(Gump* g);
// A text as the reader compares it: lower case, without the spaces that a wide font's gaps put
// between the glyphs read.
std::string Compact(const std::string& text);
// The same for several windows, read from one look at the screen.
std::vector<std::string> TextsShownIn(const std::vector<Gump*>& gumps);
// A window's texts one by one, top to bottom: what each reads, where its first glyph's cell stands
// on the screen, where its glyphs' cells end (past the last column and row), whether some of its
// ink lies where the menubar, kept in front, draws, and how it reads: the lowest contrast of its
// glyphs' ink against what lies around it, 0 where the screen does not show a glyph's ink as it was
// drawn (an ink the window leaves see-through shows what lies behind it).
struct TextSeen {
  std::string text;
  int x = 0, y = 0;
  bool underMenuBar = false;
  int right = 0, bottom = 0;
  double contrast = 0;
};
std::vector<TextSeen> TextsSeenIn(Gump* g);
// What a window's buttons say as the player reads them, left to right and then top to bottom: for
// each button of a picture the data set's table knows (tools/datagen/button_words.h), the word its
// picture shows, or else the text the window writes under it, where either reads at 4.5:1; empty
// where neither does.
struct ButtonWordSeen {
  int art = 0;
  std::string word;
};
std::vector<ButtonWordSeen> ButtonWordsSeen(Gump* window);
// The buttons and check boxes of a window as the screen shows their outlines: each one's picture (the
// one of its arts the screen shows), where it stands, and how its edge stands against the window's
// own picture just outside it, where the screen shows that picture there (not another of its
// controls, not what shows through the window, not another window or the pointer's picture in
// front): the least contrast of an edge pixel against the pixel beside it (21 where nothing of the
// window lies beside it), that pair, and every colour the window shows beside it.
struct OutlineSeen {
  int art = 0;
  int x = 0, y = 0;
  double contrast = 21;
  uint16_t edge = 0, beside = 0;
  std::set<uint16_t> ground;
};
std::vector<OutlineSeen> OutlinesIn(Gump* window);
// The contrast a control's edge needs against what lies around it for the player to see where it ends
// (the WCAG measure for a control's bounds).
constexpr double kControlBoundsContrast = 3.0;
// What keeps a window's buttons and check boxes from showing whole, a line each: an outline below
// kControlBoundsContrast against the window beside it, and a control whose picture is one of
// `onOneGround` standing across two colours of its window (a frame's edge through it) instead of on
// one, or not shown at all.
std::vector<std::string> OutlineFaults(Gump* window, const std::set<int>& onOneGround = {});
// With KZ_DEMO_CAPTURES naming a folder, the screen as the player sees it now goes there as
// NAME.ppm (a look at the demo; nothing is written otherwise).
void Capture(const std::string& name);

// ---- time and what the server heard ------------------------------------------------------------

// Arrived once the time has passed since the step acted (the client's clock).
std::function<bool()> Later(uint32_t ms);
// How many world messages the server has heard so far, and whether one of `id` came after a mark.
size_t HeardCount();
bool HeardSince(size_t mark, uint8_t id);
// The world messages heard since a mark, in order.
std::vector<testsupport::Bytes> HeardAfter(size_t mark);

// ---- roads ----------------------------------------------------------------------------------------

// The road to one window and away from it: the opener acts, the window that was not there before
// shows (given `settleMs` for the server's answers to fill it), is judged, then goes as the player
// closes it: by its close button when it has one (a press at that button's centre), else a right
// click at its centre.
void AddWindowSteps(std::vector<Step>& steps, const std::string& name, std::function<void()> open,
                    uint32_t settleMs = 400, bool close = true);
// The road to the player's paperdoll by the menubar's button, left open for the steps after it.
void AddPaperdollSteps(std::vector<Step>& steps);
// The same for a window known by its type: the step arrives once a window of `typeName` shows, and
// it goes by a right click at its centre.
void AddTypedWindowSteps(std::vector<Step>& steps, const std::string& name, const char* typeName,
                         std::function<void()> open, bool close = true);
// The window of the container of this serial, once it shows, or null.
Gump* ContainerWindow(uint32_t container);
// Where a container's window shows one of its items: the point of the item's picture nearest its
// middle where the screen shows the item (not the window's own art, not another item or window in
// front). False when the window shows the item nowhere.
bool PointOnContainerItem(Gump* window, uint32_t serial, int& x, int& y);
// The road over each item a container's window holds, as a player tries it: the pointer rests on
// the item where it is drawn (the item lights up and its property popup names it), a double click
// uses it (the server hears 0x06 with it), a press and a move lift it (0x07; a stack first asks how
// many, and its OK lifts them all) without moving the window, and a release where it lay puts it
// back (0x08 into the container, which the server answers with the item there). An item whose use
// opens a window of its own (`use` false) is left to a later step for its double click. What goes
// wrong is added to `faults`; each step waits at most a few seconds.
struct ItemTried {
  uint32_t serial;
  bool use = true;
};
void AddContainerItemSteps(std::vector<Step>& steps, const std::string& windowName, uint32_t container,
                           const std::vector<ItemTried>& items, std::shared_ptr<std::vector<std::string>> faults);

// From the splash to the world: the main menu, the server list (the entry held, then let go), the
// character list and Enter into the world, each screen judged; then the entry's windows settle.
void AddFrontEndSteps(std::vector<Step>& steps);

// The world's scenes of kz-testserver without options (the hut, property lists and context menus, the
// vendor and the partner, what the player carries, the chat, skills and the tips answered, help and
// profiles), set on a server.
struct WorldScenes {
  testsupport::WorldExtras extras;
  testsupport::TowerDeed tower;
  testsupport::VendorTrade vendor;
  testsupport::CarriedItems carried;
  testsupport::ChatServer chat;
  testsupport::SkillsAndTips skillsAndTips;
  testsupport::HelpAndProfiles helpAndProfiles;
  explicit WorldScenes(testsupport::LoginFlowServer& server);
};
// The scenes, and the mobiles' scene west of the player with its property lists announced.
struct MobileWorldScenes : WorldScenes {
  testsupport::MobileScene mobiles;
  explicit MobileWorldScenes(testsupport::LoginFlowServer& server);
};

// What the data set cannot mend alone, each with its reason: a failure whose text holds both parts
// is excused (and printed); every other failure fails the road, and so does an entry that excused
// nothing in a road that ran to its end.
struct KnownFault {
  const char* step;
  const char* what;
  const char* why;
};

struct RoadResult {
  int exitCode = -1;
  std::vector<std::string> failures;  // those no known fault excuses
  std::vector<std::string> judged;    // each judged step, with its window's type
  size_t textsMeasured = 0, buttonsPressed = 0;
};

// Writes the data set into a fresh folder, points its login.cfg at `server`, serves one client there
// on a thread and runs the client's start-up along the steps until the last step arrives (then it
// quits). The server's scenes are set by the caller before.
RoadResult RunRoad(testsupport::LoginFlowServer& server, std::vector<Step> steps,
                   const std::vector<KnownFault>& known = {});

// The failures and what was judged, as the test's output.
void Report(const RoadResult& result);

}  // namespace demo
