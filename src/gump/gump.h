// The gump base: every window and control of the client is a node of one tree of gumps, with its own
// 16-bit pictures (layers), a position relative to its parent and the operations through which the
// framework asks it to draw, take input, react to its children and say what kind of gump it is.
//
// Lifetime: a gump is destroyed with destroy() (or DestroyGump). That runs the class's closing
// actions (onDestroy) and the base's unlink steps at once; from then on IsValidObject answers false
// for it, but its memory stays on a dead list until the next safe point (FreeDeadGumps), so a handler
// that destroys its own gump, a sibling or its window can still return through its callers.
// Destroying twice does nothing. The C++ destructor only frees memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/memory_account.h"
#include "base/validity.h"
#include "graphics/bitmap16.h"
#include "graphics/gump_art.h"
#include "graphics/rect.h"

class WorldObject;

// One picture of a gump (buttons: 0 normal, 1 pressed).
struct GumpLayer {
  uint32_t unused = 0;
  std::unique_ptr<Bitmap16> bitmap;
};

class Gump : public TaggedObject {
 public:
  // The full constructor: x, y, an argument the base ignores, owner, layer count, width, height.
  Gump(int x, int y, int unused, WorldObject* owner, int layerCount, int width, int height);
  // No owner and no layers.
  Gump(int x, int y, int width, int height);
  Gump(const Gump&) = delete;
  Gump& operator=(const Gump&) = delete;

  // Closing actions of the class, then the base's unlink steps; the memory is freed at the next
  // safe point. A second call does nothing.
  void destroy();

  // Gumps are made one by one with new: the allocation's size tells the gump layer how many bytes the
  // whole object holds, so that it can tell a gump whose state changed from one that did not. A gump
  // made while an AccountScope is open is charged to its account (its bytes, until they are freed).
  static void* operator new(size_t size);
  static void operator delete(void* memory) noexcept;
  // The account the gump was made for (null: none): what it makes as it draws and takes input is
  // charged there too, where its class opens a scope of it.
  MemoryAccount* memoryAccount() const { return m_account.get(); }
  // A number no other gump of this process has.
  uint64_t lookSerial() const { return m_lookSerial; }
  // The bytes of the whole object, 0 when not known (a gump not made by new, or one whose Gump part
  // does not start it): the layer then takes its look as changed at every frame.
  size_t lookBytes() const { return m_lookBytes; }
  // The pictures the gump draws from besides its own fields (by default its layers' bitmaps): a
  // write to one of them changes its look.
  virtual void lookPictures(std::vector<const Bitmap16*>& out) const;
  // False for a gump whose drawing depends on more than its own fields and pictures (the clock, the
  // world, other windows) or changes its fields as it draws: the layer draws it again at every frame.
  virtual bool looksFromOwnState() const { return true; }
  // What the drawing reads from outside the gump (a global flag, another gump's state), folded into
  // one number that changes with it.
  virtual uint64_t lookOutside() const { return 0; }
  // Fields that change without changing the look (a counter stepped at every tick): left out of the
  // comparison, up to kMostSkippedLookFields of them.
  static constexpr int kMostSkippedLookFields = 4;
  struct SkippedLookField {
    const void* field;
    size_t size;
  };
  virtual int lookSkippedFields(SkippedLookField[kMostSkippedLookFields]) const { return 0; }
  const char* typeName() const { return m_typeName; }
  int layerCount() const { return static_cast<int>(layers.size()); }
  // The bitmap of the current layer, or null when the layer or its bitmap is missing.
  Bitmap16* currentBitmap() const;
  // Blits the current bitmap through `span` (by default its 0 pixels see-through) at the gump's place
  // on screen, within clip; a bitmap that holds a part of the gump has its first pixel at the gump's
  // point (left, top).
  void blitCurrentBitmap(const Rect& clip, SpanFunc span = CopySpanTransparent, int left = 0, int top = 0) const;
  // Whether a local point lies on the current bitmap's rectangle.
  bool onCurrentBitmap(int localX, int localY) const;
  // The children, back to front: each one that still stands in the gump when its turn comes.
  void drawChildren(const Rect& clip);

  virtual void bringToFront(int keepFocus);
  // The deepest gump under a local point (this gump when no child takes it), or null.
  virtual Gump* childAt(int localX, int localY, const Gump* excluded);
  // The pixels of layer 0, or null when it has none.
  virtual uint16_t* pixels();
  virtual void saveUnder(const Rect& clip);
  virtual void draw(const Rect& clip);
  virtual bool hitTest(int localX, int localY);
  // Whether a press of the left (or right) button at a local point the gump covers goes to it; false
  // lets it through to what stands behind. Texts over the world take only the presses that stand for
  // something (see IsBarkGumpClickable; a right press, only an item label's).
  virtual bool takesPress(int localX, int localY, bool right);
  virtual void onMouseDown(int, int) {}
  virtual void onMouseUp(int, int) {}
  virtual void onRightMouseDown(int, int) {}
  virtual void onRightMouseUp(int, int) {}
  virtual void onMouseOver(int x, int y);
  virtual void onMouseLeave();
  virtual void onMouseDrag(int, int) {}
  virtual void onMouseTick() {}
  // The mouse was taken from this gump while it held it, because it (or a window it stands in) was
  // hidden, folded or closed: the press it was in ends without a release, so nothing of it acts later.
  virtual void onCaptureLost() {}
  // The right press this gump took ended without its release reaching it: the mouse had gone to
  // another gump by then, or the window lost the focus and the release goes to another program.
  // Nothing of that press acts later (a walk it drives stops).
  virtual void onRightPressLost() {}
  // Whether the gump keeps the mouse once no button is held: a drag it carries on past the release
  // (an item in hand, a token that follows the pointer until a click puts it down) or a list opened
  // to be chosen from with the next press. Any other holder gives the mouse up with the release.
  virtual bool keepsMouseUnpressed() const { return false; }
  // Whether the form the window has now (normal, or minimized or folded) shows this child of its. A
  // button belongs to one form (its minimizedView); any other child shows only in the normal form: a
  // minimized window shows its picture and that form's buttons, and what the player cannot see takes
  // neither the mouse nor the keys. A window whose minimized form shows more says so here.
  virtual bool formShows(const Gump& child) const;
  virtual void onThumbMove(int, int, Gump*) {}
  // A scrolling panel inside this window moved its thumb to an offset of its track, or stepped by a
  // scroll code: a window that scrolls a page of panels follows.
  virtual void scrollTo(int /*offset*/, int /*trackLength*/, Gump* /*panel*/) {}
  virtual void scrollStep(int /*code*/, Gump* /*panel*/) {}
  // A popup opened by this window is going.
  virtual void forgetChild(Gump* /*child*/) {}
  virtual void onThumbRelease(int, int, Gump*) {}
  virtual void resize(int, int, int) {}
  virtual WorldObject* objectAt(int, int) { return nullptr; }
  // Characters as typed; navigation keys as 0xE000 plus the virtual-key code.
  virtual void onKey(int) {}
  virtual void spareHook(int) {}
  virtual void onChildChanged(Gump*) {}
  virtual void onTab() {}
  virtual void onEnter() {}
  virtual void onEscape() {}
  virtual void onChildPressed(Gump*) {}
  virtual void onChildDoubleClicked(Gump*) {}
  virtual void update() {}
  // Milliseconds from now until update() has work again; kUpdateNotDue while only an input or a
  // message can give it some. A gump whose update() does something overrides both together.
  static constexpr uint32_t kUpdateNotDue = UINT32_MAX;
  virtual uint32_t msUntilUpdateDue(uint32_t /*now*/) const { return kUpdateNotDue; }
  virtual void onChoiceListClosed() {}
  virtual bool onDialogResult(int, int, int) { return true; }
  virtual void onDropDown(Gump*) {}
  virtual std::u16string getTooltipText(int screenX, int screenY);
  virtual void onCommand(int) {}
  virtual bool acceptsDrop() { return false; }
  virtual bool isRelativeToGameArea() const { return false; }
  // Whether the gump stands where a point of its own puts it (the pointer, an object or a spot of the
  // world, the game area's edges, the menubar's corner) rather than where a window opens: the rule
  // that keeps opening windows clear of the menubar leaves it there (gump_layer.h).
  virtual bool standsAtItsPoint() const { return false; }
  // The window was moved by (dx, dy) for the player, not by him (held clear of the menubar as it
  // opened): a window that keeps another beside it moves that one along.
  virtual void onMovedAside(int /*dx*/, int /*dy*/) {}

  virtual bool isGenericGump() const { return false; }
  virtual bool isWorldViewGump() const { return false; }
  virtual bool isGameAreaEdgeGump() const { return false; }
  virtual bool isSpeechLineGump() const { return false; }
  virtual bool isPaperdollGump() const { return false; }
  virtual bool isPartyGump() const { return false; }
  virtual bool isPartyChatGump() const { return false; }
  virtual bool isContextHelpGump() const { return false; }
  virtual bool drawsTransparent() const { return true; }
  virtual bool isDisposable() const { return true; }
  virtual bool isBarkGump() const { return false; }
  virtual bool isDamageNumbersGump() const { return false; }
  virtual bool isItemArtGump() const { return false; }
  virtual bool isDragGump() const { return false; }
  virtual bool isChatWindow() const { return false; }
  virtual bool isGMChatWindow() const { return false; }
  virtual bool isGMChatPart() const { return false; }
  virtual bool isFramedWindow() const { return false; }
  virtual bool isMessengerListGump() const { return false; }
  virtual bool isPanelGump() const { return false; }
  virtual bool isContainerGump() const { return false; }
  virtual bool isJournalGump() const { return false; }
  virtual bool isThumbGump() const { return false; }
  virtual bool isStackGump() const { return false; }
  virtual bool isShopGump() const { return false; }
  virtual bool isBillGump() const { return false; }
  virtual bool isButtonGump() const { return false; }
  virtual bool isStatusGump() const { return false; }
  virtual bool isTargetGump() const { return false; }
  virtual bool isSkillGump() const { return false; }
  virtual bool isCourseGump() const { return false; }
  virtual bool isCharCreationGump() const { return false; }
  virtual bool isRaceChangeGump() const { return false; }
  virtual bool isOptionsGump() const { return false; }
  virtual bool isToggleControl() const { return false; }
  virtual bool isInputControl() const { return false; }
  virtual bool isUnicodeInputControl() const { return false; }
  virtual bool isBookGump() const { return false; }
  virtual bool isSpellbookGump() const { return false; }
  virtual bool isCombatAbilityBookGump() const { return false; }
  virtual bool isMacroCmdGump() const { return false; }
  virtual bool isBulletinBoardGump() const { return false; }
  virtual bool isBBLineGump() const { return false; }
  virtual bool isBBMsgGump() const { return false; }
  virtual bool isFightingStyleGump() const { return false; }
  virtual bool isMissileGump() const { return false; }
  virtual bool isSignGump() const { return false; }
  virtual bool isHueGump() const { return false; }
  virtual bool isEditListGump() const { return false; }
  virtual bool isUnicodeEditListGump() const { return false; }
  virtual bool isSpellIconGump() const { return false; }
  virtual bool isSkillIconGump() const { return false; }
  virtual bool isAbilityIconGump() const { return false; }
  virtual bool isWaitingGump() const { return false; }
  virtual bool isRadarGump() const { return false; }
  virtual bool isTradeGump() const { return false; }
  virtual bool isTooltipGump() const { return false; }
  virtual bool isProfileGump() const { return false; }
  virtual bool isEscalateGump() const { return false; }
  virtual bool isPointerGump() const { return false; }
  virtual bool isSkillLockButton() const { return false; }
  virtual bool isItemLabelGump() const { return false; }
  virtual bool isHouseCustomizationGump() const { return false; }
  virtual bool isItemPropGump() const { return false; }
  virtual bool isListBoxControl() const { return false; }
  virtual bool isMahjongBoardGump() const { return false; }
  virtual bool isMahjongTextGump() const { return false; }
  virtual bool isNamePlateGump() const { return false; }
  virtual bool isAcctLoginGump() const { return false; }

  // The gump an overhead text is anchored to (it moves and rises with it), or null.
  virtual Gump* anchorGump() const { return nullptr; }
  // A timed text whose life is over (the expiry walk destroys it).
  virtual bool lifetimeOver(uint32_t) const { return false; }
  // Texts over the world, damage numbers and name plates re-place themselves after the view scrolled.
  virtual void reanchor() {}
  // Commits an edit when the keyboard focus leaves the gump (the focus-loss table of the manager).
  virtual void commitOnFocusLoss() {}
  // A server-described window answers its server before a mass close of transient gumps takes it.
  virtual void replyBeforeTransientClose() {}
  // A server-described window of that type id closes itself, without a reply.
  virtual void closeIfType(uint32_t) {}

  int clickedButtonValue = 0;
  int buttonPressWord = 0;
  int currentLayer = 0;
  int width;
  int height;
  int minimizedWidth = 0;
  int minimizedHeight = 0;
  int x;  // relative to the parent; a top-level gump's relative to the screen (or the game area)
  int y;
  int minWidth = -1, minHeight = -1, maxWidth = -1, maxHeight = -1;
  WorldObject* owner = nullptr;
  uint32_t ownerSerial = 0;
  std::vector<GumpLayer> layers;
  Gump* next = nullptr;  // towards the back
  Gump* prev = nullptr;  // towards the front
  Gump* firstChild = nullptr;
  Gump* parent = nullptr;
  Gump* lastChild = nullptr;
  int artId = -1;
  uint8_t page = 0;
  void* extraBuffer = nullptr;
  int drawn = 0;
  int minimized = 0;
  bool active = true;
  int pressX = 0, pressY = 0;
  int normalX, normalY;
  int minimizedX, minimizedY;
  int gridSlotX = 0, gridSlotY = 0;
  // The grid point is taken from the shared list and not yet given back.
  bool holdsGridSlot = false;
  int tooltipTextId = -123;
  bool noHit = false;
  // The window's place is its own now: it was held clear of the menubar as it first showed, or the
  // player held it then. Nothing moves it for the menubar again (the player may drag it anywhere).
  bool placeSettled = false;

 protected:
  // Each class sets its own ("normal gump", "menubar", "tooltip gump"...).
  const char* m_typeName = "normal gump";
  // Only FreeDeadGumps frees a gump.
  ~Gump() override;
  // The class's closing actions (replies, reports, cleared globals), run once by destroy() before
  // the base unlinks the gump.
  virtual void onDestroy() {}
  // The first half of draw: the current layer's bitmap, whose first pixel stands for the gump's
  // point (left, top); drawChildren is the second.
  void drawBitmap(const Rect& clip, int left, int top);

 private:
  friend void FreeDeadGumps();
  bool m_dying = false;
  uint64_t m_lookSerial = 0;
  size_t m_lookBytes = 0;
  MemoryAccountRef m_account;
};

// Frees the memory Gump::operator new handed out (for a class with an operator new of its own).
void FreeGumpMemory(void* memory) noexcept;

extern Gump* g_gumpListHead;  // frontmost top-level gump
extern Gump* g_gumpListTail;
// The frontmost top-level gump that `matches` (a predicate on the gump, or a member such as
// &Gump::isChatWindow), or null.
template <typename Predicate>
Gump* FirstTopLevelGump(Predicate matches) {
  for (Gump* gump = g_gumpListHead; gump != nullptr && KZ_IS_VALID(gump); gump = gump->next) {
    if (std::invoke(matches, *gump)) return gump;
  }
  return nullptr;
}
// A walk over one list of gumps (the top-level list, or the children of a gump) as it stood when the
// walk began: each gump of it comes once, in that order, whatever the visits do to the list. A gump
// that went (destroyed) or left the list (linked under another parent) before its turn is passed over;
// one moved within the list (brought to the front) is not met again, and one added meanwhile is not
// met. So a visit may close, raise or open any gump, itself included, and the walk goes on to the end.
// Walks nest; they share one store and take nothing from the heap once it has grown.
class GumpListWalk {
 public:
  enum class Order { FrontToBack, BackToFront };
  // parent null: the top-level list.
  GumpListWalk(const Gump* parent, Order order);
  ~GumpListWalk();
  GumpListWalk(const GumpListWalk&) = delete;
  GumpListWalk& operator=(const GumpListWalk&) = delete;
  // The walk's next gump that still stands in the list, or null at its end.
  Gump* next();

 private:
  const Gump* m_parent;
  size_t m_begin;
  size_t m_at;
  size_t m_end;
};
template <typename Visit>
void ForEachTopLevelGump(Visit visit) {
  for (GumpListWalk walk(nullptr, GumpListWalk::Order::FrontToBack); Gump* gump = walk.next();) visit(gump);
}
template <typename Visit>
void ForEachTopLevelGumpBackToFront(Visit visit) {
  for (GumpListWalk walk(nullptr, GumpListWalk::Order::BackToFront); Gump* gump = walk.next();) visit(gump);
}
template <typename Visit>
void ForEachChildGump(const Gump* parent, Visit visit) {
  for (GumpListWalk walk(parent, GumpListWalk::Order::FrontToBack); Gump* gump = walk.next();) visit(gump);
}
// The order the children draw in: the back first.
template <typename Visit>
void ForEachChildGumpBackToFront(const Gump* parent, Visit visit) {
  for (GumpListWalk walk(parent, GumpListWalk::Order::BackToFront); Gump* gump = walk.next();) visit(gump);
}
extern Gump* g_keyboardFocusGump;
extern Gump* g_modalGump;
extern Gump* g_hoverGump;
extern Gump* g_popupGump;
extern Gump* g_mouseCaptureGump;
// Set while gumps are destroyed in bulk: losing the keyboard focus then commits nothing.
extern bool g_gumpsClosing;
// Where Gump::draw and saveUnder write: the back buffer addressed by screen position during a gump
// layer pass (no base outside a pass).
extern GumpTarget g_gumpLayerTarget;

// Destroys a gump when it is still valid; a stale or null pointer is ignored.
void DestroyGump(Gump* gump);
// Frees the memory of every destroyed gump. Called only at safe points, where no handler of a
// destroyed gump can still be running; inside a DeadGumpScope it waits for the outermost scope.
void FreeDeadGumps();
// A stretch of work that may run gump handlers (a window message, the gump update, a server
// message, a gump layer pass): when the outermost one ends, destroyed gumps are freed. A pass run
// from inside a handler so never frees the handler's own gump under it.
class DeadGumpScope {
 public:
  DeadGumpScope();
  ~DeadGumpScope();
  DeadGumpScope(const DeadGumpScope&) = delete;
  DeadGumpScope& operator=(const DeadGumpScope&) = delete;
};
// Gumps destroyed and not yet freed.
size_t DeadGumpCount();

// Links the gump at the front of the parent's children, or of the top-level list without a parent.
void AddGump(Gump* gump, Gump* parent);
// Links the gump right behind a sibling, in the sibling's list.
void AddGumpBehind(Gump* gump, Gump* sibling);

// The deepest gump under a screen point (only the modal gump and its children while one is set);
// for the mouse, passing the gumps that let a left press through (Gump::takesPress).
Gump* GumpUnderPoint(int x, int y, const Gump* excluded, bool forMouse);
// Overhead texts over mobiles and corpses, and item labels, take clicks; others let them through.
bool IsBarkGumpClickable(const Gump* text);

// Absolute positions are held to this distance from the origin: far off every screen, and far
// enough from the integer limits that sizes and cursor positions can be added to them.
constexpr int kFarOffScreen = 1 << 24;
void GetGumpAbsolutePosition(const Gump* gump, int& x, int& y);
// The same summed exactly: a window whose children stand at any 32-bit place asks where each part
// of it lands, on the screen or far from it.
void GetGumpAbsolutePositionWide(const Gump* gump, int64_t& x, int64_t& y);
void ToGumpLocalPosition(const Gump* gump, int& x, int& y);
// Whether a shown child of the gump takes the point (in the gump's own points).
bool ActiveChildTakesPoint(Gump* gump, int x, int y);
void MoveGumpTo(Gump* gump, int x, int y, int isRoot, int keepOnScreen);
void MoveGumpBy(Gump* gump, int dx, int dy, int isRoot, int keepOnScreen);
bool RectsIntersect(const Rect& a, const Rect& b);
void IntersectRects(const Rect& a, const Rect& b, Rect& out);
void KeepGumpInsideParent(Gump* gump);
// Keeps a top-level gump inside the back buffer, with a size chosen by its kind.
void ClampGumpToScreen(Gump* gump);
void MoveGumpOutsideGameArea(Gump* gump);
// Fills layer 0 of the gump's bitmap with a nine-piece frame; arts in the order top-left, top,
// top-right, left, centre, right, bottom-left, bottom, bottom-right.
void DrawGumpFrame(Gump* gump, int x, int y, int w, int h, const int arts[9], bool transparent, int hue,
                   int partialHue);
void CopyRowsTransparent(int rows, int width, uint16_t* destination, const uint16_t* source, int destinationPitch,
                         int sourcePitch);

void SetKeyboardFocus(Gump* gump);
void ReleaseKeyboardFocus();

// The mouse capture: given to a gump as if it had been pressed; cleared for a gump that goes.
void SetCapturedGump(Gump* gump);
// Releases the capture when the gump holds it or a gump standing in it does: a window that folds,
// hides or closes takes the mouse from its parts too (a part told it lost it).
void ReleaseCapturedGump(const Gump* gump);
// Whether the gump stands in the tree and the player sees it: it and every window it stands in are
// active and linked, each on a page its parent shows and a part of the form (normal or minimized)
// its parent has now (Gump::formShows). The one answer to what the player sees: the mouse's routing,
// the keys' and the input checks (shell/input_owners.h) all ask it.
bool IsGumpShown(const Gump* gump);
// Whether the gump may hold the keys: the player sees it, and it is not itself folded to its
// minimized form (a bar takes no typing).
bool CanHoldKeys(const Gump* gump);
// Takes the keys from a gump that may no longer hold them (hidden, folded, minimized or gone): they
// go to the speech line again, and the gump's edit is committed as at any loss of the keys.
void ReleaseHiddenFocus();
// Whether `gump` is `ancestor` or stands in it.
bool IsGumpWithin(const Gump* gump, const Gump* ancestor);
// Takes the capture from a gump the player no longer sees, however it was hidden: no press,
// release, drag or tick goes to it.
void ReleaseHiddenCapture();
// The two above are the input routing's net: whatever hides a window (closes, minimizes, folds it or
// turns its page) lets go of what its parts held itself, with this, as it hides them; a holder the
// net still finds was hidden by a path that did not.
void LetGoOfHiddenPartsOf(const Gump* window);
// Told of each holder the net takes the mouse (`keys` false) or the keys from, before it takes them:
// the input checks report it (shell/input_owners.h). Null: none told.
using HiddenHolderWatch = void (*)(const Gump* holder, bool keys);
void SetHiddenHolderWatch(HiddenHolderWatch watch);
void ForgetHoveredGump(const Gump* gump);
// How far, in x or y, a press may move and still make a click rather than a drag.
constexpr int kDragDistance = 4;
// A navigation key reaches onKey as this plus its virtual-key code.
constexpr int kNavigationKeyBase = 0xE000;
// The end of a single press's wait (CountPress): once the double-click time has passed, the count
// lapses, and a press still held becomes a drag.
void LapsePress(int& clickState, uint32_t pressTime, int pressed, int& dragging);
// The release of such a press: answers whether it had become a drag, which ends the drag and the count.
bool EndPress(int& pressed, int& dragging, int& clickState);

// Destroys every top-level gump and frees them (start-up and shutdown of the gump system, tests).
void DestroyAllGumps();
// The earliest msUntilUpdateDue of the children of a gump whose update() updates its children.
uint32_t MsUntilChildUpdatesDue(const Gump* parent, uint32_t now);

// Longest interval between the presses of a double click (the platform's double-click time).
uint32_t GetDoubleClickTime();
// Counts a press of the button on a gump: a press while the first one's wait is on (clickState 1) is
// the second of a double click (2); any other starts the wait anew (1, from now).
void CountPress(int& clickState, uint32_t& pressTime);
// The same where nothing ends the wait: a press is the second only within the double-click time of
// the first. True when the press starts a new wait.
bool CountPressInTime(int& clickState, uint32_t& pressTime);
