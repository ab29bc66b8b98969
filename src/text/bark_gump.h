// Overhead and system texts: a text image shown over the world for a while, stacked with the other
// texts of its stack (newest at the bottom, older ones pushed up), drawn half-translucent where a
// later text covers it, and written into the journal when it is made. System texts, which belong
// to no object, stand at the bottom-left of the game area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class WorldObject;

// What all overhead texts keep together (the texts over objects, the system lines and the labels):
// at most this many texts, holding at most this many bytes (each its picture, its words and itself),
// whatever a server makes its mobiles say. A text's picture is made for the part of it the screen
// shows where it stands. Past either bound the texts the player sees least go first: those whose
// speaker stands out of view, then the farthest from the player, then those older than a text of
// their own stack, then the oldest; the newest text of a speaker next to the player goes only when
// such texts alone are past the bound, and the text just made never goes.
// The texts of objects that left the world, kept for a few seconds, are as many at most.
constexpr size_t kMostOverheadTexts = 1024;
constexpr size_t kMostOverheadTextBytes = size_t{16} << 20;

// How the next text names its speaker in the journal: 1 plain, 2 "NAME: text", 3 "You see: text".
extern int g_barkNameMode;
extern std::string g_barkSpeakerName;  // at most 29 characters
// Set while the texts of an object that came back are made again: they are not journaled twice.
extern bool g_recreatingOverheadTexts;

class BarkGump : public Gump {
 public:
  // (object or null, text, hue, font, exempt flag, unused). Without an object the text joins the
  // system stack at the bottom-left; with one it stands over the object, or over the item in its
  // parent's window. Null when the item's parent shows no window (its journal line still posts).
  static BarkGump* create(WorldObject* object, const std::string& text, int hue, int font, int exempt, int unused);

  ~BarkGump() override;
  void draw(const Rect& clip) override;
  // Fades where a later text of its stack covers it.
  uint64_t lookOutside() const override;
  // After a view move: follows the object (not the player, not an item in a window) and lays the
  // stack out again from its newest text.
  void reanchor() override;
  void followObject();
  // Draws the text into the layer bitmap in a hue (the bitmap is cleared first); the bitmap holds the
  // part of the text the screen shows where it stands, from its column pictureLeft() and row
  // pictureTop().
  virtual void renderText(int hue);
  // Makes the picture again when the part of the text the screen shows where it stands is not the
  // part it holds (the text moved, the screen grew), drawn in the hue it shows.
  void fitPicture();
  // The bytes the text keeps: its picture, its words and itself.
  virtual size_t keptBytes() const;
  virtual bool isAsciiText() const { return true; }
  void onRightMouseUp(int x, int y) override;
  // Hovered, a text comes to the front and shows in hue 53; a single click gives its object to a
  // pending target, a double click uses the object.
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseTick() override;
  // Texts over a mobile or a corpse take clicks (the gump layer passes presses on others through).
  bool takesClicks() const;
  // Its pixels that are not 0, where its picture holds them.
  bool hitTest(int localX, int localY) override;
  // The object the text stands over while it still does, or null.
  WorldObject* liveObject() const;
  bool isRelativeToGameArea() const override { return !inWindow; }
  bool isBarkGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // its object or the view's corner
  bool isDisposable() const override { return false; }
  Gump* anchorGump() const override { return anchor.get(); }
  const std::string& text() const { return m_text; }
  // The milliseconds since the text appeared passed its duration.
  bool lifetimeOver(uint32_t now) const override { return now - startTime > duration; }
  // Its timed close (ExpireTimedGumps): the first millisecond past its duration.
  uint32_t msUntilUpdateDue(uint32_t now) const override {
    const uint32_t age = now - startTime;
    return age > duration ? 0 : duration - age + 1;
  }

  LiveRef<Gump> anchor;  // the window the text stands over: null once that window is gone
  uint32_t startTime;
  uint32_t duration = 4000;
  uint16_t hue = 0;
  uint16_t font = 0;
  char language[4] = {};
  int homeX = 0, homeY = 0;
  int anchorX = 0, anchorY = 0;
  WorldObject* object = nullptr;  // checked for validity before use
  bool inWindow = false;          // over an item shown in a window: screen coordinates
  int wrap = 320;
  bool exempt = false;
  BarkGump* older = nullptr;
  BarkGump* newer = nullptr;
  // 0 idle, 1 pressed once, 2 pressed a second time.
  int clickState = 0;
  uint32_t pressTick = 0;
  bool buttonDown = false;
  bool hovered = false;

 protected:
  BarkGump(const std::string& text, int hue, int font);
  void onDestroy() override;
  // Where a text of an object (or of none) stands before it is measured; false when the item's
  // parent shows no window.
  struct Placement {
    int anchorX = 0, anchorY = 0;
    // Where the text stands relative to the anchor (a label at the world view's press point).
    int shiftX = 0, shiftY = 0;
    int wrap = 320;
    bool centred = false, inWindow = false;
    Gump* host = nullptr;  // the window the text stands in, when inWindow
  };
  static bool PlaceFor(WorldObject* object, bool label, int rowsAbove, Placement& at);
  // The steps both kinds share once the text is kept and measured (the journal line is posted by
  // the caller): joins the object's or the system stack as its newest, lays the text out, draws it,
  // pushes the older texts up, trims the stack, starts its life and adds it.
  void place(WorldObject* object, const Placement& at, int width, int height);
  // Draws the text again in a hue (hovered or not).
  void showInHue(int hue);
  // The text's column and row that the picture's first holds.
  int pictureLeft() const { return m_pictureLeft; }
  int pictureTop() const { return m_pictureTop; }
  std::string m_text;
  uint16_t m_shownHue = 0;
  int m_pictureLeft = 0, m_pictureTop = 0;

 public:
  // The bytes of it that the texts' bound counts now (0 before it is among the texts shown and after it
  // left them): the bound keeps the sum as the texts come, go and make their pictures, so that a text
  // made needs no walk of all of them to learn whether they are past it.
  size_t countedBytes = 0;
  bool counted = false;
  // Its place among the texts as they were made.
  uint64_t madeNumber = 0;
};

// UTF-16 text in the Unicode font "BarkFontNumber", in colour 30 of its hue with a one-pixel dark
// outline; 2 pixels larger than measured each way.
class UnicodeBarkGump : public BarkGump {
 public:
  // (object or null, text, hue, font (kept, not used), language or null for "enu").
  static UnicodeBarkGump* create(WorldObject* object, const std::u16string& text, int hue, int font,
                                 const char* language);
  void renderText(int hue) override;
  bool isAsciiText() const override { return false; }
  size_t keptBytes() const override;
  const std::u16string& wideText() const { return m_wide; }

 private:
  UnicodeBarkGump(const std::u16string& text, int hue, int font);
  std::u16string m_wide;
};

// Lays a stack out after a change: drops its oldest texts while it is taller than the game area
// (never the given one), then keeps it inside the area from the top or the bottom.
void TrimBarkStack(BarkGump* text);
// The newest system text, or null.
BarkGump* NewestSystemText();
// The texts over an object, oldest first.
std::vector<BarkGump*> ObjectBarkGumps(const WorldObject* object);
// Every text over the object goes (the object leaves the world), without laying anything out.
void DeleteObjectBarkGumps(const WorldObject* object);
// Before a new text over the object: its oldest texts that are not exempt go until two are left
// (none with `all`).
void PruneObjectBarkGumps(const WorldObject* object, bool all);
// How long a text of this many pixel rows lives: 40 x "BarkTimeModifier" ms, times its lines (at
// least one) when "ScaleBarkTimes" is on.
uint32_t BarkLifeMs(int height);

// The text gumps shown and not yet destroyed, oldest first.
std::vector<BarkGump*> ShownBarkGumps();
void DestroyBarkGumps();
// Every system line (a text over no object) goes.
void DestroySystemTexts();

// A system line: ASCII text at the bottom-left of the game area, also written into the journal.
void ShowAsciiSystemText(int hue, int font, const char* text);
// A Unicode system line, in the given language (null: "enu").
void ShowUnicodeSystemText(int hue, int font, const std::u16string& text, const char* language);
